// The measurement poll over the emulated board and in simulation.
#include <gtest/gtest.h>

#include "core/LinkLibraries.h"
#include "tests/core/Board.h"
#include "tests/core/Fixture.h"

namespace qmx {
namespace {

// Poll tests read over SMBus with a tach clock of 90000, which fixes the speeds in the tach cases.
class PollTest : public test::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    gLinkType = LinkSMBus;
    gTachClock = 90000;
  }
  // Set writes a register of the chip at 0x2E on the emulated board.
  void Set(int reg, int value) { qmx_board_set_register(0x2E, reg, value); }
};

// Remote temperature is MSB - 64 plus LSB x 0.25: 0x59 with 0x02 gives 89 - 64 + 0.5 = 25.5. The
// PECI byte is read as signed, so 0x80 is -128 and 0xEC is -20.
TEST_F(PollTest, Temperatures) {
  struct Case {
    int msb, lsb, peci;
    float remote, peciValue;
  } cases[] = {{0x59, 0x02, 0x80, 25.5f, -128}, {0x00, 0x00, 0x7F, -64.0f, 127}, {0xFF, 0x03, 0xEC, 191.75f, -20},
               {0x40, 0x01, 0x00, 0.25f, 0}};
  for (const Case& c : cases) {
    Set(0x41, c.msb);
    Set(0x40, c.lsb);
    Set(0x43, c.msb);
    Set(0x42, c.lsb);
    Set(0x94, c.peci);
    PollPhase(1);
    EXPECT_EQ(gSnapshot.Temperature[0], c.remote) << c.msb;
    EXPECT_EQ(gSnapshot.Temperature[1], c.remote) << c.msb;
    EXPECT_EQ(gSnapshot.Temperature[2], c.peciValue) << c.peci;
  }
}

// Speed is 90000 x 60 / count for counts 27..60000 and 0 otherwise: 5400 gives 1000, 27 gives
// 200000 and 60000 gives 90, while 26, 60001 and out-of-range values give 0.
TEST_F(PollTest, TachCountsToSpeed) {
  struct Case {
    int count, rpm;
  } cases[] = {{0, 0}, {26, 0}, {27, 200000}, {60000, 90}, {60001, 0}, {65535, 0}, {5400, 1000}};
  for (const Case& c : cases) {
    // The 16-bit count is split into a low byte at 0x51 and a high byte at 0x52.
    Set(0x51, c.count & 0xFF);
    Set(0x52, c.count >> 8);
    PollPhase(2);
    EXPECT_EQ(gSnapshot.FanSpeed, c.rpm) << c.count;
    EXPECT_EQ(TachCountToRPM(c.count), c.rpm);
  }
  EXPECT_EQ(TachCountToRPM(-1), 0);
  EXPECT_EQ(TachCountToRPM(65536), 0);
}

// The percentage is byte x 100 / 255, rounded: 0x80 gives 50.2 → 50, 2 gives 0.78 → 1, and 26
// gives 10.2 → 10.
TEST_F(PollTest, DutyCyclesRoundHalvesToEven) {
  struct Case {
    int byte, percent;
  } cases[] = {{0xFF, 100}, {0x80, 50}, {1, 0}, {2, 1}, {0, 0}, {26, 10}};
  for (const Case& c : cases) {
    Set(0x53, c.byte);
    Set(0x54, c.byte);
    PollPhase(3);
    EXPECT_EQ(gSnapshot.DutyCycle[0], c.percent) << c.byte;
    EXPECT_EQ(gSnapshot.DutyCycle[1], c.percent) << c.byte;
  }
}

// TH1 is a 10-bit code (MSB << 2 | LSB) scaled by 0.002197: 1023 gives 2.2475 → 2.248, and 512
// gives 1.1249 → 1.125. PCPU instead uses MSB << 8 | LSB.
TEST_F(PollTest, VoltagesInSinglePrecisionRoundedToThreeDecimals) {
  Set(0x45, 0xFF);  // TH1 code 1023
  Set(0x44, 0x03);
  Set(0x47, 0x80);  // TH2 code 512
  Set(0x46, 0x00);
  Set(0x4D, 0x01);  // PCPU code 0x0102
  Set(0x4C, 0x02);
  Set(0x4E, 0xFF);  // EN/VTT
  const auto before = LinkCallCount();
  PollPhase(4);
  // Phase 4 reads the 11 registers 0x44..0x4E, one SMBus call each.
  EXPECT_EQ(LinkCallCount() - before, 11u);
  EXPECT_EQ(gSnapshot.Voltage[0], 2.248f);
  EXPECT_EQ(gSnapshot.Voltage[1], 1.125f);
  EXPECT_EQ(gSnapshot.Voltage[2], 0.0f);
  EXPECT_EQ(gSnapshot.Voltage[4], 0.567f);  // 258 x 0.002197 = 0.566826
  EXPECT_EQ(gSnapshot.Voltage[5], 2.19f);
}

