// One master-timer tick with the register map open and reading continuously, and the time from
// start-up to the main window shown without the device search's waits; both in simulation.
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QLineEdit>

#include "core/General.h"
#include "core/MainWindowSteps.h"
#include "core/MasterTimer.h"
#include "core/USBStuff.h"
#include "core/WindowRegistry.h"
#include "core/frmRegMap.h"
#include "platform/runtime/Runtime.h"

namespace {

double gClock = 5.0;

void UseFastClock() {
  // Every reading moves on by a second, so each Delay ends at its second reading.
  rt::SetClock([] { return gClock += 1.0; });
  rt::SetSleep([](double) {});
}

void BM_MasterTimerTickWithRegisterMap(benchmark::State& state) {
  qmx::ResetProgramState();
  qmx::ResetMasterTimer();
  qmx::gSimulationMode = true;
  qmx::InitSimRegisters();
  qmx::InitDefaults();
  UseFastClock();  // every activity is due on every tick: the worst case
  auto* map = qmx::windows::Load<qmx::frmRegMap>();
  map->txtReadAddr->setText("11");
  map->chkContRead->setChecked(true);
  for (auto _ : state) qmx::tmrMaster_Timer();
  qmx::windows::ResetRegistry();
  rt::ResetSeams();
}
BENCHMARK(BM_MasterTimerTickWithRegisterMap);

void BM_StartupToMainWindowShown(benchmark::State& state) {
  UseFastClock();
  for (auto _ : state) {
    qmx::ResetProgramState();
    qmx::gSimulationMode = true;
    qmx::InitSimRegisters();
    qmx::SetDeviceName();
    qmx::ShowSplashWindow();
    qmx::LoadMainWindow();
    state.PauseTiming();
    qmx::windows::ResetRegistry();
    qmx::CloseStartupWindows();
    state.ResumeTiming();
  }
  rt::ResetSeams();
}
BENCHMARK(BM_StartupToMainWindowShown)->Unit(benchmark::kMillisecond);

}  // namespace
