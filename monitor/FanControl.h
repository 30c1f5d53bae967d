// The automatic fan control settings of the two fans: the per-fan records that the window fills from
// the chip, the registers behind them and the encodings between typed texts and register bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qmx {

// One source (a temperature, or the manual duty) that controls a fan.
struct SourceEntry {
  std::string Name;
  std::int16_t Code = 0;
  std::int16_t Tmin = 0;
  std::int16_t Hyst = 0;
  std::int16_t Trange = 0;
  std::int16_t Therm = 0;
};

inline constexpr int kSourceSlots = 6;
inline constexpr int kFanCount = 2;

// The automatic-control settings of one fan as the window last read them.
struct FanControlRecord {
  std::int16_t Count = 0;  // sources in use, the first Count entries of Sources
  std::array<SourceEntry, kSourceSlots> Sources{};
  std::int16_t PWMmin = 0;
  std::int16_t PWMmax = 0;
  std::int16_t ManualPWM = 0;
  bool MinBelowTmin = false;  // runs at PWMmin rather than off below Tmin
};

using FanRecordSet = std::array<FanControlRecord, kFanCount>;

void ClearFanRecords(FanRecordSet& records);

// Registers of each fan, index = fan.
struct FanRegisters {
  std::int32_t MinPWM, MaxPWM, ManualPWM, General, TempControl;
};
inline constexpr FanRegisters kFanRegisters[kFanCount] = {{0x7F, 0x81, 0x83, 0x14, 0x16},
                                                          {0x80, 0x82, 0x84, 0x17, 0x19}};
// Registers of each temperature that has settings, index 0 Remote, 1 Local.
struct TempRegisters {
  std::int32_t Tmin, TrangeHyst, Therm;
};
inline constexpr TempRegisters kTempRegisters[2] = {{0x85, 0x86, 0x6E}, {0x87, 0x88, 0x71}};

inline constexpr std::int32_t kMinSpeedBit = 0x40;  // MIN, in each fan's General register
inline constexpr std::int32_t kSourceMask = 0x3F;   // source bits 5:0 of Temp Control
inline constexpr int kTempOffset = 64;              // Tmin and THERM bytes hold °C + 64

inline constexpr int kTrangeCount = 16;
inline constexpr const char* kTrangeItems[kTrangeCount] = {
    "2°C", "2.5°C", "3.3°C", "4°C", "5°C", "6.7°C", "8°C", "10°C",
    "13.3°C", "16°C", "20°C", "26.7°C", "32°C", "40°C", "53.3°C", "80°C"};

// Captions of the source boxes, index = bit of the Temp Control register.
inline constexpr const char* kSourceBoxCaptions[kSourceSlots] = {"Manual", "Remote", "Local", "PECI", "TH1", "TH2"};

inline constexpr std::int16_t kCodeRemote = 1;
inline constexpr std::int16_t kCodeLocal = 2;
inline constexpr std::int16_t kCodeManual = 6;
inline constexpr std::int16_t kNoTrange = 1000;  // sources without settings; also "no THERM limit"

// Name and code of the source behind a bit of the Temp Control register (reserved bits: "" and 0).
struct SourceKind {
  const char* Name;
  std::int16_t Code;
};
SourceKind SourceOfBit(int bit);
// The source box of a code: the code itself for 1 to 5, box 0 for Manual (6), -1 for any other.
int SourceBoxOfCode(int code);
// The temperature tab (0 Remote, 1 Local) whose settings a source code uses, or -1.
int TempTabOfCode(int code);

// Duty cycle: byte = nearest(percent x 2.55), percent = nearest(byte / 2.55).
std::int32_t DutyByte(double percent);
std::int16_t DutyPercent(int byte);

// A typed text's leading number, limited to what a 16-bit field holds.
double TypedNumber(std::string_view text);
// The same taken to a whole number, halves to even.
std::int16_t TypedWhole(std::string_view text);
// Register values of the typed texts.
std::int32_t TypedDutyByte(std::string_view text);
std::int32_t TypedTempByte(std::string_view text);  // Tmin and THERM: °C + 64
std::int32_t TypedHystBits(std::string_view text);  // bits 3:0
// Position of a Trange item text, or -1.
int TrangePosition(std::string_view text);

}  // namespace qmx
