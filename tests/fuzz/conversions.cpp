// The conversions between controls and registers of the configuration, limits and automatic fan
// control windows: typed texts, list positions, bit fields, limit sliders and the transfer-curve
// tables. Typed texts of known value and bit fields are held to the model of ConversionModel.h.
// Register values are bytes wherever the control's own range lies (a typed number beyond
// it gives a whole value that the link clamps), positions stay within their lists, round trips
// return what went in, and nothing overflows (UndefinedBehaviorSanitizer watches the arithmetic).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "config/ConfigFields.h"
#include "config/VRLists.h"
#include "core/General.h"
#include "core/RegMapStuff.h"
#include "core/USBStuff.h"
#include "monitor/AutoGraphPoints.h"
#include "monitor/FanControl.h"
#include "monitor/LimitFormSubs.h"
#include "platform/runtime/NumberText.h"
#include "tests/fuzz/ConversionModel.h"

namespace {

using namespace qmx;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool IsByte(std::int64_t v) { return v >= 0 && v <= 255; }

const VRListItems& Lists() {
  static const VRListItems lists = BuildVRLists();
  return lists;
}

// The writable registers of the register table: where a field's write lands in simulation.
const std::vector<std::int32_t>& WritableRegisters() {
  static const std::vector<std::int32_t> registers = [] {
    std::vector<std::int32_t> list;
    for (const RegisterRecord& record : gRegisterTable)
      if (!record.ReadOnly) list.push_back(record.Address);
    return list;
  }();
  return registers;
}

// A register byte, a field of it and a new field value, against the bit-by-bit model: the value the
// field shows, and the byte that the user's change (the shared read-modify-write, on the simulated
// register file) leaves behind.
void CheckField(FuzzedDataProvider& in) {
  const auto byte = in.ConsumeIntegral<std::uint8_t>();
  const auto mask = in.ConsumeIntegralInRange<std::int32_t>(1, 255);
  const int value = in.ConsumeIntegralInRange(0, 255);
  const std::vector<std::int32_t>& writable = WritableRegisters();
  const std::int32_t reg = writable[in.ConsumeIntegralInRange<std::size_t>(0, writable.size() - 1)];
  const BitField field{reg, mask};
  Check(FieldValue(byte, field) == fuzz::ModelFieldValue(byte, mask));
  gSimRegisters[static_cast<std::size_t>(reg)] = byte;
  WriteField(field, value);
  Check(gSimRegisters[static_cast<std::size_t>(reg)] == fuzz::ModelFieldWrite(byte, mask, value));
}

// Any typed text of the automatic fan control window: values within what their fields take.
void CheckTyped(const std::string& text) {
  const double number = TypedNumber(text);
  Check(std::isfinite(number) && number >= -32768 && number <= 32767);
  const std::int16_t whole = TypedWhole(text);
  Check(std::fabs(whole - number) <= 0.5);
  Check(TypedHystBits(text) >= 0 && TypedHystBits(text) <= 15);
  const std::int32_t temp = TypedTempByte(text);
  if (number >= -64 && number <= 191) Check(IsByte(temp));
  const std::int32_t duty = TypedDutyByte(text);
  if (number >= 0 && number <= 100) {
    Check(IsByte(duty));
    Check(std::fabs(DutyPercent(duty) - number) <= 0.5 + 0.5 / 2.55 + 1e-9);
  }
  const int position = TrangePosition(text);
  Check(position >= -1 && position < kTrangeCount);
  if (position >= 0) Check(text == kTrangeItems[position]);
}

// A typed text of known value, built from its parts, against the model's whole number,
// temperature byte, hysteresis bits and duty byte; and every Trange item at its own position.
void CheckTypedModel(FuzzedDataProvider& in) {
  // Tails that end a number; the last two would start one where no digit comes before them.
  static const char* const kTails[] = {"", "°C", "%", "abc", "C", "x5", "/2", "h", "-3", "+1"};
  const auto digits = [&](std::size_t most) {
    std::string text = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, most));
    for (char& c : text) c = static_cast<char>('0' + static_cast<unsigned char>(c) % 10);
    return text;
  };
  const int blanks = in.ConsumeIntegralInRange(0, 3);
  const int sign = in.ConsumeIntegralInRange(0, 2);
  const std::string whole = digits(5);
  const bool point = in.ConsumeBool();
  const std::string fraction = point ? digits(9) : "";
  const std::size_t tails = whole.empty() && fraction.empty() ? std::size(kTails) - 2 : std::size(kTails);
  const char* tail = kTails[in.ConsumeIntegralInRange<std::size_t>(0, tails - 1)];
  const fuzz::TypedText t = fuzz::MakeTypedText(blanks, sign, whole, point, fraction, tail);
  Check(TypedWhole(t.text) == fuzz::ModelWhole(t));
  Check(TypedTempByte(t.text) == fuzz::ModelTempByte(t));
  Check(TypedHystBits(t.text) == fuzz::ModelHystBits(t));
  const std::int32_t duty = TypedDutyByte(t.text);
  const fuzz::Exact exact = fuzz::DutyExact(t);
  const std::int64_t below = fuzz::FloorDiv(exact.numerator, exact.denominator);
  if (fuzz::DutyNearAHalf(t)) Check(duty == below || duty == below + 1);
  else Check(duty == fuzz::NearestEven(exact));

  const int item = in.ConsumeIntegralInRange(0, kTrangeCount - 1);
  Check(TrangePosition(kTrangeItems[item]) == item);
}

