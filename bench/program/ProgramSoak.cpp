// The whole program for many hours of program time on a fake clock: every window open, the graph
// window cycling through its charts, logging every offered channel. The master timer's tick runs
// at 50 ms steps of the clock; window events are processed every so often so that the shown chart
// repaints. Reports resident memory after the first hour and its slope after that, whether every
// chart still draws up to its right edge, and whether the log holds one line per interval.
// With --check it fails (exit code 1) when memory grows beyond what the charts' bounded histories
// explain, a chart no longer draws, or a log line is missing or doubled. With --link smbus the
// program runs over the emulated board's SMBus link (its stand-in libraries, default board) rather
// than in simulation, and fails when it does not.
//
//   program_soak [--hours 24] [--log-ms 1000] [--events-every 20] [--check] [--samples] [--grab FOLDER]
//                [--link smbus]
#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/program/ProgramHarness.h"
#include "bench/program/SoakChecks.h"
#include "core/General.h"
#include "core/MasterTimer.h"
#include "core/USBStuff.h"
#include "platform/kit/Strip.h"
#include "platform/runtime/Runtime.h"

// A small quarantine: freed memory held back for use-after-free checks would otherwise fill
// 256 MB first and hide the slope that the soak measures. ASAN_OPTIONS still overrides it.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

namespace {

using namespace qmx::program;

constexpr double kTickSeconds = 0.05;
constexpr double kStartOfDay = 10 * 3600.0;  // 10:00, so that a day's run passes midnight

double gSeconds = kStartOfDay;  // program time since the first midnight
long gLogLinesBuilt = 0;

struct Args {
  double hours = 24;
  int logMs = 1000;
  int eventsEvery = 20;
  bool check = false;
  bool samples = false;
  std::string grab;
  bool smbus = false;
};

Args Parse(int argc, char** argv) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (!std::strcmp(argv[i], "--check")) a.check = true;
    else if (!std::strcmp(argv[i], "--samples")) a.samples = true;
    else if (more && !std::strcmp(argv[i], "--hours")) a.hours = std::atof(argv[++i]);
    else if (more && !std::strcmp(argv[i], "--log-ms")) a.logMs = std::atoi(argv[++i]);
    else if (more && !std::strcmp(argv[i], "--events-every")) a.eventsEvery = std::max(1, std::atoi(argv[++i]));
    else if (more && !std::strcmp(argv[i], "--grab")) a.grab = argv[++i];
    else if (more && !std::strcmp(argv[i], "--link")) a.smbus = !std::strcmp(argv[++i], "smbus");
  }
  return a;
}

void UseFakeClock() {
  rt::SetClock([] { return std::fmod(gSeconds, 86400.0); });
  // At least a millisecond: a wait that ends exactly on the clock's reading asks for no sleep at all.
  rt::SetSleep([](double ms) { gSeconds += std::max(ms, 1.0) / 1000.0; });
  // The charts' clock: today's midnight plus the program time, so their time axes agree with it.
  static const qint64 midnight = QDateTime(QDate::currentDate(), QTime(0, 0)).toMSecsSinceEpoch();
  for (kit::Strip* chart : Charts()) chart->setClock([] { return midnight + qint64(std::llround(gSeconds * 1000)); });
}

