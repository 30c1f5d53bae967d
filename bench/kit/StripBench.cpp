// Strip chart hot paths: appending values to six traces, and painting an 800 x 500 chart whose
// traces hold a full history, over the default minute and over the whole hour held.

#include "platform/kit/Strip.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cmath>
#include <memory>

namespace {
constexpr int kTraces = 6;
constexpr int kValues = 1000000;

struct FakeClock {
  qint64 now = 1700000000000;
};

void fill(kit::Strip& chart, FakeClock& clock) {
  for (int i = 0; i < kValues; ++i) {
    clock.now += 50;  // 20 values a second
    for (int t = 0; t < kTraces; ++t) chart.addValue(t, 40 + 10 * std::sin(i * 0.001 * (t + 1)) + (i % 13) * 0.1);
  }
}

void BM_StripAppend(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto clock = std::make_unique<FakeClock>();
    auto chart = std::make_unique<kit::Strip>(kit::Strip::Mode::StripChart);
    chart->setClock([c = clock.get()] { return c->now; });
    state.ResumeTiming();
    fill(*chart, *clock);
    benchmark::DoNotOptimize(chart->traceSize(0));
    state.counters["history_bytes"] = double(chart->historyBytes());
  }
  // Time per single append (seconds), from the iteration's time.
  state.counters["s_per_append"] =
      benchmark::Counter(double(kTraces) * kValues, benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_StripAppend)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StripPaint(benchmark::State& state) {
  FakeClock clock;
  kit::Strip chart(kit::Strip::Mode::StripChart);
  chart.setClock([&clock] { return clock.now; });
  chart.setAxisTitle(kit::Strip::Axis::Y, "Temperature (°C)");
  chart.resize(800, 500);
  chart.setTimeSpan(double(state.range(0)));
  fill(chart, clock);
  for (int t = 0; t < kTraces; ++t) chart.setLegendText(t + 1, QStringLiteral("Trace %1 = 45.25").arg(t));
  QImage image(800, 500, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    chart.render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["history_bytes"] = double(chart.historyBytes());
  state.counters["values_held_per_trace"] = double(chart.traceSize(0));
  state.counters["visible_s"] = chart.timeSpan();
}
BENCHMARK(BM_StripPaint)->Arg(60)->Arg(3600)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
