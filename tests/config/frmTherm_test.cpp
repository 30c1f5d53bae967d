// The THERM Configuration window on the emulated board (the simulation drops writes of 0x7C): the
// pin directions and THERM switch, the hysteresis box that touches nothing, and "Set THERM Limits".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTabWidget>

#include "config/frmTherm.h"
#include "core/Twips.h"
#include "core/frmMain.h"
#include "tests/config/ConfigWindowFixture.h"

namespace qmx {
namespace {

using ::testing::ElementsAre;

class frmThermTest : public test::ConfigWindowFixture {
 protected:
  static frmTherm* Open() { return qobject_cast<frmTherm*>(windows::OpenByName(names::Therm, false)); }
};

TEST_F(frmThermTest, OpensFromTheChipReadingEachRegisterOnce) {
  SetChip(0x7C, 0xA0);  // Remote1 and Remote2 bidirectional
  SetChip(0x7D, 0xFB);  // THERM on
  SetChip(0x11, 0x01);  // monitoring on: nothing to do with THERM hysteresis
  frmTherm* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_THAT(Traffic(), ElementsAre("R7C", "R7D"));
  EXPECT_EQ(f->windowTitle(), "THERM Configuration");
  EXPECT_EQ(f->size(), QSize(Px(6285), Px(4755)));
  EXPECT_EQ(Shown(f->cmbR1THERM), "Bidirectional");
  EXPECT_EQ(Shown(f->cmbLocTHERM), "Input Only");
  EXPECT_EQ(Shown(f->cmbR2THERM), "Bidirectional");
  EXPECT_FALSE(f->chkDisableTHERM->isChecked());
  EXPECT_FALSE(f->chkDisTHERMHys->isChecked());
  EXPECT_FALSE(f->chkDisTHERMHys->isEnabled());
  EXPECT_EQ(f->chkDisTHERMHys->toolTip(), "Not available on this chip");
  f->chkDisTHERMHys->click();  // disabled: a click does nothing
  EXPECT_TRUE(Traffic().empty());
  EXPECT_EQ(Chip(0x11), 0x01);
}

TEST_F(frmThermTest, EachChangeKeepsTheOtherBitsAsReadAtThatMoment) {
  const std::vector<ChangeCase> cases = {
      // 0x7C changed elsewhere after the load: each change works on the chip's value of the moment.
      {"pin directions", {{0x7C, 0x00}},
       {{"cmbR1THERM", "Bidirectional", {"R7C", "W7C=7A"}, {{0x7C, 0x5A}}},
        {"cmbLocTHERM", "Input Only", {"R7C", "W7C=3A"}},
        {"cmbR2THERM", "Bidirectional", {"R7C", "W7C=BF"}, {{0x7C, 0x3F}}},
        {"cmbR1THERM", "Input Only", {"R7C", "W7C=DF"}, {{0x7C, 0xFF}}}}},
      {"THERM switch", {{0x7D, 0x00}},
       {{"chkDisableTHERM", nullptr, {"R7D", "W7D=04"}}, {"chkDisableTHERM", nullptr, {"R7D", "W7D=FB"}, {{0x7D, 0xFF}}}}},
  };
  for (const ChangeCase& c : cases) Run(c, [] { return Open(); });
}

// Stands in for the limits window, which another subsystem provides: a tab control "SSTab1".
class LimitsStandIn : public Form {
 public:
  LimitsStandIn() {
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("SSTab1");
    for (const char* page : {"Status", "Temperature", "Voltage"}) tabs->addTab(new QWidget, page);
    ++loads;
  }
  void Form_Load() override { findChild<QTabWidget*>("SSTab1")->setCurrentIndex(2); }
  static inline int loads = 0;
};

TEST_F(frmThermTest, SetThermLimitsShowsTheLimitsWindowOnItsFirstTabWithoutReloading) {
  windows::Register<LimitsStandIn>(names::Limits);
  LimitsStandIn::loads = 0;
  std::vector<Form*> shown;
  windows::SetHost([&](Form* f) { shown.push_back(f); }, [](Form*) {});
  frmTherm* f = Open();
  ASSERT_NE(f, nullptr);
  shown.clear();
  Traffic();

  f->cmdSetlimits->click();  // not loaded yet: loads it
  Form* limits = windows::FindByName(names::Limits);
  ASSERT_NE(limits, nullptr);
  auto* tabs = limits->findChild<QTabWidget*>("SSTab1");
  EXPECT_EQ(tabs->currentIndex(), 0);

  tabs->setCurrentIndex(1);  // the user moves on in the open window
  f->cmdSetlimits->click();
  EXPECT_EQ(windows::FindByName(names::Limits), limits);
  EXPECT_EQ(LimitsStandIn::loads, 1);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(shown, (std::vector<Form*>{limits, limits}));
  EXPECT_TRUE(Traffic().empty());
}

}  // namespace
}  // namespace qmx
