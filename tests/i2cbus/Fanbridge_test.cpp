// fanbridge over the Linux libsmbus.so (found on the library search path) and the fake i2c-dev.
#include <gtest/gtest.h>

#include <cerrno>

#include "fanbridge/fanbridge.h"
#include "tests/i2cbus/I2cTest.h"

namespace qmx::test {
namespace {

using fake_i2c::Event;

class FanbridgeOverI2c : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFakeBus("/dev/i2c-3");
    fake_i2c::AddNode(3);
  }
  void TearDown() override { Cleanup(); }
};

TEST_F(FanbridgeOverI2c, InitialiseOpensTheBusAndTheChipAnswersAt2E) {
  ASSERT_EQ(Initialise(), 1);
  const auto events = fake_i2c::Events();
  ASSERT_EQ(events.size(), 2u);  // DetectSmbus(1): the bus opened
  EXPECT_EQ(events[0].path, "/dev/i2c-3");
  EXPECT_EQ(CallOf(events[1]), (Call{"funcs"}));
  fake_i2c::ClearEvents();

  qmx_board_set_register(0x2E, 0x3D, 0x75);
  qmx_board_set_register(0x2E, 0x7C, 0x01);
  qmx_board_set_register(0x2E, 0x25, 0x2A);
  qmx_board_set_register(0x2E, 0x28, 0x10);
  qmx_board_set_register(0x2E, 0x29, 0x27);
  EXPECT_EQ(Get_SuperioId(), 3);
  EXPECT_EQ(Get_SuperioSn(), 5183);
  EXPECT_EQ(Get_CPUTemp(), 0x2A);
  EXPECT_EQ(Get_CPUFan_Speed(), 5400000 / 0x2710);
  EXPECT_EQ(Ioctls(), (std::vector<Call>{{"slave", 0x2E},
                                         {"read", 0x3E, 0x41},
                                         {"read", 0x3D, 0x75},
                                         {"read", 0x7C, 0x01},
                                         {"read", 0x25, 0x2A},
                                         {"read", 0x28, 0x10},
                                         {"read", 0x29, 0x27}}));
}

TEST_F(FanbridgeOverI2c, SetWritesAndReadsBackOverTheSameSelection) {
  ASSERT_EQ(Initialise(), 1);
  qmx_board_set_register(0x2E, 0x5C, 0x02);
  fake_i2c::ClearEvents();
  EXPECT_EQ(Set_CPUFan_Speed(50), 1);
  EXPECT_EQ(Ioctls(), (std::vector<Call>{{"slave", 0x2E},
                                         {"read", 0x5C, 0x02},
                                         {"write", 0x5C, 0xE2},
                                         {"write", 0x30, 127},
                                         {"read", 0x30, 127}}));
  EXPECT_EQ(qmx_board_get_register(0x2E, 0x30), 127);
}

TEST_F(FanbridgeOverI2c, CleanupClosesTheBusAndEachInitialiseOpensItOnce) {
  ASSERT_EQ(Initialise(), 1);
  ASSERT_EQ(Initialise(), 1);  // still loaded: the open bus is kept
  EXPECT_EQ(CountOf(Event::Open), 1);
  Cleanup();
  EXPECT_EQ(fake_i2c::OpenDescriptors(), 1);
  Cleanup();
  EXPECT_EQ(fake_i2c::OpenDescriptors(), 0);
  ASSERT_EQ(Initialise(), 1);
  EXPECT_EQ(CountOf(Event::Open), 2);
  EXPECT_EQ(Get_SuperioId(), 3);
}

TEST_F(FanbridgeOverI2c, NoBusLoadsTheLibraryAndFindsNoChip) {
  ResetFakeBus("/dev/i2c-3");  // no node
  ASSERT_EQ(Initialise(), 1);
  EXPECT_EQ(Get_SuperioId(), 0);
  EXPECT_EQ(Get_SuperioSn(), 0);
  EXPECT_EQ(Set_Low(), 0);  // reads 0xFF: the mode bits never read back as 01
  EXPECT_EQ(Ioctls(), std::vector<Call>{});
}

// A time-out fails the one transfer it meets, the address selection or a read; the calls after it
// reach the chip over the bus that Initialise opened.
TEST_F(FanbridgeOverI2c, ChipAnswersAgainAfterATimeOut) {
  ASSERT_EQ(Initialise(), 1);
  qmx_board_set_register(0x2E, 0x3D, 0x75);
  qmx_board_set_register(0x2E, 0x7C, 0x01);
  qmx_board_set_register(0x2E, 0x25, 0x2A);
  fake_i2c::FailIoctls(ETIMEDOUT, 1);
  EXPECT_EQ(Get_SuperioId(), 0);  // the selection of 0x2E timed out
  EXPECT_EQ(Get_SuperioId(), 3);
  fake_i2c::FailIoctls(ETIMEDOUT, 1);
  EXPECT_EQ(Get_SuperioSn(), 0);  // the read timed out
  EXPECT_EQ(Get_SuperioSn(), 5183);
  EXPECT_EQ(Get_CPUTemp(), 0x2A);
  EXPECT_EQ(Set_CPUFan_Speed(50), 1);
  EXPECT_EQ(qmx_board_get_register(0x2E, 0x30), 127);
  EXPECT_EQ(CountOf(Event::Open), 1);
  EXPECT_EQ(fake_i2c::OpenDescriptors(), 1);
}

TEST_F(FanbridgeOverI2c, UnpluggedAdapterGivesNoChipAndNoCrash) {
  ASSERT_EQ(Initialise(), 1);
  ASSERT_EQ(Get_SuperioId(), 3);
  fake_i2c::Unplug(3);
  EXPECT_EQ(Get_SuperioId(), 0);
  EXPECT_EQ(Get_CPUFan_Speed(), 0);  // a count of 0xFFFF: a stopped fan
  EXPECT_EQ(Set_CPUFan_Speed(50), 0);
  EXPECT_EQ(fake_i2c::OpenDescriptors(), 0);
}

}  // namespace
}  // namespace qmx::test
