// The number texts of every typed box and caption: the leading-number readers against small
// reference readers, the saturation of the hexadecimal reader at its limit, and number texts that
// read back as the number they show. Runs under a comma-decimal locale where the machine has one,
// as a user's environment may set it.
#include <fuzzer/FuzzedDataProvider.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/runtime/NumberText.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The extent of the decimal number at the start of a text: blanks, sign, digits with at most one
// ".", at least one digit, then an exponent only when it has digits. Empty when there is no number.
struct Extent {
  std::size_t begin = 0, end = 0;  // of the number, sign included
  bool negative = false;
};
Extent DecimalExtent(const std::string& t) {
  Extent e;
  std::size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  e.begin = i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) e.negative = t[i++] == '-';
  std::size_t digits = 0;
  while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return {};
  std::size_t j = i;
  if (j < t.size() && (t[j] == 'e' || t[j] == 'E')) {
    ++j;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    std::size_t expDigits = 0;
    while (j < t.size() && IsDigit(t[j])) ++j, ++expDigits;
    if (expDigits > 0) i = j;
  }
  e.end = i;
  return e;
}

void CheckLeadingNumber(const std::string& typed) {
  const double got = num::LeadingNumber(typed);
  Check(std::isfinite(got));
  // Blanks inside the number are ignored: the text reads as it does without any blank.
  std::string text;
  for (const char c : typed)
    if (c != ' ' && c != '\t') text += c;
  Check(num::LeadingNumber(text) == got);
  const Extent e = DecimalExtent(text);
  if (e.end == 0) {
    Check(got == 0.0);
    return;
  }
  // What follows the number never changes it.
  Check(num::LeadingNumber(text.substr(0, e.end)) == got);
  const std::size_t body = e.begin + ((text[e.begin] == '+' || text[e.begin] == '-') ? 1 : 0);
  double magnitude = 0;
  const auto [ptr, ec] = std::from_chars(text.data() + body, text.data() + e.end, magnitude,
                                         std::chars_format::general);
  if (ec == std::errc()) {
    Check(ptr == text.data() + e.end);
    Check(got == (e.negative ? -magnitude : magnitude));
  } else {
    // Beyond double: the largest value of the sign, or next to nothing.
    const double size = std::fabs(got);
    Check(size == std::numeric_limits<double>::max() || size <= std::numeric_limits<double>::min());
    Check(size == 0.0 || std::signbit(got) == e.negative);
  }
}

// The hexadecimal digits at the start, as a number that saturates at maxValue.
std::int64_t ReferenceHex(const std::string& text, std::int64_t maxValue) {
  unsigned __int128 value = 0;
  const unsigned __int128 cap = static_cast<unsigned __int128>(1) << 100;
  for (char c : text) {
    int digit = -1;
    if (IsDigit(c)) digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) break;
    value = value * 16 + static_cast<unsigned>(digit);
    if (value > cap) value = cap;
  }
  // Even no digits (0) is beyond a negative limit.
  if (maxValue < 0) return maxValue;
  return value > static_cast<unsigned __int128>(maxValue) ? maxValue : static_cast<std::int64_t>(value);
}

void CheckHex(const std::string& text, std::int64_t maxValue) {
  Check(num::LeadingHex(text, maxValue) == ReferenceHex(text, maxValue));
  // A text that a write takes as one hex number, read without blanks before it, reads that number:
  // a read of what the register map writes to stays on that register.
  if (const auto whole = num::WholeHex(text, maxValue); whole && text[0] != ' ' && text[0] != '\t')
    Check(*whole == num::LeadingHex(text, maxValue));
  // The typed-box limits the program uses.
  for (std::int64_t limit : {std::int64_t{0xFF}, std::int64_t{0x7FFFFFFF}, std::int64_t{0xFFFFFFFF}}) {
    const std::int64_t value = num::LeadingHex(text, limit);
    Check(value >= 0 && value <= limit && value == ReferenceHex(text, limit));
  }
}

