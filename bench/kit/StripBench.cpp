// Strip chart hot paths at 800 x 500 with six traces holding a full history: appending values, the
// update of a running chart (one value to each trace, then the repaint that the event loop does, and
// the pixels that repaint covers),
// and a repaint of the whole chart, over the default minute and over the whole hour held, with
// smooth values and with values that jump across the whole range.

#include "platform/kit/Strip.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>

#include <cmath>
#include <memory>

namespace {
constexpr int kTraces = 6;
constexpr int kValues = 1000000;

struct FakeClock {
  qint64 now = 1700000000000;
};

// Smooth values, or (jumping) each value at the other end of the range from the one before.
double sample(int i, int trace, bool jumping) {
  if (jumping) return (i + trace) % 2 ? 100.0 - trace : trace;
  return 40 + 10 * std::sin(i * 0.001 * (trace + 1)) + (i % 13) * 0.1;
}

void fill(kit::Strip& chart, FakeClock& clock, bool jumping = false, int values = kValues) {
  for (int i = 0; i < values; ++i) {
    clock.now += 50;  // 20 values a second
    for (int t = 0; t < kTraces; ++t) chart.addValue(t, sample(i, t, jumping));
  }
}

// A chart as the graph window has it, its histories full.
std::unique_ptr<kit::Strip> makeChart(FakeClock& clock, double seconds, bool jumping) {
  auto chart = std::make_unique<kit::Strip>(kit::Strip::Mode::StripChart);
  chart->setClock([&clock] { return clock.now; });
  chart->setAxisTitle(kit::Strip::Axis::Y, "Temperature (°C)");
  chart->setAxisTitle(kit::Strip::Axis::X, "Time");
  chart->resize(800, 500);
  chart->setTimeSpan(seconds);
  fill(*chart, clock, jumping);
  for (int t = 0; t < kTraces; ++t) chart->setLegendText(t + 1, QStringLiteral("Trace %1 = 45.25").arg(t));
  return chart;
}

// Counts the paints that reach the chart and the pixels they cover (what a window system is sent).
struct PaintCounter : QObject {
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      ++paints;
      for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) pixels += double(r.width()) * r.height();
    }
    return false;
  }
  long paints = 0;
  double pixels = 0;
};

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

// A repaint of the whole chart: each iteration shows or hides a trace that holds no values, which
// makes a chart that keeps a backing image draw it whole.
void BM_StripFullPaint(benchmark::State& state) {
  FakeClock clock;
  auto chart = makeChart(clock, double(state.range(0)), state.range(1) != 0);
  QImage image(800, 500, QImage::Format_ARGB32_Premultiplied);
  bool shown = true;
  for (auto _ : state) {
    chart->setTraceVisible(19, shown = !shown);
    chart->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["visible_s"] = chart->timeSpan();
  state.counters["jumping"] = double(state.range(1));
}
BENCHMARK(BM_StripFullPaint)->ArgsProduct({{60, 3600}, {0, 1}})->Unit(benchmark::kMillisecond);

// The graph window's update: one value to each of six traces, then the event loop's repaint of the
// shown chart. With legend = 1 the legend texts change too, as the window writes them each time.
void BM_StripUpdate(benchmark::State& state) {
  FakeClock clock;
  const bool jumping = state.range(1) != 0, legend = state.range(2) != 0;
  auto chart = makeChart(clock, double(state.range(0)), jumping);
  PaintCounter counter;
  chart->installEventFilter(&counter);
  chart->show();
  QApplication::processEvents();
  int i = 0;
  for (auto _ : state) {
    clock.now += 50;
    ++i;
    for (int t = 0; t < kTraces; ++t) chart->addValue(t, sample(i, t, jumping));
    if (legend) {
      for (int t = 0; t < kTraces; ++t) chart->setLegendText(t + 1, QStringLiteral("Trace %1 = %2").arg(t).arg(i % 97));
    }
    QApplication::processEvents();
    QApplication::processEvents();  // the repaint that the first pass posted
  }
  state.counters["visible_s"] = chart->timeSpan();
  state.counters["paints_per_update"] = double(counter.paints) / double(state.iterations());
  state.counters["painted_px_per_update"] = counter.pixels / double(state.iterations());
}
BENCHMARK(BM_StripUpdate)
    ->ArgsProduct({{60, 3600}, {0, 1}, {0, 1}})
    ->ArgNames({"s", "jumping", "legend"})
    ->Unit(benchmark::kMicrosecond);
}  // namespace
