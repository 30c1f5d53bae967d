// The heater window against the emulated board's adapter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "core/General.h"
#include "monitor/MonitorWindows.h"
#include "monitor/frmHeaters.h"
#include "platform/runtime/Library.h"
#include "tests/core/Board.h"

namespace qmx {
namespace {

// Adapter 1 and the USB link send heater reads and sets as 0xDA vendor requests to the emulated
// adapter.
class frmHeatersTest : public test::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    qmx_board_set_adapter(1);
    gLinkType = LinkUSB;
    RegisterMonitorWindows();
  }
  void TearDown() override {
    gTimerHooks = {};
    // Windows closed during a test are deleted before the board fixture tears down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    BoardFixture::TearDown();
  }
  // The adapter's stored byte for a heater, as its own set request leaves it.
  static void SetAdapterByte(int heater, int byte) {
    // A failed ASSERT here only returns from this helper. The calling test keeps running with
    // whatever the adapter holds.
    std::uint8_t data[1] = {0};
    ASSERT_EQ(qmx_board_link_vendor_request(0xDA, heater, byte, 0, 1, data), 0);
  }
  frmHeaters* Open() {
    auto* form = windows::Open<frmHeaters>(false);
    // Pending events are processed so that load has finished before the caller inspects the
    // sliders.
    QApplication::processEvents();
    return form;
  }
};

TEST_F(frmHeatersTest, LoadSetsTheSlidersFromHalfTheAdaptersBytes) {
  // Each slider shows half its stored byte: 0xC8 (200) gives 100 and 0 gives 0. Only the first two
  // sliders are checked, although a third byte is set.
  SetAdapterByte(1, 0xC8);
  SetAdapterByte(2, 0x00);
  SetAdapterByte(3, 0x40);
  qmx_board_log_clear();
  frmHeaters* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->sldHeater[0]->value(), 100.0);
  EXPECT_EQ(form->sldHeater[1]->value(), 0.0);
  EXPECT_TRUE(gHeatersOpen);
  // The log was cleared just before Open, so the single entry is load's read. Putting the read
  // values into the sliders must not send a set request back.
  const auto calls = test::BoardCalls("VendorIORequest");  // one read; setting the sliders sends nothing back
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(test::Args(calls[0]), (std::vector<int>{0xDA, 0, 0, 1, 3}));
}

TEST_F(frmHeatersTest, OddBytesGiveHalfPercentsAndOtherLinksStartAtZero) {
  // 101 halves to 50.5, so the slider keeps half percents.
  SetAdapterByte(1, 101);
  frmHeaters* form = Open();
  EXPECT_EQ(form->sldHeater[0]->value(), 50.5);
  form->cmdClose_Click();
  EXPECT_FALSE(gHeatersOpen);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  gLinkType = LinkSMBus;
  // On the SMBus link no vendor request is made, and slider 0 starts at 0 even though the transfer
  // buffer still holds 0xC8.
  gTransferBuffer[0] = 0xC8;  // left over from another request: not a heater level
  qmx_board_log_clear();
  form = Open();
  EXPECT_EQ(form->sldHeater[0]->value(), 0.0);
  EXPECT_TRUE(test::BoardCalls("VendorIORequest").empty());
}

TEST_F(frmHeatersTest, SimulationStartsBothSlidersAtZero) {
  gSimulationMode = true;
  InitSimRegisters();
  // With no adapter library to answer, simulation mode still starts both sliders at 0 rather than
  // reading the buffer's leftover bytes.
  rt::SetLibrarySearch(emptyFolder(), false);  // no adapter library: nothing answers the level request
  gTransferBuffer[0] = 64;  // bytes the poll left in the transfer buffer, not heater levels
  gTransferBuffer[1] = 32;
  frmHeaters* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->sldHeater[0]->value(), 0.0);
  EXPECT_EQ(form->sldHeater[1]->value(), 0.0);
}

TEST_F(frmHeatersTest, ASliderAtTheEndSendsLevel100ForItsHeater) {
  frmHeaters* form = Open();
  kit::GSlider* slider = form->sldHeater[1];
  qmx_board_log_clear();
  // A press and release on the slider's last pixel column move it to its end, which sends exactly
  // one set request. The request numbers heaters from 1, while qmx_board_heater counts from 0.
  QTest::mousePress(slider, Qt::LeftButton, {}, {slider->width() - 1, slider->height() / 2});
  QTest::mouseRelease(slider, Qt::LeftButton, {}, {slider->width() - 1, slider->height() / 2});
  const auto calls = test::BoardCalls("VendorIORequest");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(test::Args(calls[0]), (std::vector<int>{0xDA, 2, 100, 0, 1}));
  EXPECT_EQ(qmx_board_heater(1), 100);
  form->sldHeater[0]->setValue(40.5);  // halves to even
  // The change handler is called directly with index 0. It sends 40.5 halved to even, so the
  // heater holds 40.
  form->sldHeater_Change(0);
  EXPECT_EQ(qmx_board_heater(0), 40);
}

TEST_F(frmHeatersTest, AFailedRequestAsksWhetherToClose) {
  // No at load: the window opens, its sliders at 0.
  SetAdapterByte(1, 0xC8);
  // The next 0xDA request fails once. The answers queue supplies the reply to the message box that
  // follows.
  qmx_board_fail("VendorIORequest", 0xDA, 1, 1);
  answers = {rt::Answer::No};
  frmHeaters* form = Open();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "Error in Heater Module -  Do you wish to close the application?");
  EXPECT_EQ(boxes[0].buttons, rt::Buttons::YesNo);
  EXPECT_EQ(form->sldHeater[0]->value(), 0.0);
  EXPECT_TRUE(gHeatersOpen);

  // Yes on a slider change: every window closes and the program ends.
  qmx_board_fail("VendorIORequest", 0xDA, 1, 1);
  answers = {rt::Answer::Yes};
  form->sldHeater[0]->setValue(30);
  // Answering Yes ends the program through ProgramEnded, after the second box has been shown and
  // the window closed.
  EXPECT_THROW(form->sldHeater_Change(0), test::ProgramEnded);
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_FALSE(gHeatersOpen);
  EXPECT_EQ(windows::Find<frmHeaters>(), nullptr);
}

TEST_F(frmHeatersTest, TheTimerWritesTheTemperatureLabels) {
  frmHeaters* form = Open();
  EXPECT_EQ(form->lblTemp[0]->text(), "Remote1 = ");
  EXPECT_EQ(form->lblTemp[1]->text(), "Remote2 = ");
  const struct {
    float local, peci;
    const char* remote1;
    const char* remote2;
  } cases[] = {{24.25f, -20.0f, "Remote1 = 24.25°C", "Remote2 = -20°C"},
               {0.5f, 0.0f, "Remote1 = .5°C", "Remote2 = 0°C"}};
  for (const auto& c : cases) {
    gSnapshot.Temperature[1] = c.local;
    gSnapshot.Temperature[2] = c.peci;
    // Advancing the clock by 1.1 makes the timer's label update due on this tick.
    clock += 1.1;
    tmrMaster_Timer();
    // Remote1 shows Temperature[1] and Remote2 shows Temperature[2]. Values have no leading zero,
    // so 0.5 shows as ".5", and whole numbers have no decimals: -20 and 0.
    EXPECT_EQ(form->lblTemp[0]->text(), QString::fromUtf8(c.remote1));
    EXPECT_EQ(form->lblTemp[1]->text(), QString::fromUtf8(c.remote2));
  }
}

}  // namespace
}  // namespace qmx
