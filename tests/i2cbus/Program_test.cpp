// The program over the Linux libsmbus.so and the fake i2c-dev: start-up, device search and poll.
#include <gtest/gtest.h>

#include <cerrno>

#include "core/LinkLibraries.h"
#include "core/frmMain.h"
#include "tests/core/Fixture.h"
#include "tests/i2cbus/I2cTest.h"

namespace qmx {
namespace {

using test::Call;
using test::fake_i2c::Event;
namespace fake_i2c = test::fake_i2c;

class ProgramOverI2c : public test::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    test::ResetFakeBus("1");
    rt::SetLibrarySearch(QMX_I2C_DIR, false);
  }
  QStringList Entries() const {
    QStringList list;
    for (int i = 0; i < gMainWindow->cmbDevices->count(); ++i) list << gMainWindow->cmbDevices->itemText(i);
    return list;
  }
};

TEST_F(ProgramOverI2c, StartUpFindsTheChipAt2EWithOneOpenOfTheBus) {
  fake_i2c::AddNode(1);
  Main();
  EXPECT_TRUE(gSMBusPresent);
  EXPECT_FALSE(gUSBPresent);
  EXPECT_FALSE(gSimulationMode);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Entries(), QStringList({"2Eh on SMBus"}));
  EXPECT_EQ(gDeviceAddress, 0x2E);
  EXPECT_EQ(gLinkType, LinkSMBus);

  EXPECT_EQ(test::CountOf(Event::Open), 1);
  // The search asks every even address from 0x20 to 0x60 for its Company ID, selecting each once.
  const auto calls = test::Ioctls();
  ASSERT_GE(calls.size(), 1u + 2u * 33u);
  EXPECT_EQ(calls[0], (Call{"funcs"}));
  for (int i = 0; i < 33; ++i) {
    const int address = 0x20 + 2 * i;
    EXPECT_EQ(calls[1 + 2 * i], (Call{"slave", address})) << i;
    EXPECT_EQ(calls[2 + 2 * i].what, "read") << i;
    EXPECT_EQ(calls[2 + 2 * i].a, 0x3E) << i;
  }
  EXPECT_EQ(calls[2 + 2 * (0x2E - 0x20) / 2], (Call{"read", 0x3E, 0x41}));

  ReleaseLinkLibraries();  // the program's end unloads the library: the bus is closed
  EXPECT_EQ(fake_i2c::OpenDescriptors(), 0);
}

// An adapter whose driver reports a missing acknowledge as a time-out: every empty address times
// out, and the search still reaches the chip at 0x2E and every address after it.
TEST_F(ProgramOverI2c, SearchGoesOnPastAddressesThatTimeOut) {
  fake_i2c::AddNode(1);
  fake_i2c::NoAcknowledgeError(ETIMEDOUT);
  Main();
  EXPECT_TRUE(boxes.empty());  // no simulation question
  EXPECT_FALSE(gSimulationMode);
  EXPECT_EQ(Entries(), QStringList({"2Eh on SMBus"}));
  EXPECT_EQ(gDeviceAddress, 0x2E);
  EXPECT_EQ(test::CountOf(Event::Open), 1);
  EXPECT_EQ(test::CountOf(Event::Close), 0);
  std::vector<int> selected;
  for (const Call& call : test::Ioctls())
    if (call.what == "slave") selected.push_back(call.a);
  ASSERT_GE(selected.size(), 33u);
  for (int i = 0; i < 33; ++i) EXPECT_EQ(selected[i], 0x20 + 2 * i) << i;
  EXPECT_EQ(ReadRegister(0x2E, 0x3E), 0x41);
}