// Codes whose results tell single from double precision and halves-to-even from half-up rounding.
TEST_F(PollTest, VoltagesTellPrecisionAndRounding) {
  struct Case {
    int msb, lsb;  // registers of the channel
    int channel;   // index in Voltage
    float expected;
  } cases[] = {
      {500 >> 2, 500 & 3, 0, 1.099f},          // TH1 code 500: 1.0985 in double would give 1.098
      {500 >> 2, 500 & 3, 3, 1.099f},          // VCPU code 500
      {2500 >> 8, 2500 & 0xFF, 4, 5.492f},     // PCPU code 2500: 5.4925000000000009 in double: 5.493
      {27566 >> 8, 27566 & 0xFF, 4, 60.562f},  // PCPU code 27566: 60562.5 exactly, halves to even
  };
  // Each channel's LSB register is one below its MSB register.
  const int msbRegister[] = {0x45, 0x47, 0x49, 0x4B, 0x4D};
  for (const Case& c : cases) {
    // Every voltage register is cleared first, so only the channel under test is nonzero.
    for (int reg = 0x44; reg <= 0x4E; ++reg) Set(reg, 0);
    Set(msbRegister[c.channel], c.msb);
    Set(msbRegister[c.channel] - 1, c.lsb);
    PollPhase(4);
    EXPECT_EQ(gSnapshot.Voltage[static_cast<std::size_t>(c.channel)], c.expected) << c.channel << " " << c.msb;
  }
  // EN/VTT multiplies in double: byte 50 gives 429.5 thousandths exactly (a float product would
  // give 429.4999 and .429), and byte 150 gives 1288.5, which halves to even.
  for (auto [byte, expected] : {std::pair{50, 0.43f}, {150, 1.288f}, {0xFF, 2.19f}}) {
    // EN/VTT is the 0x4E byte times about 0.00859: 255 gives 2.19.
    Set(0x4E, byte);
    PollPhase(4);
    EXPECT_EQ(gSnapshot.Voltage[5], expected) << byte;
  }
}

// Phase 6 reads status registers 0x36..0x3A into StatusReg[0..4]; phases 5, 0, 7 and -1 read
// nothing and leave the snapshot as it was.
TEST_F(PollTest, StatusStepPauseStepAndUnknownSteps) {
  Set(0x36, 1);
  Set(0x3A, 0x80);
  PollPhase(6);
  EXPECT_EQ(gSnapshot.StatusReg[0], 1);
  EXPECT_EQ(gSnapshot.StatusReg[4], 0x80);
  qmx_board_log_clear();
  const MeasurementSnapshot before = gSnapshot;
  for (int phase : {5, 0, 7, -1}) PollPhase(static_cast<std::int16_t>(phase));
  EXPECT_EQ(qmx_board_log_count(), 0);
  EXPECT_EQ(gSnapshot.StatusReg, before.StatusReg);
  EXPECT_EQ(gSnapshot.Temperature, before.Temperature);
}

// Over 200 simulated cycles every reading stays in a fixed band, with temperatures in
// quarter-degree steps.
TEST_F(PollTest, SimulationDrawsAroundOperatingPoints) {
  gSimulationMode = true;
  InitSimRegisters();
  for (int cycle = 0; cycle < 200; ++cycle) {
    for (std::int16_t phase = 1; phase <= 6; ++phase) PollPhase(phase);
    const MeasurementSnapshot& s = gSnapshot;
    EXPECT_TRUE(s.Temperature[0] == 22.0f || s.Temperature[0] == 22.25f || s.Temperature[0] == 22.5f ||
                s.Temperature[0] == 22.75f);
    EXPECT_GE(s.Temperature[1], 24.0f);
    EXPECT_LE(s.Temperature[1], 24.75f);
    EXPECT_TRUE(s.Temperature[2] == -20.0f || s.Temperature[2] == -19.0f);
    EXPECT_GE(s.FanSpeed, 2000);
    EXPECT_LE(s.FanSpeed, 2199);
    EXPECT_GE(s.DutyCycle[0], 40);
    EXPECT_LE(s.DutyCycle[0], 42);
    EXPECT_GE(s.DutyCycle[1], 65);
    EXPECT_LE(s.DutyCycle[1], 68);
    EXPECT_GE(s.Voltage[0], 1.2f);
    EXPECT_LE(s.Voltage[0], 1.4f);
    EXPECT_GE(s.Voltage[5], 1.8f);
    EXPECT_LE(s.Voltage[5], 2.0f);
    EXPECT_EQ(s.StatusReg[0], 0);
  }
}

TEST_F(PollTest, SimulationDrawsInTableOrder) {
  gSimulationMode = true;
  InitSimRegisters();
  std::vector<float> draws = {0.0f, 0.99f, 0.6f, 0.5f, 0.26f, 0.7f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.999f};
  std::size_t next = 0;
  // Draws are replayed in order, which shows the sequence: 0.99 gives 24 + Int(4 x 0.99) x 0.25 =
  // 24.75, 0.5 gives fan 2100, and 0.1 gives voltage 1.22.
  rt::ResetRandom([&] { return draws[next++ % draws.size()]; });
  PollPhase(1);
  EXPECT_EQ(gSnapshot.Temperature[0], 22.0f);
  EXPECT_EQ(gSnapshot.Temperature[1], 24.75f);
  EXPECT_EQ(gSnapshot.Temperature[2], -19.0f);
  PollPhase(2);
  EXPECT_EQ(gSnapshot.FanSpeed, 2100);
  PollPhase(3);
  EXPECT_EQ(gSnapshot.DutyCycle[0], 40);  // Int(3 x 0.26)
  EXPECT_EQ(gSnapshot.DutyCycle[1], 67);  // Int(4 x 0.7)
  PollPhase(4);
  const float expected[6] = {1.22f, 1.54f, 2.06f, 1.08f, 0.6f, 1.92f};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(gSnapshot.Voltage[i], expected[i]) << i;
  // Phases 1-4 use 12 draws (3 temperatures, 1 fan, 2 duty cycles, 6 voltages), so 0.999 is never
  // used.
  EXPECT_EQ(next, 12u);
}

}  // namespace
}  // namespace qmx
