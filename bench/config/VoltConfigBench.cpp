// The VR Control window: its load (computed lists built and filled, registers read) and one timer
// refresh of the VID frame, on the simulated chip.
#include <benchmark/benchmark.h>


#include "config/ConfigWindows.h"
#include "config/VRLists.h"
#include "config/frmVoltConfig.h"
#include "core/General.h"
#include "core/MasterTimer.h"
#include "core/USBStuff.h"
#include "core/WindowRegistry.h"

namespace {

void UseSimulatedChip() {
  qmx::ResetProgramState();
  qmx::gSimulationMode = true;
  qmx::InitSimRegisters();
}

void BM_BuildVRLists(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qmx::BuildVRLists());
}
BENCHMARK(BM_BuildVRLists)->Unit(benchmark::kMicrosecond);

void BM_VoltConfigLoad(benchmark::State& state) {
  UseSimulatedChip();
  for (auto _ : state) {
    auto* form = qmx::windows::Load<qmx::frmVoltConfig>();
    benchmark::DoNotOptimize(form);
    state.PauseTiming();
    qmx::windows::ResetRegistry();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_VoltConfigLoad)->Unit(benchmark::kMillisecond);

void BM_VIDTimerRefresh(benchmark::State& state) {
  UseSimulatedChip();
  qmx::RegisterConfigWindows();
  qmx::windows::Load<qmx::frmVoltConfig>();
  int vid = 0;
  for (auto _ : state) {
    qmx::gSimRegisters[0x55] = static_cast<std::uint8_t>(++vid);  // every digit text may change
    qmx::gTimerHooks.UpdateVRWindow();
  }
  qmx::windows::ResetRegistry();
  qmx::gTimerHooks = {};
}
BENCHMARK(BM_VIDTimerRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
