// The window steps of start-up, kept apart so that the start-up procedure stays free of Qt.
#pragma once

namespace qmx {

void ShowSplashWindow();
// Creates the main window, runs its load step (placement and device search), unloads the splash
// window and shows the main window.
void LoadMainWindow();
void OpenGraphWindow();
void StartMasterTimer();

// Makes the windows of this subsystem known to the window registry by name.
void RegisterCoreWindows();
// Destroys the splash and main windows without their unload steps (tests).
void CloseStartupWindows();

}  // namespace qmx
