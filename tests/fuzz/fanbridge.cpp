// fanbridge's exports over a fake SMBus library: any sequence of calls, with any bytes answering
// the reads. Each call's bus traffic and result agree with a model of the library, every bus
// address, register and value it passes is a byte (the address always the chip's), every result
// lies within its documented range, and nothing reaches the bus while no library is bound.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "fanbridge/fanbridge.h"

extern "C" {
struct FakeSmbusCall {
  char kind;
  int address, reg, value;
};
void fake_smbus_set_tape(const std::uint8_t* tape, std::size_t size);
std::size_t fake_smbus_log_count(void);
const FakeSmbusCall* fake_smbus_log(void);
void fake_smbus_log_clear(void);
}

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr int kChip = 0x2E;

// The library as the model sees it: its bindings and the read answers still on the tape.
struct Model {
  int references = 0;
  const std::uint8_t* tape = nullptr;
  std::size_t size = 0, at = 0;
  std::vector<FakeSmbusCall> calls;

  bool Bound() const { return references > 0; }
  int Read(int reg) {
    calls.push_back({'R', kChip, reg, 0});
    return at < size ? tape[at++] : 0;
  }
  void Write(int reg, int value) { calls.push_back({'W', kChip, reg, value}); }

  std::int32_t Temperature(int reg) {
    if (!Bound()) return 0;
    const int encoding = Read(0x7C);
    int value = Read(reg);
    if ((encoding & 1) == 0) value = (value - 64 + 256) % 256;
    return value >= 128 ? value - 256 : value;
  }
  std::int32_t Speed(int low, int high) {
    if (!Bound()) return 0;
    const int count = Read(low) + 256 * Read(high);
    if (count == 0) return 0;
    const int rpm = 5400000 / count;
    return rpm == 82 ? 0 : rpm;
  }
  std::int32_t Duty(int config, int dutyReg, std::int32_t percent) {
    if (!Bound()) return 0;
    Write(config, Read(config) | 0xE0);
    const int duty = static_cast<int>(static_cast<std::int64_t>(static_cast<double>(percent) * 2.55) & 0xFF);
    Write(dutyReg, duty);
    for (int i = 0; i < 50; ++i)
      if (Read(dutyReg) == duty) return 1;
    return 0;
  }
  std::int32_t Mode(int keep, int bits) {
    if (!Bound()) return 0;
    Write(0x7B, (Read(0x7B) & keep) | bits);
    return (Read(0x7B) & 0xC0) == bits ? 1 : 0;
  }
};

// One export: its result, the model's, and the calls it made.
void Call(Model& model, int which, std::int32_t percent) {
  model.calls.clear();
  fake_smbus_log_clear();
  std::int32_t got = 0;
  std::int32_t want = 0;
  bool inRange = true;
  switch (which) {
    case 0:
      got = Initialise();
      ++model.references;
      model.calls.push_back({'D', 1, 0, 0});
      want = 1;
      break;
    case 1:
      got = Cleanup();
      if (model.references > 0) --model.references;
      want = 1;
      break;
    case 2:
      got = Get_SuperioId();
      want = model.Bound() && model.Read(0x3E) == 0x41 ? 3 : 0;
      inRange = got == 0 || got == 3;
      break;
    case 3:
      got = Get_SuperioSn();
      want = model.Bound() && model.Read(0x3D) == 0x75 ? 5183 : 0;
      inRange = got == 0 || got == 5183;
      break;
    case 4:
    case 5:
      got = which == 4 ? Get_CPUTemp() : Get_SYSTemp();
      want = model.Temperature(which == 4 ? 0x25 : 0x27);
      inRange = got >= -128 && got <= 127;
      break;
    case 6:
    case 7:
    case 8: {
      const int low = 0x28 + 2 * (which - 6);
      got = which == 6 ? Get_CPUFan_Speed() : which == 7 ? Get_SYSFan_Speed() : Get_PWRFan_Speed();
      want = model.Speed(low, low + 1);
      inRange = got >= 0 && got <= 5400000 && got != 82;
      break;
    }
    case 9:
    case 10:
    case 11: {
      const int fan = which - 9;
      got = fan == 0 ? Set_CPUFan_Speed(percent) : fan == 1 ? Set_SYSFan_Speed(percent) : Set_PWRFan_Speed(percent);
      want = model.Duty(0x5C + fan, 0x30 + fan, percent);
      inRange = got == 0 || got == 1;
      break;
    }
    default: {
      const int mode = which - 12;  // low, high, automatic
      got = mode == 0 ? Set_Low() : mode == 1 ? Set_High() : Set_Auto();
      want = model.Mode(mode == 2 ? 0xFF : 0x3F, mode == 0 ? 0x40 : mode == 1 ? 0x80 : 0xC0);
      inRange = got == 0 || got == 1;
      break;
    }
  }
  Check(inRange && got == want);
  const std::size_t count = fake_smbus_log_count();
  Check(count == model.calls.size());
  const FakeSmbusCall* log = fake_smbus_log();
  for (std::size_t i = 0; i < count; ++i) {
    const FakeSmbusCall& call = log[i];
    const FakeSmbusCall& expected = model.calls[i];
    Check(call.kind == expected.kind && call.address == expected.address && call.reg == expected.reg &&
          call.value == expected.value);
    if (call.kind != 'D') Check(call.address == kChip);
    Check(call.reg >= 0 && call.reg <= 255 && call.value >= 0 && call.value <= 255);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // The reads' answers first, then the calls; every run starts and ends unbound.
  const std::vector<std::uint8_t> tape = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 256));
  fake_smbus_set_tape(tape.data(), tape.size());
  Model model;
  model.tape = tape.data();
  model.size = tape.size();
  while (in.remaining_bytes() > 0) {
    const int which = in.ConsumeIntegralInRange(0, 14);
    const std::int32_t percent = (which >= 9 && which <= 11) ? in.ConsumeIntegral<std::int32_t>() : 0;
    Call(model, which, percent);
  }
  while (model.references > 0) Call(model, 1, 0);
  fake_smbus_set_tape(nullptr, 0);
  return 0;
}
