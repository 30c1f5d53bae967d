// A second reading of the register file's rules, written apart from the reader: the header runs
// to the end of the line with the first "{"; each later line's first character ends the list when
// it is "}"; otherwise the address is the pair after the next lower-case "x" (searched across line
// ends), the data the pair after the "x" after that, and the line ends at the next line feed. A
// file that ends anywhere before a line's line feed stops the reading without that line's write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qmx::fuzz {

using Writes = std::vector<std::pair<int, int>>;

inline int HexDigit(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two characters, blanks, tabs and line feeds left out, as a number: their leading hex digits.
inline int PairValue(std::uint8_t first, std::uint8_t second) {
  int value = 0;
  for (std::uint8_t c : {first, second}) {
    if (c == ' ' || c == '\t' || c == '\n') continue;
    const int digit = HexDigit(c);
    if (digit < 0) break;
    value = value * 16 + digit;
  }
  return value;
}

inline Writes ModelWrites(const std::uint8_t* data, std::size_t size) {
  Writes writes;
  std::size_t at = 0;
  // Consumes up to and including the next c; false when the file ends first.
  const auto passed = [&](std::uint8_t c) {
    while (at < size)
      if (data[at++] == c) return true;
    return false;
  };
  const auto pair = [&](int& value) {
    if (size - at < 2) return false;
    value = PairValue(data[at], data[at + 1]);
    at += 2;
    return true;
  };
  if (!passed('{') || !passed('\n')) return writes;
  for (;;) {
    if (at >= size || data[at++] == '}') return writes;
    int address = 0;
    int value = 0;
    if (!passed('x') || !pair(address) || !passed('x') || !pair(value) || !passed('\n')) return writes;
    writes.emplace_back(address, value);
  }
}

}  // namespace qmx::fuzz
