// Paint smoke: each control rendered offscreen is not blank and shows its colours. The images are
// written to the build tree for a look by eye.

#include "platform/kit/GSlider.h"
#include "platform/kit/LGauge.h"
#include "platform/kit/Strip.h"
#include "platform/kit/Toggle.h"
#include "platform/kit/UpDown.h"

#include "tests/kit/KitTestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>

#include <cmath>

using namespace kit;
using kittest::countColour;

namespace {
// Grabs the widget offscreen, saves the image as <name>.png under KIT_PNG_DIR and returns it, so
// the caller counts colours in exactly the picture left for a look by eye; the folder is made
// first because saving into a missing folder fails.
QImage render(QWidget& w, const char* name) {
  const QImage image = w.grab().toImage();
  QDir().mkpath(KIT_PNG_DIR);
  image.save(QStringLiteral(KIT_PNG_DIR "/%1.png").arg(name));
  return image;
}

// Values go to whichever needle was selected last, so the select must come before setValue; the
// double is narrowed to float here.
void setGauge(LGauge& g, int needle, double v) {
  g.selectNeedle(needle);
  g.setValue(float(v));
}
}  // namespace

// Four gauges: a temperature gauge with sliders 2 to 4 and a caption, a fan gauge given only
// slider 3, a gauge whose slider 4 lies above its range, and one whose two sliders coincide in
// colours the caller assigns.
TEST(Render, GaugeShowsReadingLimitsAndScale) {
  LGauge g;
  g.resize(80, 249);  // 1200 x 3735 twips
  g.setRange(-64, 191);
  setGauge(g, 1, 45.25);
  setGauge(g, 2, 0);
  setGauge(g, 3, 46);
  setGauge(g, 4, 90);
  g.setCaption(" 45.25°C");
  const QImage img = render(g, "gauge_remote");
  // Each slider colour is matched within tolerance 30 and needs more than 15 pixels: a marker that
  // fails to draw is caught, while anti-aliased edges don't affect the count.
  EXPECT_GT(countColour(img, QColor(0x15, 0x65, 0xC0), 30), 15);  // slider 2
  EXPECT_GT(countColour(img, QColor(0xE6, 0x6A, 0x00), 30), 15);  // slider 3
  EXPECT_GT(countColour(img, QColor(0xC6, 0x28, 0x28), 30), 15);  // slider 4
  EXPECT_GT(countColour(img, QColor(0x4D, 0xB6, 0xAC), 20), 100);  // the reading's column
  EXPECT_GT(countColour(img, Qt::black, 90), 60);                  // needle and text

  LGauge fan;
  fan.resize(88, 249);
  fan.setRange(0, 12000);
  // Only slider 3 is given, so the blue of slider 2 must be wholly absent below even though no
  // value was set for it.
  fan.setSliders({3});
  setGauge(fan, 1, 2450);
  setGauge(fan, 3, 0);
  fan.setCaption(" 2450rpm");
  const QImage fanImg = render(fan, "gauge_fan");
  EXPECT_GT(countColour(fanImg, QColor(0xE6, 0x6A, 0x00), 30), 15);
  EXPECT_EQ(countColour(fanImg, QColor(0x15, 0x65, 0xC0), 30), 0);  // no slider 2

  LGauge th;
  th.resize(88, 249);
  th.setRange(0, 2.25);
  setGauge(th, 1, 0.8);
  setGauge(th, 2, 2.24);
  setGauge(th, 3, 0.3);
  setGauge(th, 4, 5.0);  // beyond the scale: drawn hollow at the top
  th.setCaption(" .8V");
  // Five pixels suffice here because the marker beyond the scale is drawn hollow, with fewer
  // pixels than the filled markers' 15.
  EXPECT_GT(countColour(render(th, "gauge_th"), QColor(0xC6, 0x28, 0x28), 30), 5);

  // Coinciding sliders in the colours the window gives them: both show.
  LGauge peci;
  peci.resize(80, 249);
  peci.setRange(-128, 1);
  // Both roles recolour sliders 3 and 4, and both are set to 0 below; each colour must keep more
  // than 15 pixels, so neither marker may hide the other.
  peci.setSliderRole(3, QColor(0x6A, 0x1B, 0x9A), "High limit", "°C");
  peci.setSliderRole(4, QColor(0x00, 0x83, 0x8F), "Tcontrol", "°C");
  setGauge(peci, 2, -127);
  setGauge(peci, 3, 0);
  setGauge(peci, 4, 0);
  const QImage peciImg = render(peci, "gauge_peci_coinciding");
  EXPECT_GT(countColour(peciImg, QColor(0x6A, 0x1B, 0x9A), 25), 15);
  EXPECT_GT(countColour(peciImg, QColor(0x00, 0x83, 0x8F), 25), 15);
}