std::size_t ChartHistoryBytes() {
  std::size_t bytes = 0;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* strip = qobject_cast<kit::Strip*>(w)) bytes += strip->historyBytes();
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const Args a = Parse(argc, argv);
  QApplication app(argc, argv);
  QTemporaryDir folder;
  const std::string logFile = folder.filePath("soak.csv").toStdString();
  const auto wall0 = std::chrono::steady_clock::now();

  UseFakeClock();
  if (a.smbus)
    for (const char* name : {"QMX_BOARD_USB_CHIPS", "QMX_BOARD_SMBUS_CHIPS", "QMX_BOARD_ADAPTER"}) unsetenv(name);
  StartProgram(folder.path().toStdString(), a.smbus ? QMX_STANDIN_DIR : "");
  const bool onSmbus = !qmx::gSimulationMode && qmx::gLinkType == qmx::LinkSMBus;
  qmx::SetMasterTimerEnabled(false);  // the soak calls the tick itself
  OpenReachableWindows();
  OpenRemainingWindows();
  UseFakeClock();  // the charts exist now
  SetGraphPeriodText("50");
  const bool logging = StartDataLog(logFile, a.logMs);
  auto buildLine = qmx::gTimerHooks.BuildLogLine;
  qmx::gTimerHooks.BuildLogLine = [buildLine] {
    ++gLogLinesBuilt;
    return buildLine();
  };

  const long ticks = std::lround(a.hours * 3600 / kTickSeconds);
  // The shown chart changes every 10 minutes (sooner in a short run), so every chart has been shown,
  // and holds its backing image, before the memory trend's baseline.
  const long rotateEvery = std::max(1L, std::min(ticks / 32, std::lround(600 / kTickSeconds)));
  const long sampleEvery = std::max(1L, ticks / 48);
  ShowChart(0);
  QApplication::processEvents();
  const double start = gSeconds;
  std::vector<MemorySample> samples;
  for (long k = 1; k <= ticks; ++k) {
    gSeconds = std::max(gSeconds, start + k * kTickSeconds);
    qmx::tmrMaster_Timer();
    if (k % a.eventsEvery == 0) QApplication::processEvents();
    if (k % sampleEvery == 0)
      samples.push_back({(gSeconds - start) / 3600, ResidentKb(), LiveHeapKb(), long(ChartHistoryBytes() / 1024)});
    if (k % rotateEvery == 0) ShowChart(int(k / rotateEvery) % ChartCount());
  }

  // Every chart, shown in turn, still draws up to the present.
  int chartsDrawn = 0, chartsWithTraces = 0;
  for (int i = 0; i < ChartCount(); ++i) {
    ShowChart(i);
    QApplication::processEvents();
    kit::Strip* chart = Charts()[std::size_t(i)];
    QImage image;
    const ChartDrawing drawing = InspectChart(chart, &image);
    if (!a.grab.empty()) image.save(QString::fromStdString(a.grab + "/soak-chart" + std::to_string(i) + ".png"));
    if (!HasVisibleTrace(*chart)) continue;
    ++chartsWithTraces;
    chartsDrawn += drawing.rightEdge && drawing.leftEdge;
  }
  const LogCheck log = CheckLogFile(logFile, a.logMs / 1000.0, kTickSeconds);
  const MemoryReport memory = AnalyseMemory(samples, a.hours);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  const int boxes = UnexpectedMessageBoxes();
  CloseProgram();

  std::printf("soak: %.2f h of program time, %ld ticks of 50 ms, wall time %.1f s, %s\n", a.hours, ticks, wall,
              onSmbus ? "over the board's SMBus link" : qmx::gSimulationMode ? "in simulation" : "on another link");
  PrintMemory(memory);
  PrintPlateau(FindPlateau(samples));
  if (a.samples)
    for (const MemorySample& s : samples)
      std::printf("  %7.2f h  resident %8ld KB  live heap %8ld KB  chart histories %8ld KB\n", s.hours, s.residentKb,
                  s.liveHeapKb, s.chartHistoryKb);
  std::printf("charts drawing up to the right edge: %d of %d with visible traces\n", chartsDrawn, chartsWithTraces);
  std::printf("log: %s, interval %d ms, %ld data lines, %ld lines built, gaps %.3f to %.3f s\n",
              logging ? "on" : "FAILED TO START", a.logMs, log.lines, gLogLinesBuilt, log.minGap, log.maxGap);
  std::printf("unexpected message boxes: %d\n", boxes);
  if (!a.check) return 0;

  std::vector<std::string> failures;
  if (a.smbus && !onSmbus) failures.push_back("the program did not run over the board's SMBus link");
  if (!logging) failures.push_back("logging did not start");
  if (log.lines != gLogLinesBuilt) failures.push_back("the log does not hold every line built");
  if (!log.headerFound || !log.gapsWithinTick) failures.push_back("a log interval was skipped or doubled");
  if (log.lines < long(a.hours * 3600 / (a.logMs / 1000.0 + kTickSeconds)))
    failures.push_back("fewer log lines than intervals");
  if (chartsWithTraces == 0 || chartsDrawn != chartsWithTraces) failures.push_back("a chart stopped drawing");
  if (!memory.flat) failures.push_back("the live heap grows beyond the charts' histories");
  if (boxes != 0) failures.push_back("a message box was shown");
  for (const std::string& f : failures) std::printf("FAILED: %s\n", f.c_str());
  return failures.empty() ? 0 : 1;
}
