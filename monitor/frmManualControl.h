// The manual fan control window: two sliders set the manual duty cycle of fan 1 and fan 2.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <cstdint>

#include "core/WindowRegistry.h"
#include "platform/kit/GSlider.h"

namespace qmx {

class frmManualControl : public Form {
  Q_OBJECT
 public:
  frmManualControl();
  void Form_Load() override;
  void Form_Unload() override;

  void sldManual_Change(int index);
  void sldManual_MouseDown(int index);
  void sldManual_MouseUp(int index);
  void cmdConfig_Click();
  void cmdClose_Click();

  QGroupBox* Frame1;
  std::array<QLabel*, 2> Label1;
  std::array<kit::GSlider*, 2> sldManual;
  std::array<QLabel*, 2> lblManual;
  QPushButton* cmdConfig;
  QPushButton* cmdClose;

  static constexpr int kWidthTwips = 5370;
  static constexpr int kHeightTwips = 6315;
};

// The manual duty cycle register byte for a slider percentage: percent x 2.55, halves to even.
std::int32_t ManualDutyByte(double percent);

// Run by the load step and the master timer; it has nothing to refresh.
void RefreshManualControl();

}  // namespace qmx
