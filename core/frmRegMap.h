// The register-map window: reads and writes any chip register by address, shows the register table
// as a tree, the register's details and its eight bits as clickable digits.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/WindowRegistry.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qmx {

struct RegisterRecord;

class frmRegMap : public Form {
  Q_OBJECT
 public:
  frmRegMap();

  void Form_Load() override;
  void Form_Unload() override;

  // Handlers; cmdRead_Click is also the master timer's continuous read.
  void cmdRead_Click();
  void cmdWrite_Click();
  void lblBit_Click(int index);
  void TreeView1_NodeClick(QTreeWidgetItem* node);
  void txtDec_Change();
  void txtHex_Change();
  // keyCode 13 is Enter; shift is the modifier state.
  void txtDec_KeyDown(int keyCode, int shift);
  void txtHex_KeyDown(int keyCode, int shift);

  // Shows record index of gRegisterTable (0 to 108) and reads its value.
  void ShowRegister(std::int16_t index);
  // Sets the eight bit labels from value.
  void ShowBits(std::int32_t value);

  QGroupBox* Frame1;
  QTreeWidget* TreeView1;
  QGroupBox* Frame3;
  QLabel* lblRegDescription;
  QLabel* lblCurrentAddr;
  QLabel* lblReadOnly;
  QLabel* lblDecVal;
  QLabel* lblHexVal;
  QGroupBox* fraBits;
  std::array<QLabel*, 8> lblBit{};   // index = bit number
  std::array<QLabel*, 8> lblInfo{};  // lblInfo(j) names bit 7 - j
  QGroupBox* Frame6;
  QLineEdit* txtDevAddr;
  QLineEdit* txtReadAddr;
  QPushButton* cmdRead;
  QCheckBox* chkContRead;
  QLineEdit* txtDec;
  QLineEdit* txtHex;
  QPushButton* cmdWrite;
  QLabel* lblWriteNote;  // why the last write was not sent; empty once one is

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void LayoutBitDisplay();
  // Reads register `address` of `device` and shows it; see the .cpp for when the address box is set.
  void ReadAndShow(std::int32_t device, std::int32_t address);
  // Shows the details of `address` (record r, or "Unknown" without one), then reads and shows its
  // value; `intoBox` also names the address in the address box.
  void ShowAddress(const RegisterRecord* r, std::int32_t device, std::int32_t address, bool intoBox);
  // The value shown for value in the detail labels, then the bits.
  void ShowValue(std::int32_t value);

  struct Target {
    std::int32_t device, reg;
  };
  // Where a write goes, or nothing (and the note says why) when a box names no one address.
  std::optional<Target> WriteTarget();

  // True while one value box writes the other, so that the other's change does not write back.
  bool mirroring_ = false;
};

// Builds the register tree; prefixes each record's Name with its address ("11h - Configuration 1")
// from its Description, so the prefix appears once however often the window loads.
void FillRegisterTree(QTreeWidget* tree);

}  // namespace qmx
