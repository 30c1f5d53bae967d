// Calls per second of fanbridge against the stand-in libsmbus.so, and fanbridge's own share of
// that time: each batch of library calls is followed by a batch of the same SMBus traffic made
// directly on the stand-in, and the difference is what the library itself costs. The "/threads:8"
// rows run eight callers at once, each in its own Initialise/Cleanup pairing; their calls_per_s is
// the sum over the callers.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "fanbridge/fanbridge.h"
#include "platform/board/board.h"
#include "platform/smbus/smbus.h"

namespace {

constexpr int kBatch = 1000;
constexpr std::uint8_t kChip = 0x2E;

// Loading the stand-in by its path first lets fanbridge's dlopen("libsmbus.so") find it by its
// soname, without a library search path set before the process started.
struct Standin {
  void* handle = dlopen(QMX_STANDIN_DIR "/libsmbus.so", RTLD_NOW | RTLD_LOCAL);
  ReadSmbusFn read = handle ? reinterpret_cast<ReadSmbusFn>(dlsym(handle, "ReadSmbus")) : nullptr;
  WriteSmbusFn write =
      handle ? reinterpret_cast<WriteSmbusFn>(dlsym(handle, "WriteSmbus")) : nullptr;
  ~Standin() {
    if (handle != nullptr) dlclose(handle);
  }
};

template <typename Library, typename Direct>
void Compare(benchmark::State& state, Library library, Direct direct) {
  Standin standin;
  if (standin.read == nullptr || standin.write == nullptr || Initialise() != 1) {
    state.SkipWithError("stand-in libsmbus.so not loadable");
    return;
  }
  if (state.thread_index() == 0) qmx_board_reset();
  using Clock = std::chrono::steady_clock;
  std::chrono::duration<double> libraryTime{}, directTime{};
  for (auto _ : state) {
    qmx_board_log_clear();
    auto start = Clock::now();
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(library());
    auto middle = Clock::now();
    qmx_board_log_clear();
    auto restart = Clock::now();
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(direct(standin));
    auto end = Clock::now();
    libraryTime += middle - start;
    directTime += end - restart;
    state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
  }
  Cleanup();
  const double calls = static_cast<double>(state.iterations()) * kBatch;
  state.counters["calls_per_s"] = calls / libraryTime.count();
  state.counters["direct_calls_per_s"] = calls / directTime.count();
  state.counters["library_share"] =
      benchmark::Counter((libraryTime - directTime) / libraryTime, benchmark::Counter::kAvgThreads);
}

void BM_GetCPUTemp(benchmark::State& state) {
  Compare(state, Get_CPUTemp, [](const Standin& s) {
    const std::uint8_t encoding = s.read(kChip, 0x7C);
    std::uint8_t value = s.read(kChip, 0x25);
    if ((encoding & 1) == 0) value = static_cast<std::uint8_t>(value - 64);
    return static_cast<std::int32_t>(static_cast<std::int8_t>(value));
  });
}

void BM_SetCPUFanSpeed(benchmark::State& state) {
  Compare(
      state, [] { return Set_CPUFan_Speed(50); },
      [](const Standin& s) {
        s.write(kChip, 0x5C, static_cast<std::uint8_t>(s.read(kChip, 0x5C) | 0xE0));
        s.write(kChip, 0x30, 127);
        return s.read(kChip, 0x30) == 127 ? 1 : 0;
      });
}

BENCHMARK(BM_GetCPUTemp)->UseManualTime()->Threads(1)->Threads(8);
BENCHMARK(BM_SetCPUFanSpeed)->UseManualTime()->Threads(1)->Threads(8);

}  // namespace

BENCHMARK_MAIN();
