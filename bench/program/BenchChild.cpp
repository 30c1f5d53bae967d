#include "bench/program/BenchChild.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "bench/program/ProgramHarness.h"
#include "bench/program/Processes.h"
#include "bench/program/Psensor.h"
#include "bench/program/StartTiming.h"
#include "core/General.h"
#include "core/MasterTimer.h"
#include "core/USBStuff.h"
#include "core/frmMain.h"
#include "platform/runtime/Settings.h"

namespace qmx::program {

BenchArgs ParseBenchArgs(int argc, char** argv) {
  BenchArgs a;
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
    else if (more && !std::strcmp(argv[i], "--psensor-shot")) a.psensorShot = argv[++i];
    else if (more && !std::strcmp(argv[i], "--check-seconds")) a.checkSeconds = std::atof(argv[++i]);
  }
  return a;
}

namespace {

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

int RunStart(const BenchArgs& a) {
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

// Runs the event loop until the parent writes `word` on a line of standard input, or closes it.
void WaitForParent(const std::string& word) {
  QEventLoop loop;
  QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
  std::string line;
  QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
    char c = 0;
    if (read(STDIN_FILENO, &c, 1) != 1) return loop.quit();
    if (c != '\n') return line.push_back(c);
    if (line == word) loop.quit();
    line.clear();
  });
  loop.exec();
}

// Says "ready", and on the parent's "go" (given to every process of the minute at once) measures the
// event loop for a fixed real time; prints the result line that the parent reads, and goes on running
// until the parent has sampled the X servers and says "end". `ticks` counts the master timer's ticks
// (or the bare window's).
void MeasurePhase(const BenchArgs& a, int& ticks, const QWidget& window, const ChartInView& chart = {}) {
  std::printf("ready\n");
  std::fflush(stdout);
  WaitForParent("go");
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
  std::printf("result %.4f %ld %ld %.2f %d %.2f %.2f %dx%d %ld %dx%d\n", 100.0 * cpu / wall, PeakResidentKb(),
              ResidentKb(), ticks / wall, UnexpectedMessageBoxes(), (switches1.voluntary - switches0.voluntary) / wall,
              sleeps / wall, size.width(), size.height(), chart.pixels, chart.size.width(), chart.size.height());
  std::fflush(stdout);
  WaitForParent("end");
}

// Xvfb has no window manager to act on the maximized state: give the window the screen as one would.
void Maximize(QWidget& window) {
  if (!std::getenv("DISPLAY")) return;
  if (const QScreen* screen = window.screen()) window.setGeometry(screen->availableGeometry());
}

int RunPhase(const BenchArgs& a) {
  QTemporaryDir folder;
  StartProgram(folder.path().toStdString());
  const bool all = a.phase == "all" || a.phase == "graph-on-top";
  Maximize(*qmx::gMainWindow);
  if (all) {
    OpenReachableWindows();
    SetGraphPeriodText(std::to_string(a.graphMs));
    if (a.phase == "graph-on-top") RaiseGraph();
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
  MeasurePhase(a, ticks, *qmx::gMainWindow, ShownChartInView());
  rotate.stop();
  CloseProgram();
  return 0;
}

// The least that any Qt main window costs which wakes as often as the program's master timer: an
// empty maximized window with a status bar and a timer of the same period that does nothing.
int RunBare(const BenchArgs& a) {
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

// Looks at the whole screen (psensor's display) until psensor's graphs show or the time is up; prints
// the graph pane's size and the curves found, and keeps the last picture when asked.
int RunPsensorCheck(const BenchArgs& a) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 1;
  const double until = MonotonicSeconds() + a.checkSeconds;
  QImage picture;
  PsensorView view;
  for (;;) {
    picture = screen->grabWindow(0).toImage();
    view = InspectPsensorScreen(picture);
    if (view.GraphsShown() || MonotonicSeconds() >= until) break;
    RunEventLoop(1.0);
  }
  if (!a.psensorShot.empty()) picture.save(QString::fromStdString(a.psensorShot), "PNG");
  std::printf("psensor %d %d %d %d\n", view.graph.width(), view.graph.height(), view.curves, view.curvesTicked);
  return 0;
}

}  // namespace

int RunBenchChild(const BenchArgs& a) {
  return a.phase == "start"           ? RunStart(a)
         : a.phase == "bare"          ? RunBare(a)
         : a.phase == "psensor-check" ? RunPsensorCheck(a)
                                      : RunPhase(a);
}

}  // namespace qmx::program