TEST_F(ProgramOverI2c, PollReadsTheMeasurementRegistersWithoutReselecting) {
  fake_i2c::AddNode(1);
  Main();
  ASSERT_EQ(gDeviceAddress, 0x2E);
  qmx_board_set_register(0x2E, 0x51, 0x10);  // tach count 0x2710
  qmx_board_set_register(0x2E, 0x52, 0x27);
  qmx_board_set_register(0x2E, 0x53, 0xFF);
  fake_i2c::ClearEvents();
  for (std::int16_t phase = 1; phase <= 6; ++phase) PollPhase(phase);

  std::vector<int> registers;
  for (const Call& call : test::Ioctls()) {
    EXPECT_EQ(call.what, "read");
    registers.push_back(call.a);
  }
  std::vector<int> expected = {0x40, 0x41, 0x42, 0x43, 0x94, 0x51, 0x52, 0x53, 0x54};
  for (int reg = 0x44; reg <= 0x4E; ++reg) expected.push_back(reg);
  for (int reg = 0x36; reg <= 0x3A; ++reg) expected.push_back(reg);
  EXPECT_EQ(registers, expected);
  EXPECT_EQ(registers.size(), 25u);
  EXPECT_EQ(gSnapshot.FanSpeed, TachCountToRPM(0x2710));
  EXPECT_EQ(gSnapshot.DutyCycle[0], 100);
  EXPECT_EQ(test::CountOf(Event::Open), 0);
}

// A time-out is one failed read: the reads after it, in the same poll step and the next, give the
// chip's values over the bus that stays open.
TEST_F(ProgramOverI2c, TimeOutDuringThePollFailsOnlyThatRead) {
  fake_i2c::AddNode(1);
  Main();
  ASSERT_EQ(gDeviceAddress, 0x2E);
  for (int i = 0; i < 5; ++i) qmx_board_set_register(0x2E, 0x36 + i, 0x11 * (i + 1));
  qmx_board_set_register(0x2E, 0x51, 0x10);
  qmx_board_set_register(0x2E, 0x52, 0x27);
  fake_i2c::ClearEvents();
  fake_i2c::FailIoctls(ETIMEDOUT, 1);
  PollPhase(6);  // the time-out meets the read of 0x36
  EXPECT_EQ(gSnapshot.StatusReg[0], 0xFF);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(gSnapshot.StatusReg[i], 0x11 * (i + 1)) << i;
  for (std::int16_t phase = 1; phase <= 6; ++phase) PollPhase(phase);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(gSnapshot.StatusReg[i], 0x11 * (i + 1)) << i;
  EXPECT_EQ(gSnapshot.FanSpeed, TachCountToRPM(0x2710));
  EXPECT_EQ(test::CountOf(Event::Open), 0);
  EXPECT_EQ(test::CountOf(Event::Close), 0);
  EXPECT_EQ(fake_i2c::OpenDescriptors(), 1);
}

TEST_F(ProgramOverI2c, BusThatCannotBeOpenedFindsNothing) {
  for (int openError : {ENOENT, EACCES}) {
    SCOPED_TRACE(openError);
    CoreFixture::TearDown();
    SetUp();
    boxes.clear();
    if (openError != ENOENT) fake_i2c::AddNode(1, openError);
    answers = {rt::Answer::Yes};
    Main();
    EXPECT_TRUE(gSMBusPresent);  // the library is there
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, "Failed to find any QMX6410 devices. Continue in simulation mode?");
    EXPECT_TRUE(gSimulationMode);
    EXPECT_EQ(test::CountOf(Event::Open), 1);
    EXPECT_TRUE(test::Ioctls().empty());
  }
}

TEST_F(ProgramOverI2c, AdapterPulledMidRunReadsFFWithoutEndingTheProgram) {
  fake_i2c::AddNode(1);
  Main();
  ASSERT_EQ(gLinkType, LinkSMBus);
  fake_i2c::Unplug(1);
  for (std::int16_t phase = 1; phase <= 6; ++phase) PollPhase(phase);
  EXPECT_EQ(ReadRegister(gDeviceAddress, 0x3E), 0xFF);
  EXPECT_EQ(WriteRegister(gDeviceAddress, 0x30, 0x40), 0);
  EXPECT_EQ(gSnapshot.StatusReg[0], 0xFF);
  EXPECT_TRUE(boxes.empty());  // SMBus transfers report nothing
  EXPECT_EQ(fake_i2c::OpenDescriptors(), 0);
}

}  // namespace
}  // namespace qmx