void CheckDuty(int byte, double percent) {
  const std::int16_t shown = DutyPercent(byte);
  Check(shown >= 0 && shown <= 100);
  Check(std::abs(DutyByte(shown) - byte) <= 2);
  if (percent >= 0 && percent <= 100) Check(IsByte(DutyByte(percent)));
}

// Limit sliders within their gauges' scales, and the bytes they read back from.
void CheckLimits(FuzzedDataProvider& in) {
  const double temp = in.ConsumeFloatingPointInRange(-64.0, 191.0);
  Check(IsByte(TempLimitToByte(temp)) && TempLimitFromByte(TempLimitToByte(temp)) == num::RoundEven(temp));
  const double peci = in.ConsumeFloatingPointInRange(-128.0, 1.0);
  Check(IsByte(PeciLimitToByte(peci)) && PeciLimitFromByte(PeciLimitToByte(peci)) == num::RoundEven(peci));
  const int byte = in.ConsumeIntegralInRange(0, 255);
  Check(TempLimitToByte(TempLimitFromByte(byte)) == byte && PeciLimitToByte(PeciLimitFromByte(byte)) == byte);

  const auto rpm = static_cast<float>(in.ConsumeFloatingPointInRange(0.0, 12000.0));
  std::int32_t lsb = -1;
  std::int32_t msb = -1;
  const double count = RPMToTachCount(rpm, lsb, msb);
  Check(IsByte(lsb) && IsByte(msb) && count >= 0);
  const float back = TachLimitRPM(lsb, msb);
  Check(std::isfinite(back) && back >= 0);
  // A speed the count can hold reads back within one count of it.
  if (count <= 65535 && rpm >= 100) Check(std::fabs(back - rpm) <= rpm * rpm / (gTachClock * 60.0) * 1.01 + 1);
  const int lsbByte = in.ConsumeIntegralInRange(0, 255);
  const int msbByte = in.ConsumeIntegralInRange(0, 255);
  const float limit = TachLimitRPM(lsbByte, msbByte);
  Check(std::isfinite(limit) && limit >= 0 && limit <= gTachClock * 60.0f);

  const auto volts = static_cast<float>(in.ConsumeFloatingPointInRange(0.0, 2.25));
  const float code = VoltsToLimitCode(volts);
  Check(code == std::trunc(code) && IsByte(static_cast<std::int64_t>(code)));
  Check(std::fabs(LimitCodeToVolts(static_cast<std::int16_t>(code)) - volts) <= 0.015f);
  const auto anyCode = in.ConsumeIntegral<std::int16_t>();
  Check(std::isfinite(LimitCodeToVolts(anyCode)));
  Check(VoltsToLimitCode(LimitCodeToVolts(static_cast<std::int16_t>(byte))) <= 255);

  for (int i = 0; i < kStatusLightCount; ++i) {
    const BitPlace place = StatusLightBit(i);
    Check(place.byte >= 0 && place.byte < 5 && place.bit >= 0 && place.bit < 8);
  }
  for (int i = 0; i < kMaskBoxCount; ++i) {
    const BitPlace place = MaskBoxBit(i);
    const std::int32_t reg = MaskRegister(i);
    Check(reg == kFirstMaskRegister + place.byte && place.bit >= 0 && place.bit < 8);
    Check((MaskKeptBits(reg) & (1 << place.bit)) == 0);
  }
}

void CheckVR(int position, int registerValue) {
  Check(OffsetCode(position & 0x3F) >= 0 && OffsetCode(position & 0x3F) <= 0x3F);
  Check(OffsetPosition(OffsetCode(position & 0x3F)) == (position & 0x3F));
  const int shown = OffsetPosition(registerValue);
  Check(shown >= 0 && static_cast<std::size_t>(shown) < Lists().offset.size());
  const std::string table = VIDTableText(registerValue);
  Check(table.empty() || table == "VR11" || table == "VR10" || table == "K8");
  // The positions that the VR window's masks can give, in its lists.
  Check(static_cast<std::size_t>(registerValue & 0x07) < Lists().delay.size());
  Check(static_cast<std::size_t>(registerValue & 0x07) < Lists().softStart.size());
  Check(static_cast<std::size_t>(registerValue & 0x1F) < Lists().loadLine.size());
  Check(static_cast<std::size_t>(registerValue & 0x1F) < Lists().currentLimit.size());
  Check(static_cast<std::size_t>(registerValue & 0x1F) < Lists().phaseBalance.size());
  Check(static_cast<std::size_t>(registerValue & 0xFF) < Lists().threshold.size());
}

