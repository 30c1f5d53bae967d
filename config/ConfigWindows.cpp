/*
 * Registers each configuration window under its name and installs the timer hook that refreshes
 * the VR window.
 */
#include "config/ConfigWindows.h"

#include "config/frmFanConfig.h"
#include "config/frmGenConfig.h"
#include "config/frmPECI.h"
#include "config/frmTherm.h"
#include "config/frmVoltConfig.h"
#include "core/MasterTimer.h"
#include "core/WindowRegistry.h"
#include "core/frmMain.h"

namespace qmx {

void RegisterConfigWindows() {
  // One line per window: windows::Register<frmX>(names::X); and its gTimerHooks entry, if any.
  windows::Register<frmGenConfig>(names::GenConfig);
  windows::Register<frmFanConfig>(names::FanConfig);
  windows::Register<frmTherm>(names::Therm);
  windows::Register<frmVoltConfig>(names::VoltConfig);
  // The hook does nothing unless a frmVoltConfig window is found. When one is, it refreshes the
  // form and then its VID code.
  gTimerHooks.UpdateVRWindow = [] {
    if (auto* vr = windows::Find<frmVoltConfig>()) {
      vr->UpdateVRForm();
      vr->SetUpVIDCode();
    }
  };
  windows::Register<frmPECI>(names::PECI);
}

}  // namespace qmx
