// The THERM Configuration window: the direction of the three THERM pins (register 0x7C bits 5 to 7),
// the THERM switch (0x7D bit 2), and a way to the limits window where the THERM limits are set.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "config/ConfigFields.h"
#include "core/WindowRegistry.h"

namespace qmx {

namespace therm {
// "Input Only" = 0, "Bidirectional" = 1.
inline constexpr BitField kR1Therm{0x7C, 0x20};
inline constexpr BitField kLocTherm{0x7C, 0x40};
inline constexpr BitField kR2Therm{0x7C, 0x80};
inline constexpr BitField kDisableTherm{0x7D, 0x04};
}  // namespace therm

class frmTherm : public Form {
  Q_OBJECT
 public:
  frmTherm();
  void Form_Load() override;

  void cmbR1THERM_Click();
  void cmbLocTHERM_Click();
  void cmbR2THERM_Click();
  void chkDisableTHERM_Click();
  void cmdSetlimits_Click();
  void cmdCancel_Click();

  QGroupBox* Frame2;
  QLabel* Label6;
  QComboBox* cmbR1THERM;
  QLabel* Label7;
  QComboBox* cmbLocTHERM;
  QLabel* Label8;
  QComboBox* cmbR2THERM;
  QCheckBox* chkDisableTHERM;
  // The chip has no THERM hysteresis bit: the box stays disabled and clear and touches no register.
  QCheckBox* chkDisTHERMHys;
  QPushButton* cmdSetlimits;
  QPushButton* cmdCancel;

  static constexpr int kWidthTwips = 6285;
  static constexpr int kHeightTwips = 4755;
};

}  // namespace qmx
