#include "config/ConfigWindows.h"

#include "core/MasterTimer.h"
#include "core/WindowRegistry.h"
#include "core/frmMain.h"

namespace qmx {

void RegisterConfigWindows() {
  // One line per window: windows::Register<frmX>(names::X); and its gTimerHooks entry, if any.
}

}  // namespace qmx
