// The whole program in simulation on its real master timer for a fixed real time: CPU time as a share
// of one core, the GUI thread's wake-ups, peak and final resident memory. Four phases, each in a child
// process of its own so that none inherits another's heap: only the main window; the windows that
// start-up opens (main window and graph window); every window that a menu, a toolbar key or another
// window opens, with the graph window showing each chart in turn, once with the graph window brought
// to the front and once as the windows fall. Beside each phase, in the same minute, run its yardsticks:
// a bare Qt main window woken by a timer of the master timer's period, and psensor with its graphs
// shown; every ratio is of one minute's figures. Then the start-up time, less the waits that the
// device search makes on purpose, against a bare Qt main window's, alternating runs.
//
// Under a real X server (an Xvfb of its own for each process measured, when Xvfb is installed;
// --offscreen to do without) it also reports the X server's CPU on each one's behalf (its CPU during
// the phase less its idle rate). psensor runs only under X, from a home of the bench's own, and counts
// as a yardstick only when a picture of its screen shows its graphs (--psensor-shot FILE keeps that
// picture). It measures and reports; it asserts nothing.
//
//   program_bench [--seconds 60] [--graph-ms 50] [--starts 5] [--offscreen]
//                 [--event-loop glib|unix] [--compare-event-loops] [--psensor-shot FILE]
#include <QApplication>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/program/BenchChild.h"
#include "bench/program/Processes.h"
#include "bench/program/Psensor.h"
#include "platform/runtime/EventLoop.h"

