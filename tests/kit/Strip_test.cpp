#include "platform/kit/Strip.h"

#include "platform/kit/StripColours.h"
#include "tests/kit/KitTestUtil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QDateTime>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using kit::Strip;
using kit::ZoomHandle;
using kittest::differingPixels;

namespace {
// A strip chart whose clock moves only when the test says so.
class StripChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chart.setClock([this] { return now; });
    chart.resize(689, 458);
  }
  // Shows the chart with a fixed scale beside a hidden twin on the same clock, which draws itself
  // whole when grabbed.
  void showBesideATwin(Strip& whole);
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

namespace {
// Columns of the plot that hold a colour, counted in the rightmost `columns` pixel columns.
int colourAtRightEdge(const Strip& s, const QImage& img, QColor c, int columns) {
  const QRect plot = s.currentLayout().plot.toRect();
  return kittest::countColour(img.copy(plot.right() - columns + 1, plot.top(), columns, plot.height() + 1), c, 60);
}

// Pixels of a colour inside a rectangle of the image.
int colourIn(const QImage& img, QRect r, QColor c) { return kittest::countColour(img.copy(r), c, 60); }

// Top and bottom rows that hold a pixel whose channel `channel` (0 red, 2 blue) clearly leads the
// other two, as even the faint edges of small red or blue text do (-1, -1 when none).
std::pair<int, int> rowsOf(const QImage& image, int channel) {
  int top = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      const int v[3] = {qRed(p), qGreen(p), qBlue(p)};
      if (v[channel] - v[1] < 40 || v[channel] - v[2 - channel] < 40) continue;
      if (top < 0) top = y;
      bottom = y;
      break;
    }
  }
  return {top, bottom};
}
}  // namespace

TEST_F(StripChartTest, ValuesAppearAtTheRightEdgeAfterTwentyFiveDaysAndAcrossMidnight) {
  struct Case { QDateTime start; qint64 jumpMs; };
  for (const Case& c : {Case{QDateTime(QDate(2024, 3, 5), QTime(12, 0)), 25 * 86400000LL + 3600000},
                        Case{QDateTime(QDate(2024, 3, 5), QTime(23, 59, 30)), 0},
                        Case{QDateTime(QDate(2024, 3, 5), QTime(23, 59, 50)), 40 * 86400000LL}}) {
    SCOPED_TRACE(c.start.toString().toStdString() + " + " + std::to_string(c.jumpMs));
    now = c.start.toMSecsSinceEpoch();
    Strip s(Strip::Mode::StripChart);
    s.setClock([this] { return now; });
    s.resize(689, 458);
    s.setYRange(Strip::Axis::Y, 0, 100);
    s.addValue(0, 10);  // the first value sets the chart's time base
    now += c.jumpMs;
    for (int i = 0; i < 1200; ++i) {  // a minute at 20 values a second, across midnight for the others
      now += 50;
      s.addValue(0, 50);
    }
    const QImage img = s.grab().toImage();
    EXPECT_GT(colourAtRightEdge(s, img, Qt::red, 3), 0);
    EXPECT_GT(colourAtRightEdge(s, img, Qt::red, 300), 250);  // a line across the minute
  }
}

