/*
 * Registers every monitor window with the window registry and connects its periodic work to the
 * master timer through gTimerHooks. The limits, graph and auto-graph hooks wrap their calls in
 * lambdas, while the others take free functions directly.
 */
#include "monitor/MonitorWindows.h"

#include "core/MasterTimer.h"
#include "core/WindowRegistry.h"
#include "core/frmMain.h"
#include "monitor/DataLog.h"
#include "monitor/GraphSubs.h"
#include "monitor/LimitFormSubs.h"
#include "monitor/frmAutoGraph.h"
#include "monitor/frmGraph.h"
#include "monitor/frmHeaters.h"
#include "monitor/frmLimits.h"
#include "monitor/frmLogging.h"
#include "monitor/frmManualControl.h"

namespace qmx {

void RegisterMonitorWindows() {
  // One line per window: windows::Register<frmX>(names::X); and its gTimerHooks entry, if any.
  windows::Register<frmLimits>(names::Limits);
  // One tick refreshes temperatures, fan, TH voltages and status lights, in that order. Each of
  // these returns on its own when the limits window is not loaded.
  gTimerHooks.UpdateLimits = [] {
    UpdateTempGauges();
    UpdateFanGauge();
    UpdateTHGauges();
    UpdateStatusLights();
  };
  windows::Register<frmGraph>(names::Graph);
  gTimerHooks.UpdateGraphs = [] { UpdateGraphs(); };
  windows::Register<frmAutoGraph>(names::AutoGraph);
  gTimerHooks.PlotAFCTemps = [] {
    // The auto-graph window is looked up on every tick, so plotting happens only while it is
    // loaded.
    if (auto* form = windows::Find<frmAutoGraph>()) form->PlotAFCTemps();
  };
  windows::Register<frmManualControl>(names::ManualControl);
  gTimerHooks.RefreshManualControl = RefreshManualControl;
  windows::Register<frmHeaters>(names::Heaters);
  gTimerHooks.SetHeaterLabels = SetHeaterLabels;
  windows::Register<frmLogging>(names::Logging);
  gTimerHooks.BuildLogLine = BuildLogLine;
  gTimerHooks.StopLogging = StopLogging;
}

}  // namespace qmx
