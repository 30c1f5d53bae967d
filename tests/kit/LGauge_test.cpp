/*
 * Drives an LGauge through its public calls and simulated mouse and help events. The fixture sets
 * the scale and three sliders, and it reads or writes a slider by selecting its needle first,
 * because value and setValue act on the selected needle. marker() turns a needle's drawn position
 * into a press point, so drags start where the slider is drawn. The LimitDragged spy shows which
 * actions count as a finished user drag.
 */
#include "platform/kit/LGauge.h"

#include "tests/kit/KitTestUtil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolTip>

using kit::LGauge;

namespace {
// A temperature gauge as the limits window has it, shown so that it takes mouse input.
class GaugeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gauge.resize(80, 249);
    gauge.setRange(-64, 191);
    gauge.show();
    set(2, 0);
    set(3, 46);
    set(4, 90);
  }
  void set(int needle, double v) {
    gauge.selectNeedle(needle);
    gauge.setValue(v);
  }
  double get(int needle) {
    gauge.selectNeedle(needle);
    return gauge.value();
  }
  // The x is the middle of the marker column and the y is the needle's pixel, rounded: the point a
  // user would press.
  QPoint marker(int needle) const {
    const kit::GaugeLayout g = gauge.currentLayout();
    return QPoint(int((g.markerLeft + g.markerRight) / 2), int(std::lround(gauge.needlePixel(needle))));
  }

  LGauge gauge;
  QSignalSpy dragged{&gauge, &LGauge::LimitDragged};
};
}  // namespace

TEST_F(GaugeTest, SlidersAreSelectedByNumberAndSetFromTheProgramWithoutEvents) {
  EXPECT_EQ(get(2), 0.0);
  EXPECT_EQ(get(3), 46.0);
  EXPECT_EQ(get(4), 90.0);
  gauge.selectNeedle(1);
  gauge.setValue(25.25f);
  EXPECT_EQ(gauge.value(), 25.25);
  // Needle 1 takes its own value without touching needle 3.
  EXPECT_EQ(get(3), 46.0);  // the needle is its own value
  gauge.selectNeedle(4);
  gauge.setValue(1.1f);  // single precision in, double out: the float's exact value
  EXPECT_EQ(gauge.value(), double(1.1f));
  EXPECT_EQ(dragged.count(), 0);
}

TEST_F(GaugeTest, AGaugeWithOnlySliderThreeIgnoresTheOthers) {
  gauge.setRange(0, 12000);
  // With only slider 3 declared, selecting any other number, in range or not, leaves setValue
  // without effect and value reads 0.
  gauge.setSliders({3});
  EXPECT_FALSE(gauge.hasSlider(2));
  EXPECT_TRUE(gauge.hasSlider(3));
  for (int absent : {2, 4, 0, 5, -1}) {
    gauge.selectNeedle(absent);
    gauge.setValue(7);
    EXPECT_EQ(gauge.value(), 0.0) << absent;
  }
  set(3, 2000);
  EXPECT_EQ(get(3), 2000.0);
  // Only slider 3 can be grabbed: a drag where slider 2 would be does nothing.
  set(3, 12000);
  // Slider 3 at 12000 sits at the top, far from where slider 2 would be drawn for 0 at the bottom,
  // so the press there meets no slider.
  kittest::drag(&gauge, marker(2), marker(2) - QPoint(0, 40));
  EXPECT_EQ(dragged.count(), 0);
  EXPECT_EQ(get(3), 12000.0);
}

TEST_F(GaugeTest, AFinishedDragMovesTheSliderAndRaisesOneEvent) {
  const kit::GaugeLayout g = gauge.currentLayout();
  const int mid = int(std::lround((g.scaleTop + g.scaleBottom) / 2));
  kittest::drag(&gauge, marker(3), QPoint(marker(3).x(), mid));
  EXPECT_EQ(dragged.count(), 1);
  // The midpoint of -64 and 191 is 63.5; the tolerance is one and a half pixels' worth of value,
  // because the pointer lands on whole pixels.
  const double perPixel = 255.0 / (g.scaleBottom - g.scaleTop);
  EXPECT_NEAR(get(3), 63.5, 1.5 * perPixel);
  EXPECT_EQ(get(2), 0.0);  // the others stay
  EXPECT_EQ(get(4), 90.0);
}

TEST_F(GaugeTest, ADragCannotLeaveTheScale) {
  struct Case { int needle; int toY; double expected; };
  for (const Case& c : {Case{4, -500, 191.0}, Case{2, 2000, -64.0}}) {
    dragged.clear();
    // Dragging far above clamps to 191 and far below to -64, and each one still counts as a single
    // finished drag.
    kittest::drag(&gauge, marker(c.needle), QPoint(marker(c.needle).x(), c.toY));
    EXPECT_EQ(get(c.needle), c.expected) << c.needle;
    EXPECT_EQ(dragged.count(), 1);
  }
}

TEST_F(GaugeTest, AClickWithoutMovingAndADragBesideTheSlidersChangeNothing) {
  QTest::mouseClick(&gauge, Qt::LeftButton, Qt::NoModifier, marker(3));
  // x = 2 lies left of the marker column, so this drag grabs nothing.
  kittest::drag(&gauge, QPoint(2, marker(3).y()), QPoint(2, 20));  // over the tick labels
  EXPECT_EQ(dragged.count(), 0);
  EXPECT_EQ(get(3), 46.0);
}

