// The Fan Configuration window on the emulated board: what it shows from the chip, the one read
// and one write that each change costs, and its way to the automatic fan control window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "config/frmFanConfig.h"
#include "core/Twips.h"
#include "core/frmMain.h"
#include "tests/config/ConfigWindowFixture.h"

namespace qmx {
namespace {

using ::testing::ElementsAre;

// These helpers read the window's controls in a fixed order, so that one vector comparison checks
// the whole window.
class frmFanConfigTest : public test::ConfigWindowFixture {
 protected:
  // The cast yields null if the registry opened a window of another class.
  static frmFanConfig* Open() {
    return qobject_cast<frmFanConfig*>(windows::OpenByName(names::FanConfig, true));
  }
  // This order matches the comment in OpensOnTheDefaults…, which names what each position shows.
  static std::vector<bool> Boxes(const frmFanConfig* f) {
    return {f->chkFullSpeedOnFault->isChecked(), f->chkMaxSpeedOnFault->isChecked(),
            f->chkDisableFanSpeed->isChecked(),  f->chkInvert[0]->isChecked(),
            f->chkHF[0]->isChecked(),            f->chkEnAcou[0]->isChecked(),
            f->chkInvert[1]->isChecked(),        f->chkHF[1]->isChecked(),
            f->chkEnAcou[1]->isChecked(),        f->chkSpinUp->isChecked(),
            f->chkPulseStretch->isChecked()};
  }
  static std::vector<std::string> Lists(const frmFanConfig* f) {
    return {Shown(f->cmbLowFreq[0]), Shown(f->cmbAcou[0]), Shown(f->cmbLowFreq[1]),
            Shown(f->cmbAcou[1]),    Shown(f->cmbSpinup),  Shown(f->cmbPulses)};
  }
};

// Loading reads 0x13, 0x14, 0x15, 0x17, 0x18 and 0x1A once each, in that order, and writes
// nothing.
TEST_F(frmFanConfigTest, OpensOnTheDefaultsReadingEachRegisterOnceAndWritingNothing) {
  frmFanConfig* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_THAT(Traffic(), ElementsAre("R13", "R14", "R15", "R17", "R18", "R1A"));
  EXPECT_EQ(f->windowTitle(), "Fan Configuration");
  EXPECT_EQ(f->size(), QSize(Px(8280), Px(5250)));
  EXPECT_EQ(f->SSTab1->currentIndex(), 0);
  EXPECT_EQ(f->SSTab1->tabText(0), "All Fans");
  // All Fans; Fan1: invert, HF, acoustics; Fan2: invert, HF, acoustics, spin-up, pulse stretching.
  EXPECT_EQ(Boxes(f), (std::vector<bool>{true, false, false, false, true, false, false, true, false, true, true}));
  EXPECT_EQ(Lists(f), (std::vector<std::string>{"35.3Hz", "37.5 sec", "35.3Hz", "37.5 sec", "250ms", "2"}));

  // A second open returns the window already loaded and touches no register.
  EXPECT_EQ(Open(), f);  // opening again reads nothing
  EXPECT_TRUE(Traffic().empty());
}

// Different values for the two fans, so that a member showing the other fan's register shows.
TEST_F(frmFanConfigTest, ShowsEachFanFromItsOwnRegisters) {
  // Each register gets a value unlike the default and unlike its counterpart for the other fan.
  for (auto [reg, value] : {std::pair{0x13, 0x06}, {0x14, 0x1E}, {0x15, 0x0F}, {0x17, 0x22}, {0x18, 0xAF}, {0x1A, 0x08}})
    SetChip(reg, value);
  frmFanConfig* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Boxes(f), (std::vector<bool>{false, true, true, true, false, true, true, true, true, false, false}));
  EXPECT_EQ(Lists(f), (std::vector<std::string>{"88.2Hz", "0.8 sec", "11Hz", "0.8 sec", "1 sec", "3"}));
  // The label's two blanks are part of its text and are checked as they stand.
  EXPECT_EQ(f->Label6[0]->text(), "Low  Frequency");
  EXPECT_EQ(f->Label6[2]->text(), "Low  Frequency");
}

// Each change reads its register fresh and writes it once. The `elsewhere` values show that the
// new value is built on the chip's current value, not on what was loaded at open. In "both fans",
// 0x13 starts at 0x01: the first box sets bit 2 (0x05), the second sets bit 1 (0x07), and after
// the chip is set to 0xFF, the third clears bit 0 (0xFE).
TEST_F(frmFanConfigTest, EachChangeIsOneReadAndOneWriteOfItsField) {
  const std::vector<ChangeCase> cases = {
      {"both fans", {{0x13, 0x01}},
       {{"chkDisableFanSpeed", nullptr, {"R13", "W13=05"}},
        {"chkMaxSpeedOnFault", nullptr, {"R13", "W13=07"}},
        {"chkFullSpeedOnFault", nullptr, {"R13", "W13=FE"}, {{0x13, 0xFF}}}}},
      {"fan 1 low frequency leaves fan 2", {{0x14, 0x31}, {0x17, 0x31}},
       {{"cmbLowFreq(0)", "88.2Hz", {"R14", "W14=3D"}}, {"cmbLowFreq(0)", "11Hz", {"R14", "W14=E3"}, {{0x14, 0xFF}}}}},
      {"fan 1 boxes", {{0x14, 0x31}, {0x15, 0x50}},
       {{"chkInvert(0)", nullptr, {"R14", "W14=33"}},
        {"chkHF(0)", nullptr, {"R14", "W14=13"}},
        {"chkEnAcou(0)", nullptr, {"R15", "W15=51"}}}},
      {"fan 1 smoothing", {{0x15, 0x50}},
       {{"cmbAcou(0)", "0.8 sec", {"R15", "W15=5E"}}, {"cmbAcou(0)", "37.5 sec", {"R15", "W15=F1"}, {{0x15, 0xFF}}}}},
      {"fan 2 general", {{0x17, 0x31}},
       {{"chkInvert(1)", nullptr, {"R17", "W17=33"}},
        {"chkPulseStretch", nullptr, {"R17", "W17=32"}},
        {"chkHF(1)", nullptr, {"R17", "W17=12"}},
        {"cmbLowFreq(1)", "11Hz", {"R17", "W17=C2"}, {{0x17, 0xDE}}}}},
      {"pulse stretching cleared", {{0x17, 0x31}}, {{"chkPulseStretch", nullptr, {"R17", "W17=30"}}}},
      {"fan 2 acoustics", {{0x18, 0x50}},
       {{"cmbSpinup", "4 sec", {"R18", "W18=F0"}},
        {"cmbAcou(1)", "0.8 sec", {"R18", "W18=FE"}},
        {"chkSpinUp", nullptr, {"R18", "W18=EE"}},
        {"chkEnAcou(1)", nullptr, {"R18", "W18=EF"}}}},
      {"fan 2 smoothing", {{0x18, 0x50}}, {{"cmbAcou(1)", "0.8 sec", {"R18", "W18=5E"}}}},
      // Acoustics switched on elsewhere after the load is written back as the chip holds it.
      {"changed elsewhere", {{0x18, 0x50}}, {{"cmbSpinup", "None", {"R18", "W18=11"}, {{0x18, 0x51}}}}},
      {"pulses keep fan 1's bits", {{0x1A, 0x05}},
       {{"cmbPulses", "4", {"R1A", "W1A=0D"}}, {"cmbPulses", "1", {"R1A", "W1A=F3"}, {{0x1A, 0xFF}}}}},
  };
  // Run ends with ResetRegistry, so each case opens a new window over the register values it set.
  for (const ChangeCase& c : cases) Run(c, [] { return Open(); });
}

// Stands in for the automatic fan control window, which another subsystem provides.
class AutoGraphStandIn : public Form {
 public:
  // Counts constructions, so the test can tell a new load from a reuse of the open window.
  AutoGraphStandIn() { ++loads; }
  static inline int loads = 0;
};

// Two clicks load the automatic fan control window once but show and raise it both times. The
// configuration window stays open, and no register is touched.
TEST_F(frmFanConfigTest, AutomaticControlSettingsOpensOneWindowAndBringsItToTheFront) {
  windows::Register<AutoGraphStandIn>(names::AutoGraph);
  AutoGraphStandIn::loads = 0;
  std::vector<Form*> shown, raised;
  windows::SetHost([&](Form* f) { shown.push_back(f); }, [&](Form* f) { raised.push_back(f); });
  frmFanConfig* f = Open();
  ASSERT_NE(f, nullptr);
  // The host calls and register traffic from opening the configuration window itself are
  // discarded, so that only the clicks are counted.
  shown.clear();
  raised.clear();
  Traffic();

  f->cmdAutoControl->click();
  f->cmdAutoControl->click();
  Form* autoGraph = windows::FindByName(names::AutoGraph);
  ASSERT_NE(autoGraph, nullptr);
  EXPECT_EQ(AutoGraphStandIn::loads, 1);
  EXPECT_EQ(shown, (std::vector<Form*>{autoGraph, autoGraph}));
  EXPECT_EQ(raised, (std::vector<Form*>{autoGraph, autoGraph}));
  EXPECT_EQ(windows::FindByName(names::FanConfig), f);  // stays open
  EXPECT_TRUE(Traffic().empty());
}

// Cancel unloads the window from the registry and writes no register.
TEST_F(frmFanConfigTest, CloseUnloadsWithoutWriting) {
  frmFanConfig* f = Open();
  ASSERT_NE(f, nullptr);
  Traffic();
  f->cmdCancel->click();
  EXPECT_EQ(windows::FindByName(names::FanConfig), nullptr);
  EXPECT_TRUE(Traffic().empty());
}

}  // namespace
}  // namespace qmx