TEST_F(StripChartTest, IncrementalUpdatesDrawWhatAFullRepaintDraws) {
  struct Case { double span; int steps, every; bool fixed; };
  // Wide columns, columns narrower than the period (gaps joined by lines), a long view; scales
  // fixed or following the values.
  for (const Case& c : {Case{60, 900, 1, true}, Case{10, 400, 1, true}, Case{3600, 600, 3, false},
                        Case{60, 700, 2, false}}) {
    SCOPED_TRACE(testing::Message() << c.span << " s, " << c.steps << " steps");
    now = QDateTime(QDate(2024, 3, 5), QTime(23, 59, 40)).toMSecsSinceEpoch();
    Strip a(Strip::Mode::StripChart), b(Strip::Mode::StripChart);
    for (Strip* s : {&a, &b}) {
      s->setClock([this] { return now; });
      s->resize(640, 400);
      s->setTimeSpan(c.span);
      s->setAxisTitle(Strip::Axis::Y, "Temperature (°C)");
      s->setAxisTitle(Strip::Axis::Y2, "Fan Speed (RPM)");
      s->setTraceAxis(4, Strip::Axis::Y2);
      if (c.fixed) {
        s->setYRange(Strip::Axis::Y, -20, 120);
        s->setYRange(Strip::Axis::Y2, 0, 5000);
      }
    }
    std::uint32_t seed = 12345;
    const auto random = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int i = 0; i < c.steps; ++i) {
      now += 50;
      const double jump = random() % 100, wave = 40 + 20 * std::sin(i / 40.0), fan = 2000 + random() % 800;
      for (Strip* s : {&a, &b}) {
        s->addValue(0, jump);  // across the whole range, every value
        s->addValue(1, wave);
        if (i % 7 == 0) s->addValue(2, -5 + i % 3);
        s->addValue(4, fan);
        s->setLegendText(1, QStringLiteral("Remote = %1°C").arg(jump));
      }
      if (i % c.every == 0) a.grab();  // the window's paint: brought up to date step by step
    }
    const QImage full = b.grab().toImage(), incremental = a.grab().toImage();
    EXPECT_EQ(b.fullRepaints(), 1u);
    if (c.fixed) {
      EXPECT_EQ(a.fullRepaints(), 1u);  // only the first paint was whole
    }
    ASSERT_EQ(full.size(), incremental.size());
    int differing = 0;
    for (int y = 0; y < full.height(); ++y) {
      for (int x = 0; x < full.width(); ++x) differing += full.pixel(x, y) != incremental.pixel(x, y);
    }
    EXPECT_EQ(differing, 0);
    if (differing) {
      full.save(QStringLiteral(KIT_PNG_DIR "/strip_full_%1.png").arg(c.span));
      incremental.save(QStringLiteral(KIT_PNG_DIR "/strip_incremental_%1.png").arg(c.span));
    }
  }
}

TEST_F(StripChartTest, HiddenRightAxisTracesLeaveNoMadeUpScale) {
  chart.setAxisTitle(Strip::Axis::Y, "Temperature (°C)");
  chart.setAxisTitle(Strip::Axis::Y2, "Fan Speed (RPM)");
  chart.setTraceAxis(4, Strip::Axis::Y2);
  chart.setTraceVisible(4, false);  // Tach2 disabled from the start
  const auto rightNumbers = [&] {
    const kit::StripLayout l = chart.currentLayout();
    const QRect numbers(QPoint(int(l.plot.right()) + 6, int(l.plot.top()) - 4),
                        QPoint(int(l.rightTitleX) - 10, int(l.plot.bottom()) + 4));
    return colourIn(chart.grab().toImage(), numbers, QColor(0x26, 0x32, 0x38));
  };
  for (int i = 0; i < 100; ++i) {
    now += 50;
    chart.addValue(0, 45);
    chart.addValue(4, 0);  // the speed reads 0 while the tach input is off
  }
  EXPECT_EQ(rightNumbers(), 0);
  EXPECT_EQ(chart.axisTitle(Strip::Axis::Y2), "Fan Speed (RPM)");

  chart.setTraceVisible(4, true);
  for (int i = 0; i < 100; ++i) {
    now += 50;
    chart.addValue(0, 45);
    chart.addValue(4, 2400 + i * 3);
  }
  const kit::Range shown = chart.yRange(Strip::Axis::Y2);
  EXPECT_LE(shown.lo, 2400);
  EXPECT_GE(shown.hi, 2697);
  const int numbers = rightNumbers();
  EXPECT_GT(numbers, 20);
  chart.setTraceVisible(4, false);  // disabled again: the last scale stays
  now += 50;
  chart.addValue(4, 0);
  EXPECT_EQ(chart.yRange(Strip::Axis::Y2), shown);
  EXPECT_EQ(rightNumbers(), numbers);
}