TEST(Render, ToggleIsRedWhenOnAndGreenWhenOff) {
  Toggle t;
  t.resize(17, 12);
  // With 17 x 12 = 204 pixels, more than 68 must be the current state's colour, while the other
  // state's colour must not appear at all.
  const int area = 17 * 12;
  const QImage off = render(t, "toggle_off");
  EXPECT_GT(countColour(off, Toggle::offColour(), 60), area / 3);
  EXPECT_EQ(countColour(off, Toggle::onColour(), 40), 0);
  t.setValue(true);
  const QImage on = render(t, "toggle_on");
  EXPECT_GT(countColour(on, Toggle::onColour(), 60), area / 3);
  EXPECT_EQ(countColour(on, Toggle::offColour(), 40), 0);
}

TEST(Render, SlidersAndSpinButtonsDraw) {
  GSlider v(Qt::Vertical);
  v.resize(49, 209);
  v.setValue(37);
  EXPECT_GT(countColour(render(v, "slider_vertical"), QColor(0x1E, 0x88, 0xE5), 30), 100);
  GSlider h(Qt::Horizontal);
  h.resize(145, 25);
  h.setValue(80);
  EXPECT_GT(countColour(render(h, "slider_horizontal"), QColor(0x1E, 0x88, 0xE5), 30), 100);

  QWidget form;
  form.resize(120, 40);
  // The spin buttons take the line edit as their buddy; grabbing the parent form captures both
  // widgets together.
  QLineEdit box("50", &form);
  box.setGeometry(8, 8, 60, 22);
  UpDown spin(&form);
  spin.setBuddy(&box);
  EXPECT_GT(countColour(render(form, "updown"), QColor(0x37, 0x47, 0x4F), 30), 10);  // the arrows
}

TEST(Render, StripChartDrawsTracesOnTwoAxesWithLegendAndTime) {
  // The clock lambda captures now by reference, so each now += 50 before the values stamps them 50
  // ms apart; 1500 samples cover 75 s, longer than the chart's default 60 s span.
  qint64 now = QDateTime(QDate(2024, 3, 5), QTime(13, 4, 0)).toMSecsSinceEpoch();
  Strip chart(Strip::Mode::StripChart);
  chart.setClock([&] { return now; });
  chart.resize(689, 458);
  chart.setAxisTitle(Strip::Axis::Y, "Temperature (°C)");
  chart.setAxisTitle(Strip::Axis::Y2, "Fan Speed (RPM)");
  chart.setAxisTitle(Strip::Axis::X, "Time");
  // Trace 4 is moved to the right axis in its own colour, and legend entry 6 is tied to it.
  chart.setTraceAxis(4, Strip::Axis::Y2);
  chart.setTraceColour(4, QColor(0xD0, 0, 0xD0));
  chart.setLegendTrace(6, 4);
  for (int i = 0; i < 1500; ++i) {  // 75 s at 20 Hz
    now += 50;
    chart.addValue(0, 45 + 5 * std::sin(i / 60.0) + (i % 7) * 0.25);
    chart.addValue(1, 31 + 2 * std::cos(i / 90.0));
    // Trace 2 stays at -12 except for a jump of 3 on every fortieth sample.
    chart.addValue(2, -12 + (i % 40 == 0 ? 3 : 0));
    chart.addValue(4, 2400 + 300 * std::sin(i / 150.0));
  }
  chart.setLegendText(1, "Remote = 45.25°C");
  chart.setLegendText(2, "Local = 31°C");
  chart.setLegendText(3, "PECI = -12°C");
  chart.setLegendText(6, "Tach2 = 2450 RPM");
  // One-pixel anti-aliased traces: count their colour with some tolerance; the legend's swatches
  // alone hold under 60 pixels of each.
  const QImage img = render(chart, "strip_chart");
  // Traces 0 to 2 are expected in red, blue and dark green, the first of the chart's seven default
  // colours. A threshold of 150 exceeds the swatches' fewer than 60 pixels, so the traces
  // themselves must be drawn.
  EXPECT_GT(countColour(img, Qt::red, 70), 150);
  EXPECT_GT(countColour(img, Qt::blue, 70), 150);
  EXPECT_GT(countColour(img, QColor(0, 128, 0), 70), 150);
  EXPECT_GT(countColour(img, QColor(0xD0, 0, 0xD0), 70), 150);  // trace 4, against the right axis

  chart.setTraceVisible(4, false);
  chart.setLegendText(6, "Tach2 is disabled");
  const QImage hidden = render(chart, "strip_chart_hidden");
  EXPECT_LT(countColour(hidden, QColor(0xD0, 0, 0xD0), 70), 20);  // only the legend's swatch, dimmed
}

