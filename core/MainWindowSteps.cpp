#include "core/MainWindowSteps.h"

#include "core/WindowRegistry.h"
#include "core/frmAbout.h"
#include "core/frmMain.h"
#include "core/frmRegMap.h"
#include "core/frmSave.h"
#include "core/frmSplash.h"
#include "platform/runtime/DialogOwner.h"

namespace qmx {

void RegisterCoreWindows() {
  windows::Register<frmRegMap>(names::RegMap);
  windows::Register<frmSave>(names::Save);
  windows::Register<frmAbout>(names::About);
}

void ShowSplashWindow() {
  gSplash = new frmSplash();
  // The device search's question and any link failure during it open over the splash.
  rt::SetDialogOwner(gSplash);
  gSplash->Form_Load();
  gSplash->show();
  gSplash->repaint();
}

void LoadMainWindow() {
  RegisterCoreWindows();
  gMainWindow = new frmMain();
  gMainWindow->MDIForm_Load();
  delete gSplash;
  gSplash = nullptr;
  rt::SetDialogOwner(gMainWindow);
  gMainWindow->show();
}

// The graph window registers under its name when it exists; until then this opens nothing.
void OpenGraphWindow() { windows::OpenByName(names::Graph, false); }

void StartMasterTimer() {
  if (gMainWindow != nullptr) gMainWindow->tmrMaster->start();
}

void CloseStartupWindows() {
  delete gSplash;
  gSplash = nullptr;
  delete gMainWindow;
  gMainWindow = nullptr;
}

}  // namespace qmx
