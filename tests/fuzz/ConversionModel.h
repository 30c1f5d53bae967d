// A second reading of two rules of the configuration and fan control windows, written apart from
// the program's code:
// - a typed decimal text whose value is known exactly, built from its parts (blanks before it, a
//   sign, whole digits, a point and fraction digits, then a tail that cannot continue a number),
//   and what the windows make of it in exact integer arithmetic: the value limited to a 16-bit
//   field, taken to a whole number with halves to even, plus 64 for a temperature byte, its low
//   four bits for a hysteresis, and percent x 2.55 to the nearest byte;
// - a register bit field, bit by bit: the field's value counts from the mask's lowest bit, and a
//   write changes only the mask's bits.
// Blanks stand only before the number, never inside it.
#pragma once

#include <cstdint>
#include <string>

namespace qmx::fuzz {

// An exact rational value numerator / denominator, denominator a power of ten.
struct Exact {
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
};

struct TypedText {
  std::string text;
  Exact value;  // 0 when the text holds no number
};

// Builds the text from its parts: `blanks` spaces, sign 0 none, 1 "+", 2 "-", the whole and
// fraction digits (at most 5 and 9), a point when `point`, and a tail.
inline TypedText MakeTypedText(int blanks, int sign, const std::string& whole, bool point,
                               const std::string& fraction, const std::string& tail) {
  TypedText t;
  t.text = std::string(static_cast<std::size_t>(blanks), ' ');
  if (sign == 1) t.text += '+';
  if (sign == 2) t.text += '-';
  t.text += whole;
  if (point) t.text += '.';
  t.text += fraction;
  t.text += tail;
  if (whole.empty() && (!point || fraction.empty())) return t;  // no digit: no number
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
  for (char c : whole) numerator = numerator * 10 + (c - '0');
  if (point)
    for (char c : fraction) {
      numerator = numerator * 10 + (c - '0');
      denominator *= 10;
    }
  t.value = {sign == 2 ? -numerator : numerator, denominator};
  return t;
}

// Floor of a / b for b > 0.
inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The value limited to -32768 ... 32767.
inline Exact Limited(Exact v) {
  if (v.numerator > 32767 * v.denominator) return {32767, 1};
  if (v.numerator < -32768 * v.denominator) return {-32768, 1};
  return v;
}

// Nearest whole number, halves to the even neighbour.
inline std::int64_t NearestEven(Exact v) {
  const std::int64_t below = FloorDiv(v.numerator, v.denominator);
  const std::int64_t twiceRest = 2 * (v.numerator - below * v.denominator);
  if (twiceRest > v.denominator) return below + 1;
  if (twiceRest < v.denominator) return below;
  return below % 2 == 0 ? below : below + 1;
}

inline std::int64_t ModelWhole(const TypedText& t) { return NearestEven(Limited(t.value)); }

inline std::int64_t ModelTempByte(const TypedText& t) {
  const Exact v = Limited(t.value);
  return NearestEven({v.numerator + 64 * v.denominator, v.denominator});
}

inline std::int64_t ModelHystBits(const TypedText& t) {
  const std::int64_t whole = ModelWhole(t);
  return ((whole % 16) + 16) % 16;
}

// percent x 2.55 exactly: percent x 255 / 100.
inline Exact DutyExact(const TypedText& t) {
  const Exact v = Limited(t.value);
  return {v.numerator * 255, v.denominator * 100};
}

// Whether the exact duty lies so close to a half that the program's double-precision 2.55 may
// take it to either neighbour.
inline bool DutyNearAHalf(const TypedText& t) {
  const Exact d = DutyExact(t);
  const std::int64_t below = FloorDiv(d.numerator, d.denominator);
  const std::int64_t twiceRest = 2 * (d.numerator - below * d.denominator);
  const std::int64_t off = twiceRest > d.denominator ? twiceRest - d.denominator : d.denominator - twiceRest;
  return off <= d.denominator / 100000000;  // within 5e-9 of the half
}

// Bit field value: bit k of the value is the mask's bit (lowest + k), for every bit of the mask.
inline int ModelFieldValue(int byte, int mask) {
  int lowest = 0;
  while (lowest < 8 && !(mask & (1 << lowest))) ++lowest;
  int value = 0;
  for (int bit = lowest; bit < 8; ++bit)
    if ((mask & (1 << bit)) && (byte & (1 << bit))) value |= 1 << (bit - lowest);
  return value;
}

// A write of value into the field: each mask bit takes the value's bit at its distance from the
// mask's lowest bit; every other bit stays as it was.
inline int ModelFieldWrite(int byte, int mask, int value) {
  int lowest = 0;
  while (lowest < 8 && !(mask & (1 << lowest))) ++lowest;
  int result = 0;
  for (int bit = 0; bit < 8; ++bit) {
    const bool set = (mask & (1 << bit)) ? (bit - lowest < 31 && ((value >> (bit - lowest)) & 1))
                                         : ((byte >> bit) & 1);
    if (set) result |= 1 << bit;
  }
  return result;
}

}  // namespace qmx::fuzz
