// The whole program in simulation on its real master timer for a fixed real time: CPU time as a share
// of one core, the GUI thread's wake-ups, peak and final resident memory. Four phases, each in a child
// process of its own so that none inherits another's heap: first, as the yardstick, a bare Qt main
// window woken by a timer of the master timer's period; then only the main window; the windows that
// start-up opens (main window and graph window); every window that a menu, a toolbar key or another
// window opens, with the graph window showing each chart in turn. Then the start-up time, less the
// waits that the device search makes on purpose, against a bare Qt main window's, alternating runs.
//
// Under a real X server (an Xvfb of its own, when Xvfb is installed; --offscreen to do without) it
// also reports the X server's CPU on the program's behalf (its CPU during the phase less its idle
// rate), and, when psensor is installed, runs psensor on a second Xvfb over the same time and
// reports its figures beside the program's. It measures and reports; it asserts nothing.
//
//   program_bench [--seconds 60] [--graph-ms 50] [--starts 5] [--offscreen]
//                 [--event-loop glib|unix] [--compare-event-loops]
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QEventLoop>
#include <QMainWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/program/ProgramHarness.h"
#include "bench/program/Processes.h"
#include "bench/program/StartTiming.h"
#include "core/General.h"
#include "core/MasterTimer.h"
#include "core/USBStuff.h"
#include "core/frmMain.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/Settings.h"

namespace {

using namespace qmx::program;

struct Args {
  double seconds = 60;
  int graphMs = 50;
  int starts = 5;
  bool offscreen = false;
  std::string eventLoop;  // "glib", "unix" or empty: the program's default
  bool compareEventLoops = false;
  std::string phase;      // in a child: "bare", "main", "startup", "all" or "start"
  double spawnedAt = 0;
};

Args Parse(int argc, char** argv) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (!std::strcmp(argv[i], "--offscreen")) a.offscreen = true;
    else if (!std::strcmp(argv[i], "--compare-event-loops")) a.compareEventLoops = true;
    else if (more && !std::strcmp(argv[i], "--seconds")) a.seconds = std::atof(argv[++i]);
    else if (more && !std::strcmp(argv[i], "--graph-ms")) a.graphMs = std::atoi(argv[++i]);
    else if (more && !std::strcmp(argv[i], "--starts")) a.starts = std::atoi(argv[++i]);
    else if (more && !std::strcmp(argv[i], "--event-loop")) a.eventLoop = argv[++i];
    else if (more && !std::strcmp(argv[i], "--phase")) a.phase = argv[++i];
    else if (more && !std::strcmp(argv[i], "--spawned-at")) a.spawnedAt = std::atof(argv[++i]);
  }
  return a;
}

// ---- in a child ----

// A loop of its own: the application's quit would close the main window.
void RunEventLoop(double seconds) {
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
}

// The waits of the device search, which no start-up can be quicker than: the enumerating animation,
// the adapter's connect, one per link phase that ran, and the full bar's second.
double SearchWaitSeconds() {
  return 30 * 0.05 + (qmx::gUSBPresent ? 0.2 : 0) + (qmx::gUSBPresent || qmx::gSimulationMode ? 1.0 : 0) +
         (qmx::gSMBusPresent ? 1.0 : 0) + 1.0;
}

int RunStart(const Args& a) {
  QTemporaryDir folder;
  // Xvfb has no window manager to maximize the main window: it takes the screen from the placement
  // it stored last, as a user's maximized window would, the size the bare window is measured at.
  if (std::getenv("DISPLAY")) {
    rt::SetSettingsFolder(folder.path().toStdString());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) qmx::StoreMainPlacement(screen->availableGeometry());
  }
  StartProgram(folder.path().toStdString());
  const double seconds = SecondsUntilShownAndIdle(qmx::gMainWindow, a.spawnedAt);
  std::printf("start %.6f %.3f\n", seconds, SearchWaitSeconds());
  std::fflush(stdout);
  CloseProgram();
  return 0;
}

