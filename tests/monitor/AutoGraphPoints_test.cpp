// The transfer-curve point lists of one fan, computed without a chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "monitor/AutoGraphPoints.h"

namespace qmx {
namespace {

using Points = std::vector<std::pair<double, double>>;

// One source of a fan as the tests give it; Record copies each field into the matching SourceEntry
// field.
struct Source {
  std::int16_t code, tmin, trange, therm, hyst;
};

// Writes each source at Sources[Count] and then raises Count, so the sources keep the order given
// and Count grows by one per source; ManualPWM is only used by sources with code 6, as in the
// Manual cases below.
FanControlRecord Record(std::int16_t pwmMin, std::int16_t pwmMax, bool minBelow, std::vector<Source> sources,
                        std::int16_t manual = 0) {
  FanControlRecord r;
  r.PWMmin = pwmMin;
  r.PWMmax = pwmMax;
  r.MinBelowTmin = minBelow;
  r.ManualPWM = manual;
  for (const Source& s : sources) {
    SourceEntry& e = r.Sources[r.Count++];
    e.Code = s.code;
    e.Tmin = s.tmin;
    e.Trange = s.trange;
    e.Therm = s.therm;
    e.Hyst = s.hyst;
  }
  return r;
}

// Keeps the calls of one channel in the order they were made. The tests read curves on channels 0
// upward and hysteresis steps on 14 upward, one of each per source.
Points OnChannel(const std::vector<PlotCall>& calls, int channel) {
  Points points;
  for (const PlotCall& c : calls)
    if (c.Channel == channel) points.emplace_back(c.X, c.Y);
  return points;
}

const Source kRemote{1, 40, 20, 75, 4};  // the first example: case A with PWMmin 30, PWMmax 80

// The view runs from right − width to right. curve and step are the expected points on channels 0
// and 14, and pwmMinAfter is the PWMmin that BuildTransferTables leaves in the record.
struct Case {
  const char* name;
  FanControlRecord record;
  double right, width;
  Points curve, step;
  std::int16_t pwmMinAfter;
};

TEST(AutoGraphPointsTest, CurveAndStepOfEveryCase) {
  // The hysteresis step of kRemote: at Tmin − Hyst = 36 it rises to PWMmin 30, then runs flat to
  // Tmin 40.
  const Points firstStep{{36, 0}, {36, 30}, {40, 30}};
  // B puts THERM inside the ramp, where the duty is 30 + 50 × 10 / 14.29 = 65. In C, THERM 35
  // comes before Tmin, so the curve jumps straight to 100 and there is no step. With MIN the curve
  // holds PWMmin below Tmin. When PWMmin is above PWMmax, both become 40.
  const Case cases[] = {
      {"A", Record(30, 80, false, {kRemote}), 130, 130,
       {{0, 0}, {40, 0}, {40, 30}, {54, 80}, {75, 80}, {75, 100}, {129, 100}}, firstStep, 30},
      {"B", Record(30, 80, false, {{1, 40, 20, 50, 4}}), 130, 130,
       {{0, 0}, {40, 0}, {40, 30}, {50, 65}, {50, 100}, {129, 100}}, firstStep, 30},
      {"C", Record(30, 80, false, {{1, 40, 20, 35, 4}}), 130, 130, {{0, 0}, {35, 0}, {35, 100}, {129, 100}}, {}, 30},
      {"MIN", Record(30, 80, true, {kRemote}), 130, 130,
       {{0, 30}, {40, 30}, {40, 30}, {54, 80}, {75, 80}, {75, 100}, {129, 100}}, {}, 30},
      {"PWMmin above PWMmax", Record(60, 40, false, {kRemote}), 130, 130,
       {{0, 0}, {40, 0}, {40, 40}, {40, 40}, {75, 40}, {75, 100}, {129, 100}}, {{36, 0}, {36, 40}, {40, 40}}, 40},
      {"Manual", Record(30, 80, false, {{6, 0, 1000, 0, 0}}, 55), 130, 130, {{0, 55}, {129, 55}}, {}, 30},
      {"PECI", Record(30, 80, false, {{3, 0, 1000, 0, 0}}), 130, 130, {{0, 0}, {0, 0}, {0, 100}, {129, 100}}, {}, 30},
      {"TH2", Record(30, 80, false, {{5, 0, 1000, 0, 0}}), 130, 130, {{0, 0}, {0, 0}, {0, 100}, {129, 100}}, {}, 30},
      // Zoomed: cut at the edges, the flat 80 % running on to the right edge and no ramp that the
      // chip does not make.
      {"range ends at 60", Record(30, 80, false, {kRemote}), 60, 130,
       {{-70, 0}, {40, 0}, {40, 30}, {54, 80}, {60, 80}}, firstStep, 30},
      {"range ends at 38", Record(30, 80, false, {kRemote}), 38, 40, {{-2, 0}, {38, 0}},
       {{36, 0}, {36, 30}, {38, 30}}, 30},
      {"range inside the ramp", Record(30, 80, false, {kRemote}), 50, 8,
       {{42, 30 + 50 * (2.0 / 14)}, {50, 30 + 50 * (10.0 / 14)}}, {}, 30},
      {"range from -1000", Record(30, 80, false, {kRemote}), -990, 10, {{-1000, 0}, {-990, 0}}, {}, 30},
      {"manual from -1000", Record(30, 80, false, {{6, 0, 1000, 0, 0}}, 55), -990, 10,
       {{-1000, 55}, {-991, 55}}, {}, 30},
      {"THERM 1000", Record(30, 80, false, {{1, 40, 20, 1000, 4}}), 130, 130,
       {{0, 0}, {40, 0}, {40, 30}, {54, 80}, {129, 80}}, firstStep, 30},
      // Seen past 1000 °C, where a limit would stand: still no THERM step.
      {"THERM 1000 seen past 1000", Record(30, 80, false, {{1, 40, 20, 1000, 4}}), 1100, 1100,
       {{0, 0}, {40, 0}, {40, 30}, {54, 80}, {1099, 80}}, firstStep, 30},
      // Far beyond what 16-bit tables hold: every coordinate held at the table's limits.
      {"range beyond 16 bits", Record(30, 80, false, {kRemote}), 1e9, 2e9,
       {{-1e9, 0}, {40, 0}, {40, 30}, {54, 80}, {75, 80}, {75, 100}, {32767, 100}}, firstStep, 30},
      {"range far left", Record(30, 80, false, {kRemote}), -1e9, 10, {{-1e9 - 10, 0}, {-1e9, 0}}, {}, 30},
  };
  // Each case works on a copy, because BuildTransferTables may change PWMmin. Count goes in as its
  // own variable, because CurvePlotCalls can lower it, as the four-source test shows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FanControlRecord record = c.record;
    TransferTables tables = BuildTransferTables(record, c.right, c.width);
    std::int16_t count = record.Count;
    const auto calls = CurvePlotCalls(tables, count, c.right, c.width);
    EXPECT_EQ(OnChannel(calls, 0), c.curve);
    EXPECT_EQ(OnChannel(calls, 14), c.step);
    EXPECT_EQ(record.PWMmin, c.pwmMinAfter);
    EXPECT_EQ(calls.size(), c.curve.size() + c.step.size());  // nothing on any other channel
  }
}

// The values a drawn line takes at x (a vertical piece gives a span), or nothing where it is not drawn.
std::optional<std::pair<double, double>> SpanAt(const Points& line, double x) {
  // Joins the y of every segment whose x-range holds x. A vertical segment adds both of its ends.
  // For {(40,0),(40,30),(54,80)} at x = 40 the span is 0 to 30. A lone point counts only at its
  // own x.
  std::optional<std::pair<double, double>> span;
  auto add = [&](double y) {
    if (!span) span = {y, y};
    span->first = std::min(span->first, y);
    span->second = std::max(span->second, y);
  };
  if (line.size() == 1 && line[0].first == x) add(line[0].second);
  for (std::size_t k = 1; k < line.size(); ++k) {
    const auto [ax, ay] = line[k - 1];
    const auto [bx, by] = line[k];
    if (x < std::min(ax, bx) || x > std::max(ax, bx)) continue;
    if (ax == bx) {
      add(ay);
      add(by);
    } else {
      add(ay + (by - ay) * (x - ax) / (bx - ax));
    }
  }
  return span;
}

// Zoomed anywhere, the chart shows inside the view what the unzoomed chart (0 to 130) shows there.
TEST(AutoGraphPointsTest, ZoomedViewsShowWhatTheWholeViewShows) {
  const FanControlRecord records[] = {
      Record(30, 80, false, {kRemote}),
      Record(30, 80, false, {{1, 40, 20, 50, 4}}),
      Record(30, 80, false, {{1, 40, 20, 35, 4}}),
      Record(30, 80, true, {kRemote}),
      Record(60, 40, false, {kRemote}),
      Record(30, 80, false, {{1, 40, 20, 1000, 4}}),
      Record(30, 80, false, {{6, 0, 1000, 0, 0}}, 55),
  };
  // A fixed seed, so every run draws the same 40 views, each with right between −20 and 160 and
  // width between 0.5 and 120, after the four edge views.
  std::mt19937 random(20);
  std::vector<std::pair<double, double>> views{{60, 130}, {38, 40}, {130, 130}, {-990, 10}};
  for (int i = 0; i < 40; ++i) {
    const double right = std::uniform_real_distribution<double>(-20, 160)(random);
    views.emplace_back(right, std::uniform_real_distribution<double>(0.5, 120)(random));
  }
  for (const FanControlRecord& design : records) {
    // The unzoomed calls are built once per record, and each view then builds from a fresh copy of
    // the design.
    FanControlRecord whole = design;
    TransferTables wholeTables = BuildTransferTables(whole, 130, 130);
    std::int16_t wholeCount = whole.Count;
    const auto wholeCalls = CurvePlotCalls(wholeTables, wholeCount, 130, 130);
    for (const auto& [right, width] : views) {
      SCOPED_TRACE(testing::Message() << "sources " << design.Sources[0].Code << " view " << right - width << " to "
                                      << right);
      FanControlRecord record = design;
      TransferTables tables = BuildTransferTables(record, right, width);
      std::int16_t count = record.Count;
      const auto calls = CurvePlotCalls(tables, count, right, width);
      const double left = right - width;
      for (const PlotCall& c : calls) {
        EXPECT_GE(c.X, left);
        EXPECT_LE(c.X, right);
      }
      for (int channel : {0, 14}) {
        const Points zoomed = OnChannel(calls, channel), full = OnChannel(wholeCalls, channel);
        // The curve runs on to the view's end (one degree short of its edge, as the whole view's does).
        const double drawnTo = channel == 0 ? std::nearbyint(right - 1) : right;
        // Samples every 1/8 degree where both views can draw: from the first multiple of 0.125 at
        // or past max(left, 0), up to min(right, 129). For the view −2 to 38 that is 0 to 38.
        for (double x = std::ceil(std::max(left, 0.0) * 8) / 8; x <= std::min(right, 129.0); x += 0.125) {
          const auto a = SpanAt(zoomed, x), b = SpanAt(full, x);
          // Only on the curve, and only past drawnTo, may the zoomed view leave a gap. For right
          // 60.4, drawnTo is 59.
          if (!a && channel == 0 && x > drawnTo) continue;
          const bool same = a.has_value() == b.has_value() &&
                            (!a || (std::abs(a->first - b->first) < 1e-9 && std::abs(a->second - b->second) < 1e-9));
          if (!same) {  // one report per line is enough
            ADD_FAILURE() << "channel " << channel << " differs at " << x;
            break;
          }
        }
      }
    }
  }
}

// 14.285714 is 20 × 50 / 70. The second source's duty at THERM 50 is 65. With PWMmin above PWMmax
// there is no ramp, and the duty at THERM is the PWMmax of 40.
TEST(AutoGraphPointsTest, RampSpanAndDutyAtTherm) {
  FanControlRecord record = Record(30, 80, false, {kRemote, {1, 40, 20, 50, 4}});
  EXPECT_FLOAT_EQ(GetRampSpan(record, 0), 14.285714f);
  EXPECT_FLOAT_EQ(GetPWMAtTherm(record, 1), 65.0f);
  record = Record(60, 40, false, {kRemote});
  EXPECT_EQ(GetRampSpan(record, 0), 0.0f);
  EXPECT_EQ(GetPWMAtTherm(record, 0), 40.0f);
}

// With the view ending at 38, CurvePlotCalls writes the clipped end of the step back into the
// table, pulling it in from 40 to 38. count is set by hand to the one source.
TEST(AutoGraphPointsTest, StepPulledInAlsoInTheTable) {
  FanControlRecord record = Record(30, 80, false, {kRemote});
  TransferTables tables = BuildTransferTables(record, 38, 40);
  std::int16_t count = 1;
  CurvePlotCalls(tables, count, 38, 40);
  EXPECT_EQ(tables.Hysteresis[0][2], (TablePoint{38, 30}));
  EXPECT_EQ(tables.Curves[0][6], (TablePoint{37, 100}));  // skipped curve points stay as built
}

// Four sources are built, but plotting lowers count to 3. Every curve call comes before any step
// call. The third source (Tmin 50, Hyst 2) steps at 48 on channel 16.
TEST(AutoGraphPointsTest, FourSourcesDrawThreeCurvesFirstThenSteps) {
  FanControlRecord record =
      Record(30, 80, false, {{6, 0, 1000, 0, 0}, kRemote, {2, 50, 20, 90, 2}, {3, 0, 1000, 0, 0}}, 20);
  TransferTables tables = BuildTransferTables(record, 130, 130);
  EXPECT_EQ(tables.Curves[3][0], (TablePoint{0, 0}));  // the fourth source's list is built, not drawn
  std::int16_t count = record.Count;
  const auto calls = CurvePlotCalls(tables, count, 130, 130);
  EXPECT_EQ(count, 3);
  int lastCurve = -1, firstStep = static_cast<int>(calls.size());
  for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
    EXPECT_TRUE(calls[i].Channel <= 2 || (calls[i].Channel >= 14 && calls[i].Channel <= 16));
    if (calls[i].Channel <= 2) lastCurve = i;
    else firstStep = std::min(firstStep, i);
  }
  EXPECT_LT(lastCurve, firstStep);
  EXPECT_TRUE(OnChannel(calls, 14).empty());  // Manual has no step
  EXPECT_EQ(OnChannel(calls, 16), (Points{{48, 0}, {48, 30}, {50, 30}}));
}