TEST(StripXY, LabelRowsNeverTouchAtAnySize) {
  for (QSize size : {QSize(520, 420), QSize(400, 300), QSize(300, 200), QSize(689, 600)}) {
    SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
    Strip plot(Strip::Mode::XYPlot);
    plot.resize(size);
    plot.setVisibleRange(130, 130);
    plot.setLabel(1, "Remote gjpqy", 0.09, 0.12, Qt::red);  // descenders and capitals
    plot.setLabel(2, "Local ÉÅgjpq", 0.09, 0.15, Qt::blue);
    const QImage img = plot.grab().toImage();
    const auto [top1, bottom1] = rowsOf(img, 0);
    const auto [top2, bottom2] = rowsOf(img, 2);
    ASSERT_GE(top1, 0);
    ASSERT_GE(top2, 0);
    EXPECT_LT(bottom1 + 1, top2);  // at least one free row between them
    EXPECT_GE(top1, int(0.12 * size.height()) - 1);  // placed by the chart's height
    EXPECT_LE(bottom2, int(0.18 * size.height()) + 1);
    EXPECT_LE(QFontMetricsF(kit::xyLabelFont(plot.font(), size.height())).height(), 0.03 * size.height() - 1);
  }
}

// A label stands where its fractions put it, unless that is on the axis numbers: then it starts
// just right of the plot's left edge, and no pixel of it lies left of the plot.
TEST(StripXY, LabelsStayOffTheAxisNumbers) {
  for (QSize size : {QSize(458, 507), QSize(1200, 600)}) {
    SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
    Strip plot(Strip::Mode::XYPlot);
    plot.resize(size);
    plot.setVisibleRange(130, 130);
    plot.setYRange(Strip::Axis::Y, 0, 105);
    plot.setLabel(0, "Fan1", 0.09, 0.06, Qt::red);
    const double plotLeft = plot.currentLayout().plot.left();
    const QPointF at = plot.labelPosition(0);
    EXPECT_EQ(at.y(), 0.06 * size.height());
    EXPECT_EQ(at.x(), std::max(0.09 * size.width(), plotLeft + Strip::kLabelGap));
    const QImage img = plot.grab().toImage();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < int(plotLeft); ++x) {
        const QRgb p = img.pixel(x, y);
        ASSERT_FALSE(qRed(p) - qGreen(p) > 40 && qRed(p) - qBlue(p) > 40) << x << "," << y;
      }
  }
}

// A label that stands on a grid line is not struck through by it: the line stops short of the
// label's text, while a curve drawn there still passes over the label.
TEST(StripXY, GridLinesStopShortOfLabelsButCurvesDoNot) {
  const QRgb grid = kit::kGrid.rgb();
  int found = 0;
  for (int h = 300; h <= 720 && found < 3; h += 7) {
    Strip plot(Strip::Mode::XYPlot);
    plot.resize(560, h);
    plot.setVisibleRange(130, 130);
    plot.setYRange(Strip::Axis::Y, 0, 105);
    const QImage bare = plot.grab().toImage().convertToFormat(QImage::Format_RGB32);
    plot.setLabel(0, "Fan2", 0.09, 0.06);
    const QPointF at = plot.labelPosition(0);
    const QFontMetricsF fm(kit::xyLabelFont(plot.font(), h));
    const QRect text = QRectF(at, QSizeF(fm.horizontalAdvance("Fan2"), fm.height())).toAlignedRect();
    // A grid row through the letters, between their top and their baseline.
    int row = -1;
    for (int y = int(at.y()) + 1; y < int(at.y() + fm.ascent()) - 1; ++y)
      if (bare.pixel(text.left(), y) == grid && bare.pixel(text.right(), y) == grid) row = y;
    if (row < 0) continue;
    ++found;
    SCOPED_TRACE(testing::Message() << "height " << h << ", grid row " << row);
    const QRectF area = plot.currentLayout().plot;
    const double x = kit::pixelToValue(text.center().x() + 0.5, {0, 130}, area.left(), area.right());
    plot.plotPoint(0, x, 0);  // a curve straight up through the label
    plot.plotPoint(0, x, 105);
    const QImage img = plot.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int gridPixels = 0;
    for (int c = text.left(); c <= text.right(); ++c) gridPixels += img.pixel(c, row) == grid;
    EXPECT_EQ(gridPixels, 0);
    EXPECT_GT(kittest::countColour(img.copy(text), Qt::red, 60), 0);
  }
  EXPECT_GT(found, 0);
}

namespace {
// The largest area that one paint of a widget covered.
struct PaintAreas : QObject {
  explicit PaintAreas(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      long area = 0;
      for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) area += long(r.width()) * r.height();
      largest = std::max(largest, area);
    }
    return false;
  }
  long largest = 0;
};
}  // namespace

