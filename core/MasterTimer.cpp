#include "core/MasterTimer.h"

#include <QPointer>
#include <array>
#include <filesystem>
#include <fstream>

#include "core/General.h"
#include "core/RegMapActivity.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Runtime.h"

namespace qmx {
namespace {

QPointer<QTimer> gTimer;
bool gInTick = false;

// The handler's own state, kept between ticks.
std::int16_t PollStep = 0;
enum { Poll, Graph, RegMap, Heaters, Limits, Manual, AutoGraph, VoltConfig, Log, ActivityCount };
std::array<double, ActivityCount> gLastRun{};

float Now() { return static_cast<float>(rt::TimeOfDay()); }

// Due unless last <= now <= last + p: so also whenever now lies before last, as after midnight.
// now is read in float; last keeps the full reading, and last and last + p (summed in double) are
// taken to float only here. Then a tick exactly one period later rounds like its bound and is not
// yet due, so exact 50 ms ticks run a 100 ms activity every third tick at every time of day; a
// bound kept in double, or a last-run time kept in float, makes it every second tick at many times.
bool Due(double last, double periodSeconds) {
  const float now = Now();
  const float lastF = static_cast<float>(last);
  const float upper = static_cast<float>(last + periodSeconds);
  return !(lastF <= now && now <= upper);
}

template <typename Action>
void Run(int activity, bool condition, double periodSeconds, Action action) {
  if (!condition || !Due(gLastRun[activity], periodSeconds)) return;
  action();
  gLastRun[activity] = rt::TimeOfDay();
}

}  // namespace

void AttachMasterTimer(QTimer* timer) { gTimer = timer; }

void SetMasterTimerEnabled(bool enabled) {
  if (gTimer) {
    if (enabled) gTimer->start();
    else gTimer->stop();
  }
}

bool MasterTimerEnabled() { return gTimer && gTimer->isActive(); }

std::string HeaterLabelText(int index) {
  return index == 0 ? "Remote1 = " + num::Text(gSnapshot.Temperature[1]) + "°C"
                    : "Remote2 = " + num::Text(gSnapshot.Temperature[2]) + "°C";
}

bool AppendLogLine(const std::string& fileName, const std::string& line) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_type type = fs::status(fileName, error).type();
  // Opening a named pipe waits for a reader and a device swallows the lines: the log is a file.
  if (type != fs::file_type::regular && type != fs::file_type::not_found) return false;
  const std::uintmax_t size = type == fs::file_type::regular ? fs::file_size(fileName, error) : 0;
  std::ofstream file(fileName, std::ios::binary | std::ios::app);
  if (!file.is_open()) return false;
  file << line << "\r\n";
  file.close();
  if (!file.fail()) return true;
  // A line goes in whole or not at all: a full disk takes what fits, and the next run of logging
  // would go on behind that torn line. Cut the file back to what it held, or remove the one the
  // append created.
  if (type == fs::file_type::regular && !error) fs::resize_file(fileName, size, error);
  else if (type == fs::file_type::not_found) fs::remove(fileName, error);
  return false;
}

void tmrMaster_Timer() {
  // A modal box inside an activity lets ticks through; the running tick finishes first.
  if (gInTick) return;
  gInTick = true;
  struct Leave {
    ~Leave() { gInTick = false; }
  } leave;
  const TimerHooks& h = gTimerHooks;

  Run(Poll, gPollEnabled, gPollPeriod / 1000.0, [] {
    PollPhase(static_cast<std::int16_t>(PollStep + 1));
    PollStep = PollStep + 1 == 6 ? 0 : static_cast<std::int16_t>(PollStep + 1);
  });
  Run(Graph, gGraphOpen && h.UpdateGraphs, gGraphPeriod / 1000.0, [&] { h.UpdateGraphs(); });
  Run(RegMap, gRegMapOpen && RegMapContinuousReadTicked(), 1.0, [] { RegMapContinuousRead(); });
  Run(Heaters, gHeatersOpen && h.SetHeaterLabels, 1.0,
      [&] { h.SetHeaterLabels(HeaterLabelText(0), HeaterLabelText(1)); });
  Run(Limits, gLimitsOpen && h.UpdateLimits, 0.5, [&] { h.UpdateLimits(); });
  Run(Manual, gManualControlOpen && h.RefreshManualControl, 1.0, [&] {
    h.RefreshManualControl();
    if (!gSliderDragging) h.RefreshManualControl();
  });
  Run(AutoGraph, gAutoGraphOpen && h.PlotAFCTemps, 0.5, [&] { h.PlotAFCTemps(); });
  Run(VoltConfig, gVoltConfigOpen && h.UpdateVRWindow, 0.8, [&] { h.UpdateVRWindow(); });
  Run(Log, gLogActive && h.BuildLogLine, gLogInterval / 1000.0,
      [&] {
        // A file that cannot be written ends logging rather than failing on every interval.
        if (!AppendLogLine(gLogFileName, h.BuildLogLine()) && h.StopLogging) h.StopLogging();
      });
}

void ResetMasterTimer() {
  gTimer = nullptr;
  gInTick = false;
  PollStep = 0;
  gLastRun.fill(0.0);
}

}  // namespace qmx
