// The master timer tmrMaster of the main window and its tick handler, the program's scheduler.
#pragma once

#include <QTimer>

namespace qmx {

// The master timer's period: every activity's time is counted in its ticks.
inline constexpr int kMasterTimerMs = 50;

// The main window hands over its timer; until then switching it on or off does nothing.
void AttachMasterTimer(QTimer* timer);
// The save/recall window switches the timer off and on around its work.
void SetMasterTimerEnabled(bool enabled);
bool MasterTimerEnabled();

// One tick: every due activity, in order.
void tmrMaster_Timer();
// Forgets the handler's state (last-run times, poll step) and the attached timer (tests).
void ResetMasterTimer();

}  // namespace qmx

#include <functional>
#include <string>

namespace qmx {

// The refreshes of windows that live in other subsystems, connected when those windows exist.
// An activity whose hook is empty does not run.
struct TimerHooks {
  std::function<void()> UpdateGraphs;
  std::function<void(const std::string& remote1, const std::string& remote2)> SetHeaterLabels;
  std::function<void()> UpdateLimits;  // gauges and status lights, in their order
  std::function<void()> RefreshManualControl;
  std::function<void()> PlotAFCTemps;
  std::function<void()> UpdateVRWindow;  // UpdateVRForm, then SetUpVIDCode
  std::function<std::string()> BuildLogLine;
  std::function<void()> StopLogging;  // a log line could not be written
};
inline TimerHooks gTimerHooks;

// The heater window's label texts from the snapshot: "Remote1 = 24.25°C", "Remote2 = -20°C".
std::string HeaterLabelText(int index);
// Appends one line and CR LF to the log file; the file is open only for this. False when the file
// could not be opened or written; then the file holds nothing of the line (and a file that the
// append created is gone).
bool AppendLogLine(const std::string& fileName, const std::string& line);

}  // namespace qmx
