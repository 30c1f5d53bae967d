#include "platform/kit/Strip.h"

#include "tests/kit/KitTestUtil.h"

#include <gtest/gtest.h>

using kit::Strip;
using kit::ZoomHandle;

namespace {
// A strip chart whose clock moves only when the test says so.
class StripChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chart.setClock([this] { return now; });
    chart.resize(689, 458);
  }
  qint64 now = 1700000000000;
  Strip chart{Strip::Mode::StripChart};
};

QPoint handle(const Strip& s, ZoomHandle h) { return s.currentLayout().handles[int(h)].toPoint(); }
}  // namespace

TEST_F(StripChartTest, HiddenTracesStillReceiveValues) {
  chart.setTraceVisible(4, false);
  EXPECT_FALSE(chart.isTraceVisible(4));
  for (int i = 0; i < 10; ++i) {
    now += 50;
    chart.addValue(0, 20 + i);
    chart.addValue(4, 2450);
  }
  EXPECT_EQ(chart.traceSize(4), 10u);
  EXPECT_EQ(chart.lastValue(4), 2450.0);
  EXPECT_EQ(chart.traceSize(0), 10u);
  EXPECT_EQ(chart.lastValue(0), 29.0);
  chart.setTraceVisible(4, true);
  EXPECT_TRUE(chart.isTraceVisible(4));
  EXPECT_EQ(chart.traceSize(4), 10u);
  // Numbers outside the traces are ignored, not a crash.
  chart.addValue(-1, 1);
  chart.addValue(Strip::kTraceCount, 1);
  EXPECT_EQ(chart.traceSize(Strip::kTraceCount), 0u);
}

TEST_F(StripChartTest, LegendEntriesAreNumberedFromOne) {
  chart.setLegendText(1, "Remote = 45.25°C");
  chart.setLegendText(6, "Tach2 is disabled");
  chart.setLegendText(0, "none");
  chart.setLegendText(Strip::kLegendCount + 1, "none");
  EXPECT_EQ(chart.legendText(1), "Remote = 45.25°C");
  EXPECT_EQ(chart.legendText(6), "Tach2 is disabled");
  EXPECT_EQ(chart.legendText(5), "");
  EXPECT_EQ(chart.legendText(0), "");
  EXPECT_EQ(chart.legendText(Strip::kLegendCount + 1), "");
}

TEST_F(StripChartTest, HistoryIsBoundedAfterManyValues) {
  for (int i = 0; i < 200000; ++i) {
    now += 50;
    chart.addValue(0, i % 100);
  }
  const std::size_t held = chart.traceSize(0);
  EXPECT_GE(held, 72000u);  // an hour at 20 values a second
  EXPECT_LT(held, 200000u);
  const std::size_t bytes = chart.historyBytes();
  for (int i = 0; i < 100000; ++i) {
    now += 50;
    chart.addValue(0, 1);
  }
  EXPECT_EQ(chart.traceSize(0), held);
  EXPECT_EQ(chart.historyBytes(), bytes);
  EXPECT_LE(bytes, held * 13);  // a 64-bit time and a float per value, and the block extremes
}

TEST_F(StripChartTest, DraggingTheTimeArrowInwardsZoomsIn) {
  chart.show();
  EXPECT_EQ(chart.timeSpan(), 60.0);
  EXPECT_FALSE(chart.handleEnabled(ZoomHandle::XHigh));  // the chart always ends at the present
  const QRectF plot = chart.currentLayout().plot;
  const QPoint from = handle(chart, ZoomHandle::XLow);
  kittest::drag(&chart, from, from + QPoint(int(plot.width() / 2), 0));
  EXPECT_NEAR(chart.timeSpan(), 60.0 * (plot.width() - int(plot.width() / 2)) / plot.width(), 0.01);
  EXPECT_LT(chart.timeSpan(), 31.0);
  // Nor can it go below a second.
  kittest::drag(&chart, handle(chart, ZoomHandle::XLow), handle(chart, ZoomHandle::XLow) + QPoint(2000, 0));
  EXPECT_EQ(chart.timeSpan(), Strip::kMinTimeSpan);
}

TEST_F(StripChartTest, TheRightAxisAppearsWithItsTitle) {
  EXPECT_FALSE(chart.handleEnabled(ZoomHandle::Y1High));
  chart.setAxisTitle(Strip::Axis::Y, "Temperature (°C)");
  chart.setAxisTitle(Strip::Axis::Y2, "Fan Speed (RPM)");
  EXPECT_EQ(chart.axisTitle(Strip::Axis::Y2), "Fan Speed (RPM)");
  EXPECT_TRUE(chart.handleEnabled(ZoomHandle::Y1High));
  chart.setTraceAxis(4, Strip::Axis::Y2);
  now += 50;
  chart.addValue(0, 45);
  chart.addValue(4, 2450);
  const kit::Range left = chart.yRange(Strip::Axis::Y), right = chart.yRange(Strip::Axis::Y2);
  EXPECT_LE(left.lo, 45);
  EXPECT_GE(left.hi, 45);
  EXPECT_LT(left.hi, 100);  // the fan speed is not on this axis
  EXPECT_LE(right.lo, 2450);
  EXPECT_GE(right.hi, 2450);
}