TEST_F(StripChartTest, TheScreenAfterScrollingShowsWhatAFullRepaintDraws) {
  // The event loop's own path: values, the queued sync that scrolls the screen's columns, then
  // the paint of what is new. For a while a sync sometimes runs while the last one's paint still
  // waits (a busy event loop); then the loop keeps up, and only new columns are painted.
  now = QDateTime(QDate(2024, 3, 5), QTime(23, 59, 40)).toMSecsSinceEpoch();
  Strip a(Strip::Mode::StripChart), b(Strip::Mode::StripChart);
  for (Strip* s : {&a, &b}) {
    s->setClock([this] { return now; });
    s->resize(640, 400);
    s->setAxisTitle(Strip::Axis::Y, "Temperature (°C)");
    s->setYRange(Strip::Axis::Y, -20, 120);
    s->setLegendText(1, "Remote");
  }
  a.show();
  QApplication::processEvents();
  std::uint32_t seed = 99;
  std::unique_ptr<PaintAreas> areas;
  for (int i = 0; i < 600; ++i) {
    if (i == 320) areas = std::make_unique<PaintAreas>(&a);
    now += 50;
    seed = seed * 1664525u + 1013904223u;
    const double jump = (seed >> 8) % 100;
    for (Strip* s : {&a, &b}) {
      s->addValue(0, jump);
      s->addValue(1, 40 + 20 * std::sin(i / 40.0));
      s->setLegendText(1, QStringLiteral("Remote = %1°C").arg(jump));
    }
    if (i < 300 && i % 5 == 3) QCoreApplication::sendPostedEvents(&a, QEvent::MetaCall);  // paint later
    else QApplication::processEvents();
  }
  QApplication::processEvents();
  const QImage screen = *static_cast<QImage*>(a.backingStore()->paintDevice());
  const QImage full = b.grab().toImage();
  EXPECT_EQ(a.fullRepaints(), 2u);  // shown empty, then drawn against the first value's time
  EXPECT_EQ(differingPixels(screen.copy(a.rect()), full), 0);
  // While the loop kept up, the screen scrolled its pixels: no paint covered much of the plot.
  const QRectF plot = a.currentLayout().plot;
  EXPECT_LT(areas->largest, long(plot.width() * plot.height() / 4));
}

TEST_F(StripChartTest, ChartsThatShareATraceStoreEachValueOnce) {
  // Each chart reads its own clock, a little later than the one before, as two charts of one
  // window do; whichever adds a value first stores it.
  Strip other(Strip::Mode::StripChart);
  other.setClock([this] { return now += 1; });
  other.resize(689, 458);
  other.shareTrace(0, chart, 0);
  for (int i = 0; i < 100; ++i) {
    now += 50;
    if (i % 2) {
      chart.addValue(0, i);
      other.addValue(0, i);
    } else {
      other.addValue(0, i);
      chart.addValue(0, i);
    }
    chart.addValue(1, 7);
    other.addValue(1, 8);  // not shared: a history of its own
  }
  EXPECT_EQ(chart.traceSize(0), 100u);
  EXPECT_EQ(other.traceSize(0), 100u);
  EXPECT_EQ(other.lastValue(0), 99.0);
  EXPECT_EQ(other.lastValue(1), 8.0);
  EXPECT_EQ(chart.lastValue(1), 7.0);
  Strip alone(Strip::Mode::StripChart);
  for (int i = 0; i < 100; ++i) alone.addValue(0, i);
  // The shared history counts once, in the chart that lent it.
  EXPECT_EQ(chart.historyBytes(), 2 * alone.historyBytes());
  EXPECT_EQ(other.historyBytes(), alone.historyBytes());
}

