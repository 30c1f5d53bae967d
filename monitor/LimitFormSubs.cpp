/*
 * Converts between the chip's limit register bytes and the values on the limits window's gauges,
 * and moves them both ways. A GaugeLimits entry ties a gauge's three limit sliders to three
 * registers. SetSliders reads and decodes them into the sliders, and WriteSliders encodes the
 * slider values back into the same registers. Every write is followed by a refresh, so the sliders
 * show what the chip now holds. The TH gauges keep the codes last read in the window's
 * THCodesShown, and each procedure that touches the window returns at once when it is not loaded.
 */
#include "monitor/LimitFormSubs.h"

#include "core/FormBuild.h"
#include "core/General.h"
#include "core/USBStuff.h"
#include "monitor/frmLimits.h"
#include "platform/runtime/NumberText.h"

namespace qmx {
namespace {

// The sliders 2, 3 and 4 of a gauge, in order, and their registers.
struct GaugeLimits {
  // A pointer to member, so these tables stay constexpr without any window; it is applied to the
  // loaded form with ->* at each use.
  kit::LGauge* frmLimits::*gauge;
  // Registers in slider order: registers[0] belongs to kFirstSlider, registers[1] to the next, and
  // so on.
  std::array<std::int32_t, 3> registers;
};
constexpr GaugeLimits kRemote{&frmLimits::ggeRemote, {0x6C, 0x6D, 0x6E}};
constexpr GaugeLimits kLocal{&frmLimits::ggeLocal, {0x6F, 0x70, 0x71}};
constexpr GaugeLimits kPECI{&frmLimits::ggePECI, {0x8E, 0x8F, 0x92}};
constexpr GaugeLimits kTH1{&frmLimits::ggeTH1, {0x74, 0x75, 0x76}};
constexpr GaugeLimits kTH2{&frmLimits::ggeTH2, {0x77, 0x78, 0x79}};
// The low byte lives one register below, at MsbRegister - 1, for both reading and writing.
constexpr std::int32_t kTachMsbRegister = 0x7E;
constexpr int kTachSlider = 3;

constexpr float kTHLimitVolts = 0.002197f;  // one step of the 10-bit TH code
constexpr float kTHLimitStep = 0.008788f;   // one step of the limit byte, the code's top 8 bits
constexpr float kNoTachLimitRPM = 12000.0f;

frmLimits* Window() { return windows::Find<frmLimits>(); }

// Speed and count are inverse through this product: rpm = clock * 60 / count and count = clock *
// 60 / rpm, both done in double.
double TachClockTimes60() { return static_cast<double>(gTachClock) * 60.0; }

// All three registers of the gauge are read before any of its sliders is set.
template <class Decode>
std::array<std::int16_t, 3> SetSliders(frmLimits* form, const GaugeLimits& limits, Decode decode) {
  std::array<std::int16_t, 3> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = ReadRegister(gDeviceAddress, limits.registers[i]);
  kit::LGauge* gauge = form->*limits.gauge;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    ShowReadBack(gauge, kit::LGauge::kFirstSlider + static_cast<int>(i), decode(bytes[i]));
  // The raw bytes are returned so RefreshTHLimits can keep them as the codes shown; the
  // temperature refreshes drop them.
  return bytes;
}

template <class Encode>
void WriteSliders(frmLimits* form, const GaugeLimits& limits, Encode encode) {
  kit::LGauge* gauge = form->*limits.gauge;
  for (std::size_t i = 0; i < limits.registers.size(); ++i) {
    // value() reads the selected needle, so each slider is selected before it is read; registers
    // are written in slider order.
    gauge->selectNeedle(kit::LGauge::kFirstSlider + static_cast<int>(i));
    std::int32_t value = encode(gauge->value());
    WriteRegister(gDeviceAddress, limits.registers[i], value);
  }
}

int TempSlider(std::int16_t byte) { return TempLimitFromByte(byte); }
int PeciSlider(std::int16_t byte) { return PeciLimitFromByte(byte); }
float THSlider(std::int16_t byte) { return LimitCodeToVolts(byte); }
// VoltsToLimitCode already returns a rounded whole number capped at 255, so the cast to integer
// loses nothing.
std::int32_t THByte(double value) { return static_cast<std::int32_t>(VoltsToLimitCode(static_cast<float>(value))); }

void WriteTempGauge(const GaugeLimits& limits, std::int32_t (*encode)(double)) {
  frmLimits* form = Window();
  if (form == nullptr) return;
  // After the write, all three temperature gauges are refreshed, not just this one, so every
  // slider shows the chip's values.
  WriteSliders(form, limits, encode);
  RefreshTempLimits();
}

// Two-decimal volts do not always convert back to the code they came from: a slider the user did
// not move keeps the exact code last read.
void WriteTHGauge(const GaugeLimits& limits, std::array<std::int16_t, 3>& codesShown) {
  frmLimits* form = Window();
  if (form == nullptr) return;
  std::size_t i = 0;
  // This relies on WriteSliders calling encode exactly once per slider, in register order, so i
  // walks codesShown in step with the registers.
  WriteSliders(form, limits, [&](double value) {
    const std::int16_t shown = codesShown[i++];
    // Example: code 4 shows as 0.04 V, but 0.04 / 0.008788 = 4.55 rounds to 5, so an untouched
    // slider would drift by one step without this check.
    return value == static_cast<double>(THSlider(shown)) ? std::int32_t{shown} : THByte(value);
  });
  RefreshTHLimits();
}

template <class Value>
void ShowReading(kit::LGauge* gauge, Value value, const char* unit) {
  // setValue and setCaption act on the selected needle, so the reading needle is selected first;
  // the limit sliders are left as they are.
  gauge->selectNeedle(kit::LGauge::kReadingNeedle);
  gauge->setValue(value);
  gauge->setCaption(QString::fromStdString(GaugeCaption(value, unit)));
}

// Status bit of each light: byte index from 0x36, bit.
constexpr std::array<BitPlace, kStatusLightCount> kStatusBits{{
    {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5},          // General
    {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6},          // ALERT 1
    {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6},  // ALERT 2
    {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4},                  // FAULT 3
    {4, 0}, {4, 1}, {4, 2},                                  // FAULT 4
}};
// Mask bit of each box: byte index from 0x30, bit.
constexpr std::array<BitPlace, kMaskBoxCount> kMaskBits{{
    {0, 1}, {0, 2}, {0, 3}, {0, 4},                          // 0x30
    {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6},  // 0x31
    {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4},                  // 0x32
    {3, 0}, {3, 1}, {3, 2},                                  // 0x33
}};
// For each mask register 0x30 to 0x33, the kept bits are the complement of the bits its boxes own
// in kMaskBits. For example, 0x30's boxes use bits 1 to 4 (0x1E) and 0xE1 keeps the rest, so kept
// bits OR owned bits is always 0xFF.
constexpr std::array<std::int32_t, 4> kKeptBits{0xE1, 0x80, 0xE0, 0xF8};

}  // namespace

// Example: byte 89 gives 25 °C.
int TempLimitFromByte(int byte) { return byte - 64; }
// Example: 25.5 rounds to 26 and gives 90, while 24.5 rounds to 24 and gives 88.
std::int32_t TempLimitToByte(double value) { return static_cast<std::int32_t>(num::RoundEven(value)) + 64; }

// Bytes above 127 are two's complement negatives: 200 gives -56, and PeciLimitToByte(-56) gives
// 200 back.
int PeciLimitFromByte(int byte) { return byte > 127 ? byte - 256 : byte; }
std::int32_t PeciLimitToByte(double value) {
  const auto whole = static_cast<std::int32_t>(num::RoundEven(value));
  return whole < 0 ? whole + 256 : whole;
}

float TachLimitRPM(int lsb, int msb) {
  // Besides placing the value on the scale, this keeps the division below from dividing by zero.
  if (lsb == 0 && msb == 0) return kNoTachLimitRPM;  // no count: shown at the top of the scale
  // Example: msb 3 and lsb 232 give count 3 * 256 + 232 = 1000.
  const int count = msb * 256 + lsb;
  const auto rpm = static_cast<float>(TachClockTimes60() / count);
  // A large count means a slow speed; anything under 100 rpm is shown as 0.
  return rpm < 100.0f ? 0.0f : rpm;
}

float GetTachLimitRPM(std::int32_t MsbRegister) {
  const int lsb = ReadRegister(gDeviceAddress, MsbRegister - 1);
  const int msb = ReadRegister(gDeviceAddress, MsbRegister);
  return TachLimitRPM(lsb, msb);
}

double RPMToTachCount(float Rpm, std::int32_t& Lsb, std::int32_t& Msb) {
  // A zero speed is treated as 1 rpm, which avoids dividing by zero and gives a count large enough
  // to take the clamp below.
  const double rpm = Rpm == 0.0f ? 1.0 : static_cast<double>(Rpm);
  const double count = num::RoundEven(TachClockTimes60() / rpm);
  if (count > 65535.0) {  // slower than the largest count can say: the largest count
    Lsb = 255;
    Msb = 255;
  } else {
    const auto whole = static_cast<std::int32_t>(count);
    // Example: a count of 1000 splits into Lsb 232 and Msb 3.
    Lsb = whole % 256;
    Msb = whole / 256;
  }
  // The rounded count is returned before the clamp, so it can exceed 65535 even when the bytes say
  // 65535.
  return count;
}

float LimitCodeToVolts(std::int16_t Code) {
  // The limit byte holds the top 8 bits of the 10-bit code, so it is multiplied by 4 before
  // scaling. Example: 100 gives 400 * 0.002197 = 0.8788, shown as 0.88.
  const float volts = static_cast<float>(Code * 4) * kTHLimitVolts;
  return static_cast<float>(num::RoundDecimals(volts, 2));
}

float VoltsToLimitCode(float Volts) {
  // The inverse of the line above, in limit-byte steps: 0.88 / 0.008788 = 100.1 rounds to 100. 2.5
  // V would give 284 and is capped to 255.
  const float steps = Volts / kTHLimitStep;
  const auto code = static_cast<float>(num::RoundEven(steps));
  return code > 255.0f ? 255.0f : code;
}

std::string GaugeCaption(float value, const char* unit) { return num::StrText(value) + unit; }
std::string GaugeCaption(std::int32_t value, const char* unit) {
  return num::StrText(static_cast<double>(value)) + unit;
}

// at() throws std::out_of_range for an indicator outside 0 to kStatusLightCount - 1.
BitPlace StatusLightBit(int indicator) { return kStatusBits.at(static_cast<std::size_t>(indicator)); }

bool StatusLightOn(int indicator, const std::array<std::int16_t, 5>& status) {
  const BitPlace place = StatusLightBit(indicator);
  // place.byte indexes the five status bytes that start at 0x36.
  return ((status[static_cast<std::size_t>(place.byte)] >> place.bit) & 1) != 0;
}

BitPlace MaskBoxBit(int index) { return kMaskBits.at(static_cast<std::size_t>(index)); }

// The ranges follow the groups of kMaskBits: boxes 0-3 go to 0x30, 4-10 to 0x31, 11-15 to 0x32 and
// 16-18 to 0x33. Any larger index also gives 0x33.
std::int32_t MaskRegister(int index) {
  if (index < 4) return 0x30;
  if (index <= 10) return 0x31;
  if (index <= 15) return 0x32;
  return 0x33;
}

std::int32_t MaskKeptBits(std::int32_t maskRegister) {
  // maskRegister must be 0x30 to 0x33; anything else makes at() throw.
  return kKeptBits.at(static_cast<std::size_t>(maskRegister - kFirstMaskRegister));
}

void RefreshTempLimits() {
  frmLimits* form = Window();
  if (form == nullptr) return;
  SetSliders(form, kRemote, TempSlider);
  SetSliders(form, kLocal, TempSlider);
  SetSliders(form, kPECI, PeciSlider);
}

void WriteRemoteLimits() { WriteTempGauge(kRemote, TempLimitToByte); }
void WriteLocalLimits() { WriteTempGauge(kLocal, TempLimitToByte); }
void WritePECILimits() { WriteTempGauge(kPECI, PeciLimitToByte); }

void RefreshTachLimit() {
  frmLimits* form = Window();
  if (form == nullptr) return;
  // Only the tach slider of the fan gauge is a limit; it shows the chip's value read back from the
  // two tach registers.
  ShowReadBack(form->ggeFan, kTachSlider, GetTachLimitRPM(kTachMsbRegister));
}

void WriteTachLimit() {
  frmLimits* form = Window();
  if (form == nullptr) return;
  form->ggeFan->selectNeedle(kTachSlider);
  // The chosen needle's value is the speed typed or dragged by the user; it is converted to a
  // count and split into bytes below.
  const auto rpm = static_cast<float>(form->ggeFan->value());
  std::int32_t lsb = 0;
  std::int32_t msb = 0;
  RPMToTachCount(rpm, lsb, msb);
  // The low byte is written before the high byte, the same order in which GetTachLimitRPM reads
  // them.
  WriteRegister(gDeviceAddress, kTachMsbRegister - 1, lsb);
  WriteRegister(gDeviceAddress, kTachMsbRegister, msb);
  RefreshTachLimit();
}

void RefreshTHLimits() {
  frmLimits* form = Window();
  if (form == nullptr) return;
  // The codes read are stored so WriteTH1Limits and WriteTH2Limits can resend them unchanged for
  // sliders the user did not move.
  form->THCodesShown[0] = SetSliders(form, kTH1, THSlider);
  form->THCodesShown[1] = SetSliders(form, kTH2, THSlider);
}

void WriteTH1Limits() {
  if (frmLimits* form = Window()) WriteTHGauge(kTH1, form->THCodesShown[0]);
}
void WriteTH2Limits() {
  if (frmLimits* form = Window()) WriteTHGauge(kTH2, form->THCodesShown[1]);
}

void UpdateTempGauges() {
  frmLimits* form = Window();
  if (form == nullptr) return;
  // These show the live readings from the latest gSnapshot; the limit sliders are untouched.
  ShowReading(form->ggeRemote, gSnapshot.Temperature[0], "°C");
  ShowReading(form->ggeLocal, gSnapshot.Temperature[1], "°C");
  ShowReading(form->ggePECI, gSnapshot.Temperature[2], "°C");
}

void UpdateFanGauge() {
  if (frmLimits* form = Window()) ShowReading(form->ggeFan, gSnapshot.FanSpeed, "rpm");
}

void UpdateTHGauges() {
  frmLimits* form = Window();
  if (form == nullptr) return;
  ShowReading(form->ggeTH1, gSnapshot.Voltage[0], "V");
  ShowReading(form->ggeTH2, gSnapshot.Voltage[1], "V");
}

void UpdateStatusLights() {
  frmLimits* form = Window();
  if (form == nullptr) return;
  // Each light is set from its own bit in gSnapshot.StatusReg, found through kStatusBits.
  for (int i = 0; i < kStatusLightCount; ++i)
    form->tglTempAlert[static_cast<std::size_t>(i)]->setValue(StatusLightOn(i, gSnapshot.StatusReg));
}

}  // namespace qmx
