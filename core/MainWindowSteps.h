// The window steps of start-up, kept apart so that the start-up procedure stays free of Qt.
#pragma once

namespace qmx {

void ShowSplashWindow();
// Creates the main window, runs its load step (placement and device search), unloads the splash
// window and shows the main window.
void LoadMainWindow();
void OpenGraphWindow();
void StartMasterTimer();

}  // namespace qmx
