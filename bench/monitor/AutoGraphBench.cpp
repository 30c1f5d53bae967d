// One periodic plot of the automatic fan control window with three sources (Manual, Remote and
// Local on Fan1): the settings read, the point lists, the chart's points and its repaint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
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

// The timer's plot as the event loop runs it while nothing moves: the drawing, then whatever
// paint the chart asks for. Counts the chart's paints per plot.
void BM_PlotAFCTempsSteady(benchmark::State& state) {
  qmx::ResetProgramState();
  qmx::gSimulationMode = true;
  qmx::InitSimRegisters();
  qmx::gSimRegisters[0x16] = 0x07;
  qmx::gSnapshot.Temperature = {45.25f, 52.5f, 0.0f};
  qmx::gSnapshot.DutyCycle = {50, 60};
  auto* form = qmx::windows::Load<qmx::frmAutoGraph>();
  form->show();
  struct Paints : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
      count += e->type() == QEvent::Paint;
      return false;
    }
    double count = 0;
  } paints;
  form->stpGraph->installEventFilter(&paints);
  for (auto _ : state) {
    form->PlotAFCTemps();
    QApplication::processEvents();
    QApplication::processEvents();
  }
  state.counters["paints_per_plot"] = benchmark::Counter(paints.count / double(state.iterations()));
  form->stpGraph->removeEventFilter(&paints);
  qmx::windows::Unload(form);
  qmx::ResetProgramState();
}
BENCHMARK(BM_PlotAFCTempsSteady)->Unit(benchmark::kMicrosecond);

}  // namespace


