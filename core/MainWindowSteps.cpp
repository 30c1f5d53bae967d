#include "core/MainWindowSteps.h"

namespace qmx {

// The windows of start-up arrive with the main window; until then start-up has none to show.
void ShowSplashWindow() {}
void LoadMainWindow() {}
void OpenGraphWindow() {}
void StartMasterTimer() {}

}  // namespace qmx
