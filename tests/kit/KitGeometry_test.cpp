/*
 * Checks the pure layout and scale helpers behind the kit's gauges and strip chart, with no
 * widgets involved: tick steps and range rounding, tick text, value-to-pixel mapping, time ticks
 * and text, dragging a range edge, and the gauge and strip layouts with their handles and legend.
 * The last test passes one strip layout through the column, time-band and tick-number helpers in
 * the order a chart draws, so it checks that their results fit together and not only each one
 * alone.
 */
#include "platform/kit/KitGeometry.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>

using namespace kit;

TEST(KitGeometry, NiceStepPicksOneTwoOrFiveTimesAPowerOfTen) {
  struct Case { double span; int ticks; double step; };
  // Each expected step is the smallest of 1, 2 or 5 times a power of ten that is not below span
  // over ticks: 255 over 8 is 31.875, giving 50; 129 over 6 is 21.5, past 20, so again 50; an
  // empty or negative span falls back to 1.
  for (const Case& c : {Case{255, 8, 50}, Case{2.25, 5, 0.5}, Case{12000, 6, 2000}, Case{129, 6, 50},
                        Case{10, 10, 1}, Case{0.9, 4, 0.5}, Case{0, 5, 1}, Case{-3, 5, 1}}) {
    EXPECT_DOUBLE_EQ(niceStep(c.span, c.ticks), c.step) << c.span << " / " << c.ticks;
  }
}

TEST(KitGeometry, TicksLieOnStepsInsideTheScale) {
  // With the step of 50 from span 255 over 8, only multiples of 50 between -64 and 191 are ticks,
  // so -100 and 200 are left out.
  EXPECT_EQ(niceTicks({-64, 191}, 8), (std::vector<double>{-50, 0, 50, 100, 150}));
  EXPECT_EQ(niceTicks({-128, 1}, 6), (std::vector<double>{-100, -50, 0}));
  EXPECT_EQ(niceTicks({0, 2.25}, 5), (std::vector<double>{0, 0.5, 1, 1.5, 2}));
  EXPECT_TRUE(niceTicks({NAN, 1}, 5).empty());
}

TEST(KitGeometry, NiceRangeWidensToWholeStepsAndOpensAnEmptySpan) {
  // Span 94 over 5 ticks is 18.8, a step of 20, and the ends widen outward to multiples of it, 0
  // and 100; an empty span at 0 opens to -1..1.
  EXPECT_EQ(niceRange(3, 97, 5), (Range{0, 100}));
  EXPECT_EQ(niceRange(0, 0, 5), (Range{-1, 1}));
  EXPECT_EQ(niceRange(50, 50, 5), (Range{44, 56}));
  EXPECT_EQ(niceRange(INFINITY, 1, 5), (Range{0, 1}));
}

TEST(KitGeometry, TickLabelsUseTheDecimalsOfTheStep) {
  EXPECT_EQ(tickLabel(-50, 50), "-50");
  // The decimals follow the step and a leading zero is dropped, so 0.25 prints as ".25".
  EXPECT_EQ(tickLabel(0.25, 0.25), ".25");
  EXPECT_EQ(tickLabel(1.5, 0.5), "1.5");
  EXPECT_EQ(tickLabel(2, 0.5), "2");
  EXPECT_EQ(tickLabel(-0.5, 0.25), "-.5");
  // 3 times 0.1 is not exactly 0.3 in binary, and a value within rounding of zero prints as "0",
  // never "-0".
  EXPECT_EQ(tickLabel(3 * 0.1, 0.1), ".3");
  EXPECT_EQ(tickLabel(-1e-17, 0.5), "0");
  EXPECT_EQ(tickLabel(12000, 2000), "12000");
}

TEST(KitGeometry, ValueAndPixelMapBothWaysAndPinAtTheEnds) {
  const Range r{-64, 191};
  // The low end of the range maps to the first pixel (300) and the high end to the second (45), so
  // larger values lie higher on screen.
  EXPECT_DOUBLE_EQ(valueToPixel(-64, r, 300, 45), 300);
  EXPECT_DOUBLE_EQ(valueToPixel(191, r, 300, 45), 45);
  EXPECT_DOUBLE_EQ(pixelToValue(valueToPixel(46, r, 300, 45), r, 300, 45), 46);
  // pinnedPixel clamps to the ends; NaN goes to the low end's pixel and infinity to the high
  // end's.
  EXPECT_DOUBLE_EQ(pinnedPixel(500, r, 300, 45), 45);
  EXPECT_DOUBLE_EQ(pinnedPixel(-500, r, 300, 45), 300);
  EXPECT_DOUBLE_EQ(pinnedPixel(NAN, r, 300, 45), 300);
  EXPECT_DOUBLE_EQ(pinnedPixel(INFINITY, r, 300, 45), 45);
  EXPECT_DOUBLE_EQ(valueToPixel(5, {3, 3}, 10, 20), 10);  // no division by an empty span
}

