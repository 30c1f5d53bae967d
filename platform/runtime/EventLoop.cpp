#include "platform/runtime/EventLoop.h"

#include <cstdlib>

namespace rt {

// Each wake-up of the GUI thread costs less on Qt's own loop than on GLib's, and the program wakes
// twenty times a second for as long as it runs (scripts/bench-program --compare-event-loops).
void ChooseEventLoop() { setenv("QT_NO_GLIB", "1", /*overwrite=*/0); }

}  // namespace rt
