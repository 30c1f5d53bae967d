#include "platform/runtime/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace num {
namespace {

// The conversions below never consult a locale (neither the C library's nor Qt's): a user's
// decimal comma must not reach a caption, and a typed "1.5" must stay 1.5.

// Integer digits in the given base, upper case, without leading zeros.
std::string Digits(unsigned long long value, int base) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, base);
  std::string text(buffer, result.ptr);
  for (char& c : text)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Formats with the given significant digits: fixed notation for exponents from -5 to digits - 1,
// else mantissa "E+nn".
std::string Format(double value, int digits) {
  if (value == 0 || std::isnan(value)) return "0";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
  // [-]d.ddddde[+-]xx
  std::string text(buffer, result.ptr);
  const bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  const auto e = text.find('e');
  int exponent = 0;
  std::from_chars(text.data() + e + 2, text.data() + text.size(), exponent);
  if (text[e + 1] == '-') exponent = -exponent;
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
    const std::string expDigits = Digits(static_cast<unsigned long long>(std::abs(exponent)), 10);
    out += std::string(exponent < 0 ? "E-" : "E+") + (expDigits.size() < 2 ? "0" : "") + expDigits;
  }
  return negative ? "-" + out : out;
}

// The value of a hexadecimal digit of either case; -1 for any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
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
  return Digits(static_cast<unsigned long long>(value < 0 ? static_cast<std::uint32_t>(value) : value), 16);
}

std::string HexByte(int value) {
  const std::string digits = Digits(static_cast<unsigned>(value) & 0xFFu, 16);
  return (digits.size() < 2 ? "0x0" : "0x") + digits;
}

double LeadingNumber(std::string_view typed) {
  // Blanks anywhere in the number are ignored: "1 2" is 12, "- 5" is -5.
  std::string compact;
  compact.reserve(typed.size());
  for (const char c : typed)
    if (c != ' ' && c != '\t') compact += c;
  const std::string_view text = compact;
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  auto isDigit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  const std::size_t begin = i;
  // The power of ten of the first significant digit, counted without the exponent part.
  int leadPower = 0;
  bool significant = false;
  int intDigits = 0;
  while (isDigit(i)) {
    if (text[i] != '0' || significant) significant = true, ++intDigits;
    ++i;
  }
  bool digits = i > begin;
  if (significant) leadPower = intDigits - 1;
  if (i < text.size() && text[i] == '.') {
    ++i;
    for (int place = -1; isDigit(i); ++i, --place) {
      digits = true;
      if (!significant && text[i] != '0') significant = true, leadPower = place;
    }
  }
  if (!digits) return 0;
  std::size_t end = i;
  int exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    const bool expNegative = j < text.size() && text[j] == '-';
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (isDigit(j)) {
      for (; isDigit(j); ++j) exponent = std::min(exponent * 10 + (text[j] - '0'), 100000);
      if (expNegative) exponent = -exponent;
      end = j;
    }
  }
  // from_chars takes no "+" and no leading blanks; the sign is put back below.
  double value = 0;
  const auto result = std::from_chars(text.data() + begin, text.data() + end, value);
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond double's range: the largest value of its sign; below its smallest step: zero.
    value = leadPower + exponent > 0 ? std::numeric_limits<double>::max() : 0.0;
  }
  return negative ? -value : value;
}

std::int64_t LeadingHex(std::string_view text, std::int64_t maxValue) {
  std::int64_t value = 0;
  bool beyond = false;  // the digits so far exceed what an int64 holds
  for (char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) break;
    if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 16) beyond = true;
    if (!beyond) value = value * 16 + digit;
  }
  return beyond || value > maxValue ? maxValue : value;
}

std::optional<std::int64_t> WholeHex(std::string_view text, std::int64_t maxValue) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (!text.empty() && (text.back() == 'h' || text.back() == 'H')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  for (const char c : text)
    if (HexDigit(c) < 0) return std::nullopt;
  return LeadingHex(text, maxValue);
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