// The expected calls put each temperature source at channel 7 plus its position, with the manual
// source giving no point. Each point is sent twice at the fan's duty: with code 1 at
// Temperature[0] and code 2 at Temperature[1].
TEST(AutoGraphPointsTest, OperatingPoints) {
  MeasurementSnapshot snapshot;
  snapshot.Temperature = {45.25f, 30.5f, 20.0f};
  snapshot.DutyCycle = {50, 70};
  FanControlRecord record = Record(30, 80, false, {{6, 0, 1000, 0, 0}, kRemote, {2, 50, 20, 90, 2}});
  EXPECT_EQ(OperatingPointCalls(record, snapshot, 1),
            (std::vector<PlotCall>{{8, 45.25, 70}, {8, 45.25, 70}, {9, 30.5, 70}, {9, 30.5, 70}}));
  record = Record(30, 80, false, {kRemote});
  EXPECT_EQ(OperatingPointCalls(record, snapshot, 0), (std::vector<PlotCall>{{7, 45.25, 50}, {7, 45.25, 50}}));
  // Temperatures of 130 and above give no point, while 129.75 still does.
  for (float hot : {130.0f, 191.75f}) {
    snapshot.Temperature[0] = hot;
    EXPECT_TRUE(OperatingPointCalls(record, snapshot, 0).empty()) << hot;
  }
  snapshot.Temperature[0] = 129.75f;
  EXPECT_EQ(OperatingPointCalls(record, snapshot, 0).size(), 2u);
}

// With nothing under control, the caption is the fan's name and a note. Otherwise the labels are
// the fan's name and then the names of the sources in order, with empty strings filling the seven
// slots.
TEST(AutoGraphPointsTest, Captions) {
  using Labels = std::array<std::string, 7>;
  EXPECT_EQ(GraphCaptions(FanControlRecord{}, "Fan2"),
            (Labels{"Fan2", "Fan2 is not under automatic control", "", "", "", "", ""}));
  FanControlRecord record =
      Record(30, 80, false, {{6, 0, 1000, 0, 0}, kRemote, {2, 50, 20, 90, 2}, {3, 0, 1000, 0, 0}});
  record.Sources[0].Name = "Manual";
  record.Sources[1].Name = "Remote";
  record.Sources[2].Name = "Local";
  record.Sources[3].Name = "PECI";
  EXPECT_EQ(GraphCaptions(record, "Fan1"), (Labels{"Fan1", "Manual", "Remote", "Local", "PECI", "", ""}));
}

}  // namespace
}  // namespace qmx