// Measures the event loop for a fixed real time once the caller has printed "ready"; prints the result
// line that the parent reads. `ticks` counts the master timer's ticks (or the bare window's).
void MeasurePhase(const Args& a, int& ticks, const QWidget& window) {
  std::printf("ready\n");
  std::fflush(stdout);
  ticks = 0;
  long sleeps = 0;
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&sleeps] { ++sleeps; });
  const pid_t self = getpid();  // the GUI thread is the main thread
  const ContextSwitches switches0 = ThreadContextSwitches(self, self);
  const double cpu0 = CpuSeconds();
  const auto wall0 = std::chrono::steady_clock::now();
  RunEventLoop(a.seconds);
  const double cpu = CpuSeconds() - cpu0;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  const ContextSwitches switches1 = ThreadContextSwitches(self, self);
  const QSize size = window.frameGeometry().size();
  std::printf("result %.4f %ld %ld %.2f %d %.2f %.2f %dx%d\n", 100.0 * cpu / wall, PeakResidentKb(), ResidentKb(),
              ticks / wall, UnexpectedMessageBoxes(), (switches1.voluntary - switches0.voluntary) / wall,
              sleeps / wall, size.width(), size.height());
  std::fflush(stdout);
}

// Xvfb has no window manager to act on the maximized state: give the window the screen as one would.
void Maximize(QWidget& window) {
  if (!std::getenv("DISPLAY")) return;
  if (const QScreen* screen = window.screen()) window.setGeometry(screen->availableGeometry());
}

int RunPhase(const Args& a) {
  QTemporaryDir folder;
  StartProgram(folder.path().toStdString());
  const bool all = a.phase == "all";
  Maximize(*qmx::gMainWindow);
  if (all) {
    OpenReachableWindows();
    SetGraphPeriodText(std::to_string(a.graphMs));
  } else if (a.phase == "main") {
    CloseChildWindows();
  }
  int ticks = 0;
  QObject::connect(qmx::gMainWindow->tmrMaster, &QTimer::timeout, [&ticks] { ++ticks; });
  RunEventLoop(2.0);  // first paints and layouts settle

  QTimer rotate;
  int chart = 0;
  if (all && ChartCount() > 0) {
    QObject::connect(&rotate, &QTimer::timeout, [&chart] { ShowChart(++chart % ChartCount()); });
    ShowChart(0);
    rotate.start(static_cast<int>(a.seconds * 1000 / ChartCount()));
  }
  MeasurePhase(a, ticks, *qmx::gMainWindow);
  rotate.stop();
  CloseProgram();
  return 0;
}

// The least that any Qt main window costs which wakes as often as the program's master timer: an
// empty maximized window with a status bar and a timer of the same period that does nothing.
int RunBare(const Args& a) {
  QMainWindow window;
  window.statusBar()->showMessage("bare");
  Maximize(window);
  window.show();
  int ticks = 0;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start(qmx::kMasterTimerMs);
  RunEventLoop(2.0);
  MeasurePhase(a, ticks, window);
  return 0;
}

// ---- in the parent ----

struct Served {
  XServer server;
  double idleRate = 0;  // its CPU seconds per second with no client
};

