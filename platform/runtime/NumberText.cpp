#include "platform/runtime/NumberText.h"

#include <cctype>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <locale.h>

namespace num {
namespace {

// The application takes the user's locale from the environment, and a decimal comma there would
// reach snprintf and strtod; number texts always use ".". Switches this thread to the C locale
// for the guard's life.
class CLocale {
 public:
  CLocale() : mPrevious(uselocale(Handle())) {}
  ~CLocale() { uselocale(mPrevious); }
  CLocale(const CLocale&) = delete;
  CLocale& operator=(const CLocale&) = delete;

 private:
  static locale_t Handle() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c != static_cast<locale_t>(nullptr) ? c : LC_GLOBAL_LOCALE;
  }
  locale_t mPrevious;
};

// Formats with the given significant digits: fixed notation for exponents from -5 to digits - 1,
// else mantissa "E+nn".
std::string Format(double value, int digits) {
  if (value == 0 || std::isnan(value)) return "0";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  char buffer[64];
  {
    const CLocale c;
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
  }
  // buffer: [-]d.ddddde[+-]xx
  std::string text(buffer);
  const bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  const auto e = text.find('e');
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string mantissa;
  for (char c : text.substr(0, e))
    if (c != '.') mantissa += c;
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

  std::string out;
  if (exponent >= -5 && exponent < digits) {
    if (exponent < 0) {
      out = "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    } else if (static_cast<int>(mantissa.size()) <= exponent + 1) {
      out = mantissa + std::string(static_cast<std::size_t>(exponent + 1) - mantissa.size(), '0');
    } else {
      out = mantissa.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
            mantissa.substr(static_cast<std::size_t>(exponent) + 1);
    }
  } else {
    out = mantissa.substr(0, 1);
    if (mantissa.size() > 1) out += "." + mantissa.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += exp;
  }
  return negative ? "-" + out : out;
}

}  // namespace

std::string Text(float value) { return Format(static_cast<double>(value), 7); }
std::string Text(double value) { return Format(value, 15); }
std::string StrText(float value) {
  const std::string text = Text(value);
  return text[0] == '-' ? text : " " + text;
}
std::string StrText(double value) {
  const std::string text = Text(value);
  return text[0] == '-' ? text : " " + text;
}

std::string Hex(std::int64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%llX",
                static_cast<unsigned long long>(value < 0 ? static_cast<std::uint32_t>(value) : value));
  return buffer;
}

std::string HexByte(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%02X", static_cast<unsigned>(value) & 0xFFu);
  return buffer;
}

double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) number += text[i++], digits = true;
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) number += text[i++], digits = true;
  }
  if (!digits) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::string exponent = "e";
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    bool expDigits = false;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) exponent += text[j++], expDigits = true;
    if (expDigits) number += exponent;
  }
  // A number beyond double's range is taken as the largest value of its sign.
  double value = 0;
  {
    const CLocale c;
    value = std::strtod(number.c_str(), nullptr);
  }
  if (std::isinf(value)) return value > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
  return value;
}

std::int64_t LeadingHex(std::string_view text, std::int64_t maxValue) {
  std::int64_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else break;
    // Once past maxValue it stays there; the test comes before the step, which so never overflows
    // whatever the limit (a negative one included).
    if (maxValue < 0 || digit > maxValue || value > (maxValue - digit) / 16) return maxValue;
    value = value * 16 + digit;
  }
  return value;
}

double RoundEven(double value) {
  // nearbyint follows the current rounding mode, which is to-nearest-even unless someone changed it.
  return std::nearbyint(value);
}

double RoundDecimals(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return RoundEven(value * scale) / scale;
}

}  // namespace num