namespace {

using namespace qmx::program;

struct Served {
  XServer server;
  double idleRate = 0;  // its CPU seconds per second with no client
};

// One process's figures over one minute; -1 where it has none (psensor has no ticks or loop sleeps).
struct Figures {
  bool ok = false;
  double cpuPct = 0, xPct = -1;
  long peakKb = 0, finalKb = 0;
  double ticksPerSecond = -1, wakes = 0, sleeps = -1;
  int boxes = 0;
  char window[32] = "";
  long chartPixels = -1;
  int chartWidth = 0, chartHeight = 0;
};

std::string Self() {
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string();
}

// A child of one phase: its event loop ("glib", "unix" or empty for the program's default) and X server.
struct Run {
  std::string eventLoop;
  const Served* x = nullptr;
};

std::vector<std::string> ChildEnvironment(const Run& run) {
  std::vector<std::string> env;
  if (run.x) env = {"DISPLAY=" + run.x->server.Display(), "QT_QPA_PLATFORM=xcb"};
  else env = {"QT_QPA_PLATFORM=offscreen"};
  if (run.eventLoop == "glib") env.push_back("QT_NO_GLIB=");  // set, but empty: GLib's loop
  else if (run.eventLoop == "unix") env.push_back("QT_NO_GLIB=1");
  return env;
}

bool ReadLine(std::FILE* in, std::string& line) {
  char buffer[512];
  if (!in || !std::fgets(buffer, sizeof buffer, in)) return false;
  line = buffer;
  return true;
}

// The servers' CPU per second with no client, once their own start-up is over.
void MeasureIdleRates(const std::vector<Served*>& servers) {
  usleep(2000000);
  std::vector<double> cpu0;
  for (const Served* s : servers) cpu0.push_back(ProcessCpuSeconds(s->server.process.pid));
  const double t0 = MonotonicSeconds();
  usleep(4000000);
  const double wall = MonotonicSeconds() - t0;
  for (std::size_t i = 0; i < servers.size(); ++i)
    servers[i]->idleRate = (ProcessCpuSeconds(servers[i]->server.process.pid) - cpu0[i]) / wall;
}

double ServerCpu(const Served* s) { return s ? ProcessCpuSeconds(s->server.process.pid) : 0.0; }

// The X server's CPU on its clients' behalf since `cpu0`, as % of a core; -1 without one.
double XShare(const Served* s, double cpu0, double wall) {
  return s ? 100.0 * std::max(0.0, (ServerCpu(s) - cpu0) / wall - s->idleRate) : -1;
}

// psensor, running throughout on its own X server; sampled from outside over each minute.
struct Yardstick {
  Process process;
  const Served* x = nullptr;
  bool graphsShown = false;
};

void Tell(const std::vector<Process>& children, const char* word) {
  for (const Process& child : children)
    if (child.in) std::fprintf(child.in, "%s\n", word), std::fflush(child.in);
}

// The processes of one minute: the program's phase in each run, the bare window, psensor.
struct Minute {
  std::vector<Figures> programs;
  Figures bare, psensor;
};

// One phase: a child per run and one bare window, all at the same time (so that they share the
// machine's load alike), with psensor sampled over the same measuring time.
Minute MeasureMinute(const BenchArgs& a, const char* phase, const std::vector<Run>& runs, const Run& bare,
                     Yardstick* psensor) {
  std::vector<Run> all = runs;
  all.push_back(bare);
  std::vector<Process> children;
  for (std::size_t i = 0; i < all.size(); ++i)
    children.push_back(Spawn({Self(), "--phase", i < runs.size() ? phase : "bare", "--seconds", std::to_string(a.seconds),
                              "--graph-ms", std::to_string(a.graphMs)},
                             ChildEnvironment(all[i]), true));
  std::string line;
  for (Process& child : children)
    while (ReadLine(child.out, line) && line != "ready\n") {
    }
  std::vector<double> x0;
  for (const Run& run : all) x0.push_back(ServerCpu(run.x));
  const bool sampled = psensor && psensor->process.pid > 0;
  const pid_t p = sampled ? psensor->process.pid : -1;
  const double p0 = sampled ? ProcessCpuSeconds(p) : 0, px0 = sampled ? ServerCpu(psensor->x) : 0;
  const ContextSwitches pSwitches0 = sampled ? ThreadContextSwitches(p, p) : ContextSwitches{};
  const double t0 = MonotonicSeconds();
  Tell(children, "go");
  std::vector<std::string> results(children.size());
  std::vector<bool> read(children.size());
  for (std::size_t i = 0; i < children.size(); ++i) read[i] = ReadLine(children[i].out, results[i]);
  const double wall = MonotonicSeconds() - t0;

  Minute minute;
  if (sampled) {
    Figures& f = minute.psensor;
    f.cpuPct = 100.0 * (ProcessCpuSeconds(p) - p0) / wall;
    f.xPct = XShare(psensor->x, px0, wall);
    f.wakes = (ThreadContextSwitches(p, p).voluntary - pSwitches0.voluntary) / wall;  // its main thread
    f.peakKb = StatusKb(p, "VmHWM");
    f.finalKb = StatusKb(p, "VmRSS");
    f.ok = Running(psensor->process);
  }
  std::vector<double> xShares;
  for (std::size_t i = 0; i < children.size(); ++i) xShares.push_back(XShare(all[i].x, x0[i], wall));
  Tell(children, "end");
  for (std::size_t i = 0; i < children.size(); ++i) {
    Figures f;
    f.xPct = xShares[i];
    f.ok = read[i] && std::sscanf(results[i].c_str(), "result %lf %ld %ld %lf %d %lf %lf %31s %ld %dx%d", &f.cpuPct,
                                  &f.peakKb, &f.finalKb, &f.ticksPerSecond, &f.boxes, &f.wakes, &f.sleeps, f.window,
                                  &f.chartPixels, &f.chartWidth, &f.chartHeight) == 11;
    f.ok = Wait(children[i]) == 0 && f.ok;
    (i < runs.size() ? minute.programs.emplace_back() : minute.bare) = f;
  }
  return minute;
}

// Asks a child on psensor's display whether its graphs show, waiting up to `seconds` for them.
PsensorView CheckPsensor(const BenchArgs& a, const Served& display, double seconds) {
  std::vector<std::string> argv = {Self(), "--phase", "psensor-check", "--check-seconds", std::to_string(seconds)};
  if (!a.psensorShot.empty()) argv.insert(argv.end(), {"--psensor-shot", a.psensorShot});
  Process child = Spawn(argv, {"DISPLAY=" + display.server.Display(), "QT_QPA_PLATFORM=xcb"}, true);
  std::string line;
  int width = 0, height = 0;
  PsensorView view;
  if (ReadLine(child.out, line))
    std::sscanf(line.c_str(), "psensor %d %d %d %d", &width, &height, &view.curves, &view.curvesTicked);
  Wait(child);
  view.graph = QRect(0, 0, width, height);
  return view;
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct StartFigures {
  double program = -1, waits = 0, bare = -1;
};

// Alternating starts of the program and of the bare window; the medians.
StartFigures MeasureStarts(const BenchArgs& a, const Run& run) {
  const std::string self = Self();
  const std::string bare = self.substr(0, self.rfind('/') + 1) + "bare_window";
  std::vector<double> program, plain;
  StartFigures s;
  for (int i = 0; i < a.starts; ++i) {
    for (bool isBare : {false, true}) {
      const std::string spawnedAt = std::to_string(MonotonicSeconds());
      Process child = isBare ? Spawn({bare, "--spawned-at", spawnedAt}, ChildEnvironment(run), true)
                             : Spawn({self, "--phase", "start", "--spawned-at", spawnedAt}, ChildEnvironment(run), true);
      std::string line;
      double seconds = -1, waits = 0;
      if (ReadLine(child.out, line)) std::sscanf(line.c_str(), "start %lf %lf", &seconds, &waits);
      if (Wait(child) == 0 && seconds > 0) {
        (isBare ? plain : program).push_back(seconds);
        if (!isBare) s.waits = waits;
      }
    }
  }
  s.program = Median(program);
  s.bare = Median(plain);
  return s;
}

std::string Number(double value, const char* format) {
  if (value < 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void PrintRow(const std::string& label, const Figures& f) {
  if (!f.ok) return (void)std::printf("%-40s (it failed)\n", label.c_str());
  std::string chart = "-";
  if (f.chartPixels >= 0 && f.chartWidth > 0 && f.chartHeight > 0)
    chart = Number(100.0 * f.chartPixels / (static_cast<double>(f.chartWidth) * f.chartHeight), "%.0f %%") + " of " +
            std::to_string(f.chartWidth) + "x" + std::to_string(f.chartHeight);
  std::printf("%-40s %10.3f %11s %9.1f %9s %8.1f %8.1f %8s  %s%s\n", label.c_str(), f.cpuPct,
              Number(f.xPct, "%.3f").c_str(), f.wakes, Number(f.sleeps, "%.1f").c_str(), f.peakKb / 1024.0,
              f.finalKb / 1024.0, Number(f.ticksPerSecond, "%.2f").c_str(), chart.c_str(),
              f.boxes ? "  (message boxes shown!)" : "");
}

// A ratio of two rows of the same minute, CPU and X share.
void PrintRatio(const std::string& label, const Figures& over, const Figures& under) {
  if (!over.ok || !under.ok) return;
  const double cpu = under.cpuPct > 0 ? over.cpuPct / under.cpuPct : -1;
  const double x = over.xPct >= 0 && under.xPct > 0 ? over.xPct / under.xPct : -1;
  std::printf("%-40s %10s %11s\n", label.c_str(), Number(cpu, "%.2f").c_str(), Number(x, "%.2f").c_str());
}

const char* LoopLabel(const std::string& loop) {
  return loop == "glib" ? "GLib's loop" : loop == "unix" ? "Qt's own loop" : "";
}

// Every phase, each with its yardsticks in the same minute; with two runs (the two event loops), side
// by side. Returns the minute of every window open as the windows fall.
Minute RunPhases(const BenchArgs& a, const std::vector<Run>& runs, const Run& bare, Yardstick* psensor) {
  std::printf("\n%-40s %10s %11s %9s %9s %8s %8s %8s  %s\n", "phase; its yardsticks in the same minute", "CPU %core",
              "X %for it", "wakes/s", "sleeps/s", "peak MB", "final MB", "ticks/s", "chart in view");
  const struct {
    const char* phase;
    const char* label;
  } phases[] = {{"main", "main window only"},
                {"startup", "start-up windows"},
                {"graph-on-top", "every window open, graph on top"},
                {"all", "every window open, as they fall"}};
  const std::string psensorLabel =
      psensor && psensor->graphsShown ? "  psensor, graphs shown" : "  psensor, NO graphs (no yardstick)";
  Minute last;
  for (const auto& phase : phases) {
    const Minute minute = MeasureMinute(a, phase.phase, runs, bare, psensor);
    auto program = [&](std::size_t i) {
      return runs.size() > 1 ? std::string(" (") + LoopLabel(runs[i].eventLoop) + ")" : std::string();
    };
    for (std::size_t i = 0; i < runs.size(); ++i)
      PrintRow(phase.label + (runs.size() > 1 ? std::string(", ") + LoopLabel(runs[i].eventLoop) : ""),
               minute.programs[i]);
    PrintRow("  bare Qt window, same timer", minute.bare);
    if (psensor) PrintRow(psensorLabel, minute.psensor);
    for (std::size_t i = 0; i < runs.size(); ++i)
      PrintRatio("  qmxeval" + program(i) + " / bare window", minute.programs[i], minute.bare);
    if (psensor && psensor->graphsShown) {
      for (std::size_t i = 0; i < runs.size(); ++i)
        PrintRatio("  qmxeval" + program(i) + " / psensor", minute.programs[i], minute.psensor);
      PrintRatio("  bare window / psensor", minute.bare, minute.psensor);
    }
    last = minute;
  }
  return last;
}

void PrintPsensorCheck(const char* when, const PsensorView& view) {
  std::printf("psensor's screen %s: graph pane %dx%d, %d of its %d ticked curves drawn: %s\n", when,
              view.graph.width(), view.graph.height(), view.curves, view.curvesTicked,
              view.GraphsShown() ? "graphs shown" : "graphs NOT shown, so no ratio is taken against it");
}

}  // namespace

int main(int argc, char** argv) {
  const BenchArgs a = ParseBenchArgs(argc, argv);
  if (!a.phase.empty()) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    rt::ChooseEventLoop();  // as the program's main() does
    QApplication app(argc, argv);
    return RunBenchChild(a);
  }

  std::signal(SIGPIPE, SIG_IGN);  // a child that ended early must not end the bench with it
  // x: the program's; bareX: the bare window's; other: psensor's; third: the second event loop's.
  Served x, bareX, other, third;
  const bool real = !a.offscreen && (x.server = StartXServer()).number >= 0 &&
                    (bareX.server = StartXServer()).number >= 0;
  const bool withPsensor = real && OnPath("psensor") && (other.server = StartXServer()).number >= 0;
  const bool compare = a.compareEventLoops && (!real || (third.server = StartXServer()).number >= 0);
  std::vector<Served*> servers;
  for (Served* s : {&x, &bareX, &other, &third})
    if (s->server.number >= 0) servers.push_back(s);
  if (real) MeasureIdleRates(servers);

  std::printf("qmxeval in simulation, %s, %.0f s of real time per phase, graphs at %d ms, event loop: %s\n",
              real ? "under Xvfb (1920x1080, no window manager: the bench maximizes)" : "offscreen (no X server)",
              a.seconds, a.graphMs,
              compare ? "GLib's and Qt's own side by side" : a.eventLoop.empty() ? "the program's default" : LoopLabel(a.eventLoop));
  if (real)
    std::printf("each process on an Xvfb of its own: qmxeval on %s%s, the bare window on %s, %s; X %%for it: that X "
                "server's CPU during the phase less its idle rate (%.4f %% for qmxeval's)\n",
                x.server.Display().c_str(), compare ? (" and " + third.server.Display()).c_str() : "",
                bareX.server.Display().c_str(),
                withPsensor ? ("psensor on " + other.server.Display()).c_str() : "psensor is not installed",
                100 * x.idleRate);
  std::printf("wakes/s: the GUI thread's voluntary context switches, every wait that ended (the event loop's and\n"
              "  those on the X server within a repaint); sleeps/s: the times the event loop ran out of work and\n"
              "  waited (GLib's loop announces some of its waits twice); chart in view: the shown chart's pixels\n"
              "  on the screen, not under another window\n");

  Yardstick psensor;
  const std::string home = withPsensor ? MakePsensorHome() : std::string();
  if (withPsensor && home.empty()) std::printf("psensor's home could not be made under /tmp: it does not run\n");
  if (!home.empty()) {
    psensor.x = &other;
    psensor.process = Spawn(PsensorCommand(), PsensorEnvironment(home, other.server.Display()), false);
    // Its curves show after a few of its two-second updates.
    const PsensorView view = CheckPsensor(a, other, 30);
    PrintPsensorCheck("before the phases", view);
    psensor.graphsShown = view.GraphsShown();
  }

  const Served* xp = real ? &x : nullptr;
  std::vector<Run> runs = {{compare ? "glib" : a.eventLoop, xp}};
  if (compare) runs.push_back({"unix", real ? &third : nullptr});
  const Minute all = RunPhases(a, runs, {"", real ? &bareX : nullptr}, withPsensor ? &psensor : nullptr);
  if (!all.programs.empty() && all.programs.front().ok)
    std::printf("main window's outer size with every window open: %s\n", all.programs.front().window);
  if (psensor.process.pid > 0) {
    // Still so at the end: its figures count only if they were a graph's throughout.
    const PsensorView view = CheckPsensor(a, other, 0);
    PrintPsensorCheck("after the phases", view);
    if (psensor.graphsShown && !view.GraphsShown())
      std::printf("psensor's graphs were gone by the end: its ratios above are no yardstick\n");
  }
  Stop(psensor.process);
  RemovePsensorHome(home);

  const StartFigures s = MeasureStarts(a, runs.front());
  if (s.program > 0 && s.bare > 0)
    std::printf("\nstart-up, median of %d: qmxeval %.3f s less %.3f s of the device search's waits = %.3f s; "
                "bare Qt main window %.3f s; ratio %.2f\n",
                a.starts, s.program, s.waits, s.program - s.waits, s.bare, (s.program - s.waits) / s.bare);
  else
    std::printf("\nstart-up: the measurement failed\n");
  for (Served* server : servers) StopXServer(server->server);
  return 0;
}