struct Figures {
  bool ok = false;
  double cpuPct = 0, xPct = -1;
  long peakKb = 0, finalKb = 0;
  double ticksPerSecond = 0, wakes = 0, sleeps = 0;
  int boxes = 0;
  char window[32] = "";
  double psensorPct = -1, psensorXPct = -1;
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

// One phase, in one child per run, all at the same time (so that they share the machine's load
// alike); the X servers and psensor are sampled over the children's measuring time.
std::vector<Figures> RunChildren(const Args& a, const char* phase, const std::vector<Run>& runs, const Served* other,
                                 pid_t psensor) {
  std::vector<Process> children;
  for (const Run& run : runs)
    children.push_back(Spawn({Self(), "--phase", phase, "--seconds", std::to_string(a.seconds), "--graph-ms",
                              std::to_string(a.graphMs)},
                             ChildEnvironment(run), true));
  std::string line;
  for (Process& child : children)
    while (ReadLine(child.out, line) && line != "ready\n") {
    }
  auto cpu = [](const Served* d) { return d ? ProcessCpuSeconds(d->server.process.pid) : 0.0; };
  std::vector<double> x0;
  for (const Run& run : runs) x0.push_back(cpu(run.x));
  const double other0 = cpu(other), p0 = psensor > 0 ? ProcessCpuSeconds(psensor) : 0;
  const double t0 = MonotonicSeconds();
  std::vector<std::string> results(children.size());
  std::vector<bool> read(children.size());
  for (std::size_t i = 0; i < children.size(); ++i) read[i] = ReadLine(children[i].out, results[i]);
  const double wall = MonotonicSeconds() - t0;
  std::vector<Figures> figures(children.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    Figures& f = figures[i];
    if (runs[i].x) f.xPct = 100.0 * std::max(0.0, (cpu(runs[i].x) - x0[i]) / wall - runs[i].x->idleRate);
    if (psensor > 0) {
      f.psensorPct = 100.0 * (ProcessCpuSeconds(psensor) - p0) / wall;
      if (other) f.psensorXPct = 100.0 * std::max(0.0, (cpu(other) - other0) / wall - other->idleRate);
    }
    f.ok = read[i] && std::sscanf(results[i].c_str(), "result %lf %ld %ld %lf %d %lf %lf %31s", &f.cpuPct, &f.peakKb,
                                  &f.finalKb, &f.ticksPerSecond, &f.boxes, &f.wakes, &f.sleeps, f.window) == 8;
    f.ok = Wait(children[i]) == 0 && f.ok;
  }
  return figures;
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
StartFigures MeasureStarts(const Args& a, const Run& run) {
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

void PrintRow(const char* label, const Figures& f) {
  if (!f.ok) return (void)std::printf("%-34s (the phase failed)\n", label);
  char x[16] = "-";
  if (f.xPct >= 0) std::snprintf(x, sizeof x, "%.3f", f.xPct);
  std::printf("%-34s %10.3f %11s %9.1f %9.1f %8.1f %8.1f %8.2f%s\n", label, f.cpuPct, x, f.wakes, f.sleeps,
              f.peakKb / 1024.0, f.finalKb / 1024.0, f.ticksPerSecond, f.boxes ? "  (message boxes shown!)" : "");
}

const char* LoopLabel(const std::string& loop) {
  return loop == "glib" ? "GLib's loop" : loop == "unix" ? "Qt's own loop" : "";
}

// Every phase; with two runs (the two event loops), side by side at the same time.
void RunPhases(const Args& a, const std::vector<Run>& runs, const Served* other, pid_t psensor) {
  std::printf("\n%-34s %10s %11s %9s %9s %8s %8s %8s\n", "phase", "CPU %core", "X %for it", "wakes/s", "sleeps/s",
              "peak MB", "final MB", "ticks/s");
  std::vector<Figures> all;
  Figures bare;
  for (const char* phase : {"bare", "main", "startup", "all"}) {
    const bool last = phase == std::string("all");
    const std::vector<Figures> figures = RunChildren(a, phase, runs, last ? other : nullptr, last ? psensor : -1);
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const std::string label = std::string(phase == std::string("bare")      ? "bare Qt window, same timer"
                                            : phase == std::string("main")    ? "main window only"
                                            : phase == std::string("startup") ? "start-up windows"
                                                                              : "every window open") +
                                (runs.size() > 1 ? std::string(", ") + LoopLabel(runs[i].eventLoop) : "");
      PrintRow(label.c_str(), figures[i]);
    }
    if (last) all = figures;
    if (phase == std::string("bare")) bare = figures.front();
  }
  const Figures& first = all.front();
  if (first.ok && first.psensorPct >= 0) {
    std::printf("%-34s %10.3f %11.3f   (at the same time as every window open)\n", "psensor, graphs shown",
                first.psensorPct, first.psensorXPct);
    for (std::size_t i = 0; i < runs.size(); ++i)
      if (all[i].ok && first.psensorPct > 0)
        std::printf("%-34s %10.2f %11.2f\n",
                    (std::string("qmxeval / psensor") + (runs.size() > 1 ? std::string(", ") + LoopLabel(runs[i].eventLoop) : ""))
                        .c_str(),
                    all[i].cpuPct / first.psensorPct, first.psensorXPct > 0 ? all[i].xPct / first.psensorXPct : 0.0);
    if (bare.ok && first.psensorPct > 0)
      std::printf("%-34s %10.2f   (the least a window woken as often costs)\n", "bare Qt window / psensor",
                  bare.cpuPct / first.psensorPct);
  }
  if (first.ok) std::printf("main window's outer size with every window open: %s\n", first.window);
}

}  // namespace

int main(int argc, char** argv) {
  const Args a = Parse(argc, argv);
  if (!a.phase.empty()) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    rt::ChooseEventLoop();  // as the program's main() does
    QApplication app(argc, argv);
    return a.phase == "start" ? RunStart(a) : a.phase == "bare" ? RunBare(a) : RunPhase(a);
  }

