// The manual fan control window on the simulated register file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "core/frmMain.h"
#include "monitor/MonitorWindows.h"
#include "monitor/frmManualControl.h"
#include "tests/core/Fixture.h"

namespace qmx {
namespace {

// Runs the manual fan window against the simulated registers, so each duty write can be read back
// from gSimRegisters.
class frmManualControlTest : public test::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    gSimulationMode = true;
    InitSimRegisters();
    gDeviceAddress = 0x2E;
    RegisterMonitorWindows();
    form = windows::Open<frmManualControl>(false);
    ASSERT_NE(form, nullptr);
    QApplication::processEvents();
  }
  void TearDown() override {
    // Clears the timer hooks the window installed, so none outlive this test.
    gTimerHooks = {};
    CoreFixture::TearDown();
  }
  kit::GSlider* Slider(int i) const { return form->sldManual[static_cast<std::size_t>(i)]; }
  // A press at the slider's top end gives 100, at its bottom end 0.
  static QPoint End(kit::GSlider* slider, bool top) {
    // The bottom end uses height - 1, the last row still inside the slider.
    return {slider->width() / 2, top ? 0 : slider->height() - 1};
  }
  frmManualControl* form = nullptr;
};

TEST_F(frmManualControlTest, DutyBytesAreRoundedHalvesToEven) {
  const struct {
    double percent;
    int byte;
  } cases[] = {{100, 255}, {50, 127}, {10, 26}, {30, 76}, {0, 0}, {1, 3}};
  for (const auto& c : cases) EXPECT_EQ(ManualDutyByte(c.percent), c.byte) << c.percent;
}

TEST_F(frmManualControlTest, EachSliderWritesItsFansManualDutyRegister) {
  const struct {
    int slider;
    double value;
    int reg;
    int byte;
  } cases[] = {{0, 100, 0x83, 0xFF}, {1, 0, 0x84, 0x00}, {0, 50, 0x83, 0x7F}, {1, 30, 0x84, 76}};
  for (const auto& c : cases) {
    // A value that none of the expected bytes use, so a missing write shows up.
    gSimRegisters[static_cast<std::size_t>(c.reg)] = 0x55;
    Slider(c.slider)->setValue(c.value);
    // The change handler is called by hand with the slider's index after setValue.
    form->sldManual_Change(c.slider);
    EXPECT_EQ(gSimRegisters[static_cast<std::size_t>(c.reg)], c.byte) << c.slider << " at " << c.value;
  }
}

TEST_F(frmManualControlTest, APressOnTheSliderWritesAndTheDragFlagSpansBothSliders) {
  gSimRegisters[0x83] = 0x10;
  // A press writes the duty at once, without waiting for a release: 0xFF for the top end.
  QTest::mousePress(Slider(0), Qt::LeftButton, {}, End(Slider(0), true));
  EXPECT_TRUE(gSliderDragging);
  EXPECT_EQ(gSimRegisters[0x83], 0xFF);
  QTest::mouseRelease(Slider(1), Qt::LeftButton, {}, End(Slider(1), false));
  // The drag flag is shared by both sliders, so a release over either one clears it.
  EXPECT_FALSE(gSliderDragging);  // released over the other slider
  QTest::mousePress(Slider(1), Qt::LeftButton, {}, End(Slider(1), false));
  EXPECT_TRUE(gSliderDragging);
  QTest::mouseRelease(Slider(0), Qt::LeftButton, {}, End(Slider(0), false));
  EXPECT_FALSE(gSliderDragging);
}

TEST_F(frmManualControlTest, TheTimerRefreshesOnceWhileDraggingAndTheFlagFollowsTheWindow) {
  EXPECT_TRUE(gManualControlOpen);
  int refreshes = 0;
  const auto refresh = gTimerHooks.RefreshManualControl;
  ASSERT_TRUE(refresh);
  // Wraps the installed hook so calls can be counted while still doing the real refresh.
  gTimerHooks.RefreshManualControl = [&] {
    ++refreshes;
    refresh();
  };
  clockStep = 0;
  tmrMaster_Timer();
  // With the clock still, one timer run calls the hook twice.
  EXPECT_EQ(refreshes, 2);
  QTest::mousePress(Slider(0), Qt::LeftButton, {}, End(Slider(0), false));
  clock += 1.1;
  tmrMaster_Timer();
  EXPECT_EQ(refreshes, 3);
  form->cmdClose->click();
  EXPECT_FALSE(gManualControlOpen);
  clock += 1.1;
  tmrMaster_Timer();
  // After the window closes, its flag is cleared and the timer no longer calls the hook.
  EXPECT_EQ(refreshes, 3);
}

TEST_F(frmManualControlTest, ConfigureFansOpensTheFanWindowByNameWithoutRaisingIt) {
  form->cmdConfig->click();  // nothing registered under the name yet: nothing opens
  EXPECT_EQ(windows::FindByName(names::FanConfig), nullptr);
  // A bare Form registered under the fan window's name, so the second click has something to open.
  struct FanConfigStandIn : Form {};
  windows::Register<FanConfigStandIn>(names::FanConfig);
  form->cmdConfig->click();
  EXPECT_NE(windows::FindByName(names::FanConfig), nullptr);
}

}  // namespace
}  // namespace qmx