TEST_F(GaugeTest, ASliderOutsideTheScaleIsDrawnAtTheEndAndReportsItsOwnValue) {
  gauge.setRange(-128, 1);
  set(4, -20);
  set(3, 5);  // a PECI limit above the scale
  const kit::GaugeLayout g = gauge.currentLayout();
  // A value of 5, above the top of -128..1, is drawn at scaleTop but keeps 5 as its value; -300
  // likewise sits at scaleBottom.
  EXPECT_DOUBLE_EQ(gauge.needlePixel(3), g.scaleTop);
  EXPECT_EQ(get(3), 5.0);
  set(2, -300);
  EXPECT_DOUBLE_EQ(gauge.needlePixel(2), g.scaleBottom);
  EXPECT_EQ(get(2), -300.0);
  // Grabbed at the end where it is drawn, it comes back into the scale.
  kittest::drag(&gauge, marker(3), marker(3) + QPoint(0, 30));
  EXPECT_LT(get(3), 1.0);
  EXPECT_GE(get(3), -128.0);
}

TEST_F(GaugeTest, CaptionAndTooltipAreKept) {
  gauge.setCaption(" 25.5°C");
  gauge.setToolTip("Drag the sliders to change the limits");
  EXPECT_EQ(gauge.caption(), " 25.5°C");
  EXPECT_EQ(gauge.toolTip(), "Drag the sliders to change the limits");
}

TEST_F(GaugeTest, CoincidingSlidersStayVisibleAndEachCanBeDragged) {
  // The PECI gauge at the chip's defaults: high limit and Tcontrol both 0.
  gauge.setRange(-128, 1);
  set(2, -127);
  set(3, 0);
  set(4, 0);
  const QPointF high = gauge.sliderMarker(3), tcontrol = gauge.sliderMarker(4);
  EXPECT_EQ(high.y(), tcontrol.y());
  // Equal values put both markers on one row, so they are set at least one lane apart and must
  // still fit inside the widget.
  EXPECT_GE(std::fabs(high.x() - tcontrol.x()), kit::kGaugeLaneWidth);  // side by side
  const kit::GaugeLayout g = gauge.currentLayout();
  EXPECT_LE(std::max(high.x(), tcontrol.x()) + kit::kGaugeLaneWidth / 2, gauge.width());

  struct Case { int dragged, other; int dy; };
  for (const Case& c : {Case{3, 4, 40}, Case{4, 3, 60}}) {
    set(3, 0);
    set(4, 0);
    dragged.clear();
    const QPoint from = gauge.sliderMarker(c.dragged).toPoint();
    kittest::drag(&gauge, from, from + QPoint(0, c.dy));
    EXPECT_EQ(dragged.count(), 1);
    // Starting from 0, a drag of dy pixels down gives about -dy times 129, the span of -128..1,
    // over the scale's pixel height; the other slider at the same place keeps 0, so the press
    // picks the marker under the pointer.
    EXPECT_NEAR(get(c.dragged), -c.dy * 129.0 / (g.scaleBottom - g.scaleTop), 1.0) << c.dragged;
    EXPECT_EQ(get(c.other), 0.0) << c.dragged;
  }
}

TEST_F(GaugeTest, HoveringASliderNamesItsRoleAndValue) {
  gauge.setSliderRole(2, QColor(0x15, 0x65, 0xC0), "Low limit", "°C");
  gauge.setSliderRole(3, QColor(0xE6, 0x6A, 0x00), "High limit", "°C");
  gauge.setSliderRole(4, QColor(0xC6, 0x28, 0x28), "THERM limit", "");
  set(2, -20);
  gauge.selectNeedle(4);
  gauge.setValue(1.1f);
  // The text is role, value and unit; the float 1.1 prints as 1.1, and .25 drops its leading zero.
  EXPECT_EQ(gauge.sliderText(2), "Low limit -20 °C");
  EXPECT_EQ(gauge.sliderText(3), "High limit 46 °C");
  EXPECT_EQ(gauge.sliderText(4), "THERM limit 1.1");
  gauge.setValue(0.25);
  EXPECT_EQ(gauge.sliderText(4), "THERM limit .25");
  // A needle with no role gives empty text.
  EXPECT_EQ(gauge.sliderText(1), "");

  const QPoint at = gauge.sliderMarker(3).toPoint();
  // A tool-tip help event at slider 3's marker shows that slider's text.
  QHelpEvent help(QEvent::ToolTip, at, gauge.mapToGlobal(at));
  QApplication::sendEvent(&gauge, &help);
  EXPECT_EQ(QToolTip::text(), "High limit 46 °C");
  QToolTip::hideText();
}

TEST_F(GaugeTest, SettingTheSameValueOrCaptionPaintsNothing) {
  set(1, 25);
  gauge.setCaption(" 25°C");
  QApplication::processEvents();
  kittest::PaintCounter paints(&gauge);
  set(1, 25);
  set(3, 46);
  gauge.setCaption(" 25°C");
  QApplication::processEvents();
  // Setting the values and caption to what they already are schedules no paint, while a real
  // change schedules exactly one.
  EXPECT_EQ(paints.count, 0);
  set(1, 25.25);
  QApplication::processEvents();
  EXPECT_EQ(paints.count, 1);
}
