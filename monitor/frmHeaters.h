// The heater window: two sliders drive the evaluation board's heaters through the USB adapter; the
// master timer writes the two temperature labels.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <string>

#include "core/WindowRegistry.h"
#include "platform/kit/GSlider.h"

namespace qmx {

class frmHeaters : public Form {
  Q_OBJECT
 public:
  frmHeaters();
  void Form_Load() override;
  void Form_Unload() override;

  void sldHeater_Change(int index);
  void cmdClose_Click();

  QGroupBox* Frame1;
  QGroupBox* Frame2;
  QLabel* Label1;
  QLabel* Label2;
  std::array<kit::GSlider*, 2> sldHeater;
  std::array<QLabel*, 2> lblTemp;
  QPushButton* cmdClose;

  static constexpr int kWidthTwips = 2970;
  static constexpr int kHeightTwips = 4395;
};

// The master timer's label texts, written into the window when it is loaded.
void SetHeaterLabels(const std::string& remote1, const std::string& remote2);

}  // namespace qmx
