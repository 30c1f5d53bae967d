/*
 * Runs the program inside this process for the benchmark. StartProgram sets the settings folder
 * and library search, then installs a message-box handler that answers the hardware prompt Yes and
 * counts every other box, registers the window kinds and calls Main. Callers then open windows by
 * name, switch and raise the graph window's charts, start a data log, and read CPU time, resident
 * and live-heap memory, and whether a chart's traces reach its plot edges. The graph helpers do
 * nothing, or return zero or empty, when no graph window is loaded. CloseProgram unloads windows,
 * flushes deferred deletes and clears the handlers and folders.
 */
#include "bench/program/ProgramHarness.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count; GCC ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "bench/program/Processes.h"
#include "config/ConfigWindows.h"
#include "core/General.h"
#include "core/MainWindowSteps.h"
#include "core/USBStuff.h"
#include "core/WindowRegistry.h"
#include "core/frmMain.h"
#include "core/frmRegMap.h"
#include "monitor/MonitorWindows.h"
#include "monitor/frmGraph.h"
#include "monitor/frmLogging.h"
#include "platform/kit/Strip.h"
#include "platform/runtime/FileDialog.h"
#include "platform/runtime/Library.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Settings.h"

namespace qmx::program {
namespace {

// Only incremented, by the handler set in StartProgram; nothing here resets it.
int gUnexpectedBoxes = 0;
// Read by the file-dialog handler in StartDataLog, whose lambda captures nothing.
std::string gLogFile;

frmGraph* Graph() { return windows::Find<frmGraph>(); }

// Trace colours are saturated; frame, grid, text and background are grey.
bool TracePixel(QRgb pixel) {
  // The spread between the largest and smallest channel must exceed 60: (200,40,40) spreads 160
  // and counts, grey (128,128,128) spreads 0 and does not.
  const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
  return std::max({r, g, b}) - std::min({r, g, b}) > 60;
}

bool TraceInColumns(const QImage& image, const QRect& plot, int fromX, int toX) {
  // Column and row ranges are clamped to the image and include both ends.
  for (int x = std::max(fromX, 0); x <= std::min(toX, image.width() - 1); ++x)
    for (int y = std::max(plot.top(), 0); y <= std::min(plot.bottom(), image.height() - 1); ++y)
      if (TracePixel(image.pixel(x, y))) return true;
  return false;
}

}  // namespace

void StartProgram(const std::string& folder, const std::string& linkLibraryFolder) {
  QCoreApplication::setApplicationName(kAppTitle);
  rt::SetSettingsFolder(folder);
  // Without a folder of link libraries none is found: the program asks whether to simulate.
  rt::SetLibrarySearch(linkLibraryFolder.empty() ? folder : linkLibraryFolder, false);
  // Boxes with Yes and No buttons are answered No, all others OK.
  rt::SetMessageBoxHandler([](const rt::MessageRequest& request) {
    if (request.prompt.rfind("Hardware not detected", 0) == 0) return rt::Answer::Yes;
    ++gUnexpectedBoxes;
    return request.buttons == rt::Buttons::YesNo ? rt::Answer::No : rt::Answer::OK;
  });
  RegisterMonitorWindows();
  RegisterConfigWindows();
  Main();
}

int UnexpectedMessageBoxes() { return gUnexpectedBoxes; }

void OpenReachableWindows() {
  for (const char* name : {names::Limits, names::Graph, names::AutoGraph, names::RegMap, names::VoltConfig,
                           names::GenConfig, names::FanConfig, names::Save, names::About})
    windows::OpenByName(name, true);
  auto* map = windows::Find<frmRegMap>();
  // Puts the register map into continuous reading of the address typed here.
  map->txtReadAddr->setText("11");
  map->chkContRead->setChecked(true);
}

void OpenRemainingWindows() {
  for (const char* name : {names::PECI, names::Therm, names::ManualControl, names::Heaters, names::Logging})
    windows::OpenByName(name, true);
}

void CloseChildWindows() {
  // Unloads every loaded form, then delivers DeferredDelete events so widgets scheduled with
  // deleteLater are freed now.
  for (Form* form : windows::LoadedInOrder()) windows::Unload(form);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int ChartCount() { return Graph() ? static_cast<int>(Graph()->stpGraph.size()) : 0; }

std::vector<kit::Strip*> Charts() {
  if (!Graph()) return {};
  return {Graph()->stpGraph.begin(), Graph()->stpGraph.end()};
}

void ShowChart(int index) {
  frmGraph* graph = Graph();
  if (!graph) return;
  graph->cmbGraph->setCurrentIndex(index);
  // Calls the window's own handler for the new index after setting it.
  graph->cmbGraph_Click();
}

void RaiseGraph() {
  if (frmGraph* graph = Graph()) windows::Raise(graph);
}

// Measures only the first visible chart; with none, the view stays as constructed.
ChartInView ShownChartInView() {
  ChartInView view;
  for (kit::Strip* chart : Charts()) {
    if (!chart->isVisible()) continue;
    view.pixels = 0;
    // Sums the rectangles of the chart's visible region, so parts under other windows do not
    // count; the product is taken in long.
    for (const QRect& part : chart->visibleRegion()) view.pixels += static_cast<long>(part.width()) * part.height();
    view.size = chart->size();
    break;
  }
  return view;
}

void SetGraphPeriodText(const std::string& text) {
  frmGraph* graph = Graph();
  if (!graph) return;
  graph->txtUpdate->setText(QString::fromStdString(text));
  graph->txtUpdate_Change();
}

bool StartDataLog(const std::string& file, int intervalMs) {
  auto* log = windows::Find<frmLogging>();
  // Opens the logging window when it is not loaded.
  if (!log) log = static_cast<frmLogging*>(windows::OpenByName(names::Logging, true));
  gLogFile = file;
  // The dialog answers with gLogFile; it is cleared afterwards so that later dialogs do not get
  // it.
  rt::SetFileDialogHandler([](const rt::FileDialogRequest&) { return std::optional<std::string>(gLogFile); });
  log->txtLogInt->setText(QString::fromStdString(num::Text(static_cast<double>(intervalMs))));
  log->cmdSelectAll_Click();
  log->cmdLogData_Click();
  rt::SetFileDialogHandler(nullptr);
  // Reports gLogActive as the click handlers left it.
  return gLogActive;
}

void CloseProgram() {
  windows::ResetRegistry();
  CloseStartupWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  rt::ResetSeams();
  rt::ResetLibrarySearch();
  rt::SetSettingsFolder("");
}

// User plus system time of the whole process, all threads included.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long ResidentKb() { return StatusKb(getpid(), "VmRSS"); }
long PeakResidentKb() { return StatusKb(getpid(), "VmHWM"); }

long LiveHeapKb() {
#if defined(__SANITIZE_ADDRESS__)
  // Under AddressSanitizer the allocator is its own, so its count is used instead of mallinfo2.
  return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
  const struct mallinfo2 info = mallinfo2();
  // uordblks counts bytes in use in the arenas, hblkhd bytes in separately mapped blocks.
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);  // chunks in the arenas and mapped ones
#endif
}

ChartDrawing InspectChart(kit::Strip* chart, QImage* grab) {
  const QImage image = chart->grab().toImage();
  if (grab) *grab = image;
  const QRect plot = chart->currentLayout().plot.toRect();
  // Lines are drawn inside the frame: skip its pixel and look a few columns in.
  ChartDrawing result;
  // For a plot spanning columns 10 to 309, this checks columns 305 to 308 and then 11 to 14.
  result.rightEdge = TraceInColumns(image, plot, plot.right() - 4, plot.right() - 1);
  result.leftEdge = TraceInColumns(image, plot, plot.left() + 1, plot.left() + 4);
  return result;
}

}  // namespace qmx::program
