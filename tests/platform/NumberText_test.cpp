#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "platform/runtime/NumberText.h"

namespace {

TEST(NumberText, SinglePrecisionTexts) {
  struct Case {
    float value;
    const char* text;
    const char* str;
  } cases[] = {
      {0.25f, ".25", " .25"},   {-0.5f, "-.5", "-.5"},  {0.0f, "0", " 0"},       {24.25f, "24.25", " 24.25"},
      {-20.0f, "-20", "-20"},   {2.248f, "2.248", " 2.248"}, {100.0f, "100", " 100"},
      {1234567.0f, "1234567", " 1234567"}, {12345678.0f, "1.234568E+07", " 1.234568E+07"},
      {0.1f, ".1", " .1"},  // float 0.1 shows as .1 with 7 digits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(num::Text(c.value), c.text) << c.value;
    EXPECT_EQ(num::StrText(c.value), c.str) << c.value;
  }
}

TEST(NumberText, DoublePrecisionKeepsFifteenDigits) {
  EXPECT_EQ(num::Text(0.1), ".1");
  EXPECT_EQ(num::Text(2.55 * 100), "255");
  EXPECT_EQ(num::Text(1.0 / 3.0), ".333333333333333");
  EXPECT_EQ(num::Text(static_cast<double>(0.1f)), ".100000001490116");
}

TEST(NumberText, Hexadecimal) {
  EXPECT_EQ(num::Hex(0), "0");
  EXPECT_EQ(num::Hex(31), "1F");
  EXPECT_EQ(num::Hex(0x2E), "2E");
  EXPECT_EQ(num::Hex(-1), "FFFFFFFF");
  EXPECT_EQ(num::HexByte(7), "0x07");
  EXPECT_EQ(num::HexByte(0xAB), "0xAB");
}

TEST(NumberText, LeadingNumbers) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"12", 12}, {"  -3.5 V", -3.5}, {".25", 0.25}, {"abc", 0}, {"", 0}, {"+7x", 7},
               {"1e3", 1000}, {"2e", 2}, {"-", 0}, {"1.5.6", 1.5}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(num::LeadingNumber(c.text), c.value) << c.text;
  EXPECT_EQ(num::LeadingNumber("1e400"), std::numeric_limits<double>::max());
  EXPECT_EQ(num::LeadingNumber("-1e400"), -std::numeric_limits<double>::max());
}

TEST(NumberText, LeadingHexStopsAtFirstOtherCharacterAndSaturates) {
  EXPECT_EQ(num::LeadingHex("1Fh"), 31);
  EXPECT_EQ(num::LeadingHex("a0"), 160);
  EXPECT_EQ(num::LeadingHex("xyz"), 0);
  EXPECT_EQ(num::LeadingHex("FFFFFFFFFFFFFFFFFFFF"), 0xFFFFFFFFLL);
  EXPECT_EQ(num::LeadingHex("123456", 255), 255);
}

// Limits near the top of 64 bits once overflowed the step before the saturation.
TEST(NumberText, LeadingHexSaturatesAtAnyLimit) {
  constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(num::LeadingHex("FFFFFFFFFFFFFFFFFFFF", kTop), kTop);
  EXPECT_EQ(num::LeadingHex("7FFFFFFFFFFFFFFF", kTop), kTop);
  EXPECT_EQ(num::LeadingHex("7FFFFFFFFFFFFFFE", kTop), kTop - 1);
  EXPECT_EQ(num::LeadingHex("8000000000000000", kTop - 1), kTop - 1);
  EXPECT_EQ(num::LeadingHex("5", 0), 0);
  EXPECT_EQ(num::LeadingHex("10", 15), 15);
  EXPECT_EQ(num::LeadingHex("F", 15), 15);
  EXPECT_EQ(num::LeadingHex("123", -7), -7);
  EXPECT_EQ(num::LeadingHex("z", -7), 0);
}

// The application takes the locale from the environment; a decimal comma there must reach no text.
TEST(NumberText, DecimalPointWhateverTheLocale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale here";
  const std::string texts[] = {num::Text(0.25), num::Text(-1.5f), num::StrText(2.248f), num::Text(12345678.0f)};
  const double values[] = {num::LeadingNumber("25.5"), num::LeadingNumber("-3.5 V"), num::LeadingNumber(".25")};
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(texts[0], ".25");
  EXPECT_EQ(texts[1], "-1.5");
  EXPECT_EQ(texts[2], " 2.248");
  EXPECT_EQ(texts[3], "1.234568E+07");
  EXPECT_EQ(values[0], 25.5);
  EXPECT_EQ(values[1], -3.5);
  EXPECT_EQ(values[2], 0.25);
}

TEST(NumberText, RoundingHalvesToEven) {
  EXPECT_EQ(num::RoundEven(0.5), 0);
  EXPECT_EQ(num::RoundEven(1.5), 2);
  EXPECT_EQ(num::RoundEven(2.5), 2);
  EXPECT_EQ(num::RoundEven(-2.5), -2);
  EXPECT_DOUBLE_EQ(num::RoundDecimals(2.2475, 3), std::nearbyint(2.2475 * 1000) / 1000);
  EXPECT_DOUBLE_EQ(num::RoundDecimals(2.19045, 3), 2.19);
}

}  // namespace
