// Number texts as the program shows and reads them, whatever locale the user or Qt sets: "." as the
// decimal point, no digit grouping, 7 significant digits for single and 15 for double precision, no
// trailing zeros, no "0" before the point below 1 (.25), "-" for negative values; hexadecimal in upper
// case without leading zeros.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace num {

// Number text without a leading blank: 0.25f -> ".25", -20 -> "-20".
std::string Text(float value);
std::string Text(double value);
// Number text with a leading blank for zero and positive values: " .25", "-.5".
std::string StrText(float value);
std::string StrText(double value);

// Upper-case hexadecimal without leading zeros: 31 -> "1F", 0 -> "0". Negative values are shown
// as their 32-bit two's complement.
std::string Hex(std::int64_t value);
// "0x" and two upper-case hexadecimal digits: 7 -> "0x07".
std::string HexByte(int value);

// The decimal number at the start of a text (optional sign, "." as the decimal point, optional
// exponent; blanks before and inside it are ignored, "- 1 2" gives -12); 0 when the text does not
// start with a number.
double LeadingNumber(std::string_view text);
// The hexadecimal digits at the start of a text, up to the first other character ("1Fh" -> 31);
// a value beyond maxValue (any limit, also a negative one) is treated as maxValue.
std::int64_t LeadingHex(std::string_view text, std::int64_t maxValue = 0xFFFFFFFFLL);
// The value of a text that holds one hexadecimal number and nothing else: its digits (either case),
// optionally followed by "h" or "H", with blanks before and after (" 3eh " -> 62). Nothing for any
// other text: empty, "0h75", "7h5", "7 5". A value beyond maxValue is treated as maxValue.
std::optional<std::int64_t> WholeHex(std::string_view text, std::int64_t maxValue = 0xFFFFFFFFLL);

// Nearest integer, halves to even.
double RoundEven(double value);
// Rounded to n decimals: value x 10^n to the nearest integer (halves to even), divided by 10^n.
double RoundDecimals(double value, int decimals);

}  // namespace num
