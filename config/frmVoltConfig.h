// The VR configuration window "VR Control": the chip's voltage-regulator settings on five tabs,
// each user change written at once, and the VID code as eight clickable bits.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <array>

#include "core/WindowRegistry.h"

class QFormLayout;
class QGridLayout;

namespace qmx {

class frmVoltConfig : public Form {
  Q_OBJECT
 public:
  frmVoltConfig();
  void Form_Load() override;
  void Form_Unload() override;

  // The timer's VID refresh: the table name from register 0xAF, the bits from register 0x55.
  void UpdateVRForm();
  void SetUpVIDCode();

  void cmdCancel_Click();
  void chk1A_Click(int index);
  void chk1B_Click(int index);
  void chkOCInv_Click();
  void lblVID_Click(int index);
  void cmbSinglePhase_Click();
  void cmbDelayTime_Click();
  void cmbSoftStart_Click();
  void cmbLoadLineCal_Click();
  void cmbLoadLineVal_Click();
  void cmbVROffset_Click();
  void cmbVROffset1_Click();
  void cmbVROffset2_Click();
  void cmbVROffset3_Click();
  void cmbVROffset4_Click();
  void cmbPWRGDHI_Click();
  void cmbPWRGDLO_Click();
  void cmbCurLimAdj_Click();
  void cmbICPU_Click();
  void cmbOC1_Click();
  void cmbOC2_Click();
  void cmbOC3_Click();
  void cmbICPUFilter_Click();
  void cmbVCPUFilter_Click();
  void cmbPhaseBal1_Click();
  void cmbPhaseBal2_Click();
  void cmbPhaseBal3_Click();
  void cmbPhaseBal4_Click();

  // False until the load step has set every control, and again once the window unloads:
  // no handler touches the chip while it is false.
  bool Loaded = false;

  QTabWidget* SSTab1;
  std::array<QCheckBox*, 7> chk1A{};  // bit i of register 0x1B
  std::array<QCheckBox*, 7> chk1B{};  // bit i of register 0x1C
  QCheckBox* chkOCInv;
  QComboBox *cmbSinglePhase, *cmbDelayTime, *cmbSoftStart;
  QComboBox *cmbLoadLineCal, *cmbLoadLineVal;
  QComboBox *cmbVROffset, *cmbVROffset1, *cmbVROffset2, *cmbVROffset3, *cmbVROffset4;
  QComboBox *cmbOC1, *cmbOC2, *cmbOC3;
  QComboBox *cmbPWRGDHI, *cmbPWRGDLO, *cmbCurLimAdj, *cmbICPU;
  QComboBox *cmbPhaseBal1, *cmbPhaseBal2, *cmbPhaseBal3, *cmbPhaseBal4;
  QComboBox *cmbICPUFilter, *cmbVCPUFilter;
  std::array<QLabel*, 8> lblVID{};  // bit i of register 0x55; bit 7 stands leftmost
  QLabel* lblVIDTable;
  QPushButton* cmdCancel;

  static constexpr int kWidthTwips = 9090;
  static constexpr int kHeightTwips = 6750;

 private:
  QWidget* BuildGeneralTab();
  QWidget* BuildVIDDACTab();
  QGroupBox* BuildVIDFrame();
  QWidget* BuildThresholdsTab();
  QWidget* BuildPhaseBalanceTab();
  QWidget* BuildFiltersTab();
  // A caption and its list as one row of a frame; the user's pick runs the handler.
  QComboBox* AddList(QFormLayout* rows, const char* caption, const char* name, void (frmVoltConfig::*handler)());
  // Row i of the redundant check boxes: caption, then the 1A and 1B boxes.
  void AddRedundantRow(QGridLayout* grid, int row, int bit);
  void ConnectRedundant(int bit);

  void SetUpVRLists();
  void ReadVRSettings();

  // The handler shapes.
  void FieldList_Click(QComboBox* list, int reg, int keepMask);
  void ThresholdList_Click(QComboBox* list, int reg);
  void OffsetList_Click(QComboBox* list, int reg);
  void Redundant_Click(int reg, QCheckBox* box, int bit);
};

}  // namespace qmx
