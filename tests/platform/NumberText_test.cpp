/*
 * Checks the conversions between numbers and text: float and double formatting, hexadecimal
 * output, parsing of leading decimal and hex numbers with saturation at a limit, whole-text hex,
 * and rounding half to even. A global environment takes the locale from the environment before any
 * test runs. That way the same expected texts, all with a decimal point, are checked again when
 * the suite runs under a comma-decimal locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/runtime/NumberText.h"
#include "tests/platform/LocaleRun.h"

namespace {

// The program takes its locale from the environment (its QApplication does); these suites do the
// same, so that their run under a comma-decimal locale sees what a user there would.
class UserLocale : public ::testing::Environment {
 public:
  // An empty name makes setlocale read the locale from the environment variables.
  void SetUp() override { std::setlocale(LC_ALL, ""); }
};
// Registered during static initialisation, so it applies before any test in this binary; gtest
// owns the object.
const ::testing::Environment* const kUserLocale = ::testing::AddGlobalTestEnvironment(new UserLocale);

TEST(NumberText, LocaleOfTheRun) {
  // In the locale run, this fails if the comma locale did not actually take effect.
  if (qmx::test::ExpectedTestLocale() == nullptr) GTEST_SKIP() << "the plain run";
  qmx::test::ExpectCommaLocaleInEffect();
}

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
  // 2.55 * 100 is not exactly 255 in binary, yet 15 digits print it as 255. The widened 0.1f shows
  // its float error at 15 digits.
  EXPECT_EQ(num::Text(2.55 * 100), "255");
  EXPECT_EQ(num::Text(1.0 / 3.0), ".333333333333333");
  EXPECT_EQ(num::Text(static_cast<double>(0.1f)), ".100000001490116");
}

TEST(NumberText, Hexadecimal) {
  EXPECT_EQ(num::Hex(0), "0");
  EXPECT_EQ(num::Hex(31), "1F");
  EXPECT_EQ(num::Hex(0x2E), "2E");
  // Negative values print as their 32-bit two's complement.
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
  // Beyond double's range: the largest value of its sign; below its smallest step: zero.
  for (const std::string& huge :
       {std::string("1e400"), std::string("123456e99999999999999999999"), std::string(".001e312"),
        "1" + std::string(400, '0')})
    EXPECT_EQ(num::LeadingNumber(huge), std::numeric_limits<double>::max()) << huge;
  // Overflow saturates at double's largest value with the sign kept, even for an exponent too long
  // for any integer type.
  EXPECT_EQ(num::LeadingNumber("-1e400"), -std::numeric_limits<double>::max());
  for (const char* tiny : {"1e-400", "-1e-400", "100e-99999999999999999999", "0.0001e-321"})
    EXPECT_EQ(num::LeadingNumber(tiny), 0) << tiny;
  // A zero mantissa stays 0 however large the exponent.
  EXPECT_EQ(num::LeadingNumber("0e999999"), 0);
}

TEST(NumberText, BlanksInsideADecimalNumberAreIgnoredButNotInsideAHexOne) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"1 2", 12},      {"- 5", -5},     {"  -  3  ", -3}, {"1 . 5", 1.5}, {"+ 4\t2", 42},
               {"2 e 2", 200},   {"1 2abc 3", 12}, {" ", 0},         {"- ", 0},      {"1 2.5 x", 12.5}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(num::LeadingNumber(c.text), c.value) << c.text;
  EXPECT_EQ(num::LeadingHex("1 F"), 1);
  // LeadingHex skips no blanks, so a leading one gives 0.
  EXPECT_EQ(num::LeadingHex(" 1F"), 0);
}

TEST(NumberText, LeadingHexStopsAtFirstOtherCharacterAndSaturates) {
  EXPECT_EQ(num::LeadingHex("1Fh"), 31);
  EXPECT_EQ(num::LeadingHex("a0"), 160);
  EXPECT_EQ(num::LeadingHex("xyz"), 0);
  // The default limit is 0xFFFFFFFF; a longer run of digits stops there.
  EXPECT_EQ(num::LeadingHex("FFFFFFFFFFFFFFFFFFFF"), 0xFFFFFFFFLL);
  EXPECT_EQ(num::LeadingHex("123456", 255), 255);
  // Any limit holds, the largest and negative ones too.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(num::LeadingHex("7FFFFFFFFFFFFFFF", kMax), kMax);
  // 0x8000000000000000 is one above the int64 maximum, and it saturates instead of wrapping
  // negative.
  EXPECT_EQ(num::LeadingHex("8000000000000000", kMax), kMax);
  EXPECT_EQ(num::LeadingHex("FFFFFFFFFFFFFFFFFFFFFFFF", kMax), kMax);
  EXPECT_EQ(num::LeadingHex("123456789ABCDEF0", kMax), 0x123456789ABCDEF0);
  // With a negative limit, every result at or above it becomes the limit.
  EXPECT_EQ(num::LeadingHex("12", -5), -5);
  EXPECT_EQ(num::LeadingHex("FFFFFFFFFFFFFFFFFFFF", std::numeric_limits<std::int64_t>::min()),
            std::numeric_limits<std::int64_t>::min());
}

TEST(NumberText, WholeHexTakesOneHexNumberAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> value;
  } cases[] = {{"75", 0x75},      {"75h", 0x75},         {"3eh", 0x3E},         {"3EH", 0x3E},
               {" 75 ", 0x75},    {"\t2e h", std::nullopt}, {" 0 ", 0},          {"0h", 0},
               {"", std::nullopt}, {"  ", std::nullopt},  {"h", std::nullopt},  {"0h75", std::nullopt},
               {"11h75", std::nullopt}, {"7h5", std::nullopt}, {"7 5", std::nullopt}, {"75hh", std::nullopt},
               {"0x75", std::nullopt}, {"-5", std::nullopt}, {"2Eh5", std::nullopt}, {"\t1F\t", 0x1F}};
  for (const Case& c : cases) EXPECT_EQ(num::WholeHex(c.text), c.value) << '"' << c.text << '"';
  // Saturates at the limit as the leading digits do.
  EXPECT_EQ(num::WholeHex("FFFFFFFFFFFFh", 0x7FFFFFFF), 0x7FFFFFFF);
  EXPECT_EQ(num::WholeHex("123456", 255), 255);
}

TEST(NumberText, RoundingHalvesToEven) {
  EXPECT_EQ(num::RoundEven(0.5), 0);
  EXPECT_EQ(num::RoundEven(1.5), 2);
  EXPECT_EQ(num::RoundEven(2.5), 2);
  EXPECT_EQ(num::RoundEven(-2.5), -2);
  // The binary value of 2.2475 decides which way the tie goes, so the expected value is computed
  // the same way instead of written as a literal.
  EXPECT_DOUBLE_EQ(num::RoundDecimals(2.2475, 3), std::nearbyint(2.2475 * 1000) / 1000);
  // 2.19045 * 1000 is about 2190.45, which rounds to 2190, giving 2.19.
  EXPECT_DOUBLE_EQ(num::RoundDecimals(2.19045, 3), 2.19);
}

}  // namespace