bool PlainNumberText(const std::string& t) {
  if (t.empty()) return false;
  for (char c : t)
    if (!(IsDigit(c) || c == '.' || c == '-' || c == '+' || c == 'E')) return false;
  const std::size_t point = t.find('.');
  // No "0" before the point and no trailing zero after it.
  if (point != std::string::npos) {
    if (point > 0 && t[point - 1] == '0' && (point == 1 || !IsDigit(t[point - 2]))) return false;
    const std::size_t exp = t.find('E');
    const std::size_t last = (exp == std::string::npos ? t.size() : exp) - 1;
    if (t[last] == '0' || t[last] == '.') return false;
  }
  return true;
}

void CheckDoubleText(double x) {
  if (!std::isfinite(x)) return;
  const std::string text = num::Text(x);
  Check(PlainNumberText(text));
  Check(num::StrText(x) == (text[0] == '-' ? text : " " + text));
  const double back = num::LeadingNumber(text);
  // 15 significant digits read back to the same 15 digits.
  Check(num::Text(back) == text);
  // Half a unit in the 15th digit, and the rounding of the text back to a double.
  const double size = std::fabs(x);
  Check(std::fabs(back - x) <= 5e-15 * size + 4 * (std::nextafter(size, HUGE_VAL) - size));
}

void CheckFloatText(float x) {
  if (!std::isfinite(x)) return;
  const std::string text = num::Text(x);
  Check(PlainNumberText(text));
  const double back = num::LeadingNumber(text);
  Check(std::fabs(back - static_cast<double>(x)) <= 5.1e-7 * std::fabs(static_cast<double>(x)));
}

void CheckHexTexts(std::int64_t v) {
  const std::string hex = num::Hex(v);
  const std::int64_t shown = v < 0 ? static_cast<std::int64_t>(static_cast<std::uint32_t>(v)) : v;
  Check(num::LeadingHex(hex, std::numeric_limits<std::int64_t>::max()) == shown);
  Check(hex.size() == 1 || hex[0] != '0');
  for (char c : hex) Check(IsDigit(c) || (c >= 'A' && c <= 'F'));
  const std::string byte = num::HexByte(static_cast<int>(v));
  Check(byte.size() == 4 && byte[0] == '0' && byte[1] == 'x');
  Check(num::LeadingHex(byte.substr(2), 0xFF) == (static_cast<int>(v) & 0xFF));
}

void CheckRounding(double x, int decimals) {
  if (!std::isfinite(x) || std::fabs(x) > 1e15) return;
  const double r = num::RoundEven(x);
  Check(r == std::trunc(r) && std::fabs(r - x) <= 0.5);
  if (std::fabs(r - x) == 0.5) Check(std::fmod(r, 2.0) == 0.0);
  const double scale = std::pow(10.0, decimals);
  if (std::fabs(x * scale) > 1e15) return;
  const double d = num::RoundDecimals(x, decimals);
  Check(std::fabs(d - x) <= 0.5 / scale * (1 + 1e-9) + 1e-300);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A decimal comma in the environment must not reach any number text.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) std::setlocale(LC_ALL, "C.UTF-8");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::int64_t limit = in.ConsumeIntegral<std::int64_t>();
  const double x = in.ConsumeFloatingPoint<double>();
  const float f = in.ConsumeFloatingPoint<float>();
  const std::int64_t v = in.ConsumeIntegral<std::int64_t>();
  const int decimals = in.ConsumeIntegralInRange(0, 6);
  const std::string text = in.ConsumeRemainingBytesAsString();

  CheckLeadingNumber(text);
  CheckHex(text, limit);
  CheckDoubleText(x);
  CheckDoubleText(num::LeadingNumber(text));
  CheckFloatText(f);
  CheckHexTexts(v);
  CheckRounding(x, decimals);
  return 0;
}
