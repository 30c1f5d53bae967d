// Which event loop the program runs on. Called before the application object exists.
#pragma once

namespace rt {

// Qt's own Unix event loop rather than GLib's, unless the user's environment says otherwise
// (QT_NO_GLIB set in any way, empty included, is left as it is).
void ChooseEventLoop();

}  // namespace rt
