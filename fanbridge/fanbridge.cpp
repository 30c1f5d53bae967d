// Binds the system's SMBus library at run time and talks to the chip at 0x2E. Initialise and
// Cleanup may be called from several threads and take a lock between them. A chip function takes
// no lock: it counts itself in for the length of its call, and only the Cleanup that releases the
// last reference waits for such calls to finish before the library is unloaded. A caller may fork
// at any moment: its child starts with the lock free and no call in flight.
#include "fanbridge/fanbridge.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace {

using DetectFn = int (*)(int);
using ReadFn = std::uint8_t (*)(std::uint8_t, std::uint8_t);
using WriteFn = int (*)(std::uint8_t, std::uint8_t, std::uint8_t);

constexpr std::uint8_t kChip = 0x2E;
constexpr int kReadBacks = 50;

struct Functions {
  ReadFn read;
  WriteFn write;
};

// The binding. Every successful Initialise holds one reference on the library; the functions
// stay bound until the last reference is released. gBinding serialises Initialise and Cleanup, so
// that no count is lost and one caller's Cleanup cannot unbind while another caller's pairing is
// open. gFunctions is written only while nothing is bound and no call is in flight, and published
// through gBound.
std::mutex gBinding;
void* gLibrary = nullptr;
int gReferences = 0;
Functions gFunctions{};
std::atomic<const Functions*> gBound{nullptr};
// Chip function calls that may be using the bound functions.
std::atomic<int> gCalls{0};
// This thread is inside Initialise or Cleanup (holding gBinding) or inside a chip function call.
thread_local int tInside = 0;

// One chip function's hold on the binding, taken once for the whole call. A call counts itself in
// and then looks at the binding again, while the unbinding Cleanup clears the binding and then
// looks at the count (all sequentially consistent): either the call sees nothing bound, or that
// Cleanup sees the call and waits for it, so the library stays loaded until the call returns.
class Hold {
 public:
  Hold() {
    if (gBound.load(std::memory_order_acquire) == nullptr) return;  // unbound: touch nothing
    gCalls.fetch_add(1);
    ++tInside;
    functions_ = gBound.load();
    if (functions_ == nullptr) Leave();
  }
  ~Hold() {
    if (functions_ != nullptr) Leave();
  }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

  explicit operator bool() const { return functions_ != nullptr; }
  std::uint8_t Read(std::uint8_t reg) const { return functions_->read(kChip, reg); }
  void Write(std::uint8_t reg, std::uint8_t value) const { functions_->write(kChip, reg, value); }

  // The unbinding Cleanup: no call starts on the binding any more; wait for those in flight.
  static void Unbind() {
    gBound.store(nullptr);
    for (int calls = gCalls.load(); calls != 0; calls = gCalls.load()) gCalls.wait(calls);
  }

 private:
  // Only a Cleanup that is unbinding waits, so only then is the last call out worth a wake-up.
  static void Leave() {
    --tInside;
    if (gCalls.fetch_sub(1) == 1 && gBound.load() == nullptr) gCalls.notify_all();
  }

  const Functions* functions_ = nullptr;
};

// A fork copies only the forking thread. The lock is held across it, so that the child gets the
// binding in a whole state (a reference counted and its library bound, or neither) and a lock that
// it can take; the child's count of calls in flight is 0, since the calls that other threads had
// in flight never end there. The references of pairings that other threads opened stay counted in
// the child, as their library stays loaded there; the child's own pairings count on top of them.
// A fork made from inside fanbridge (the SMBus library starting a helper from its load, its detect
// or a transfer) leaves all as it is: waiting for the lock there could wait for this very thread.
thread_local bool tLockedForFork = false;
void BeforeFork() {
  if (tInside != 0) return;
  gBinding.lock();
  tLockedForFork = true;
}
void AfterForkInParent() {
  if (!tLockedForFork) return;
  tLockedForFork = false;
  gBinding.unlock();
}
void AfterForkInChild() {
  if (!tLockedForFork) return;
  tLockedForFork = false;
  gCalls.store(0);
  gBinding.unlock();
}
// Registered when the library is loaded: registered any later, at a first Initialise, they could
// miss a fork that another thread has begun, whose child would then get the lock held. The system
// drops them when the library is unloaded.
[[maybe_unused]] const int gForkHandlers = pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);

