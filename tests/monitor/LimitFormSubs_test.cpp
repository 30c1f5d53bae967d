// The limit encodings of the limits window, without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/General.h"
#include "core/USBStuff.h"
#include "monitor/LimitFormSubs.h"
#include "tests/core/Fixture.h"

namespace qmx {
namespace {

class LimitFormSubsTest : public test::CoreFixture {
 protected:
  // gTachClock is set after the core fixture's setup, so the value holds in every test. 90000
  // times 60 is 5400000, the product of count and RPM in all the tach cases below.
  void SetUp() override {
    CoreFixture::SetUp();
    gTachClock = 90000;
  }
};

// Reading subtracts 64 from the byte (0x6E is 110, giving 46). Writing adds 64 and rounds halves
// to even: 45.5 gives 109.5, stored as 110; 46.5 gives 110.5, also 110; 13.5 gives 77.5, stored as
// 78.
TEST_F(LimitFormSubsTest, TemperatureLimitIsTheByteLess64AndWritesHalvesToEven) {
  for (auto [byte, celsius] : std::vector<std::pair<int, int>>{{0x40, 0}, {0x6E, 46}, {0x9A, 90}, {0x00, -64}, {0xFF, 191}})
    EXPECT_EQ(TempLimitFromByte(byte), celsius) << byte;
  struct Case {
    double slider;
    int byte;
  };
  for (const Case& c : {Case{45.5, 110}, Case{46.5, 110}, Case{12.5, 76}, Case{13.5, 78}, Case{46.4, 110},
                        Case{-64, 0}, Case{191, 255}, Case{-0.5, 64}})
    EXPECT_EQ(TempLimitToByte(c.slider), c.byte) << c.slider;
}

// The byte reads as two's complement. Writing rounds halves to even before taking the low eight
// bits: -0.5 gives 0x00, -1.5 gives -2 (0xFE), and -127.5 gives -128 (0x80).
TEST_F(LimitFormSubsTest, PeciLimitIsASignedByte) {
  for (auto [byte, value] : std::vector<std::pair<int, int>>{{0x81, -127}, {0x80, -128}, {0x01, 1}, {0x7F, 127}, {0xFF, -1}, {0, 0}})
    EXPECT_EQ(PeciLimitFromByte(byte), value) << byte;
  struct Case {
    double slider;
    int byte;
  };
  for (const Case& c : {Case{-128, 0x80}, Case{1, 0x01}, Case{-1, 0xFF}, Case{-0.5, 0x00}, Case{-127.5, 0x80},
                        Case{-1.5, 0xFE}, Case{16, 0x10}})
    EXPECT_EQ(PeciLimitToByte(c.slider), c.byte) << c.slider;
}

// RPM is 5400000 divided by msb*256+lsb. A zero count gives the 12000 top, and any result below
// 100 gives 0, while exactly 100 is kept.
TEST_F(LimitFormSubsTest, TachMinimumBytesShowAsRpm) {
  struct Case {
    int lsb, msb;
    float rpm;
  };
  for (const Case& c : {Case{0xFF, 0xFF, 0.0f},            // 65535 counts: 82.4 rpm, below 100
                        Case{0x00, 0x00, 12000.0f},        // no count at all: the scale's top
                        Case{0xC2, 0x01, 12000.0f},        // 450 counts
                        Case{0x8C, 0x0A, 2000.0f},         // 2700 counts
                        Case{0xF0, 0xD2, 100.0f},          // 54000 counts: exactly 100 is kept
                        Case{0xF1, 0xD2, 0.0f},            // 54001: just below 100
                        Case{0x01, 0x00, 5400000.0f},      // beyond the scale
                        Case{0x07, 0x00, float(5400000.0 / 7)}})
    EXPECT_EQ(TachLimitRPM(c.lsb, c.msb), c.rpm) << c.lsb << "/" << c.msb;
}

TEST_F(LimitFormSubsTest, GetTachLimitRPMReadsTheLowByteFirst) {
  // With simulation mode on, the read takes its bytes from gSimRegisters. The register passed is
  // the high byte and the one below it is the low byte.
  gSimulationMode = true;
  gSimRegisters[0x7D] = 0xC2;
  gSimRegisters[0x7E] = 0x01;
  EXPECT_EQ(GetTachLimitRPM(0x7E), 12000.0f);
  gSimRegisters[0x7D] = 0x01;
  gSimRegisters[0x7E] = 0xC2;  // swapped bytes are another count: 49665
  EXPECT_EQ(GetTachLimitRPM(0x7E), float(5400000.0 / 49665));
}

// The count is 5400000 / rpm, rounded half to even, with 0 rpm taken as 1. The returned count is
// not capped, but the bytes are: 50 rpm returns 108000 while writing FF FF.
TEST_F(LimitFormSubsTest, RpmToTachCountSplitsTheCountAndCapsIt) {
  struct Case {
    float rpm;
    double count;
    int lsb, msb;
  };
  for (const Case& c : {Case{12000.0f, 450, 0xC2, 0x01}, Case{2000.0f, 2700, 0x8C, 0x0A},
                        Case{0.0f, 5400000, 0xFF, 0xFF},       // 0 counts as 1 rpm
                        Case{50.0f, 108000, 0xFF, 0xFF},       // above 65535
                        Case{82.4f, 65534, 0xFE, 0xFF},        // the slowest speed that fits
                        Case{2160000.0f, 2, 0x02, 0x00},       // 2.5 counts: halves to even
                        Case{1200000.0f, 4, 0x04, 0x00},       // 4.5 counts
                        Case{5400000.0f, 1, 0x01, 0x00}}) {
    // Both outputs start at -1, so a byte left unwritten would show up as a mismatch.
    std::int32_t lsb = -1, msb = -1;
    EXPECT_EQ(RPMToTachCount(c.rpm, lsb, msb), c.count) << c.rpm;
    EXPECT_EQ(lsb, c.lsb) << c.rpm;
    EXPECT_EQ(msb, c.msb) << c.rpm;
  }
}

TEST_F(LimitFormSubsTest, TachLimitsOnAndBeyondTheScaleComeBackUnchanged) {
  for (int count : {1, 7, 300, 449, 450, 2700, 54000}) {
    std::int32_t lsb = 0, msb = 0;
    // count % 256 and count / 256 are the low and high bytes. The round trip must be exact for
    // counts above the 12000 RPM top (1 to 449) and at the 100 RPM floor (54000).
    RPMToTachCount(TachLimitRPM(count % 256, count / 256), lsb, msb);
    EXPECT_EQ(msb * 256 + lsb, count);
  }
}

TEST_F(LimitFormSubsTest, THLimitCodesAndVolts) {
  // Code 0xFF reads as 2.24 V, code 4 as 0.04 V and code 21 as 0.18 V. In the other direction,
  // 2.25 V and 3.0 V both clamp to 255.
  for (auto [code, volts] : std::vector<std::pair<int, float>>{{0xFF, 2.24f}, {0x7D, 1.1f}, {0x5B, 0.8f}, {0, 0.0f}, {4, 0.04f}, {21, 0.18f}})
    EXPECT_EQ(LimitCodeToVolts(static_cast<std::int16_t>(code)), volts) << code;
  for (auto [volts, code] : std::vector<std::pair<float, float>>{{2.25f, 255}, {2.24f, 255}, {1.1f, 125}, {0.8f, 91}, {0.04f, 5}, {0.18f, 20}, {0.0f, 0}, {3.0f, 255}})
    EXPECT_EQ(VoltsToLimitCode(volts), code) << volts;
}

// Volts to code is not the exact inverse of code to volts. 31 of the 256 codes come back one step
// away, among them 4 (to 5) and 21 (to 20), matching the cases above.
TEST_F(LimitFormSubsTest, ThirtyOneTHCodesComeBackAsTheirNeighbour) {
  std::vector<int> moved;
  for (int code = 0; code <= 255; ++code) {
    const float back = VoltsToLimitCode(LimitCodeToVolts(static_cast<std::int16_t>(code)));
    if (back != float(code)) {
      moved.push_back(code);
      EXPECT_EQ(std::abs(back - float(code)), 1.0f) << code;
    }
  }
  EXPECT_EQ(moved.size(), 31u);
  EXPECT_NE(std::find(moved.begin(), moved.end(), 4), moved.end());
  EXPECT_NE(std::find(moved.begin(), moved.end(), 21), moved.end());
}

TEST_F(LimitFormSubsTest, GaugeCaptionsStartWithTheBlankOfTheNumberText) {
  struct Case {
    float value;
    const char* unit;
    std::string text;
  };
  // Non-negative numbers keep the leading blank of their number text, and a minus sign takes that
  // place. A zero before the decimal point is dropped, as in " .8V" and "-.25°C".
  for (const Case& c : {Case{0.0f, "°C", " 0°C"}, Case{-0.25f, "°C", "-.25°C"}, Case{25.5f, "°C", " 25.5°C"},
                        Case{0.25f, "°C", " .25°C"}, Case{-20.0f, "°C", "-20°C"}, Case{0.8f, "V", " .8V"},
                        Case{1.234f, "V", " 1.234V"}, Case{2.248f, "V", " 2.248V"}})
    EXPECT_EQ(GaugeCaption(c.value, c.unit), c.text);
  // The integer overload keeps the same leading blank.
  EXPECT_EQ(GaugeCaption(std::int32_t{2000}, "rpm"), " 2000rpm");
  EXPECT_EQ(GaugeCaption(std::int32_t{0}, "rpm"), " 0rpm");
}

TEST_F(LimitFormSubsTest, LightsAndMaskBoxesSitOnTheirBits) {
  // Every light has its own status bit, every box its own mask bit, in the register its click writes.
  std::vector<int> lightBits, maskBits;
  for (int i = 0; i < kStatusLightCount; ++i) lightBits.push_back(StatusLightBit(i).byte * 8 + StatusLightBit(i).bit);
  for (int i = 0; i < kMaskBoxCount; ++i) {
    const BitPlace place = MaskBoxBit(i);
    maskBits.push_back(place.byte * 8 + place.bit);
    EXPECT_EQ(MaskRegister(i), kFirstMaskRegister + place.byte) << i;
    // A box's own bit must never be among the bits its register keeps on a write.
    EXPECT_EQ(MaskKeptBits(MaskRegister(i)) & (1 << place.bit), 0) << i;
  }
  // Sorted with no equal neighbours means strictly increasing, so no two lights share a status bit
  // and no two boxes share a mask bit.
  EXPECT_TRUE(std::is_sorted(lightBits.begin(), lightBits.end()));
  EXPECT_EQ(std::adjacent_find(lightBits.begin(), lightBits.end()), lightBits.end());
  EXPECT_TRUE(std::is_sorted(maskBits.begin(), maskBits.end()));
  EXPECT_EQ(std::adjacent_find(maskBits.begin(), maskBits.end()), maskBits.end());
  // The kept bits and the boxes' bits make up each whole register.
  for (std::int32_t reg = 0x30; reg <= 0x33; ++reg) {
    int owned = 0;
    for (int i = 0; i < kMaskBoxCount; ++i)
      if (MaskRegister(i) == reg) owned |= 1 << MaskBoxBit(i).bit;
    // The box bits and the kept bits together must cover all eight bits of each register.
    EXPECT_EQ(owned | MaskKeptBits(reg), 0xFF) << reg;
  }
}

}  // namespace
}  // namespace qmx
