#include "monitor/MonitorWindows.h"

#include "core/MasterTimer.h"
#include "core/WindowRegistry.h"
#include "core/frmMain.h"
#include "monitor/frmAutoGraph.h"

namespace qmx {

void RegisterMonitorWindows() {
  // One line per window: windows::Register<frmX>(names::X); and its gTimerHooks entry, if any.
  windows::Register<frmAutoGraph>(names::AutoGraph);
  gTimerHooks.PlotAFCTemps = [] {
    if (auto* form = windows::Find<frmAutoGraph>()) form->PlotAFCTemps();
  };
}

}  // namespace qmx
