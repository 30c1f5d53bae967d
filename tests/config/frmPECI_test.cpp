// The PECI Configuration window on the emulated board's chip: its load, Apply, OK and Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "config/ConfigWindows.h"
#include "config/frmPECI.h"
#include "core/General.h"
#include "core/frmMain.h"
#include "tests/core/Board.h"

namespace qmx {
namespace {

// Runs the PECI window over the SMBus link with every register of kChip already on the chip; Open
// clears the log after the load, so later checks see only what the test itself causes.
class frmPECITest : public test::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    gLinkType = LinkSMBus;
    // Every field away from zero, and the bits the window does not own set too.
    for (const auto& [reg, value] : kChip) Set(reg, value);
  }
  // Clearing last keeps the load's reads out of the log; a test that needs them loads the window a
  // second time without Open.
  void Open() {
    form = windows::Load<frmPECI>();
    form->show();
    QApplication::processEvents();
    qmx_board_log_clear();
  }
  // 0x2E is the chip address the board fixture gives the shared device.
  static void Set(int reg, int value) { qmx_board_set_register(0x2E, reg, value); }
  // Clearing first and then sending each key leaves the box holding exactly text, as if typed into
  // an empty box.
  static void Type(QLineEdit* box, const QString& text) {
    box->clear();
    QTest::keyClicks(box, text);
  }
  // args[1] of each SMBus write is the register and args[2] the value, kept in log order.
  static std::vector<std::pair<int, int>> Writes() {
    std::vector<std::pair<int, int>> writes;
    for (const QmxBoardCall& call : test::BoardCalls("WriteSmbus")) writes.emplace_back(call.args[1], call.args[2]);
    return writes;
  }
  // The last value written to reg, or -1 when the log holds no write to it, so a missing write
  // fails any check against a byte.
  static int Written(int reg) {
    int value = -1;
    for (const auto& [r, v] : Writes())
      if (r == reg) value = v;
    return value;
  }

  // The order matches the load's read order, with Tmin (0x3B) and Tcontrol (0x3D) last.
  inline static const std::vector<std::pair<int, int>> kChip{
      {0x36, 0xAD}, {0x40, 0x5A}, {0x6E, 0x97}, {0x88, 0x96}, {0x3C, 0x5C}, {0x94, 0x80},
      {0x95, 0x7F}, {0x96, 0xC1}, {0x97, 0x00}, {0x3B, 0xA0}, {0x3D, 0x20}};
  frmPECI* form = nullptr;
};

TEST_F(frmPECITest, LoadShowsEveryFieldFromItsRegisterAndWritesNothing) {
  Open();
  EXPECT_EQ(form->windowTitle(), "PECI Configuration");
  EXPECT_EQ(form->size(), QSize(8220 / 15, 7260 / 15));
  EXPECT_EQ(form->SSTab1->tabText(0), "PECI Settings");
  const std::vector<std::pair<QComboBox*, QString>> lists{
      {form->cmbAveraging, "3 sec"}, {form->cmbDomain[0], "2"}, {form->cmbCPUCount, "3"}, {form->cmbDomain[1], "1"},
      {form->cmbDomain[2], "2"},     {form->cmbDomain[3], "1"}, {form->cmbTrange, "6.67°C"}};
  for (const auto& [list, text] : lists) EXPECT_EQ(list->currentText(), text) << list->objectName().toStdString();
  EXPECT_TRUE(form->chkPECIMonitor->isChecked());
  // Signed registers read as two's complement bytes: 0x94 = 0x80 gives -128, 0x96 = 0xC1 gives
  // -63, 0x3B = 0xA0 gives -96; the hysteresis shows only the low nibble of 0x6E = 0x97, which is
  // 7.
  const std::vector<std::pair<QLineEdit*, QString>> boxes{
      {form->txtHyst, "7"},        {form->txtOffset[0], "-128"}, {form->txtOffset[1], "127"},
      {form->txtOffset[2], "-63"}, {form->txtOffset[3], "0"},    {form->txtTmin, "-96"},
      {form->txtTcontrol, "32"}};
  for (const auto& [box, text] : boxes) EXPECT_EQ(box->text(), text) << box->objectName().toStdString();
  // Since Open cleared the log after the load, a zero count means showing the window and handling
  // pending events added no traffic.
  EXPECT_EQ(qmx_board_log_count(), 0);
}