TEST_F(StripChartTest, AHiddenChartLetsItsPicturesGoAndDrawsThemAgainWhenShown) {
  Strip whole(Strip::Mode::StripChart);
  whole.setClock([this] { return now; });
  whole.resize(689, 458);
  chart.show();
  QApplication::processEvents();
  const auto feed = [&](int n) {
    for (int i = 0; i < n; ++i) {
      now += 50;
      for (Strip* s : {&chart, &whole}) s->addValue(0, 40 + 20 * std::sin(i / 30.0));
      QApplication::processEvents();
    }
  };
  feed(200);
  EXPECT_GT(chart.imageBytes(), std::size_t(689 * 458 * 4));
  chart.hide();
  EXPECT_EQ(chart.imageBytes(), 0u);
  feed(100);  // values still come while hidden
  EXPECT_EQ(chart.imageBytes(), 0u);
  chart.show();
  QApplication::processEvents();
  EXPECT_GT(chart.imageBytes(), 0u);
  const QImage screen = *static_cast<QImage*>(chart.backingStore()->paintDevice());
  EXPECT_EQ(differingPixels(screen.copy(chart.rect()), whole.grab().toImage()), 0);
}

namespace {
// What the screen shows of a chart.
QImage onScreen(Strip& s) { return static_cast<QImage*>(s.backingStore()->paintDevice())->copy(s.rect()); }
}  // namespace

void StripChartTest::showBesideATwin(Strip& whole) {
  for (Strip* s : {&chart, &whole}) {
    s->setClock([this] { return now; });
    s->setYRange(Strip::Axis::Y, 0, 100);
  }
  whole.resize(chart.size());
  chart.show();
  QApplication::processEvents();
}

TEST_F(StripChartTest, TheTimeTextsMoveWithThePlotInsteadOfBeingDrawnAgain) {
  // A minute shown, its columns a tenth of a second each: the present reaches a new column every
  // other update. On screen the band of time texts moves with the plot; paints there cover only
  // the new part on the right and the texts that come or go, never the band across.
  Strip whole(Strip::Mode::StripChart);
  showBesideATwin(whole);
  const QRectF plot = chart.currentLayout().plot;
  const QRect band(QPoint(int(plot.left()) - 1, int(plot.bottom()) + 3), QPoint(chart.width() - 1, int(plot.bottom()) + 12));
  struct BandPaints : QObject {
    QRect band;
    int widest = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint)
        for (const QRect& r : static_cast<QPaintEvent*>(e)->region() & band) widest = std::max(widest, r.width());
      return false;
    }
  } paints;
  paints.band = band;
  for (int i = 0; i < 1400; ++i) {
    if (i == 100) chart.installEventFilter(&paints);
    now += 50;
    for (Strip* s : {&chart, &whole}) s->addValue(0, 40 + 20 * std::sin(i / 30.0));
    QApplication::processEvents();
  }
  EXPECT_LT(paints.widest, band.width() / 4);
  // And the screen shows what drawing the chart whole shows.
  EXPECT_EQ(differingPixels(onScreen(chart), whole.grab().toImage()), 0);
}

TEST_F(StripChartTest, APaintAfterTheClockAloneMovedLeavesTheMoveToTheScroll) {
  // The clock reaches a new column between the sync that scrolled the screen and the paint that
  // follows it: the paint shows what was synced, and the next sync scrolls again; the plot is
  // never copied across.
  Strip whole(Strip::Mode::StripChart);
  showBesideATwin(whole);
  std::unique_ptr<PaintAreas> areas;
  for (int i = 0; i < 400; ++i) {
    if (i == 50) areas = std::make_unique<PaintAreas>(&chart);
    now += 50;
    for (Strip* s : {&chart, &whole}) s->addValue(0, 40 + 20 * std::sin(i / 30.0));
    QCoreApplication::sendPostedEvents(&chart, QEvent::MetaCall);  // the sync
    now += 60;  // the paint comes a little later
    QApplication::processEvents();
  }
  for (int i = 0; i < 3; ++i) QApplication::processEvents();  // the sync that the last paint queued, its paint
  const QRectF plot = chart.currentLayout().plot;
  EXPECT_LT(areas->largest, long(plot.width() * plot.height() / 4));
  const QImage screen = onScreen(chart), full = whole.grab().toImage();
  EXPECT_EQ(differingPixels(screen, full), 0);
  if (differingPixels(screen, full)) {
    screen.save(KIT_PNG_DIR "/paint_after_clock_screen.png");
    full.save(KIT_PNG_DIR "/paint_after_clock_full.png");
  }
}

