// The device link and start-up procedures on the simulated register file.
#include <gtest/gtest.h>

#include "core/RegMapStuff.h"
#include "tests/core/Fixture.h"

namespace qmx {
namespace {

class SimulationTest : public test::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    gSimulationMode = true;
    InitSimRegisters();
  }
};

TEST_F(SimulationTest, InitLoadsDefaultsAndLeavesGapsZero) {
  EXPECT_EQ(gSimRegisters[0x3E], 0x41);
  EXPECT_EQ(gSimRegisters[0x11], 0x07);
  EXPECT_EQ(gSimRegisters[0x99], 0x41);
  EXPECT_EQ(gSimRegisters[0x7C], 0);
  EXPECT_EQ(gSimRegisters[0], 0);
  for (int device : {0, 0x20, 0x2E, 0x60}) EXPECT_EQ(ReadRegister(device, 0x3E), 0x41);
}

TEST_F(SimulationTest, InitDoesNothingOutsideSimulation) {
  gSimRegisters.fill(0);
  gSimulationMode = false;
  InitSimRegisters();
  EXPECT_EQ(gSimRegisters[0x3E], 0);
}

TEST_F(SimulationTest, WritesFollowTheRegisterTable) {
  EXPECT_EQ(WriteRegister(0x20, 0x36, 0x55), 0);  // read-only: kept
  EXPECT_EQ(gSimRegisters[0x36], 0);
  EXPECT_EQ(WriteRegister(0x20, 0x7C, 0x55), 0);  // no record: dropped
  EXPECT_EQ(gSimRegisters[0x7C], 0);
  EXPECT_EQ(WriteRegister(0x20, 0x30, 0x12), 0);
  EXPECT_EQ(ReadRegister(0x20, 0x30), 0x12);
}

TEST_F(SimulationTest, WriteHookRefreshesTachEnableOnlyForRegisters0x11) {
  EXPECT_FALSE(gTachEnabled);
  WriteRegister(0, 0x11, 0x47);
  EXPECT_TRUE(gTachEnabled);
  gTachEnabled = false;
  WriteRegister(0, 0x12, 0x47);
  EXPECT_FALSE(gTachEnabled);
  // The hook runs for a read-only record too, but not for an address without a record.
  gSimRegisters[0x11] = 0x40;
  WriteRegister(0, 0x36, 1);
  EXPECT_FALSE(gTachEnabled);
}

TEST_F(SimulationTest, ValuesAndAddressesOutOfRangeNeverFail) {
  std::int32_t value = 300;
  WriteRegister(0, 0x30, value);
  EXPECT_EQ(value, 255);
  EXPECT_EQ(gSimRegisters[0x30], 255);
  value = -5;
  WriteRegister(0, 0x30, value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(gSimRegisters[0x30], 0);
  EXPECT_EQ(ReadRegister(0, 201), 0);
  EXPECT_EQ(ReadRegister(0, -1), 0);
  EXPECT_EQ(WriteRegister(0, 1000, 1), 0);
  gTransferBuffer.fill(7);
  EXPECT_EQ(ReadRegisterBlock(0, 198, 5), 0);
  EXPECT_EQ(gTransferBuffer[0], 0);
  EXPECT_EQ(gTransferBuffer[3], 0);
  EXPECT_EQ(gTransferBuffer[5], 7);
}

// The clamp happens only where a value is stored or sent: a write that goes nowhere leaves the
// caller's variable as it was.
TEST_F(SimulationTest, WritesThatGoNowhereLeaveTheValueUnclamped) {
  struct Case {
    bool simulation;
    LinkType link;
    std::int32_t reg;
  } cases[] = {{true, LinkNone, 0x7C}, {true, LinkNone, 0x36}, {true, LinkUSB, 1000}, {false, LinkNone, 0x30}};
  for (const Case& c : cases) {
    gSimulationMode = c.simulation;
    gLinkType = c.link;
    for (std::int32_t asked : {300, -5}) {
      std::int32_t value = asked;
      EXPECT_EQ(WriteRegister(0, c.reg, value), 0);
      EXPECT_EQ(value, asked) << c.reg;
    }
  }
}

TEST_F(SimulationTest, HeaterAndConnectRequestsLookOnlyAtTheLink) {
  // Simulation on, link USB, no USB library anywhere: the calls cannot be made and the program goes on.
  gLinkType = LinkUSB;
  gTransferBuffer.fill(9);
  std::int32_t level = 150;
  EXPECT_EQ(SetHeaterLevel(1, level), 0);
  EXPECT_EQ(level, 100);
  EXPECT_EQ(ReadHeaterLevels(), 0);
  EXPECT_EQ(gTransferBuffer[0], 9);
  EXPECT_EQ(ConnectAdapter(0x30, 0x33), 0);
  EXPECT_TRUE(boxes.empty());
  gLinkType = LinkSMBus;
  level = 150;
  EXPECT_EQ(SetHeaterLevel(1, level), 0);
  EXPECT_EQ(level, 150);  // not a USB link: nothing happens, not even the clamp
}

TEST_F(SimulationTest, LinkNoneReadsZeroAndDoesNothing) {
  gSimulationMode = false;
  gLinkType = LinkNone;
  gTransferBuffer.fill(3);
  EXPECT_EQ(ReadRegister(0x2E, 0x3E), 0);
  EXPECT_EQ(WriteRegister(0x2E, 0x11, 0x40), 0);
  EXPECT_FALSE(gTachEnabled);
  EXPECT_EQ(ReadRegisterBlock(0x2E, 0x40, 4), 0);
  EXPECT_EQ(gTransferBuffer[0], 3);
  std::int32_t level = 50;
  EXPECT_EQ(SetHeaterLevel(1, level), 0);
}

TEST_F(SimulationTest, DefaultsAndTachEnableAfterStartValues) {
  InitDefaults();
  EXPECT_EQ(gTachClock, 90000);
  EXPECT_EQ(gLogInterval, 100);
  EXPECT_EQ(gPollPeriod, 100);
  EXPECT_EQ(gGraphPeriod, 50);
  EXPECT_TRUE(gPollEnabled);
  EXPECT_FALSE(gTachEnabled);  // 0x11 defaults to 0x07
  SetDeviceName();
  EXPECT_EQ(gDeviceName, "QMX6410");
}

TEST_F(SimulationTest, DelayWaitsAcrossMidnight) {
  struct Case {
    double start;
    float ms;
  } cases[] = {{86399.9, 200}, {36000.0, 50}, {86399.999, 1000}};
  for (const Case& c : cases) {
    clock = c.start;
    clockStep = 0.001;
    double last = 0;
    rt::SetClock([&] {
      clock += clockStep;
      if (clock >= 86400.0) clock -= 86400.0;
      last = clock;
      return clock;
    });
    Delay(c.ms);
    double elapsed = last - c.start;
    if (elapsed < 0) elapsed += 86400.0;
    EXPECT_GT(elapsed, c.ms / 1000.0) << c.start;
    EXPECT_LT(elapsed, c.ms / 1000.0 + 0.01) << c.start;
  }
}

}  // namespace
}  // namespace qmx
