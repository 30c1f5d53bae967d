// One full poll cycle (steps 1 to 6) in simulation and over the stand-in SMBus library.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/General.h"
#include "core/LinkLibraries.h"
#include "core/USBStuff.h"
#include "platform/runtime/Library.h"

namespace {

void PollCycle(benchmark::State& state, bool simulation) {
  qmx::ResetProgramState();
  qmx::gTachClock = 90000;
  qmx::gDeviceAddress = 0x2E;
  if (simulation) {
    qmx::gSimulationMode = true;
    qmx::InitSimRegisters();
  } else {
    const char* dir = std::getenv("QMX_STANDIN_DIR");
    rt::SetLibrarySearch(dir ? dir : QMX_STANDIN_DIR, false);
    qmx::gLinkType = qmx::LinkSMBus;
  }
  // Link calls are counted across all timed cycles, then divided by the iteration count to give a
  // per-cycle figure.
  const auto callsBefore = qmx::LinkCallCount();
  for (auto _ : state)
    for (std::int16_t step = 1; step <= 6; ++step) qmx::PollPhase(step);
  state.counters["library_calls_per_cycle"] =
      static_cast<double>(qmx::LinkCallCount() - callsBefore) / static_cast<double>(state.iterations());
  benchmark::DoNotOptimize(qmx::gSnapshot);
  // Undoes the search set above for the next benchmark.
  rt::ResetLibrarySearch();
}

void BM_PollCycleSimulation(benchmark::State& state) { PollCycle(state, true); }
void BM_PollCycleSmbus(benchmark::State& state) { PollCycle(state, false); }

BENCHMARK(BM_PollCycleSimulation);
BENCHMARK(BM_PollCycleSmbus);

}  // namespace

BENCHMARK_MAIN();
