// The VR configuration window: what it shows from the chip and what each user change writes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTabWidget>
#include <functional>
#include <string>
#include <vector>

#include "config/ConfigWindows.h"
#include "core/General.h"
#include "core/frmMain.h"
#include "tests/config/frmVoltConfigFixture.h"

namespace qmx {
namespace {

using test::VoltConfigTest;

// The selected item's text as a std::string, for comparisons and failure messages.
std::string Text(const QComboBox* list) { return list->currentText().toStdString(); }

// Box 6 comes first, so the string reads like bits 6..0 of the register.
std::string Ticks(const std::array<QCheckBox*, 7>& boxes) {
  std::string ticks;
  for (int i = 6; i >= 0; --i) ticks += boxes[i]->isChecked() ? '1' : '0';
  return ticks;
}

// The default board opens on the first tab with every list and box filled from the chip; each of
// the 26 registers below is read once in the listed order and nothing is written.
TEST_F(VoltConfigTest, DefaultsOpenAsDesignedReadOnceEachInOrderAndWriteNothing) {
  Open();
  EXPECT_EQ(form->windowTitle(), "VR Control");
  EXPECT_EQ(form->size(), QSize(9090 / 15, 6750 / 15));
  ASSERT_EQ(form->SSTab1->count(), 5);
  const char* tabs[] = {"General", "VID DAC", "Thresholds", "Phase Balance", "Filters"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(form->SSTab1->tabText(i), tabs[i]);
  EXPECT_EQ(form->SSTab1->currentIndex(), 0);

  EXPECT_EQ(Ticks(form->chk1A), "1110010");  // 0x72, bit 6 first
  EXPECT_EQ(Ticks(form->chk1B), "1110010");
  EXPECT_FALSE(form->chkOCInv->isChecked());
  const std::vector<std::pair<QComboBox*, std::string>> shown{
      {form->cmbSinglePhase, "1"},        {form->cmbDelayTime, "2 ms"},        {form->cmbSoftStart, ".5 V/ms"},
      {form->cmbVROffset, "0 mV"},        {form->cmbVROffset1, "0 mV"},        {form->cmbVROffset4, "0 mV"},
      {form->cmbLoadLineCal, "0 %"},      {form->cmbLoadLineVal, "103.23 %"},  {form->cmbPWRGDHI, "300mV"},
      {form->cmbPWRGDLO, "-500mV"},       {form->cmbCurLimAdj, "103.28 %"},    {form->cmbICPU, "560.24 mV"},
      {form->cmbOC1, "0 mV"},             {form->cmbOC2, "560.24 mV"},         {form->cmbOC3, "560.24 mV"},
      {form->cmbICPUFilter, "100k"},      {form->cmbVCPUFilter, "100k"},       {form->cmbPhaseBal1, "5.04"},
      {form->cmbPhaseBal4, "5.04"}};
  for (const auto& [list, text] : shown) EXPECT_EQ(Text(list), text) << list->objectName().toStdString();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(form->lblVID[i]->text(), "0");
  EXPECT_EQ(form->lblVIDTable->text(), "");

  // 0x69..0x6B are read between 0x60 and 0x61, not in address order.
  const std::vector<int> order{0x1B, 0x1C, 0x1D, 0x67, 0x68, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C,
                               0x5D, 0x5E, 0x5F, 0x60, 0x69, 0x6A, 0x6B, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66};
  EXPECT_EQ(Reads(), order);
  EXPECT_TRUE(Writes().empty());
  // Both flags are set once the load has run.
  EXPECT_TRUE(form->Loaded);
  EXPECT_TRUE(gVoltConfigOpen);
}

// Most changes read their register and keep the bits outside the field, e.g. 0x5A = 0x80 with
// 193.75 mV gives 0x9F and 0x65 = 0x40 with 6.25 gives 0x5F; OC3 and ICPU write the whole byte
// without reading. In 0x1D bits 1..0 hold the single-phase code and bit 2 the OC invert box, and
// bits 7..3 are written as zero: 0xFF with phase 1 gives 0x04.
TEST_F(VoltConfigTest, EachChangeIsOneWriteOfItsField) {
  using Action = std::function<void(frmVoltConfig*)>;
  // chk1A[i] and chk1B[i] stand for bit i of 0x1B and 0x1C: box 6 of 1B clears 0x40 from 0x72,
  // giving 0x32.
  struct Case {
    const char* what;
    int reg, before;
    Action act;
    std::vector<int> reads;
    std::vector<std::pair<int, int>> writes;
  } cases[] = {
      {"delay .5 ms", 0x67, 0xFB, [](frmVoltConfig* f) { Pick(f->cmbDelayTime, ".5 ms"); }, {0x67}, {{0x67, 0xF8}}},
      {"soft start 1.5 V/ms", 0x68, 0x00, [](frmVoltConfig* f) { Pick(f->cmbSoftStart, "1.5 V/ms"); }, {0x68},
       {{0x68, 0x07}}},
      {"single phase 1", 0x1D, 0xFF, [](frmVoltConfig* f) { Pick(f->cmbSinglePhase, "1"); }, {0x1D}, {{0x1D, 0x04}}},
      {"single phase 4", 0x1D, 0xF8, [](frmVoltConfig* f) { Pick(f->cmbSinglePhase, "4"); }, {0x1D}, {{0x1D, 0x03}}},
      {"OC invert cleared", 0x1D, 0xFF, [](frmVoltConfig* f) { f->chkOCInv->click(); }, {0x1D}, {{0x1D, 0x03}}},
      {"OC invert ticked", 0x1D, 0xF9, [](frmVoltConfig* f) { f->chkOCInv->click(); }, {0x1D}, {{0x1D, 0x05}}},
      {"1B VR section cleared", 0x1C, 0x72, [](frmVoltConfig* f) { f->chk1B[6]->click(); }, {0x1C}, {{0x1C, 0x32}}},
      {"1A single PWM ticked", 0x1B, 0x72, [](frmVoltConfig* f) { f->chk1A[0]->click(); }, {0x1B}, {{0x1B, 0x73}}},
      {"1A VID cleared", 0x1B, 0xFF, [](frmVoltConfig* f) { f->chk1A[3]->click(); }, {0x1B}, {{0x1B, 0xF7}}},
      {"offset2 -6.25 mV", 0x58, 0xC0, [](frmVoltConfig* f) { Pick(f->cmbVROffset2, "-6.25 mV"); }, {0x58},
       {{0x58, 0xFF}}},
      {"offset -200 mV", 0x56, 0x3F, [](frmVoltConfig* f) { Pick(f->cmbVROffset, "-200 mV"); }, {0x56}, {{0x56, 0x20}}},
      {"offset4 193.75 mV", 0x5A, 0x80, [](frmVoltConfig* f) { Pick(f->cmbVROffset4, "193.75 mV"); }, {0x5A},
       {{0x5A, 0x9F}}},
      {"OC3 560.24 mV", 0x6B, 0x00, [](frmVoltConfig* f) { Pick(f->cmbOC3, "560.24 mV"); }, {}, {{0x6B, 0xFF}}},
      {"ICPU 10.98 mV", 0x60, 0xFF, [](frmVoltConfig* f) { Pick(f->cmbICPU, "10.98 mV"); }, {}, {{0x60, 0x05}}},
      {"load line value 0 %", 0x5C, 0xFF, [](frmVoltConfig* f) { Pick(f->cmbLoadLineVal, "0 %"); }, {0x5C},
       {{0x5C, 0xE0}}},
      {"PWRGD HI 150mV", 0x5D, 0x00, [](frmVoltConfig* f) { Pick(f->cmbPWRGDHI, "150mV"); }, {0x5D}, {{0x5D, 0x03}}},
      {"PWRGD LO -150mV", 0x5E, 0x80, [](frmVoltConfig* f) { Pick(f->cmbPWRGDLO, "-150mV"); }, {0x5E},
       {{0x5E, 0x87}}},
      {"current limit 50 %", 0x5F, 0xFF, [](frmVoltConfig* f) { Pick(f->cmbCurLimAdj, "50 %"); }, {0x5F},
       {{0x5F, 0xE0}}},
      {"VCPU filter 10k", 0x62, 0xF0, [](frmVoltConfig* f) { Pick(f->cmbVCPUFilter, "10k"); }, {0x62}, {{0x62, 0xF3}}},
      {"phase balance 3 6.25", 0x65, 0x40, [](frmVoltConfig* f) { Pick(f->cmbPhaseBal3, "6.25"); }, {0x65},
       {{0x65, 0x5F}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh board per case keeps one case's writes from becoming the next case's starting value.
    qmx_board_reset();
    Set(c.reg, c.before);
    Open();
    qmx_board_log_clear();
    c.act(form);
    EXPECT_EQ(Reads(), c.reads);
    EXPECT_EQ(Writes(), c.writes);
    // Unloading ends each case so the next one opens without this window.
    windows::Unload(form);
  }
}

// Offsets are a six-bit two's complement code in steps of 6.25 mV, with bits 7..6 ignored: 0x20 is
// 32, less 64 gives -32, so -200 mV; 0x1F gives 193.75 mV; 0xE1 keeps 0x21 = 33, so -31 and
// -193.75 mV; 0xC0 gives 0.
TEST_F(VoltConfigTest, OffsetRegistersShowTheirSignedCode) {
  struct Case {
    int value;
    const char* text;
  } cases[] = {{0x20, "-200 mV"}, {0x1F, "193.75 mV"}, {0x3F, "-6.25 mV"}, {0xC0, "0 mV"}, {0xE1, "-193.75 mV"}};
  for (const Case& c : cases) {
    Set(0x56, c.value);
    Open();
    EXPECT_EQ(Text(form->cmbVROffset), c.text) << c.value;
    windows::Unload(form);
  }
}

// A window built but never loaded runs no handler against the chip: box clicks, a digit click and
// activated on every list all leave the log empty.
TEST_F(VoltConfigTest, HandlersTouchNothingUntilTheWindowHasLoaded) {
  frmVoltConfig unloaded;  // built, never loaded
  qmx_board_log_clear();
  unloaded.chk1A[1]->click();
  unloaded.chk1B[1]->click();
  unloaded.chkOCInv->click();
  unloaded.lblVID_Click(7);
  for (QComboBox* list : unloaded.findChildren<QComboBox*>()) {
    // Empty lists get an item so that activated(0) names a real index.
    if (list->count() == 0) list->addItem("0");
    emit list->activated(0);
  }
  // The count shows the loop really reached all 23 lists.
  EXPECT_EQ(unloaded.findChildren<QComboBox*>().size(), 23u);
  EXPECT_EQ(qmx_board_log_count(), 0);
}

// Cancel clears gVoltConfigOpen and the menu sets it again on reopening; neither open writes
// anything.
TEST_F(VoltConfigTest, MenuOpensIt_CloseAndReopenAndResetReloadOnlyRead) {
  RegisterConfigWindows();
  gMainWindow = new frmMain();
  gMainWindow->mnuVoltage->trigger();
  form = static_cast<frmVoltConfig*>(windows::FindByName(names::VoltConfig));
  ASSERT_NE(form, nullptr);
  form->cmdCancel->click();
  EXPECT_EQ(windows::FindByName(names::VoltConfig), nullptr);
  EXPECT_FALSE(gVoltConfigOpen);
  gMainWindow->mnuVoltage->trigger();
  EXPECT_TRUE(gVoltConfigOpen);
  EXPECT_TRUE(Writes().empty());

  qmx_board_log_clear();
  Set(0x67, 0x05);
  // 0x67 changed after the window opened, so the 3 ms shown afterwards can only come from the
  // window reading the chip again during Reset.
  gMainWindow->cmdReset_Click();
  EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{{0x10, 0x02}}));  // Reset's own write only
  form = static_cast<frmVoltConfig*>(windows::FindByName(names::VoltConfig));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Text(form->cmbDelayTime), "3 ms");
  EXPECT_TRUE(gVoltConfigOpen);
}

}  // namespace
}  // namespace qmx
