// The save/recall window: stores the chip's writable registers in a ".sav" file and writes such a
// file back into the chip. The master timer is off while either works.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdint>
#include <string>

#include "core/RegisterFile.h"
#include "core/WindowRegistry.h"

namespace qmx {

class frmSave : public Form {
  Q_OBJECT
 public:
  frmSave();
  void Form_Load() override;

  // A save that completes unloads (and so destroys) this window; callers must not touch it afterwards.
  void cmdsave_Click();
  void cmdRecall_Click();
  void cmdClose_Click();

  // The reading steps of a recall, on the file it has open. Reading past the end of the file (or
  // with no file open) throws regfile::FileEnded, which ends the recall.
  std::string ReadChar(std::int16_t count);
  bool IsEndOfFile();
  std::int32_t ReadByte();
  void SkipToEndOfLine();
  static std::string FormatHexByte(std::int32_t value);

  QGroupBox* Frame2;
  QCheckBox* chkNotDefaults;
  QLabel* Label2;
  QLineEdit* txtComment;
  QPushButton* cmdsave;
  QPushButton* cmdRecall;
  QPushButton* cmdClose;

  static constexpr int kWidthTwips = 4350;
  static constexpr int kHeightTwips = 5880;

 private:
  regfile::Reader& CurrentReader();
  regfile::Reader* mReader = nullptr;  // the running recall's reader
};

}  // namespace qmx
