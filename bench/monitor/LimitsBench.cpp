// One refresh of the limits window (three gauge refreshes, then the status lights) with the window
// shown on each of its tabs, including the repaint that the refresh causes; in simulation.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "core/General.h"
#include "core/MasterTimer.h"
#include "core/USBStuff.h"
#include "core/WindowRegistry.h"
#include "core/frmMain.h"
#include "monitor/MonitorWindows.h"
#include "monitor/frmLimits.h"

namespace {

// Two snapshots in turn, so that every needle, caption and light changes on every refresh.
void NextSnapshot(bool odd) {
  qmx::MeasurementSnapshot& s = qmx::gSnapshot;
  s.Temperature = {odd ? 22.25f : 22.75f, odd ? 24.5f : 24.0f, odd ? -20.0f : -19.0f};
  s.FanSpeed = odd ? 2013 : 2187;
  s.Voltage[0] = odd ? 1.213f : 1.388f;
  s.Voltage[1] = odd ? 1.502f : 1.671f;
  s.StatusReg = odd ? std::array<std::int16_t, 5>{0x15, 0x2A, 0x55, 0x0A, 0x05}
                    : std::array<std::int16_t, 5>{0x2A, 0x54, 0x2A, 0x15, 0x02};
}

void BM_LimitsRefreshWithRepaint(benchmark::State& state) {
  qmx::ResetProgramState();
  qmx::gSimulationMode = true;
  qmx::InitSimRegisters();
  qmx::InitDefaults();
  qmx::RegisterMonitorWindows();
  auto* form = static_cast<qmx::frmLimits*>(qmx::windows::OpenByName(qmx::names::Limits, true));
  form->SSTab1->setCurrentIndex(static_cast<int>(state.range(0)));
  QApplication::processEvents();
  bool odd = false;
  for (auto _ : state) {
    NextSnapshot(odd = !odd);
    qmx::gTimerHooks.UpdateLimits();
    QApplication::processEvents();  // paints what the refresh invalidated
  }
  state.SetLabel(form->SSTab1->tabText(form->SSTab1->currentIndex()).toStdString());
  qmx::windows::ResetRegistry();
  qmx::gTimerHooks = {};
}
BENCHMARK(BM_LimitsRefreshWithRepaint)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