TEST_F(StripChartTest, ALegendTextThatChangesRedrawsItsOwnEntryOnly) {
  Strip whole(Strip::Mode::StripChart);
  showBesideATwin(whole);
  for (Strip* s : {&chart, &whole}) {
    s->setLegendText(1, "Remote = 45.25°C");
    s->setLegendText(2, "Local = 30°C");
    s->setLegendText(3, "PECI = 50°C");
  }
  for (int i = 0; i < 3; ++i) QApplication::processEvents();  // laid out anew, then drawn whole
  PaintAreas areas(&chart);
  for (int i = 0; i < 20; ++i) {
    // The last entry's text changes; the entries before it keep their places.
    for (Strip* s : {&chart, &whole}) s->setLegendText(3, QStringLiteral("PECI = %1°C").arg(40 + i % 7));
    QApplication::processEvents();
  }
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  const QRectF plot = chart.currentLayout().plot;
  EXPECT_GT(areas.largest, 0);
  EXPECT_LT(areas.largest, long(chart.width() * plot.top() / 3));  // less than a third of the band above the plot
  EXPECT_EQ(differingPixels(onScreen(chart), whole.grab().toImage()), 0);
}

TEST_F(StripChartTest, AValueThatRepeatsInTheNewestColumnPaintsNothing) {
  // The graph adds a value at every update but the chip's reading changes only at each poll: the
  // newest column is drawn again and, when it comes out as it was, the screen is left alone.
  Strip whole(Strip::Mode::StripChart);
  showBesideATwin(whole);
  const auto add = [&](double value) {
    for (Strip* s : {&chart, &whole}) s->addValue(0, value);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  };
  for (int i = 0; i < 50; ++i) {
    now += 50;
    add(40 + 20 * std::sin(i / 10.0));
  }
  kittest::PaintCounter paints(&chart);
  struct Case {
    double value;
    bool paints;
  };
  // The clock stands still: nothing moves but what the values change.
  for (const Case& c : {Case{50, true}, Case{50, false}, Case{50, false}, Case{51, true}, Case{51, false},
                        Case{10, true}, Case{30, false}, Case{51, false}}) {
    const int before = paints.count;
    add(c.value);
    EXPECT_EQ(paints.count > before, c.paints) << c.value;
  }
  EXPECT_EQ(differingPixels(onScreen(chart), whole.grab().toImage()), 0);
}