// Initialise's and Cleanup's hold on gBinding.
class BindingLock {
 public:
  BindingLock() {
    gBinding.lock();
    ++tInside;
  }
  ~BindingLock() {
    --tInside;
    gBinding.unlock();
  }
  BindingLock(const BindingLock&) = delete;
  BindingLock& operator=(const BindingLock&) = delete;
};

// Temperature bytes carry an offset of 64 unless bit 0 of 0x7C is set.
std::int32_t Temperature(std::uint8_t reg) {
  const Hold chip;
  if (!chip) return 0;
  const std::uint8_t encoding = chip.Read(0x7C);
  std::uint8_t value = chip.Read(reg);
  if ((encoding & 0x01) == 0) value = static_cast<std::uint8_t>(value - 64);
  return static_cast<std::int8_t>(value);
}

std::int32_t FanSpeed(std::uint8_t lowReg, std::uint8_t highReg) {
  const Hold chip;
  if (!chip) return 0;
  const std::int32_t low = chip.Read(lowReg);
  const std::int32_t high = chip.Read(highReg);
  const std::int32_t count = high * 256 + low;
  if (count == 0) return 0;
  const std::int32_t rpm = 5400000 / count;
  return rpm == 82 ? 0 : rpm;  // the counter's top band means a stopped fan
}

std::int32_t FanDuty(std::uint8_t configReg, std::uint8_t dutyReg, std::int32_t percent) {
  const Hold chip;
  if (!chip) return 0;
  chip.Write(configReg, static_cast<std::uint8_t>(chip.Read(configReg) | 0xE0));
  // Truncated in double precision, so 100 % gives 254; not clamped, so 101 % gives 257 & 0xFF.
  const auto duty = static_cast<std::uint8_t>(static_cast<std::int64_t>(percent * 2.55) & 0xFF);
  chip.Write(dutyReg, duty);
  for (int i = 0; i < kReadBacks; ++i) {
    if (chip.Read(dutyReg) == duty) return 1;
  }
  return 0;
}

// Fan mode in bits 7 and 6 of 0x7B: 01 low, 10 high, 11 automatic.
std::int32_t FanMode(std::uint8_t keepMask, std::uint8_t modeBits) {
  const Hold chip;
  if (!chip) return 0;
  const std::uint8_t value = chip.Read(0x7B);
  chip.Write(0x7B, static_cast<std::uint8_t>((value & keepMask) | modeBits));
  return (chip.Read(0x7B) & 0xC0) == modeBits ? 1 : 0;
}

// The identification registers: a result when the register reads as expected, else 0.
std::int32_t Identify(std::uint8_t reg, std::uint8_t expected, std::int32_t result) {
  const Hold chip;
  return chip && chip.Read(reg) == expected ? result : 0;
}

}  // namespace

extern "C" {

int32_t Initialise(void) {
  const BindingLock lock;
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
  // A later Initialise loads the same library again, so only the first one binds.
  if (gReferences++ == 0) {
    gFunctions = {reinterpret_cast<ReadFn>(functions[1]), reinterpret_cast<WriteFn>(functions[2])};
    gBound.store(&gFunctions, std::memory_order_release);
  }
  reinterpret_cast<DetectFn>(functions[0])(1);
  return 1;
}

int32_t Cleanup(void) {
  const BindingLock lock;
  if (gReferences == 0) return 1;
  if (--gReferences == 0) Hold::Unbind();  // before the library can go
  dlclose(gLibrary);
  if (gReferences == 0) gLibrary = nullptr;
  return 1;
}

int32_t Get_SuperioId(void) { return Identify(0x3E, 0x41, 3); }
int32_t Get_SuperioSn(void) { return Identify(0x3D, 0x75, 5183); }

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
