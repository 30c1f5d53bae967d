// The limits window's module: the limit encodings of the chip's limit registers, and the readers,
// writers and refreshers that act on the one loaded frmLimits (each does nothing when it is not loaded).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qmx {

// ---- Limit encodings (no window, no register access unless named) ----

// Temperature limit byte (registers 0x6C-0x71): °C + 64.
int TempLimitFromByte(int byte);
// A slider value to its byte: nearest integer (halves to even), plus 64.
std::int32_t TempLimitToByte(double value);
// Signed PECI limit byte (0x8E, 0x8F, 0x92).
int PeciLimitFromByte(int byte);
std::int32_t PeciLimitToByte(double value);

// The tach minimum in rpm from its two bytes: 12000 when both are 0, 0 below 100 rpm.
float TachLimitRPM(int lsb, int msb);
// Reads MsbRegister - 1 (low byte), then MsbRegister (high byte), and converts them as above.
float GetTachLimitRPM(std::int32_t MsbRegister);
// The tach count of a speed, split into its register bytes (0xFF, 0xFF when above 65535).
double RPMToTachCount(float Rpm, std::int32_t& Lsb, std::int32_t& Msb);

// TH limit byte (0x74-0x79) to volts, rounded to two decimals: 255 -> 2.24, 125 -> 1.1, 91 -> 0.8.
float LimitCodeToVolts(std::int16_t Code);
// Volts to the TH limit byte as a whole number, at most 255.
float VoltsToLimitCode(float Volts);

// A gauge caption: the number text with its leading blank, then the unit (" 25.5°C", "-20°C").
std::string GaugeCaption(float value, const char* unit);
std::string GaugeCaption(std::int32_t value, const char* unit);

// ---- Status lights and mask boxes ----

inline constexpr int kStatusLightCount = 27;
inline constexpr int kMaskBoxCount = 19;
inline constexpr std::int32_t kFirstMaskRegister = 0x30;

// Where a light's status bit is: byte index into gSnapshot.StatusReg (0 = 0x36) and bit number.
struct BitPlace {
  int byte;
  int bit;
};
BitPlace StatusLightBit(int indicator);
bool StatusLightOn(int indicator, const std::array<std::int16_t, 5>& status);
// Where a mask box's bit is: byte index from 0x30 and bit number.
BitPlace MaskBoxBit(int index);
// The mask register of a box and the bits of that register that no box owns.
std::int32_t MaskRegister(int index);
std::int32_t MaskKeptBits(std::int32_t maskRegister);

// ---- Procedures on the loaded window ----

void RefreshTempLimits();
void WriteRemoteLimits();
void WriteLocalLimits();
void WritePECILimits();
void RefreshTachLimit();
void WriteTachLimit();
void RefreshTHLimits();
void WriteTH1Limits();
void WriteTH2Limits();
void UpdateTempGauges();
void UpdateFanGauge();
void UpdateTHGauges();
void UpdateStatusLights();

}  // namespace qmx
