// The whole program offscreen in simulation on its real master timer for a fixed real time: CPU time
// as a share of one core, peak and final resident memory. Two phases, each in a child process of
// its own so that neither inherits the other's heap: only the main window, then every window that
// a menu, a toolbar key or another window opens, with the graph window showing each chart in turn.
// It measures and reports; it asserts nothing.
//
//   program_bench [--seconds 60] [--graph-ms 50]
#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "bench/program/ProgramHarness.h"
#include "core/frmMain.h"

namespace {

using namespace qmx::program;

struct Args {
  double seconds = 60;
  int graphMs = 50;
  std::string phase;  // "main" or "all" in a child; empty in the parent
};

Args Parse(int argc, char** argv) {
  Args a;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--seconds")) a.seconds = std::atof(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--graph-ms")) a.graphMs = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--phase")) a.phase = argv[i + 1];
  }
  return a;
}

// A loop of its own: the application's quit would close the main window.
void RunEventLoop(double seconds) {
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
}

int RunPhase(int argc, char** argv, const Args& a) {
  QApplication app(argc, argv);
  QTemporaryDir folder;
  StartProgram(folder.path().toStdString());
  const bool all = a.phase == "all";
  if (all) {
    OpenReachableWindows();
    SetGraphPeriodText(std::to_string(a.graphMs));
  } else {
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
  ticks = 0;
  const double cpu0 = CpuSeconds();
  const auto wall0 = std::chrono::steady_clock::now();
  RunEventLoop(a.seconds);
  const double cpu = CpuSeconds() - cpu0;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  rotate.stop();
  std::printf("%s %.3f %ld %ld %.2f %d\n", a.phase.c_str(), 100.0 * cpu / wall, PeakResidentKb(), ResidentKb(),
              ticks / wall, UnexpectedMessageBoxes());
  std::fflush(stdout);
  CloseProgram();
  return 0;
}

struct Figures {
  double cpuPct = 0;
  long peakKb = 0, finalKb = 0;
  double ticksPerSecond = 0;
  int boxes = 0;
  bool ok = false;
};

Figures RunChild(const Args& a, const char* phase) {
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  Figures f;
  if (n <= 0) return f;
  const std::string command = std::string("'") + self + "' --phase " + phase + " --seconds " +
                              std::to_string(a.seconds) + " --graph-ms " + std::to_string(a.graphMs);
  FILE* child = popen(command.c_str(), "r");
  if (!child) return f;
  char name[16] = {};
  f.ok = std::fscanf(child, "%15s %lf %ld %ld %lf %d", name, &f.cpuPct, &f.peakKb, &f.finalKb, &f.ticksPerSecond,
                     &f.boxes) == 6;
  f.ok = pclose(child) == 0 && f.ok;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const Args a = Parse(argc, argv);
  if (!a.phase.empty()) return RunPhase(argc, argv, a);

  std::printf("qmxeval in simulation, offscreen, %.0f s of real time per phase, graphs at %d ms\n", a.seconds,
              a.graphMs);
  std::printf("%-20s %12s %14s %15s %15s\n", "phase", "CPU % core", "peak RSS MB", "final RSS MB", "ticks/s");
  const Figures main = RunChild(a, "main");
  const Figures all = RunChild(a, "all");
  auto row = [](const char* label, const Figures& f) {
    if (!f.ok) return (void)std::printf("%-20s (the phase failed)\n", label);
    std::printf("%-20s %12.3f %14.1f %15.1f %15.2f%s\n", label, f.cpuPct, f.peakKb / 1024.0, f.finalKb / 1024.0,
                f.ticksPerSecond, f.boxes ? "  (message boxes shown!)" : "");
  };
  row("main window only", main);
  row("every window open", all);
  if (main.ok && all.ok && main.cpuPct > 0)
    std::printf("%-20s %12.2f %14.2f %15.2f\n", "ratio every/main", all.cpuPct / main.cpuPct,
                double(all.peakKb) / double(main.peakKb), double(all.finalKb) / double(main.finalKb));
  std::printf("goal with every window open: at most 1.5 %% of one core, under 60 MB resident\n");
  return main.ok && all.ok ? 0 : 1;
}
