// What the master timer needs of the register-map window: its "Continuous Read" box and its read.
#pragma once

namespace qmx {

// True while the register map is loaded and its "Continuous Read" box is ticked.
bool RegMapContinuousReadTicked();
// The register map's cmdRead_Click.
void RegMapContinuousRead();

}  // namespace qmx
