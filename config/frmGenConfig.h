// The General Configuration window: the chip's general settings in registers 0x10 (lock), 0x11
// (monitoring, pins, sensing) and 0x12 (averaging and ALERT queue), each control one bit field.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "config/ConfigFields.h"
#include "core/WindowRegistry.h"

namespace qmx {

namespace genconfig {
// Register 0x12 in this window's layout: bit 0 averaging on, bit 1 temperature 8/16, bit 2
// voltage 8/16, bits 4:3 the ALERT queue.
inline constexpr BitField kMonitoring{0x11, 0x01};
inline constexpr BitField kAlertPin{0x11, 0x02};
inline constexpr BitField kFaultPin{0x11, 0x04};
inline constexpr BitField kSMBusTimeout{0x11, 0x08};
inline constexpr BitField k2Current{0x11, 0x10};
inline constexpr BitField k3Current{0x11, 0x20};
inline constexpr BitField kPin25{0x11, 0x40};
inline constexpr BitField kTempAveraging{0x12, 0x01};
inline constexpr BitField kTempConversions{0x12, 0x02};
inline constexpr BitField kVoltConversions{0x12, 0x04};
inline constexpr BitField kAlertQueue{0x12, 0x18};
inline constexpr BitField kLock{0x10, 0x01};
}  // namespace genconfig

class frmGenConfig : public Form {
  Q_OBJECT
 public:
  frmGenConfig();
  void Form_Load() override;

  void chkEnableMonitoring_Click();
  void chkEnableAlertPin_Click();
  void chkEnableFaultPin_Click();
  void chkEnableSMBusTimeout_Click();
  void chkEnable2Current_Click();
  void chkEnable3Current_Click();
  void chkEnableTempAveraging_Click();
  void chkEnableLock_Click();
  void cmbPin25_Click();
  void cmbTempAveraging_Click();
  void cmbVoltAveraging_Click();
  void cmbAlertQueue_Click();
  void cmdClose_Click();

  QGroupBox* Frame1;
  QCheckBox* chkEnableMonitoring;
  QCheckBox* chkEnableAlertPin;
  QCheckBox* chkEnableFaultPin;
  QCheckBox* chkEnableSMBusTimeout;
  QCheckBox* chkEnable2Current;
  QCheckBox* chkEnable3Current;
  QCheckBox* chkEnableTempAveraging;
  QCheckBox* chkEnableLock;
  QLabel* Label5;
  QComboBox* cmbPin25;
  QLabel* Label1;
  QComboBox* cmbTempAveraging;
  QLabel* Label2;
  QComboBox* cmbVoltAveraging;
  QLabel* Label3;
  QComboBox* cmbAlertQueue;
  QPushButton* cmdClose;

  static constexpr int kWidthTwips = 7170;
  static constexpr int kHeightTwips = 5715;
};

}  // namespace qmx