  // x: the program's; other: psensor's; third: the second event loop's when comparing them.
  Served x, other, third;
  const bool real = !a.offscreen && (x.server = StartXServer(90)).number >= 0;
  const bool withPsensor = real && OnPath("psensor") && (other.server = StartXServer(x.server.number + 1)).number >= 0;
  const bool compare = a.compareEventLoops && (!real || (third.server = StartXServer(x.server.number + 2)).number >= 0);
  std::vector<Served*> servers;
  for (Served* s : {&x, &other, &third})
    if (s->server.number >= 0) servers.push_back(s);
  if (real) MeasureIdleRates(servers);
  Process psensor;
  if (withPsensor) psensor = Spawn({"psensor"}, {"DISPLAY=" + other.server.Display()}, false);

  std::printf("qmxeval in simulation, %s, %.0f s of real time per phase, graphs at %d ms, event loop: %s\n",
              real ? "under Xvfb (1920x1080, no window manager: the bench maximizes)" : "offscreen (no X server)",
              a.seconds, a.graphMs,
              compare ? "GLib's and Qt's own side by side" : a.eventLoop.empty() ? "the program's default" : LoopLabel(a.eventLoop));
  if (real)
    std::printf("X %%for it: the X server's CPU during the phase less its idle rate (%.4f %%)%s\n", 100 * x.idleRate,
                withPsensor ? "; psensor runs on an Xvfb of its own" : "; psensor is not installed");
  std::printf("wakes/s: the GUI thread's voluntary context switches, every wait that ended (the event loop's and\n"
              "  those on the X server within a repaint); sleeps/s: the times the event loop ran out of work and\n"
              "  waited (GLib's loop announces some of its waits twice)\n");

  const Served* xp = real ? &x : nullptr;
  std::vector<Run> runs = {{compare ? "glib" : a.eventLoop, xp}};
  if (compare) runs.push_back({"unix", real ? &third : nullptr});
  RunPhases(a, runs, withPsensor ? &other : nullptr, psensor.pid);
  Stop(psensor);

  const StartFigures s = MeasureStarts(a, runs.front());
  if (s.program > 0 && s.bare > 0)
    std::printf("\nstart-up, median of %d: qmxeval %.3f s less %.3f s of the device search's waits = %.3f s; "
                "bare Qt main window %.3f s; ratio %.2f\n",
                a.starts, s.program, s.waits, s.program - s.waits, s.bare, (s.program - s.waits) / s.bare);
  else
    std::printf("\nstart-up: the measurement failed\n");
  std::printf("goals: every window open at most twice psensor's CPU and X %%for it at most 0.15; start-up windows at "
              "most 0.4 %%core; wakes/s about 22; start-up ratio at most 1.2\n");
  for (Served* server : servers) StopXServer(server->server);
  return 0;
}
