/*
 * Converts between the fan-control window's typed texts, the chip's register bytes and the source
 * codes. ClearFanRecords resets both records to their defaults; every other function is a pure
 * conversion. Typed numbers pass through TypedNumber, which limits them to the 16-bit range before
 * any rounding, scaling or offset.
 */
#include "monitor/FanControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/runtime/NumberText.h"

namespace qmx {
namespace {

constexpr double kDutyScale = 2.55;
constexpr double kInt16Min = std::numeric_limits<std::int16_t>::min();
constexpr double kInt16Max = std::numeric_limits<std::int16_t>::max();

// The index is the Temp Control bit; bits 6 and 7 are reserved and give "" and code 0.
constexpr SourceKind kSourceByBit[8] = {{"Manual", kCodeManual}, {"Remote", kCodeRemote}, {"Local", kCodeLocal},
                                        {"PECI", 3}, {"TH1", 4}, {"TH2", 5}, {"", 0}, {"", 0}};

}  // namespace

void ClearFanRecords(FanRecordSet& records) {
  for (FanControlRecord& record : records) record = FanControlRecord{};
}

SourceKind SourceOfBit(int bit) { return bit >= 0 && bit < 8 ? kSourceByBit[bit] : SourceKind{"", 0}; }

int SourceBoxOfCode(int code) {
  // Codes 1 to 5 equal their box index, which matches the order of kSourceBoxCaptions.
  if (code >= 1 && code <= 5) return code;
  return code == kCodeManual ? 0 : -1;
}

int TempTabOfCode(int code) {
  if (code == kCodeRemote) return 0;
  return code == kCodeLocal ? 1 : -1;
}

// For example, 50 % times 2.55 is 127.5, which rounds half to even to 128; in the other direction,
// 128 / 2.55 is about 50.2, which gives 50.
std::int32_t DutyByte(double percent) { return static_cast<std::int32_t>(num::RoundEven(percent * kDutyScale)); }

std::int16_t DutyPercent(int byte) { return static_cast<std::int16_t>(num::RoundEven(byte / kDutyScale)); }

double TypedNumber(std::string_view text) {
  const double value = num::LeadingNumber(text);
  if (std::isnan(value)) return 0.0;
  return std::clamp(value, kInt16Min, kInt16Max);
}

std::int16_t TypedWhole(std::string_view text) {
  return static_cast<std::int16_t>(std::clamp(num::RoundEven(TypedNumber(text)), kInt16Min, kInt16Max));
}

std::int32_t TypedDutyByte(std::string_view text) { return DutyByte(TypedNumber(text)); }

// The fraction is kept until after the offset: "25.5" gives 89.5, which rounds to 90.
std::int32_t TypedTempByte(std::string_view text) {
  return static_cast<std::int32_t>(num::RoundEven(TypedNumber(text) + kTempOffset));
}

// Only the low four bits survive: "17" gives 1 and "-1" gives 15.
std::int32_t TypedHystBits(std::string_view text) { return TypedWhole(text) & 0x0F; }

int TrangePosition(std::string_view text) {
  // Matching is on the exact text, so the degree sign and the decimal point must be as listed.
  for (int i = 0; i < kTrangeCount; ++i)
    if (text == kTrangeItems[i]) return i;
  return -1;
}

}  // namespace qmx