TEST(Render, XYPlotDrawsCurvesPointsStepsAndLabels) {
  Strip plot(Strip::Mode::XYPlot);
  plot.resize(520, 420);
  // The view's right end and width are both 130, so x runs from 0 to 130.
  plot.setVisibleRange(130, 130);
  plot.setYRange(Strip::Axis::Y, 0, 105);
  plot.setAxisTitle(Strip::Axis::X, "Temperature (°C)");
  plot.setAxisTitle(Strip::Axis::Y, "PWM Duty (%)");
  for (int c = 7; c < 14; ++c) plot.setChannelStyle(c, Strip::PlotStyle::Points);
  for (int c = 14; c < 20; ++c) plot.setChannelStyle(c, Strip::PlotStyle::Steps);
  const char* texts[9] = {"Fan", "Remote", "Local", "PECI", "TH1", "TH2", "Manual", "", "Controlled By:"};
  const double ys[9] = {0.06, 0.12, 0.15, 0.18, 0.21, 0.24, 0.27, 0.36, 0.09};
  // Label positions are fractions of the widget's width and height. Label 7 alone sits at 0.14
  // across, and the setLabelText calls below replace only labels 0 to 6.
  for (int i = 0; i < 9; ++i) plot.setLabel(i, texts[i], i == 7 ? 0.14 : 0.09, ys[i]);
  plot.setLabelText(0, "Fan1");
  plot.setLabelText(1, "Remote");
  plot.setLabelText(2, "Local");
  for (int i = 3; i <= 6; ++i) plot.setLabelText(i, "");
  for (const QPointF& p : {QPointF(0, 0), {40, 0}, {40, 30}, {54, 80}, {75, 80}, {75, 100}, {129, 100}})
    plot.plotPoint(0, p.x(), p.y());
  for (const QPointF& p : {QPointF(0, 0), {50, 0}, {50, 40}, {60, 65}, {60, 100}, {129, 100}})
    plot.plotPoint(1, p.x(), p.y());
  for (const QPointF& p : {QPointF(36, 0), {36, 30}, {40, 30}}) plot.plotPoint(14, p.x(), p.y());
  for (const QPointF& p : {QPointF(46, 0), {46, 40}, {50, 40}}) plot.plotPoint(15, p.x(), p.y());
  // The same marker point is plotted twice on channel 7, as the program does.
  plot.plotPoint(7, 45.25, 50);
  plot.plotPoint(7, 45.25, 50);
  const QImage img = render(plot, "xy_plot");
  EXPECT_GT(countColour(img, Qt::red, 60), 300);
  EXPECT_GT(countColour(img, Qt::blue, 60), 300);
  EXPECT_EQ(plot.labelText(0), "Fan1");
  // After clear() empties every channel, red must fall below 10 pixels.
  plot.clear();
  EXPECT_LT(countColour(render(plot, "xy_plot_cleared"), Qt::red, 60), 10);
}