TEST(StripXY, PointsGoToTheirChannelInOrderAndClearEmptiesEveryChannel) {
  Strip plot(Strip::Mode::XYPlot);
  for (int c = 0; c < 20; ++c) plot.plotPoint(c, c, 2 * c);
  plot.plotPoint(0, 40, 30);
  plot.plotPoint(20, 1, 1);  // there are 20 channels
  plot.plotPoint(1, NAN, 1);
  EXPECT_EQ(plot.points(0), (QVector<QPointF>{{0, 0}, {40, 30}}));
  EXPECT_EQ(plot.points(19), (QVector<QPointF>{{19, 38}}));
  EXPECT_EQ(plot.traceSize(1), 1u);
  EXPECT_TRUE(plot.points(20).isEmpty());
  plot.clear();
  for (int c = 0; c < 20; ++c) EXPECT_TRUE(plot.points(c).isEmpty()) << c;
}

TEST(StripXY, ChannelColoursRepeatEverySeven) {
  Strip plot(Strip::Mode::XYPlot);
  const QColor expected[7] = {Qt::red, Qt::blue, QColor(0, 128, 0), QColor(0xD0, 0, 0xD0), Qt::black,
                              QColor(0xFF, 0x8C, 0), QColor(0x32, 0xCD, 0x32)};
  for (int c = 0; c < 20; ++c) EXPECT_EQ(plot.traceColour(c), expected[c % 7]) << c;
}

TEST(StripXY, LabelsKeepTheirTextsByIndex) {
  Strip plot(Strip::Mode::XYPlot);
  plot.setLabel(0, "Fan", 0.09, 0.06);
  plot.setLabel(8, "Controlled By:", 0.09, 0.09);
  plot.setLabelText(0, "Fan1");
  plot.setLabelText(1, "Fan1 is not under automatic control");
  plot.setLabelText(Strip::kLabelCount, "none");
  EXPECT_EQ(plot.labelText(0), "Fan1");
  EXPECT_EQ(plot.labelText(1), "Fan1 is not under automatic control");
  EXPECT_EQ(plot.labelText(8), "Controlled By:");
  EXPECT_EQ(plot.labelText(7), "");
  EXPECT_EQ(plot.labelText(-1), "");
}

TEST(StripXY, TheVisibleRangeFollowsTheUsersZoom) {
  Strip plot(Strip::Mode::XYPlot);
  plot.resize(600, 400);
  plot.setVisibleRange(130, 130);
  plot.show();
  EXPECT_EQ(plot.visibleRight(), 130.0);
  EXPECT_EQ(plot.visibleWidth(), 130.0);
  const QRectF area = plot.currentLayout().plot;

  // The right arrow pulled left by a quarter of the plot: the right end comes in, the left stays.
  const int quarter = int(area.width() / 4);
  const QPoint right = handle(plot, ZoomHandle::XHigh);
  kittest::drag(&plot, right, right - QPoint(quarter, 0));
  const double right1 = 130 - quarter * 130 / area.width();
  EXPECT_NEAR(plot.visibleRight(), right1, 1e-9);
  EXPECT_NEAR(plot.visibleWidth(), right1, 1e-9);

  // The left arrow pushed out by the same: the left end goes below 0, the right end stays.
  const QRectF area2 = plot.currentLayout().plot;
  const QPoint left = handle(plot, ZoomHandle::XLow);
  kittest::drag(&plot, left, left - QPoint(quarter, 0));
  EXPECT_NEAR(plot.visibleRight(), right1, 1e-9);
  EXPECT_NEAR(plot.visibleWidth(), right1 + quarter * right1 / area2.width(), 1e-9);

  // A press elsewhere in the chart is no zoom.
  kittest::drag(&plot, area.center().toPoint(), area.center().toPoint() + QPoint(100, 50));
  EXPECT_NEAR(plot.visibleRight(), right1, 1e-9);
}

TEST(StripXY, DraggingAYArrowFixesThatAxis) {
  Strip plot(Strip::Mode::XYPlot);
  plot.resize(600, 400);
  plot.show();
  plot.plotPoint(0, 0, 0);
  plot.plotPoint(0, 100, 100);
  const kit::Range before = plot.yRange(Strip::Axis::Y);
  EXPECT_EQ(before, (kit::Range{0, 100}));
  const QRectF area = plot.currentLayout().plot;
  const QPoint top = handle(plot, ZoomHandle::Y0High);
  kittest::drag(&plot, top, top + QPoint(0, int(area.height() / 2)));
  const kit::Range after = plot.yRange(Strip::Axis::Y);
  EXPECT_EQ(after.lo, 0);
  EXPECT_NEAR(after.hi, 100 - int(area.height() / 2) * 100 / area.height(), 1e-9);
  plot.plotPoint(0, 50, 500);  // a fixed axis no longer follows the points
  EXPECT_EQ(plot.yRange(Strip::Axis::Y), after);
}