TEST(KitGeometry, TimeTicksFallOnWholeStepsOfLocalTime) {
  const qint64 day = 86400000LL * 19000;  // a UTC midnight
  // A 60000 ms span over 6 ticks gives 10 s steps, and ticks land on whole multiples of the step,
  // so the first one is at 10000, not at the start 9300.
  const TimeTicks t = timeTicks(day + 9300, day + 69300, 6, 0);
  EXPECT_EQ(t.stepMs, 10000);
  EXPECT_EQ(t.ticks, (std::vector<qint64>{day + 10000, day + 20000, day + 30000, day + 40000, day + 50000,
                                          day + 60000}));
  // Hour steps follow local hours: with a half-hour offset they sit at UTC half hours.
  const TimeTicks h = timeTicks(day, day + 5 * 3600000LL, 6, 1800);
  // Five hours over 6 ticks is 50 minutes, which rounds up to an hour; the 1800 s offset moves
  // local hours onto UTC half hours, so the first tick is 30 minutes past midnight.
  EXPECT_EQ(h.stepMs, 3600000);
  ASSERT_FALSE(h.ticks.empty());
  EXPECT_EQ(h.ticks.front(), day + 1800000);
  EXPECT_TRUE(timeTicks(day, day, 6, 0).ticks.empty());
}

TEST(KitGeometry, TimeTextFollowsTheFormat) {
  const qint64 ms = QDateTime(QDate(2024, 3, 5), QTime(13, 5, 9, 700)).toMSecsSinceEpoch();
  EXPECT_EQ(formatTime(ms, "%H %M %S"), "13 05 09");
  // %% gives one percent sign, and an unknown specifier such as %x is copied as it is.
  EXPECT_EQ(formatTime(ms, "%H:%M:%S %% %x"), "13:05:09 % %x");
}

TEST(KitGeometry, DraggingAnEdgeKeepsTheOtherAndBoundsTheSpan) {
  const Range r{0, 130};
  // The third argument is the new edge and the last two are the least and greatest span: low
  // dragged to -5000 stops at 130 - 1000 = -870, and high dragged to -20 stops 1 above low.
  EXPECT_EQ(dragEdge(r, RangeEdge::High, 60, 1, 1000), (Range{0, 60}));
  EXPECT_EQ(dragEdge(r, RangeEdge::Low, -70, 1, 1000), (Range{-70, 130}));
  EXPECT_EQ(dragEdge(r, RangeEdge::High, -20, 1, 1000), (Range{0, 1}));    // edges never cross
  EXPECT_EQ(dragEdge(r, RangeEdge::Low, -5000, 1, 1000), (Range{-870, 130}));
  EXPECT_EQ(dragEdge(r, RangeEdge::Low, NAN, 1, 1000), r);
}

TEST(KitGeometry, GaugeLayoutKeepsTheScaleInsideAndTheCaptionWhereAsked) {
  // Both placements must keep the scale strictly inside the 80 by 249 box and the caption on the
  // asked side of it.
  const GaugeLayout below = gaugeLayout({80, 249}, 22, 12, false);
  EXPECT_LT(below.scaleTop, below.scaleBottom);
  EXPECT_GT(below.scaleTop, 0);
  EXPECT_LE(below.caption.bottom(), 249);
  EXPECT_GE(below.caption.top(), below.scaleBottom);
  EXPECT_GT(below.tube.left(), below.labelRight);
  EXPECT_GE(below.markerLeft, below.tube.right());
  EXPECT_LE(below.markerRight, 80);
  const GaugeLayout above = gaugeLayout({80, 249}, 22, 12, true);
  EXPECT_LE(above.caption.bottom(), above.scaleTop);
}

