// The General Configuration window on the emulated board: what it shows from the chip and the one
// read and one write that each change costs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/frmGenConfig.h"
#include "core/Twips.h"
#include "core/frmMain.h"
#include "tests/config/ConfigWindowFixture.h"

namespace qmx {
namespace {

using ::testing::ElementsAre;

class frmGenConfigTest : public test::ConfigWindowFixture {
 protected:
  // qobject_cast gives nullptr when the window that comes back is not a frmGenConfig, which is why
  // each test asserts on the pointer before using it.
  static frmGenConfig* Open() {
    return qobject_cast<frmGenConfig*>(windows::OpenByName(names::GenConfig, true));
  }
  // The order here fixes the meaning of every expected vector below: monitoring, ALERT pin, FAULT
  // pin, SMBus time-out, 2 current, 3 current, temperature averaging, lock.
  static std::vector<bool> Boxes(const frmGenConfig* f) {
    return {f->chkEnableMonitoring->isChecked(),   f->chkEnableAlertPin->isChecked(),
            f->chkEnableFaultPin->isChecked(),     f->chkEnableSMBusTimeout->isChecked(),
            f->chkEnable2Current->isChecked(),     f->chkEnable3Current->isChecked(),
            f->chkEnableTempAveraging->isChecked(), f->chkEnableLock->isChecked()};
  }
};

TEST_F(frmGenConfigTest, OpensOnTheDefaultsReadingEachRegisterOnceAndWritingNothing) {
  frmGenConfig* f = Open();
  ASSERT_NE(f, nullptr);
  // Opening reads 0x10, 0x11 and 0x12 once each, in that order, and writes nothing.
  EXPECT_THAT(Traffic(), ElementsAre("R10", "R11", "R12"));
  EXPECT_EQ(f->windowTitle(), "General Configuration");
  EXPECT_EQ(f->size(), QSize(Px(7170), Px(5715)));
  // With the board's default bytes, monitoring, both pins and temperature averaging are ticked and
  // the other four boxes are not.
  EXPECT_EQ(Boxes(f), (std::vector<bool>{true, true, true, false, false, false, true, false}));
  EXPECT_EQ(Shown(f->cmbPin25), "TH2");
  // Item texts are compared exactly, so the trailing space here and the double space in the queue
  // text must match the lists' own items.
  EXPECT_EQ(Shown(f->cmbTempAveraging), "16 conversions ");
  EXPECT_EQ(Shown(f->cmbVoltAveraging), "16 conversions ");
  EXPECT_EQ(Shown(f->cmbAlertQueue), "2  events");

  // Opening it again only shows it: the chip is not read again.
  EXPECT_EQ(Open(), f);
  EXPECT_TRUE(Traffic().empty());
}

TEST_F(frmGenConfigTest, ShowsEveryFieldInItsOwnBitsOfRegister0x12) {
  // The change cases fix 0x11 as bit 0 monitoring, bit 1 ALERT, bit 2 FAULT, bit 3 time-out, bits
  // 4 and 5 the currents and bit 6 TACH, so 0xF8 clears bits 2..0 and sets bits 6..3.
  SetChip(0x10, 0xFF);
  SetChip(0x11, 0xF8);  // SMBus time-out, both currents, TACH; monitoring and pins off
  // In 0xF2, bit 0 is clear, bit 1 set, bit 2 clear and bits 4..3 are 10, the third queue entry;
  // bits 7..5 are set too but nothing shown depends on them.
  SetChip(0x12, 0xF2);  // averaging off, temperature 16, voltage 8, queue "3 events"
  frmGenConfig* f = Open();
  ASSERT_NE(f, nullptr);
  // The lock box follows bit 0 of 0x10, set here by 0xFF.
  EXPECT_EQ(Boxes(f), (std::vector<bool>{false, false, false, true, true, true, false, true}));
  EXPECT_EQ(Shown(f->cmbPin25), "TACH");
  EXPECT_EQ(Shown(f->cmbTempAveraging), "16 conversions ");
  EXPECT_EQ(Shown(f->cmbVoltAveraging), "8 conversions");
  EXPECT_EQ(Shown(f->cmbAlertQueue), "3 events");
  EXPECT_THAT(Traffic(), ElementsAre("R10", "R11", "R12"));
}

// A write of 0x11 is followed by the device link's own read of it, which refreshes gTachEnabled.
TEST_F(frmGenConfigTest, EachChangeIsOneReadAndOneWriteOfItsField) {
  // Changes within one case run in order on the same chip, so each expected write starts from the
  // one before: averaging goes 0x0F, 0x0B (voltage 8 clears bit 2), 0x09 (temperature 8 clears bit
  // 1), 0x08 (the box clears bit 0), 0x0A. The queue sits in bits 4..3: from 0x0F, 4 events sets
  // both (0x1F) and 1 event clears both (0x07). A fourth item in an entry sets the chip just
  // before that change, so lock flips only bit 0 of what 0x10 holds then: 0xAA becomes 0xAB.
  const std::vector<ChangeCase> cases = {
      {"alert queue", {{0x12, 0x0F}},
       {{"cmbAlertQueue", "4 events", {"R12", "W12=1F"}}, {"cmbAlertQueue", "1 event", {"R12", "W12=07"}}}},
      {"averaging", {{0x12, 0x0F}},
       {{"cmbVoltAveraging", "8 conversions", {"R12", "W12=0B"}},
        {"cmbTempAveraging", "8 conversions", {"R12", "W12=09"}},
        {"chkEnableTempAveraging", nullptr, {"R12", "W12=08"}},
        {"cmbTempAveraging", "16 conversions ", {"R12", "W12=0A"}}}},
      {"pin 25", {{0x11, 0x07}},
       {{"cmbPin25", "TACH", {"R11", "W11=47", "R11"}}, {"cmbPin25", "TH2", {"R11", "W11=07", "R11"}}}},
      {"monitoring off", {{0x11, 0x47}}, {{"chkEnableMonitoring", nullptr, {"R11", "W11=46", "R11"}}}},
      {"pins and time-out", {{0x11, 0x07}},
       {{"chkEnableAlertPin", nullptr, {"R11", "W11=05", "R11"}},
        {"chkEnableFaultPin", nullptr, {"R11", "W11=01", "R11"}},
        {"chkEnableSMBusTimeout", nullptr, {"R11", "W11=09", "R11"}}}},
      {"both currents", {{0x11, 0x07}},
       {{"chkEnable2Current", nullptr, {"R11", "W11=17", "R11"}},
        {"chkEnable3Current", nullptr, {"R11", "W11=37", "R11"}}}},
      {"lock keeps bits 7:1", {{0x10, 0x00}},
       {{"chkEnableLock", nullptr, {"R10", "W10=AB"}, {{0x10, 0xAA}}},
        {"chkEnableLock", nullptr, {"R10", "W10=AA"}, {{0x10, 0xAB}}}}},
      // Bit 7 and the SMBus time-out were set elsewhere after the load: both are written back.
      {"changed elsewhere", {{0x11, 0x07}},
       {{"chkEnable2Current", nullptr, {"R11", "W11=9F", "R11"}, {{0x11, 0x8F}}}}},
      {"upper bits of 0x12 kept", {{0x12, 0xEF}}, {{"cmbAlertQueue", "1 event", {"R12", "W12=E7"}}}},
  };
  for (const ChangeCase& c : cases) Run(c, [] { return Open(); });
}

// After the load the chip moves to 0x0F; the click sets bit 4 in the value read at that moment,
// giving 0x1F, while the time-out box keeps the state it was loaded with.
TEST_F(frmGenConfigTest, ChangedElsewhereStaysUnshownUntilReopened) {
  SetChip(0x11, 0x07);
  frmGenConfig* f = Open();
  ASSERT_NE(f, nullptr);
  SetChip(0x11, 0x0F);
  Click(f->chkEnable2Current);
  EXPECT_EQ(Chip(0x11), 0x1F);
  EXPECT_FALSE(f->chkEnableSMBusTimeout->isChecked());
}

// Starting from 0x07, bit 6 is clear, so the flag begins false and each pick of pin 25 flips it.
TEST_F(frmGenConfigTest, PickingTachRefreshesTheTachFlag) {
  SetChip(0x11, 0x07);
  frmGenConfig* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(gTachEnabled);
  Pick(f->cmbPin25, "TACH");
  EXPECT_TRUE(gTachEnabled);
  Pick(f->cmbPin25, "TH2");
  EXPECT_FALSE(gTachEnabled);
}

// Traffic() is called only to drop the load's reads, so the emptiness check afterwards covers
// closing alone; closing must also take the window out of lookup by name.
TEST_F(frmGenConfigTest, CloseUnloadsWithoutWriting) {
  frmGenConfig* f = Open();
  ASSERT_NE(f, nullptr);
  Traffic();
  f->cmdClose->click();
  EXPECT_EQ(windows::FindByName(names::GenConfig), nullptr);
  EXPECT_TRUE(Traffic().empty());
}

}  // namespace
}  // namespace qmx