// Over the USB adapter each register read shows up as a vendor request; the first nine registers
// use one request code and Tmin and Tcontrol another, one register each.
TEST_F(frmPECITest, LoadReadsInOrderTminAndTcontrolByOneRegisterBlockReads) {
  qmx_board_set_adapter(1);
  gLinkType = LinkUSB;
  qmx_board_log_clear();
  Open();
  form->cmdCancel->click();
  // Open cleared the load's requests, so the window is cancelled and loaded again with a bare
  // Load, whose requests stay in the log for the check below.
  windows::Load<frmPECI>();
  std::vector<std::pair<int, int>> requests;  // (request, register)
  // args[0] of each request is its code and args[2] the register.
  for (const QmxBoardCall& call : test::BoardCalls("VendorIORequest")) requests.emplace_back(call.args[0], call.args[2]);
  const std::vector<std::pair<int, int>> expected{{0xDE, 0x36}, {0xDE, 0x40}, {0xDE, 0x6E}, {0xDE, 0x88},
                                                  {0xDE, 0x3C}, {0xDE, 0x94}, {0xDE, 0x95}, {0xDE, 0x96},
                                                  {0xDE, 0x97}, {0xDC, 0x3B}, {0xDC, 0x3D}};
  EXPECT_EQ(requests, expected);
}

TEST_F(frmPECITest, ApplyWithoutChangeWritesBackWhatWasRead) {
  Open();
  // Apply rewrites all eleven registers even with nothing changed, and Tcontrol (0x3D) goes before
  // Tmin (0x3B), the reverse of the load order.
  form->cmdApply->click();
  const std::vector<std::pair<int, int>> expected{{0x36, 0xAD}, {0x40, 0x5A}, {0x6E, 0x97}, {0x88, 0x96},
                                                  {0x3C, 0x5C}, {0x94, 0x80}, {0x95, 0x7F}, {0x96, 0xC1},
                                                  {0x97, 0x00}, {0x3D, 0x20}, {0x3B, 0xA0}};
  EXPECT_EQ(Writes(), expected);
  std::vector<int> reads;
  // Only the five registers holding bits the window does not own are read before writing; the read
  // bytes supply those other bits.
  for (const QmxBoardCall& call : test::BoardCalls("ReadSmbus")) reads.push_back(call.args[1]);
  EXPECT_EQ(reads, (std::vector<int>{0x36, 0x40, 0x6E, 0x88, 0x3C}));  // the offsets and limits are not read
  // Apply leaves the window open, unlike OK.
  EXPECT_NE(windows::Find<frmPECI>(), nullptr);
}

TEST_F(frmPECITest, ChangedListsAndBoxLandInTheirFieldsOnlyAndKeepTheOtherBits) {
  Open();
  // Selects the item with that text by index; findText returns -1 for a text not in the list,
  // which would leave the list with no selection.
  auto pick = [](QComboBox* list, const QString& text) { list->setCurrentIndex(list->findText(text)); };
  pick(form->cmbAveraging, "Reserved");
  pick(form->cmbDomain[0], "1");
  pick(form->cmbCPUCount, "1");
  pick(form->cmbDomain[1], "2");
  pick(form->cmbDomain[2], "1");
  pick(form->cmbDomain[3], "2");
  pick(form->cmbTrange, "80°C");
  form->chkPECIMonitor->click();
  EXPECT_TRUE(Writes().empty()) << "changes wait for Apply";
  form->cmdApply->click();
  // Each written byte differs from the kChip byte only in the changed fields' bits, e.g. 0x3C goes
  // from 0x5C to 0xFC (bits 7 and 5) and 0x40 from 0x5A to 0x4A (bit 4).
  EXPECT_EQ(Written(0x36), 0xA7);
  EXPECT_EQ(Written(0x40), 0x4A);
  EXPECT_EQ(Written(0x88), 0x2E);
  EXPECT_EQ(Written(0x3C), 0xFC);
}