TEST(KitGeometry, ChartHandlesAreFoundWhereTheyAreDrawnAndOnlyWhenEnabled) {
  StripLayoutInput in;
  in.size = {689, 458};
  in.leftLabelWidth = 24;
  in.rightLabelWidth = 30;
  in.rightAxis = true;
  in.legendHeight = 36;
  const StripLayout s = stripLayout(in);
  EXPECT_TRUE(QRectF(0, 0, 689, 458).contains(s.plot));
  EXPECT_GE(s.plot.top(), 36);
  std::array<bool, kZoomHandleCount> all{};
  all.fill(true);
  for (int i = 0; i < kZoomHandleCount; ++i) {
    EXPECT_TRUE(QRectF(0, 0, 689, 458).contains(s.handles[i])) << i;
    // A point 2 pixels right of and above a handle's centre is within the radius of 9, and a
    // disabled handle is not reported even when the pointer is on it.
    EXPECT_EQ(handleAt(s, s.handles[i] + QPointF(2, -2), all, 9), ZoomHandle(i)) << i;
    std::array<bool, kZoomHandleCount> others = all;
    others[i] = false;
    EXPECT_NE(handleAt(s, s.handles[i], others, 9), ZoomHandle(i)) << i;
  }
  EXPECT_EQ(handleAt(s, s.plot.center(), all, 9), ZoomHandle::None);
}

TEST(KitGeometry, LegendEntriesFlowIntoRows) {
  double height = 0;
  // Three 100-wide entries in a 240-wide row: two fit on the first row and the third wraps 16
  // down, making the height 32.
  const auto rects = flowLegend({100, 100, 100}, QRectF(0, 0, 240, 0), 16, &height);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0].topLeft(), QPointF(0, 0));
  EXPECT_EQ(rects[1].top(), 0);
  EXPECT_EQ(rects[2].topLeft(), QPointF(0, 16));
  EXPECT_EQ(height, 32);
  // No entries give a height of 0, which overwrites the earlier 32.
  flowLegend({}, QRectF(0, 0, 240, 0), 16, &height);
  EXPECT_EQ(height, 0);
}

// Redrawing the time band as time goes on, or the legend as its texts change, must leave every
// number of both Y axes whole: none of them meets either, and each lies inside the chart.
TEST(KitGeometry, EveryYAxisNumberLiesWholeInsideTheChartAndClearOfTheBandsDrawnAgain) {
  struct Case {
    QSize size;
    double ascent, descent;
    bool rightAxis;
    double legendHeight;
  };
  const Case cases[] = {
      {{689, 458}, 11, 3, true, 22},  // the graph window's charts
      {{500, 320}, 10, 3, true, 0},   {{1100, 640}, 22, 6, true, 40},  // a large font
      {{260, 150}, 8, 2, true, 18},   {{640, 400}, 11, 3, false, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << ", ascent " << c.ascent
                                    << (c.rightAxis ? ", right axis" : ""));
    const double th = c.ascent + c.descent;
    // The number width is estimated as 3.2 times the ascent, for the widest label the ranges below
    // use.
    const double numberWidth = 3.2 * c.ascent;  // "2800"
    StripLayoutInput in;
    in.size = QSizeF(c.size);
    in.textHeight = th;
    in.leftLabelWidth = numberWidth;
    in.rightLabelWidth = c.rightAxis ? numberWidth : 0;
    in.rightAxis = c.rightAxis;
    in.legendHeight = c.legendHeight;
    const StripLayout layout = stripLayout(in);
    const StripColumns columns = stripColumns(layout.plot);
    // The time band is placed against the same columns a chart would use, and it must neither
    // leave the chart nor overlap those columns.
    const QRectF band(stripTimeBand(columns, c.size.width(), th, c.rightAxis));
    const QRectF chart(QPointF(0, 0), QSizeF(c.size));
    EXPECT_TRUE(chart.contains(band));
    EXPECT_FALSE(band.intersects(QRectF(columns.columns)));
    for (const Range r : {Range{0, 100}, Range{2000, 2800}, Range{-20, 120}}) {
      for (int axis = 0; axis < (c.rightAxis ? 2 : 1); ++axis) {
        for (double v : niceTicks(r, 5)) {
          SCOPED_TRACE(testing::Message() << "axis " << axis << ", number " << v);
          // Each tick number's box, placed at its value's row, must fit in the chart and stay
          // clear of the time band and the legend, on the left axis and, when there is one, the
          // right.
          const QRectF box = yTickNumber(columns.plot, axis, yTickRow(v, r, columns.plot), numberWidth, c.ascent,
                                         c.descent).box;
          EXPECT_TRUE(chart.contains(box));
          EXPECT_FALSE(box.intersects(band));
          EXPECT_FALSE(box.intersects(layout.legend));
        }
      }
    }
  }
}
