// The Fan Configuration window: the settings of the two fan outputs in registers 0x13 (both fans),
// 0x14/0x15 (fan 1), 0x17/0x18 (fan 2) and 0x1A (tach pulses), each control one bit field.
// Members of a control array: index 0 is fan 1, every other index fan 2.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <array>
#include <cstdint>

#include "config/ConfigFields.h"
#include "core/WindowRegistry.h"

namespace qmx {

namespace fanconfig {
using FanFields = std::array<BitField, 2>;  // fan 1, fan 2

inline constexpr BitField kFullSpeedOnFault{0x13, 0x01};
inline constexpr BitField kMaxSpeedOnFault{0x13, 0x02};
inline constexpr BitField kDisableFanSpeed{0x13, 0x04};
inline constexpr FanFields kInvert{{{0x14, 0x02}, {0x17, 0x02}}};
inline constexpr FanFields kHF{{{0x14, 0x20}, {0x17, 0x20}}};
inline constexpr FanFields kLowFreq{{{0x14, 0x1C}, {0x17, 0x1C}}};
inline constexpr FanFields kEnAcou{{{0x15, 0x01}, {0x18, 0x01}}};
inline constexpr FanFields kAcou{{{0x15, 0x0E}, {0x18, 0x0E}}};
inline constexpr BitField kPulseStretch{0x17, 0x01};
inline constexpr BitField kSpinUp{0x18, 0x10};
inline constexpr BitField kSpinup{0x18, 0xE0};
inline constexpr BitField kPulses{0x1A, 0x0C};

// The fan of an array member: index 0 is fan 1 (0), any other index fan 2 (1).
constexpr int FanOf(int index) { return index == 0 ? 0 : 1; }
constexpr BitField ForFan(const FanFields& fields, int index) { return fields[FanOf(index)]; }
}  // namespace fanconfig

class frmFanConfig : public Form {
  Q_OBJECT
 public:
  frmFanConfig();
  void Form_Load() override;

  void chkFullSpeedOnFault_Click();
  void chkMaxSpeedOnFault_Click();
  void chkDisableFanSpeed_Click();
  void chkPulseStretch_Click();
  void chkSpinUp_Click();
  void chkInvert_Click(std::int16_t Index);
  void chkHF_Click(std::int16_t Index);
  void chkEnAcou_Click(std::int16_t Index);
  void cmbLowFreq_Click(std::int16_t Index);
  void cmbAcou_Click(std::int16_t Index);
  void cmbSpinup_Click();
  void cmbPulses_Click();
  void cmdAutoControl_Click();
  void cmdCancel_Click();

  QTabWidget* SSTab1;
  QGroupBox* Frame1;
  std::array<QGroupBox*, 2> Frame2{};
  QCheckBox* chkFullSpeedOnFault;
  QCheckBox* chkMaxSpeedOnFault;
  QCheckBox* chkDisableFanSpeed;
  std::array<QCheckBox*, 2> chkInvert{};
  std::array<QCheckBox*, 2> chkHF{};
  std::array<QCheckBox*, 2> chkEnAcou{};
  QCheckBox* chkSpinUp;
  QCheckBox* chkPulseStretch;
  std::array<QLabel*, 4> Label6{};
  std::array<QComboBox*, 2> cmbLowFreq{};
  std::array<QComboBox*, 2> cmbAcou{};
  std::array<QLabel*, 2> Label4{};
  QComboBox* cmbSpinup;
  QComboBox* cmbPulses;
  QPushButton* cmdAutoControl;
  QPushButton* cmdCancel;

  static constexpr int kWidthTwips = 8280;
  static constexpr int kHeightTwips = 5250;

 private:
  QWidget* BuildFanTab(int fan);
};

}  // namespace qmx
