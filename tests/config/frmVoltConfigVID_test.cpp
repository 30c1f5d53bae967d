// The VR window's VID display: the bit digits, the VID table name and the timer's refresh.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "config/ConfigWindows.h"
#include "core/General.h"
#include "core/MasterTimer.h"
#include "tests/config/frmVoltConfigFixture.h"

namespace qmx {
namespace {

using test::VoltConfigTest;

// The digits as they stand on screen, left to right, with their tab in front.
std::string ShownBits(frmVoltConfig* form) {
  // Making the digit tab current and running events lets the labels be laid out, so their x
  // positions within the form give the on-screen order rather than the array order.
  form->SSTab1->setCurrentIndex(1);
  QApplication::processEvents();
  std::vector<QLabel*> labels(form->lblVID.begin(), form->lblVID.end());
  std::sort(labels.begin(), labels.end(), [form](QLabel* a, QLabel* b) {
    return a->mapTo(form, QPoint()).x() < b->mapTo(form, QPoint()).x();
  });
  std::string bits;
  for (QLabel* label : labels) bits += label->text().toStdString();
  return bits;
}

class VoltConfigVIDTest : public VoltConfigTest {
 protected:
  void SetUp() override {
    VoltConfigTest::SetUp();
    RegisterConfigWindows();
  }
  void TearDown() override {
    gTimerHooks = {};
    VoltConfigTest::TearDown();
  }
  // One master-timer tick once the VR refresh is due again.
  void Tick() {
    // A whole second on the fake clock, then tmrMaster_Timer runs as the timer event would.
    clock += 1.0;
    tmrMaster_Timer();
  }
  void ClickDigit(int bit) {
    // The digits sit on tab 1, so it is made current before clicking the centre of lblVID[bit].
    form->SSTab1->setCurrentIndex(1);
    QTest::mouseClick(form->lblVID[bit], Qt::LeftButton);
  }
};

// Opening leaves the table text empty; the first refresh reads 0xAF and then 0x55, and on each
// later tick the text follows 0xAF: 0x03 gives VR11, 0x06 VR10, 0x04 K8, and 0x08 or 0x00 give no
// text. Going back to 0x03 shows the text returns after being blank.
TEST_F(VoltConfigVIDTest, TableTextStaysEmptyUntilTheTimerRefreshesThenFollowsRegisterAF) {
  Set(0xAF, 0x03);
  Set(0x55, 0x1A);
  Open();
  EXPECT_EQ(form->lblVIDTable->text(), "");
  qmx_board_log_clear();
  Tick();
  EXPECT_EQ(Reads(), (std::vector<int>{0xAF, 0x55}));
  EXPECT_EQ(form->lblVIDTable->text(), "VR11");
  // 0x1A is 00011010 with the most significant bit on the left.
  EXPECT_EQ(ShownBits(form), "00011010");
  struct Case {
    int value;
    const char* text;
  } cases[] = {{0x06, "VR10"}, {0x04, "K8"}, {0x08, ""}, {0x00, ""}, {0x03, "VR11"}};
  for (const Case& c : cases) {
    Set(0xAF, c.value);
    Tick();
    EXPECT_EQ(form->lblVIDTable->text(), c.text) << c.value;
  }
  // Refreshes only read.
  EXPECT_TRUE(Writes().empty());
}

TEST_F(VoltConfigVIDTest, DigitsReadAsTheByteMostSignificantBitLeft) {
  Set(0x55, 0xA5);
  Open();
  EXPECT_EQ(ShownBits(form), "10100101");
  Set(0x55, 0x0E);
  Tick();
  EXPECT_EQ(ShownBits(form), "00001110");
  // The label's object name carries its array index, and index 7 is the leftmost digit, bit 7.
  EXPECT_EQ(form->lblVID[7]->objectName(), "lblVID(7)");
}

TEST_F(VoltConfigVIDTest, ClicksToggleADigitAndWriteTheShownByteWithoutReading) {
  Open();
  qmx_board_log_clear();
  // Each click flips one bit of the shown byte and writes it whole: bit 7 gives 0x80, a second
  // click 0x00, then bit 0 gives 0x01.
  ClickDigit(7);
  ClickDigit(7);
  ClickDigit(0);
  EXPECT_TRUE(Reads().empty());
  EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{{0x55, 0x80}, {0x55, 0x00}, {0x55, 0x01}}));
  EXPECT_EQ(ShownBits(form), "00000001");
}

TEST_F(VoltConfigVIDTest, OnlyALeftPressReleasedOnTheSameDigitToggles) {
  Open();
  form->SSTab1->setCurrentIndex(1);
  QApplication::processEvents();
  QLabel* digit = form->lblVID[3];
  const QPoint inside = digit->rect().center();
  const QPoint outside(digit->width() + 40, inside.y());  // released beyond the digit
  qmx_board_log_clear();
  // Right and middle clicks, and below a left press released outside the digit, all leave the byte
  // unchanged.
  for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) QTest::mouseClick(digit, button, {}, inside);
  QTest::mousePress(digit, Qt::LeftButton, {}, inside);
  QTest::mouseRelease(digit, Qt::LeftButton, {}, outside);
  QTest::mousePress(digit, Qt::LeftButton, {}, inside);  // a press alone writes nothing yet
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(ShownBits(form), "00000000");
  QTest::mouseRelease(digit, Qt::LeftButton, {}, inside);
  EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{{0x55, 0x08}}));
  EXPECT_EQ(ShownBits(form), "00001000");
}

// The write is the shown 0x0F with bit 7 set, 0x8F, so the chip's newer 0xF0 is overwritten and
// the next refresh shows 0x8F.
TEST_F(VoltConfigVIDTest, ClickWritesTheShownBitsOverAChangeTheTimerHasNotShownYet) {
  Set(0x55, 0x0F);
  Open();
  Set(0x55, 0xF0);  // changed in the chip since the last refresh
  ClickDigit(7);
  EXPECT_EQ(Get(0x55), 0x8F);
  Tick();
  EXPECT_EQ(ShownBits(form), "10001111");
}

// With no link in simulation mode the click lands in gSimRegisters: bit 2 gives 0x04, and the next
// refresh shows it rather than clearing it.
TEST_F(VoltConfigVIDTest, SimulatedChipKeepsAClickAcrossTheNextRefresh) {
  gLinkType = LinkNone;
  gSimulationMode = true;
  InitSimRegisters();
  Open();
  Tick();
  EXPECT_EQ(ShownBits(form), "00000000");
  EXPECT_EQ(form->lblVIDTable->text(), "");
  ClickDigit(2);
  EXPECT_EQ(gSimRegisters[0x55], 0x04);
  Tick();
  EXPECT_EQ(ShownBits(form), "00000100");
}

TEST_F(VoltConfigVIDTest, TimerLeavesTheDisplayAloneOnceTheWindowHasClosed) {
  Open();
  // Cancel closes the window; a tick afterwards causes no board traffic at all.
  form->cmdCancel->click();
  qmx_board_log_clear();
  Tick();
  EXPECT_EQ(qmx_board_log_count(), 0);
}

}  // namespace
}  // namespace qmx