// A fan record as the window fills it from the chip (realistic) or any 16-bit values.
FanControlRecord Record(FuzzedDataProvider& in, bool realistic) {
  FanControlRecord record;
  const auto pick = [&](int low, int high) {
    return static_cast<std::int16_t>(realistic ? in.ConsumeIntegralInRange(low, high) : in.ConsumeIntegral<std::int16_t>());
  };
  record.Count = realistic ? static_cast<std::int16_t>(in.ConsumeIntegralInRange(0, kSourceSlots)) : in.ConsumeIntegral<std::int16_t>();
  record.PWMmin = pick(0, 100);
  record.PWMmax = pick(0, 100);
  record.ManualPWM = pick(0, 100);
  record.MinBelowTmin = in.ConsumeBool();
  for (SourceEntry& s : record.Sources) {
    const int bit = in.ConsumeIntegralInRange(0, 5);
    s.Name = realistic ? SourceOfBit(bit).Name : in.ConsumeRandomLengthString(8);
    s.Code = realistic ? SourceOfBit(bit).Code : in.ConsumeIntegral<std::int16_t>();
    if (TempTabOfCode(s.Code) >= 0 || !realistic) {
      s.Tmin = pick(-64, 191);
      s.Hyst = pick(0, 15);
      s.Trange = realistic ? TypedWhole(kTrangeItems[in.ConsumeIntegralInRange(0, kTrangeCount - 1)]) : pick(0, 0);
      s.Therm = pick(-64, 191);
      if (realistic && in.ConsumeBool()) s.Therm = kNoTrange;
    } else {
      s.Trange = kNoTrange;
    }
  }
  return record;
}

void CheckCurves(FuzzedDataProvider& in) {
  const bool realistic = in.ConsumeBool();
  FanControlRecord record = Record(in, realistic);
  // Within what the 16-bit tables hold.
  const double right = in.ConsumeFloatingPointInRange(-32000.0, 32000.0);
  const double width = in.ConsumeFloatingPointInRange(1.0, 32000.0);
  TransferTables tables = BuildTransferTables(record, right, width);
  const int built = std::clamp<int>(record.Count, 0, kSourceSlots);
  for (int j = 0; j < kTableSources; ++j) {
    const int curve = tables.CurveCount[j];
    const int step = tables.StepCount[j];
    if (j >= built) {
      // Lists of no source stay as the table started: all zero.
      for (int k = 0; k < kTablePoints; ++k)
        Check(tables.Curves[j][k] == TablePoint{} && tables.Hysteresis[j][k] == TablePoint{});
      continue;
    }
    Check(curve >= 2 && curve <= 8 && step >= 0 && step <= 3);
    for (int k = 0; realistic && k < curve; ++k) Check(tables.Curves[j][k].Y >= 0 && tables.Curves[j][k].Y <= 100);
  }
  std::int16_t count = record.Count;
  const std::vector<PlotCall> calls = CurvePlotCalls(tables, count, right, width);
  Check(count <= kDrawnSources);
  for (const PlotCall& call : calls) {
    const bool curve = call.Channel >= 0 && call.Channel < kDrawnSources;
    const bool step = call.Channel >= kStepChannel && call.Channel < kStepChannel + kDrawnSources;
    Check(curve || step);
    Check(call.Channel % kStepChannel < count);
    Check(call.X >= right - width && call.X <= right);  // cut at the view's edges
  }
  MeasurementSnapshot snapshot;
  snapshot.Temperature[0] = static_cast<float>(in.ConsumeFloatingPointInRange(-300.0, 300.0));
  snapshot.Temperature[1] = static_cast<float>(in.ConsumeFloatingPointInRange(-300.0, 300.0));
  for (const PlotCall& call : OperatingPointCalls(record, snapshot, in.ConsumeIntegralInRange(0, 1)))
    Check(call.Channel >= kPointChannel && call.Channel < kPointChannel + kSourceSlots && call.X < kPointLimit);
  // The chart's labels: the fan's caption, then each source's name, or one line for a fan without sources.
  const std::string fan = in.ConsumeBool() ? "Fan1" : "Fan2";
  const auto captions = GraphCaptions(record, fan);
  Check(captions[0] == fan);
  for (int i = 1; i < 7; ++i) {
    std::string expected;
    if (record.Count < 1) expected = i == 1 ? fan + " is not under automatic control" : "";
    else if (i <= record.Count) expected = record.Sources[static_cast<std::size_t>(i - 1)].Name;
    Check(captions[static_cast<std::size_t>(i)] == expected);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gTachClock = 90000;
  // Fields are written through the device link, onto the simulated register file.
  BuildRegisterTable();
  gSimulationMode = true;
  InitSimRegisters();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0:
      CheckField(in);
      break;
    case 1:
      CheckDuty(in.ConsumeIntegralInRange(0, 255), in.ConsumeFloatingPoint<double>());
      if (in.ConsumeBool()) CheckTypedModel(in);
      else CheckTyped(in.ConsumeRemainingBytesAsString());
      break;
    case 2:
      CheckLimits(in);
      break;
    case 3:
      CheckVR(in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>());
      break;
    default:
      CheckCurves(in);
      break;
  }
  return 0;
}
