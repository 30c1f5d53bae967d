// The whole program in-process: started as app/main.cpp starts it, in simulation, with its settings
// store and library search in a folder of its own, then driven window by window. The benchmark
// (real master timer, real time) and the soak (fake clock, ticks called directly) share it.
#pragma once

#include <QImage>
#include <string>
#include <vector>

namespace kit {
class Strip;
}

namespace qmx::program {

// Runs Main() with "Yes" to the simulation question; the settings store and the (empty) library
// search folder live in `folder`. Other message boxes are answered OK / No and counted. With a
// `linkLibraryFolder` the link libraries are searched there instead (the stand-ins over the emulated
// board), so that the program runs on whichever link answers.
void StartProgram(const std::string& folder, const std::string& linkLibraryFolder = {});
// Message boxes other than the simulation question shown since the start.
int UnexpectedMessageBoxes();

// Every window that a menu item, a toolbar key or another window opens in simulation: limits,
// graphs, automatic control, register map reading continuously, VR, General, Fan, Save/Recall, About.
void OpenReachableWindows();
// The windows whose menu items are disabled in simulation (PECI, THERM, manual control, heaters,
// data log), so that every timer activity runs.
void OpenRemainingWindows();
// Only the main window: unloads every child window, the graph window that start-up opened included.
void CloseChildWindows();

// Graph window: number of charts, the charts, showing one, and the update box as the user types it.
int ChartCount();
std::vector<kit::Strip*> Charts();
void ShowChart(int index);
void SetGraphPeriodText(const std::string& text);
// The graph window brought to the front, as a user who watches it has it.
void RaiseGraph();
// How much of the chart on show is on the screen rather than under other windows or outside the
// workspace: its pixels in view and its size; none when no chart shows.
struct ChartInView {
  long pixels = -1;
  QSize size;
};
ChartInView ShownChartInView();

// Starts logging every offered channel into `file` through the data-log window, as the user does.
bool StartDataLog(const std::string& file, int intervalMs);

// Unloads every window and destroys the main window: the state a leak check expects at exit.
void CloseProgram();

// Resource use of this process.
double CpuSeconds();    // user + system, all threads
long ResidentKb();      // VmRSS
long PeakResidentKb();  // VmHWM
// Bytes the program holds on the heap now: what a leak grows, free of the allocator's caches and,
// under AddressSanitizer, of its quarantine.
long LiveHeapKb();

// Whether a grab of a chart shows trace pixels (coloured, not the grey of frame, grid and text) in
// the rightmost and leftmost columns of its plot area.
struct ChartDrawing {
  bool rightEdge = false;
  bool leftEdge = false;
};
ChartDrawing InspectChart(kit::Strip* chart, QImage* grab = nullptr);

}  // namespace qmx::program
