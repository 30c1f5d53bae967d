// The graph window's periodic work: one update of all six charts plus the repaint of the shown
// chart, with every chart holding an hour of values; and the memory the window holds after one and
// two hours of updates at 50 ms on a fake clock (it must stay flat once the histories are full),
// with measurements that change at every update or, as the poll reads them, every 0.6 s.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <cmath>
#include <cstdio>

#include "core/General.h"
#include "core/WindowRegistry.h"
#include "monitor/GraphSubs.h"
#include "monitor/frmGraph.h"

namespace {

using namespace qmx;

constexpr int kUpdatesPerHour = 3600 * 20;  // one update every 50 ms

struct GraphWindow {
  qint64 nowMs = 1700000000000;
  long step = 0;
  frmGraph* form;

  GraphWindow() {
    gGraphPeriod = 50;
    gTachEnabled = true;
    form = windows::Load<frmGraph>();
    for (kit::Strip* chart : form->stpGraph) chart->setClock([this] { return nowMs; });
  }
  ~GraphWindow() {
    windows::Unload(form);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // What the master timer does every 50 ms, with measurements that keep moving: at every update,
  // or only when the poll has read them again (each every 0.6 s, one group after the other).
  void Update(bool polled = false) {
    nowMs += 50;
    ++step;
    if (polled) {
      Poll();
      UpdateGraphs();
      return;
    }
    const double phase = double(step) * 0.01;
    for (int i = 0; i < 3; ++i) gSnapshot.Temperature[i] = float(40 + 10 * std::sin(phase + i));
    gSnapshot.FanSpeed = 2000 + int(500 * std::sin(phase));
    for (int j = 0; j < 2; ++j) gSnapshot.DutyCycle[j] = std::int16_t(50 + 40 * std::sin(phase * (j + 1)));
    for (int k = 0; k < 6; ++k) gSnapshot.Voltage[k] = float(1.2 + 0.1 * k + 0.05 * std::sin(phase * k));
    UpdateGraphs();
  }
  void Poll() {
    if (step % 2) return;  // a poll step every 100 ms
    const double phase = double(step) * 0.01;
    switch (step / 2 % 6) {
      case 0: for (int i = 0; i < 3; ++i) gSnapshot.Temperature[i] = float(40 + 10 * std::sin(phase + i)); break;
      case 1: gSnapshot.FanSpeed = 2000 + int(500 * std::sin(phase)); break;
      case 2: for (int j = 0; j < 2; ++j) gSnapshot.DutyCycle[j] = std::int16_t(50 + 40 * std::sin(phase * (j + 1))); break;
      case 3: for (int k = 0; k < 6; ++k) gSnapshot.Voltage[k] = float(1.2 + 0.1 * k + 0.05 * std::sin(phase * k)); break;
      default: break;
    }
  }
  std::size_t HistoryBytes() const {
    std::size_t bytes = 0;
    for (const kit::Strip* chart : form->stpGraph) bytes += chart->historyBytes();
    return bytes;
  }
};

// Resident set size of the process, in bytes.
double ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * 4096;
}

// Arg 0: the six charts' update alone; arg 1: the update and the repaint of the shown chart.
void BM_GraphUpdate(benchmark::State& state) {
  GraphWindow w;
  for (int i = 0; i < kUpdatesPerHour; ++i) w.Update();
  kit::Strip* shown = w.form->stpGraph[3];
  QImage image(shown->size(), QImage::Format_ARGB32_Premultiplied);
  const bool paint = state.range(0) != 0;
  for (auto _ : state) {
    w.Update();
    if (paint) shown->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["values_per_trace"] = double(shown->traceSize(0));
  state.counters["chart_px"] = double(shown->width() * shown->height());
}
BENCHMARK(BM_GraphUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Args: hours of updates; measurements changing at every update (0) or as polled (1). Once the
// histories are full the bytes held stop growing.
void BM_GraphMemory(benchmark::State& state) {
  for (auto _ : state) {
    const double rssBefore = ResidentBytes();
    GraphWindow w;
    for (long i = 0; i < state.range(0) * kUpdatesPerHour; ++i) w.Update(state.range(1) != 0);
    state.counters["history_bytes"] = double(w.HistoryBytes());
    state.counters["rss_growth_bytes"] = ResidentBytes() - rssBefore;
  }
}
BENCHMARK(BM_GraphMemory)
    ->ArgsProduct({{1, 2}, {0}})
    ->Args({2, 1})
    ->Args({8, 1})
    ->ArgNames({"hours", "polled"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
