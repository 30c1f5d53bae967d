// One periodic plot of the automatic fan control window with three sources (Manual, Remote and
// Local on Fan1): the settings read, the point lists, the chart's points and its repaint.
#include <benchmark/benchmark.h>

#include <QImage>

#include "core/General.h"
#include "core/USBStuff.h"
#include "core/WindowRegistry.h"
#include "monitor/frmAutoGraph.h"
#include "platform/kit/Strip.h"

namespace {

void BM_PlotAFCTemps(benchmark::State& state) {
  qmx::ResetProgramState();
  qmx::gSimulationMode = true;
  qmx::InitSimRegisters();
  qmx::gSimRegisters[0x16] = 0x07;
  qmx::gSimRegisters[0x7F] = 77;  // 30 %
  qmx::gSimRegisters[0x81] = 204;  // 80 %
  qmx::gSnapshot.Temperature = {45.25f, 52.5f, 0.0f};
  qmx::gSnapshot.DutyCycle = {50, 60};
  auto* form = qmx::windows::Load<qmx::frmAutoGraph>();
  form->show();
  QImage image(form->stpGraph->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    form->PlotAFCTemps();
    form->stpGraph->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["points"] = 0;
  for (int c = 0; c < kit::Strip::kTraceCount; ++c) state.counters["points"] += form->stpGraph->points(c).size();
  state.counters["chart_px"] = double(image.width()) * image.height();
  qmx::windows::Unload(form);
  qmx::ResetProgramState();
}
BENCHMARK(BM_PlotAFCTemps)->Unit(benchmark::kMicrosecond);

}  // namespace


