// The VR configuration window's load, its register handlers and the VID display.
#include <QEvent>

#include "config/VRLists.h"
#include "config/frmVoltConfig.h"
#include "core/FormBuild.h"
#include "core/General.h"
#include "core/USBStuff.h"
#include "platform/runtime/NumberText.h"

namespace qmx {
namespace {

constexpr int kVIDRegister = 0x55;
constexpr int kVIDTableRegister = 0xAF;

// Every read goes to the device at gDeviceAddress.
int Read(int reg) { return ReadRegister(gDeviceAddress, reg); }

// Items are appended after any already in the list.
void Fill(QComboBox* list, const std::vector<std::string>& items) {
  for (const std::string& item : items) list->addItem(QString::fromStdString(item));
}

// The chosen item, found by its text from the first item on.
int Position(const QComboBox* list) { return list->findText(list->currentText()); }

}  // namespace

// The lists must be filled before ReadVRSettings, because an index read from a register can only
// select an item that already exists. Loaded becomes true only after every control is set, so the
// setting itself writes nothing back to the chip.
void frmVoltConfig::Form_Load() {
  SetFormSize(this, kWidthTwips, kHeightTwips);
  SetUpVRLists();
  ReadVRSettings();
  Loaded = true;
  gVoltConfigOpen = true;
}

void frmVoltConfig::Form_Unload() {
  gVoltConfigOpen = false;
  Loaded = false;
}

void frmVoltConfig::cmdCancel_Click() { windows::Unload(this); }

// The five offset lists share one item set, and so do the two load-line lists and the four
// threshold lists. The same index therefore means the same value in each list of a set.
void frmVoltConfig::SetUpVRLists() {
  const VRListItems lists = BuildVRLists();
  Fill(cmbDelayTime, lists.delay);
  Fill(cmbSoftStart, lists.softStart);
  for (QComboBox* list : {cmbVROffset, cmbVROffset1, cmbVROffset2, cmbVROffset3, cmbVROffset4})
    Fill(list, lists.offset);
  Fill(cmbLoadLineCal, lists.loadLine);
  Fill(cmbLoadLineVal, lists.loadLine);
  Fill(cmbCurLimAdj, lists.currentLimit);
  for (QComboBox* list : {cmbPhaseBal1, cmbPhaseBal2, cmbPhaseBal3, cmbPhaseBal4}) Fill(list, lists.phaseBalance);
  for (QComboBox* list : {cmbICPU, cmbOC1, cmbOC2, cmbOC3}) Fill(list, lists.threshold);
}

void frmVoltConfig::ReadVRSettings() {
  // Only the user's gestures reach the handlers, and Loaded is still false: nothing is written.
  const int config1A = Read(0x1B);
  // Bit i of the register goes to box i for bits 0 to 6. Bit 7 has no box.
  for (int i = 0; i < 7; ++i) chk1A[i]->setChecked(config1A >> i & 1);
  const int config1B = Read(0x1C);
  for (int i = 0; i < 7; ++i) chk1B[i]->setChecked(config1B >> i & 1);
  const int config = Read(0x1D);
  // Register 0x1D carries two controls: bits 1:0 select the single-phase PWM, and bit 2 is OC
  // invert.
  cmbSinglePhase->setCurrentIndex(config & 0x03);
  chkOCInv->setChecked(config & 0x04);
  // Each mask here is the complement of the keep mask its handler uses. For example, 0x07 reads
  // the same three bits that 0xF8 leaves for Delay Time to write.
  cmbDelayTime->setCurrentIndex(Read(0x67) & 0x07);
  cmbSoftStart->setCurrentIndex(Read(0x68) & 0x07);
  SetUpVIDCode();
  int reg = 0x56;
  // reg steps from 0x56 to 0x5A in list order, the same registers that cmbVROffset through
  // cmbVROffset4 write. OffsetPosition turns each raw byte into a list position.
  for (QComboBox* list : {cmbVROffset, cmbVROffset1, cmbVROffset2, cmbVROffset3, cmbVROffset4})
    list->setCurrentIndex(OffsetPosition(Read(reg++)));
  cmbLoadLineCal->setCurrentIndex(Read(0x5B) & 0x1F);
  cmbLoadLineVal->setCurrentIndex(Read(0x5C) & 0x1F);
  cmbPWRGDHI->setCurrentIndex(Read(0x5D) & 0x03);
  cmbPWRGDLO->setCurrentIndex(Read(0x5E) & 0x07);
  cmbCurLimAdj->setCurrentIndex(Read(0x5F) & 0x1F);
  // The threshold registers are read whole, and the byte itself is the list index.
  cmbICPU->setCurrentIndex(Read(0x60));
  cmbOC1->setCurrentIndex(Read(0x69));
  cmbOC2->setCurrentIndex(Read(0x6A));
  cmbOC3->setCurrentIndex(Read(0x6B));
  cmbICPUFilter->setCurrentIndex(Read(0x61) & 0x03);
  cmbVCPUFilter->setCurrentIndex(Read(0x62) & 0x03);
  reg = 0x63;
  // The four phase-balance registers are 0x63 to 0x66, in list order, with a five-bit field each.
  for (QComboBox* list : {cmbPhaseBal1, cmbPhaseBal2, cmbPhaseBal3, cmbPhaseBal4})
    list->setCurrentIndex(Read(reg++) & 0x1F);
}

// ---- Register handlers: one read-modify-write, or one plain write, per user change.

void frmVoltConfig::Redundant_Click(int reg, QCheckBox* box, int bit) {
  if (!Loaded) return;
  // Every bit except the box's own is kept. For bit 2, the keep mask is 0xFB and the value is 0x04
  // when checked or 0 when clear.
  UpdateRegister(gDeviceAddress, reg, ~(1 << bit) & 0xFF, box->isChecked() ? 1 << bit : 0);
}

void frmVoltConfig::FieldList_Click(QComboBox* list, int reg, int keepMask) {
  if (!Loaded) return;
  const int position = Position(list);
  // A negative position means the current text was not found in the list, so nothing is written.
  if (position < 0) return;
  UpdateRegister(gDeviceAddress, reg, keepMask, position);
}

void frmVoltConfig::ThresholdList_Click(QComboBox* list, int reg) {
  if (!Loaded) return;
  std::int32_t position = Position(list);
  if (position < 0) return;
  // The list position is written as the whole byte, mirroring the load step that uses the byte as
  // the index.
  WriteRegister(gDeviceAddress, reg, position);
}

void frmVoltConfig::OffsetList_Click(QComboBox* list, int reg) {
  if (!Loaded) return;
  const int position = Position(list);
  if (position < 0) return;
  // Bits 7:6 are kept, and OffsetCode turns the list position into the code written to the lower
  // bits.
  UpdateRegister(gDeviceAddress, reg, 0xC0, OffsetCode(position));
}

void frmVoltConfig::chk1A_Click(int index) { Redundant_Click(0x1B, chk1A[index], index); }
void frmVoltConfig::chk1B_Click(int index) { Redundant_Click(0x1C, chk1B[index], index); }

// Bits 7:3 of the VR configuration are written 0 by both of its controls.
void frmVoltConfig::chkOCInv_Click() {
  if (!Loaded) return;
  // The single-phase bits 1:0 are kept, and bit 2 is set or cleared.
  UpdateRegister(gDeviceAddress, 0x1D, 0x03, chkOCInv->isChecked() ? 0x04 : 0x00);
}
// Bit 2 (OC invert) is kept, and the position, 0 to 3, goes into bits 1:0.
void frmVoltConfig::cmbSinglePhase_Click() { FieldList_Click(cmbSinglePhase, 0x1D, 0x04); }

// Keep mask 0xF8 leaves a three-bit field: picking item 5 writes 5 into bits 2:0 and keeps bits
// 7:3. 0xE0 leaves five bits and 0xFC leaves two.
void frmVoltConfig::cmbDelayTime_Click() { FieldList_Click(cmbDelayTime, 0x67, 0xF8); }
void frmVoltConfig::cmbSoftStart_Click() { FieldList_Click(cmbSoftStart, 0x68, 0xF8); }
void frmVoltConfig::cmbLoadLineCal_Click() { FieldList_Click(cmbLoadLineCal, 0x5B, 0xE0); }
void frmVoltConfig::cmbLoadLineVal_Click() { FieldList_Click(cmbLoadLineVal, 0x5C, 0xE0); }
void frmVoltConfig::cmbPWRGDHI_Click() { FieldList_Click(cmbPWRGDHI, 0x5D, 0xFC); }
void frmVoltConfig::cmbPWRGDLO_Click() { FieldList_Click(cmbPWRGDLO, 0x5E, 0xF8); }
void frmVoltConfig::cmbCurLimAdj_Click() { FieldList_Click(cmbCurLimAdj, 0x5F, 0xE0); }
void frmVoltConfig::cmbICPUFilter_Click() { FieldList_Click(cmbICPUFilter, 0x61, 0xFC); }
void frmVoltConfig::cmbVCPUFilter_Click() { FieldList_Click(cmbVCPUFilter, 0x62, 0xFC); }
void frmVoltConfig::cmbPhaseBal1_Click() { FieldList_Click(cmbPhaseBal1, 0x63, 0xE0); }
void frmVoltConfig::cmbPhaseBal2_Click() { FieldList_Click(cmbPhaseBal2, 0x64, 0xE0); }
void frmVoltConfig::cmbPhaseBal3_Click() { FieldList_Click(cmbPhaseBal3, 0x65, 0xE0); }
void frmVoltConfig::cmbPhaseBal4_Click() { FieldList_Click(cmbPhaseBal4, 0x66, 0xE0); }

void frmVoltConfig::cmbICPU_Click() { ThresholdList_Click(cmbICPU, 0x60); }
void frmVoltConfig::cmbOC1_Click() { ThresholdList_Click(cmbOC1, 0x69); }
void frmVoltConfig::cmbOC2_Click() { ThresholdList_Click(cmbOC2, 0x6A); }
void frmVoltConfig::cmbOC3_Click() { ThresholdList_Click(cmbOC3, 0x6B); }

void frmVoltConfig::cmbVROffset_Click() { OffsetList_Click(cmbVROffset, 0x56); }
void frmVoltConfig::cmbVROffset1_Click() { OffsetList_Click(cmbVROffset1, 0x57); }
void frmVoltConfig::cmbVROffset2_Click() { OffsetList_Click(cmbVROffset2, 0x58); }
void frmVoltConfig::cmbVROffset3_Click() { OffsetList_Click(cmbVROffset3, 0x59); }
void frmVoltConfig::cmbVROffset4_Click() { OffsetList_Click(cmbVROffset4, 0x5A); }

// ---- The VID display.

void frmVoltConfig::UpdateVRForm() { lblVIDTable->setText(QString::fromStdString(VIDTableText(Read(kVIDTableRegister)))); }

// Label i shows bit i. A byte of 0xA3 shows 1 0 1 0 0 0 1 1 from the leftmost label (bit 7) to the
// rightmost (bit 0).
void frmVoltConfig::SetUpVIDCode() {
  const int vid = Read(kVIDRegister);
  for (int i = 0; i < 8; ++i) lblVID[i]->setText(vid >> i & 1 ? "1" : "0");
}

void frmVoltConfig::lblVID_Click(int index) {
  if (!Loaded) return;
  // The clicked bit flips before the byte is built, so the write includes the change.
  lblVID[index]->setText(lblVID[index]->text() == "0" ? "1" : "0");
  // The byte as the labels show it: the register is not read first.
  int vid = 0;
  // The labels are read from bit 7 down, doubling and adding each time. Labels 1 0 1 0 0 0 1 1
  // give 0xA3, that is 163. Any text whose leading number is not 1 counts as 0.
  for (int k = 7; k >= 0; --k) vid = vid * 2 + (num::LeadingNumber(lblVID[k]->text().toStdString()) == 1 ? 1 : 0);
  WriteRegister(gDeviceAddress, kVIDRegister, vid);
}

}  // namespace qmx
