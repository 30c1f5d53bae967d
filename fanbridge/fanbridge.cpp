// Binds the system's SMBus library at run time and talks to the chip at 0x2E. Initialise and
// Cleanup may be called from several threads; they alone take a lock, and the chip functions only
// read the binding, so a read or write never waits for another caller.
#include "fanbridge/fanbridge.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace {

using DetectFn = int (*)(int);
using ReadFn = std::uint8_t (*)(std::uint8_t, std::uint8_t);
using WriteFn = int (*)(std::uint8_t, std::uint8_t, std::uint8_t);

constexpr std::uint8_t kChip = 0x2E;
constexpr int kReadBacks = 50;

// The binding. Every successful Initialise holds one reference on the library; the functions
// stay bound until the last reference is released, so that nothing calls into unloaded code.
// gBinding serialises Initialise and Cleanup, so that no count is lost and one caller's Cleanup
// cannot clear the functions while another caller's pairing is open. The functions are atomic
// because the chip functions read them without the lock.
std::mutex gBinding;
void* gLibrary = nullptr;
int gReferences = 0;
std::atomic<ReadFn> gRead{nullptr};
std::atomic<WriteFn> gWrite{nullptr};

bool Bound() { return gRead.load(std::memory_order_acquire) != nullptr; }

std::uint8_t Read(std::uint8_t reg) { return gRead.load(std::memory_order_acquire)(kChip, reg); }
void Write(std::uint8_t reg, std::uint8_t value) { gWrite.load(std::memory_order_acquire)(kChip, reg, value); }

// Temperature bytes carry an offset of 64 unless bit 0 of 0x7C is set.
std::int32_t Temperature(std::uint8_t reg) {
  if (!Bound()) return 0;
  const std::uint8_t encoding = Read(0x7C);
  std::uint8_t value = Read(reg);
  if ((encoding & 0x01) == 0) value = static_cast<std::uint8_t>(value - 64);
  return static_cast<std::int8_t>(value);
}

std::int32_t FanSpeed(std::uint8_t lowReg, std::uint8_t highReg) {
  if (!Bound()) return 0;
  const std::int32_t low = Read(lowReg);
  const std::int32_t high = Read(highReg);
  const std::int32_t count = high * 256 + low;
  if (count == 0) return 0;
  const std::int32_t rpm = 5400000 / count;
  return rpm == 82 ? 0 : rpm;  // the counter's top band means a stopped fan
}

std::int32_t FanDuty(std::uint8_t configReg, std::uint8_t dutyReg, std::int32_t percent) {
  if (!Bound()) return 0;
  Write(configReg, static_cast<std::uint8_t>(Read(configReg) | 0xE0));
  // Truncated in double precision, so 100 % gives 254; not clamped, so 101 % gives 257 & 0xFF.
  const auto duty = static_cast<std::uint8_t>(static_cast<std::int64_t>(percent * 2.55) & 0xFF);
  Write(dutyReg, duty);
  for (int i = 0; i < kReadBacks; ++i) {
    if (Read(dutyReg) == duty) return 1;
  }
  return 0;
}

// Fan mode in bits 7 and 6 of 0x7B: 01 low, 10 high, 11 automatic.
std::int32_t FanMode(std::uint8_t keepMask, std::uint8_t modeBits) {
  if (!Bound()) return 0;
  const std::uint8_t value = Read(0x7B);
  Write(0x7B, static_cast<std::uint8_t>((value & keepMask) | modeBits));
  return (Read(0x7B) & 0xC0) == modeBits ? 1 : 0;
}

}  // namespace

extern "C" {

int32_t Initialise(void) {
  const std::lock_guard<std::mutex> lock(gBinding);
  void* library = dlopen("libsmbus.so", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return 30;
  const char* const names[] = {"DetectSmbus", "ReadSmbus", "WriteSmbus"};
  void* functions[3] = {};
  for (int i = 0; i < 3; ++i) {
    functions[i] = dlsym(library, names[i]);
    if (functions[i] == nullptr) {
      dlclose(library);
      return 31 + i;
    }
  }
  gLibrary = library;
  ++gReferences;
  // Write first: a caller that sees the read bound finds the write bound too.
  gWrite.store(reinterpret_cast<WriteFn>(functions[2]), std::memory_order_release);
  gRead.store(reinterpret_cast<ReadFn>(functions[1]), std::memory_order_release);
  reinterpret_cast<DetectFn>(functions[0])(1);
  return 1;
}

int32_t Cleanup(void) {
  const std::lock_guard<std::mutex> lock(gBinding);
  if (gReferences == 0) return 1;
  if (--gReferences == 0) {
    // Unbound before the library goes, so that no new call starts into it.
    gRead.store(nullptr, std::memory_order_release);
    gWrite.store(nullptr, std::memory_order_release);
  }
  dlclose(gLibrary);
  if (gReferences == 0) gLibrary = nullptr;
  return 1;
}

int32_t Get_SuperioId(void) { return Bound() && Read(0x3E) == 0x41 ? 3 : 0; }

int32_t Get_SuperioSn(void) { return Bound() && Read(0x3D) == 0x75 ? 5183 : 0; }

int32_t Get_CPUTemp(void) { return Temperature(0x25); }
int32_t Get_SYSTemp(void) { return Temperature(0x27); }

int32_t Get_CPUFan_Speed(void) { return FanSpeed(0x28, 0x29); }
int32_t Get_SYSFan_Speed(void) { return FanSpeed(0x2A, 0x2B); }
int32_t Get_PWRFan_Speed(void) { return FanSpeed(0x2C, 0x2D); }

int32_t Set_CPUFan_Speed(int32_t Percent) { return FanDuty(0x5C, 0x30, Percent); }
int32_t Set_SYSFan_Speed(int32_t Percent) { return FanDuty(0x5D, 0x31, Percent); }
int32_t Set_PWRFan_Speed(int32_t Percent) { return FanDuty(0x5E, 0x32, Percent); }

int32_t Set_Low(void) { return FanMode(0x3F, 0x40); }
int32_t Set_High(void) { return FanMode(0x3F, 0x80); }
int32_t Set_Auto(void) { return FanMode(0xFF, 0xC0); }

}  // extern "C"