TEST(StripXY, PointsThatMoveRepaintOnlyWhereTheirChannelsWereAndAre) {
  // The automatic control window plots its curves, markers and steps again twice a second; most
  // often only a marker moved. The screen must still show what drawing the plot whole shows.
  struct Step {
    const char* what;
    int channel;
    QVector<QPointF> points;
    bool fixedY;  // false: the Y axis follows the values
    long most;    // the most pixels one paint may cover; 0: the widget whole
  };
  const QVector<QPointF> curve{{-70, 0}, {40, 0}, {40, 30}, {54, 80}, {200, 80}};
  const std::vector<Step> steps = {
      {"a marker moves", 7, {{45.5, 50}, {45.5, 50}}, true, 40 * 40},
      {"a marker leaves", 7, {}, true, 40 * 40},
      {"a step moves", 14, {{30, 0}, {30, 20}, {38, 20}}, true, 80 * 130},
      {"a curve moves", 0, {{-70, 0}, {41, 0}, {41, 30}, {55, 80}, {200, 80}}, true, 560 * 420 - 1},
      {"a marker beyond the view", 7, {{140, 50}}, true, 40 * 40},
      {"a marker under a label, over grid lines", 7, {{60, 50}, {64, 54}}, true, 60 * 60},
      {"a value past the automatic scale", 7, {{45.5, 300}}, false, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Strip shown(Strip::Mode::XYPlot), whole(Strip::Mode::XYPlot);
    for (Strip* s : {&shown, &whole}) {
      s->resize(560, 420);
      s->setVisibleRange(130, 130);
      if (step.fixedY) s->setYRange(Strip::Axis::Y, 0, 105);
      s->setChannelStyle(7, Strip::PlotStyle::Points);
      s->setChannelStyle(14, Strip::PlotStyle::Steps);
      s->setLabel(0, "Fan1", 0.09, 0.06);
      s->setLabel(1, "Controlled By: Remote", 0.5, 0.5);
      for (const QPointF& p : curve) s->plotPoint(0, p.x(), p.y());
      s->plotPoint(7, 45.25, 50);
      s->plotPoint(7, 45.25, 50);
      for (const QPointF& p : QVector<QPointF>{{26, 0}, {26, 30}, {36, 30}}) s->plotPoint(14, p.x(), p.y());
    }
    shown.show();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    PaintAreas areas(&shown);
    // The program's way: clear, then plot everything again with one channel changed.
    for (Strip* s : {&shown, &whole}) {
      const std::array<QVector<QPointF>, 3> before{s->points(0), s->points(7), s->points(14)};
      s->clear();
      for (int c : {0, 7, 14}) {
        const QVector<QPointF>& points = c == step.channel ? step.points : before[c == 0 ? 0 : c == 7 ? 1 : 2];
        for (const QPointF& p : points) s->plotPoint(c, p.x(), p.y());
      }
    }
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    if (step.most == 0) EXPECT_EQ(areas.largest, long(shown.width()) * shown.height());
    else EXPECT_LE(areas.largest, step.most);
    EXPECT_EQ(differingPixels(onScreen(shown), whole.grab().toImage()), 0);
  }
}

namespace {
// A chart in a window, a twin on the same clock that draws itself whole when grabbed, and an
// opaque widget over part of the chart, as other windows lie over the graph window.
struct CoveredChart {
  CoveredChart(const qint64& now, const QRect& over) {
    window.resize(800, 600);
    for (Strip* s : {&shown, &whole}) {
      s->setClock([&now] { return now; });
      s->resize(689, 458);
      s->setYRange(Strip::Axis::Y, 0, 100);
    }
    cover.setAutoFillBackground(true);  // opaque: what lies under it is not in view
    cover.setGeometry(over);
  }
  QWidget window;
  Strip shown{Strip::Mode::StripChart, &window}, whole{Strip::Mode::StripChart};
  QWidget cover{&window};
};
}  // namespace

TEST_F(StripChartTest, AChartCoveredWhereItChangesLeavesTheDrawingToThePaintThatUncoversIt) {
  // With every window open the graph window lies under others, only its left edge in view.
  struct Case {
    const char* what;
    int steps;         // updates while covered, 50 ms apart
    bool legendShown;  // a legend text changes where it can be seen
  };
  for (const Case& c : {Case{"a few columns", 40, false}, Case{"more than the plot's width", 1600, false},
                        Case{"a legend entry in view", 40, true}}) {
    SCOPED_TRACE(c.what);
    CoveredChart covered(now, QRect(20, 0, 780, 600));
    Strip &shown = covered.shown, &whole = covered.whole;
    QWidget& cover = covered.cover;
    for (Strip* s : {&shown, &whole}) s->setLegendText(1, "Remote = 40°C");
    cover.hide();
    covered.window.show();
    int i = 0;
    const auto feed = [&](int n) {
      for (int k = 0; k < n; ++k, ++i) {
        now += 50;
        for (Strip* s : {&shown, &whole}) {
          s->addValue(0, 40 + 20 * std::sin(i / 30.0));
          if (c.legendShown && k % 10 == 0) s->setLegendText(1, QStringLiteral("Remote = %1°C").arg(i));
        }
        QApplication::processEvents();
      }
    };
    feed(100);
    cover.show();
    QApplication::processEvents();
    const std::uint64_t syncs = shown.syncs();
    feed(c.steps);
    if (c.legendShown) EXPECT_GE(shown.syncs() - syncs, std::uint64_t(c.steps / 10));
    else EXPECT_EQ(shown.syncs(), syncs);
    cover.hide();
    for (int k = 0; k < 3; ++k) QApplication::processEvents();
    EXPECT_EQ(differingPixels(onScreen(shown), whole.grab().toImage()), 0);
    feed(40);  // and it scrolls on from there
    for (int k = 0; k < 3; ++k) QApplication::processEvents();
    EXPECT_EQ(differingPixels(onScreen(shown), whole.grab().toImage()), 0);
  }
}

TEST_F(StripChartTest, APartlyCoveredChartMovesThePartsInViewInsteadOfPaintingThemAgain) {
  // Windows cascaded over the graph window leave a strip on its right and one below in view. Qt
  // moves no pixels of an area that another window overlaps: each part in view moves on its own.
  CoveredChart covered(now, QRect(0, 0, 600, 300));
  Strip &shown = covered.shown, &whole = covered.whole;
  QWidget& cover = covered.cover;
  covered.window.show();
  int i = 0;
  const auto feed = [&](int n) {
    for (int k = 0; k < n; ++k, ++i) {
      now += 50;
      for (Strip* s : {&shown, &whole}) s->addValue(0, 40 + 30 * std::sin(i / 20.0));
      QApplication::processEvents();
    }
  };
  feed(100);
  PaintAreas areas(&shown);
  feed(200);
  const QRectF plot = shown.currentLayout().plot;
  // What is in view of the plot: below the cover, and right of it.
  const long inView = long(plot.width()) * long(plot.bottom() - 300) + long(plot.right() - 600) * long(300 - plot.top());
  EXPECT_GT(areas.largest, 0);
  EXPECT_LT(areas.largest, inView / 4);
  cover.hide();
  for (int k = 0; k < 3; ++k) QApplication::processEvents();
  EXPECT_EQ(differingPixels(onScreen(shown), whole.grab().toImage()), 0);
}

// The graph window's Temperature and PWM chart: the lowest numbers of both Y axes stand half below
// the plot, beside the time axis, which is drawn again as time goes on. Their lower halves must be
// there, whether the chart was drawn step by step or whole.
TEST_F(StripChartTest, TheLowestNumbersOfBothYAxesAreDrawnWhole) {
  struct Case { const char* what; bool fixed; };
  for (const Case& c : {Case{"PWM fixed at 0 to 100", true}, Case{"PWM following 90 to 100", false}}) {
    SCOPED_TRACE(c.what);
    now = QDateTime(QDate(2024, 3, 5), QTime(23, 59, 40)).toMSecsSinceEpoch();
    Strip a(Strip::Mode::StripChart), b(Strip::Mode::StripChart);
    for (Strip* s : {&a, &b}) {
      s->setClock([this] { return now; });
      s->resize(689, 458);
      s->setAxisTitle(Strip::Axis::Y, "Temperature (°C)");
      s->setAxisTitle(Strip::Axis::Y2, "PWM Drive (% Duty)");
      s->setTraceAxis(4, Strip::Axis::Y2);
      s->setTraceAxis(5, Strip::Axis::Y2);
      s->setYRange(Strip::Axis::Y, 0, 100);
      if (c.fixed) s->setYRange(Strip::Axis::Y2, 0, 100);
    }
    for (int i = 0; i < 400; ++i) {
      now += 50;
      for (Strip* s : {&a, &b}) {
        s->addValue(0, 40 + i % 7);
        s->addValue(4, 90 + i % 11);
        s->addValue(5, 95);
      }
      if (i % 3 == 0) a.grab();  // drawn step by step, the time band moving along
    }
    EXPECT_EQ(a.yRange(Strip::Axis::Y2), (kit::Range{c.fixed ? 0.0 : 90.0, 100.0}));
    const kit::StripLayout layout = a.currentLayout();
    const QRectF& plot = layout.plot;
    // The rows from just under the plot's frame to the lowest numbers' baseline, beside each axis.
    const int top = int(plot.bottom()) + 2, bottom = top + 2;
    const double beside = kit::kAxisTick + kit::kAxisGap;
    const QRect left(QPoint(int(layout.leftTitleX) + 10, top), QPoint(int(plot.left() - beside), bottom));
    const QRect right(QPoint(int(plot.right() + beside), top), QPoint(int(layout.rightTitleX) - 10, bottom));
    for (Strip* s : {&a, &b}) {
      const QImage image = s->grab().toImage();
      EXPECT_GT(kittest::countColour(image.copy(left), kit::kText), 0) << (s == &a ? "step by step" : "whole");
      EXPECT_GT(kittest::countColour(image.copy(right), kit::kText), 0) << (s == &a ? "step by step" : "whole");
      if (HasFailure()) image.save(QStringLiteral(KIT_PNG_DIR "/strip_lowest_numbers_%1.png").arg(c.fixed));
    }
    EXPECT_EQ(b.fullRepaints(), 1u);
  }
}