TEST_F(frmPECITest, TypedNumbersRoundHalvesToEvenAndStayInTheirField) {
  struct Case {
    QString typed;
    int offset, hysteresis;  // bytes written to 0x94 and 0x6E (bits 7..4 hold 9)
  } cases[] = {{"", 0x00, 0x90},      {"2.5", 0x02, 0x92},   {"3.5", 0x04, 0x94},    {"-2.5", 0xFE, 0x90},
               {"-120", 0x88, 0x90},  {"15", 0x0F, 0x9F},    {"200", 0x7F, 0x9F},    {"-1000", 0x80, 0x90},
               {"12abc", 0x0C, 0x9C}, {" 7", 0x07, 0x97},    {"x9", 0x00, 0x90},     {"1e9", 0x7F, 0x9F}};
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    // Clearing per case keeps an earlier Apply's write from answering for this one, since Written
    // takes the last write it finds.
    qmx_board_log_clear();
    // The same text goes to both boxes, so one case checks both fields' clamps.
    Type(form->txtOffset[0], c.typed);
    Type(form->txtHyst, c.typed);
    form->cmdApply->click();
    EXPECT_EQ(Written(0x94), c.offset);
    EXPECT_EQ(Written(0x6E), c.hysteresis);
  }
}

// -120 is written as its two's complement byte 0x88; 0 stays 0x00.
TEST_F(frmPECITest, TminAndTcontrolWriteTheirSignedByte) {
  Open();
  Type(form->txtTmin, "-120");
  Type(form->txtTcontrol, "0");
  form->cmdApply->click();
  EXPECT_EQ(Written(0x3B), 0x88);
  EXPECT_EQ(Written(0x3D), 0x00);
}

// Each spin button is tied to its box and keeps the value in the listed range: stepping up at the
// maximum or down at the minimum leaves the text as it was, and one step up from the minimum adds
// one.
TEST_F(frmPECITest, SpinButtonsStepWithinTheirRanges) {
  Open();
  struct Case {
    kit::UpDown* spin;
    QLineEdit* box;
    int minimum, maximum;
  } cases[] = {{form->UpDown1, form->txtHyst, 0, 15},          {form->UpDown2, form->txtTcontrol, -120, 0},
               {form->UpDown3, form->txtTmin, -120, 0},        {form->UpDown4, form->txtOffset[0], -63, 127},
               {form->UpDown7, form->txtOffset[3], -63, 127}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box->objectName().toStdString());
    EXPECT_EQ(c.spin->buddy(), c.box);
    c.box->setText(QString::number(c.maximum));
    c.spin->stepUp();
    EXPECT_EQ(c.box->text(), QString::number(c.maximum));
    c.box->setText(QString::number(c.minimum));
    c.spin->stepDown();
    EXPECT_EQ(c.box->text(), QString::number(c.minimum));
    c.spin->stepUp();
    EXPECT_EQ(c.box->text(), QString::number(c.minimum + 1));
  }
  // Stepping changes only the text; nothing reaches the chip before Apply or OK.
  EXPECT_TRUE(Writes().empty());
}

TEST_F(frmPECITest, OkAppliesAndClosesCancelDiscards) {
  Open();
  Type(form->txtOffset[3], "5");
  // Cancel closes without a single read or write, and the typed 5 is lost.
  form->cmdCancel->click();
  EXPECT_EQ(windows::Find<frmPECI>(), nullptr);
  EXPECT_EQ(qmx_board_log_count(), 0);

  Open();
  EXPECT_EQ(form->txtOffset[3]->text(), "0") << "a new load reads the chip again";
  Type(form->txtOffset[3], "5");
  form->cmdOK->click();
  EXPECT_EQ(windows::Find<frmPECI>(), nullptr);
  EXPECT_EQ(Written(0x97), 5);
  // OK writes the same eleven registers as Apply, with the typed 5 going to 0x97.
  EXPECT_EQ(Writes().size(), 11u);
}

TEST_F(frmPECITest, MenuItemIsDisabledButItsCommandOpensTheWindow) {
  // Registering the windows lets both the menu command and the lookup by name find the PECI
  // window.
  RegisterConfigWindows();
  gMainWindow = new frmMain();
  EXPECT_FALSE(gMainWindow->mnuPECI->isEnabled());
  gMainWindow->mnuPECI_Click();
  EXPECT_NE(windows::FindByName(names::PECI), nullptr);
}

}  // namespace
}  // namespace qmx
