// The windows of this subsystem, made known to the program.
#pragma once

namespace qmx {

// Registers each window of this subsystem by name with the window registry and connects its
// refreshes to the master timer (gTimerHooks). app/ calls it once, before Main.
void RegisterMonitorWindows();

}  // namespace qmx
