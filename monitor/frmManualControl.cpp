/*
 * Builds the manual fan window: a frame holding two vertical sliders, each with a heading and a
 * status label, plus buttons to open the fan configuration window or close. Each slider movement
 * writes its duty byte straight to a register. Pressing or releasing either slider sets or clears
 * gSliderDragging. gManualControlOpen is true from load to unload.
 */
#include "monitor/frmManualControl.h"

#include "core/FormBuild.h"
#include "core/General.h"
#include "core/USBStuff.h"
#include "core/frmMain.h"
#include "platform/runtime/NumberText.h"

namespace qmx {

frmManualControl::frmManualControl() {
  setObjectName("frmManualControl");
  setWindowTitle("Manual Fan Control");

  Frame1 = Named(new QGroupBox("Set Fan PWM", this), "Frame1");
  Place(Frame1, 240, 360, 4815, 5175);
  constexpr const char* kHeadings[2] = {"PWM1", "PWM2"};
  constexpr int kLeft[2] = {1080, 3000};  // slider and heading
  for (int i = 0; i < 2; ++i) {
    const auto n = static_cast<std::size_t>(i);
    Label1[n] = Named(new QLabel(kHeadings[n], Frame1), "Label1", i);
    Place(Label1[n], kLeft[n], 480, 735, 255);
    sldManual[n] = Named(new kit::GSlider(Qt::Vertical, Frame1), "sldManual", i);
    Place(sldManual[n], kLeft[n], 720, 735, 3135);
    lblManual[n] = Named(new QLabel("Disabled", Frame1), "lblManual", i);
    // The label starts 120 twips left of the 735-twip slider and is 975 wide, so it overhangs each
    // side by 120.
    Place(lblManual[n], kLeft[n] - 120, 3840, 975, 255);
    lblManual[n]->setStyleSheet("color: red");
    connect(sldManual[n], &kit::GSlider::Change, this, [this, i] { sldManual_Change(i); });
    connect(sldManual[n], &kit::GSlider::MouseDown, this, [this, i] { sldManual_MouseDown(i); });
    connect(sldManual[n], &kit::GSlider::MouseUp, this, [this, i] { sldManual_MouseUp(i); });
  }
  cmdConfig = Named(new QPushButton("Configure Fans", Frame1), "cmdConfig");
  Place(cmdConfig, 600, 4440, 1575, 375);
  // Both buttons are children of the frame, so their coordinates are inside it.
  cmdClose = Named(new QPushButton("Close", Frame1), "cmdClose");
  Place(cmdClose, 2640, 4440, 1575, 375);

  connect(cmdConfig, &QPushButton::clicked, this, [this] { cmdConfig_Click(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void frmManualControl::Form_Load() {
  SetFormSize(this, kWidthTwips, kHeightTwips);
  RefreshManualControl();
  RefreshManualControl();
  gManualControlOpen = true;
}

void frmManualControl::Form_Unload() { gManualControlOpen = false; }

// Scales 0 to 100 onto 0 to 255: 10% gives 25.5, which rounds to the even 26, and 50% gives 127.5,
// which rounds to 128.
std::int32_t ManualDutyByte(double percent) { return static_cast<std::int32_t>(num::RoundEven(percent * 2.55)); }

void frmManualControl::sldManual_Change(int index) {
  // Slider 0 writes register 0x83 and slider 1 writes 0x84.
  WriteRegister(gDeviceAddress, 0x83 + index, ManualDutyByte(sldManual[static_cast<std::size_t>(index)]->value()));
}

// The flag spans a press on either slider to the next release on either.
void frmManualControl::sldManual_MouseDown(int) { gSliderDragging = true; }
void frmManualControl::sldManual_MouseUp(int) { gSliderDragging = false; }

void frmManualControl::cmdConfig_Click() { windows::OpenByName(names::FanConfig, false); }

void frmManualControl::cmdClose_Click() { windows::Unload(this); }

void RefreshManualControl() {}

}  // namespace qmx
