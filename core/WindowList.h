// What the device link needs of the windows, without Qt: unloading every loaded window in turn.
#pragma once

namespace qmx {

void UnloadAllWindows();

}  // namespace qmx
