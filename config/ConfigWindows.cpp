#include "config/ConfigWindows.h"

#include "config/frmFanConfig.h"
#include "config/frmGenConfig.h"
#include "config/frmTherm.h"

#include "core/MasterTimer.h"
#include "core/WindowRegistry.h"
#include "core/frmMain.h"

namespace qmx {

void RegisterConfigWindows() {
  // One line per window: windows::Register<frmX>(names::X); and its gTimerHooks entry, if any.
  windows::Register<frmGenConfig>(names::GenConfig);
  windows::Register<frmFanConfig>(names::FanConfig);
  windows::Register<frmTherm>(names::Therm);
}

}  // namespace qmx
