// The automatic fan control window's chart: labels, curves and operating points as the chart holds them.
#include <gtest/gtest.h>

#include "core/MasterTimer.h"
#include "core/frmMain.h"
#include "monitor/MonitorWindows.h"
#include "tests/monitor/frmAutoGraphFixture.h"

namespace qmx {
namespace {

using Points = QVector<QPointF>;

// Reads the chart's labels and point lists straight from stpGraph after Load has put the register
// values on the emulated chip.
class frmAutoGraphPlotTest : public test::AutoGraphFixture {
 protected:
  // Clears the global timer hooks before the base teardown. Opening the window by name installs a
  // PlotAFCTemps hook, which would otherwise remain in place for later tests.
  void TearDown() override {
    gTimerHooks = TimerHooks{};
    AutoGraphFixture::TearDown();
  }
  // Label 8 holds the "Controlled By:" caption, so labels 0 to 8 cover the whole caption column.
  std::vector<std::string> Labels() const {
    std::vector<std::string> labels;
    for (int i = 0; i < 9; ++i) labels.push_back(form->stpGraph->labelText(i).toStdString());
    return labels;
  }
  std::vector<int> ChannelsWithPoints() const {
    std::vector<int> channels;
    for (int c = 0; c < kit::Strip::kTraceCount; ++c)
      if (!form->stpGraph->points(c).isEmpty()) channels.push_back(c);
    return channels;
  }
};

// With no source set, both fans show only labels and no points. Changing the tab to 1 relabels the
// chart without another PlotAFCTemps call.
TEST_F(frmAutoGraphPlotTest, FanWithoutSourcesShowsOnlyItsLabels) {
  Load({{0x16, 0x00}, {0x19, 0x00}});
  gSnapshot.Temperature = {45.25f, 30.0f, 0.0f};
  form->PlotAFCTemps();
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Fan1", "Fan1 is not under automatic control", "", "", "", "", "",
                                                "", "Controlled By:"}));
  EXPECT_TRUE(ChannelsWithPoints().empty());
  form->tbPWM->setCurrentIndex(1);
  EXPECT_EQ(Labels()[1], "Fan2 is not under automatic control");
}

TEST_F(frmAutoGraphPlotTest, FourSourcesDrawThreeAndTheirOperatingPoints) {
  Load({{0x16, 0x0F}, {0x7F, 77}, {0x81, 204}});  // 30 % to 80 %
  gSnapshot.Temperature = {45.25f, 30.5f, 12.0f};
  gSnapshot.DutyCycle = {50, 20};
  form->PlotAFCTemps();
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Fan1", "Manual", "Remote", "Local", "PECI", "", "", "",
                                                "Controlled By:"}));
  EXPECT_EQ(form->FanRecords[0].Count, 3);
  // Channel 0 is the flat manual line, and channels 1 and 2 are the remote and local curves.
  // Channels 8 and 9 are their operating points, and channels 15 and 16 are their hysteresis
  // segments.
  EXPECT_EQ(ChannelsWithPoints(), (std::vector<int>{0, 1, 2, 8, 9, 15, 16}));
  // An operating point is two identical points at (temperature, duty), here remote 45.25 °C at 50
  // %.
  EXPECT_EQ(form->stpGraph->points(8), (Points{{45.25, 50}, {45.25, 50}}));
  EXPECT_EQ(form->stpGraph->points(9), (Points{{30.5, 50}, {30.5, 50}}));
  EXPECT_EQ(form->stpGraph->points(0), (Points{{0, 100}, {129, 100}}));  // manual duty 255
  // Remote: Tmin 26, Trange 32, THERM 90, hysteresis 4 (the defaults).
  EXPECT_EQ(form->stpGraph->points(1),
            (Points{{0, 0}, {26, 0}, {26, 30}, {49, 80}, {90, 80}, {90, 100}, {129, 100}}));
  // The hysteresis segment starts 4 °C below Tmin, at 22, and rises to the 30 % minimum before
  // joining the curve at 26.
  EXPECT_EQ(form->stpGraph->points(15), (Points{{22, 0}, {22, 30}, {26, 30}}));
}

// A point is drawn only for temperatures below 130. At 130 channel 7 empties while the curve on
// channel 0 stays.
TEST_F(frmAutoGraphPlotTest, OperatingPointOnlyBelow130) {
  Load({{0x16, 0x02}});
  gSnapshot.DutyCycle = {50, 0};
  gSnapshot.Temperature[0] = 45.25f;
  form->PlotAFCTemps();
  EXPECT_EQ(form->stpGraph->points(7), (Points{{45.25, 50}, {45.25, 50}}));
  gSnapshot.Temperature[0] = 130.0f;
  form->PlotAFCTemps();
  EXPECT_TRUE(form->stpGraph->points(7).isEmpty());
  EXPECT_FALSE(form->stpGraph->points(0).isEmpty());
}

TEST_F(frmAutoGraphPlotTest, EditsRedrawWithoutOperatingPoints) {
  Load({{0x16, 0x02}});
  gSnapshot.Temperature[0] = 45.25f;
  form->PlotAFCTemps();
  // A paste alone redraws the curves, without any PlotAFCTemps call. That redraw leaves out the
  // operating point.
  Paste(form->txtTHERM[0], "35");  // inside the ramp from 26 °C
  EXPECT_TRUE(form->stpGraph->points(7).isEmpty());
  EXPECT_EQ(form->stpGraph->points(0).back(), QPointF(129, 100));
  EXPECT_EQ(form->stpGraph->points(0)[3], QPointF(35, 64));  // 50 % + 9 °C x 50/32 % per °C
}

TEST_F(frmAutoGraphPlotTest, VisibleRangeIsReadOnEveryDrawing) {
  Load({{0x16, 0x02}});
  form->stpGraph->setVisibleRange(38, 40);
  form->DrawTransferCurves();
  // Cut at 38 °C on the ramp to 100 % at 58 °C: no line to the 100 % beyond the view.
  EXPECT_EQ(form->stpGraph->points(0), (Points{{-2, 0}, {26, 0}, {26, 50}, {38, 68.75}}));
  // A range far beyond the chart clamps the curve to the 0 and 32767 ends.
  form->stpGraph->setVisibleRange(1e9, 1e9);
  form->DrawTransferCurves();
  EXPECT_EQ(form->stpGraph->points(0).front(), QPointF(0, 0));
  EXPECT_EQ(form->stpGraph->points(0).back(), QPointF(32767, 100));
}

namespace {
// Event filter that counts paint events and returns false, so the chart still paints normally.
struct PaintCount : QObject {
  explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    paints += e->type() == QEvent::Paint;
    return false;
  }
  int paints = 0;
};
}  // namespace

// The timer's drawing every 0.5 s repaints the chart only when a point or a label changed.
TEST_F(frmAutoGraphPlotTest, TimerDrawingRepaintsOnlyWhatChanged) {
  // The queued comparison, then the paint it asks for.
  const auto settle = [] {
    // Three rounds let the queued comparison run and then deliver any paint it requests.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  };
  Load({{0x16, 0x02}});
  gSnapshot.Temperature[0] = 45.25f;
  gSnapshot.DutyCycle[0] = 50;
  form->PlotAFCTemps();
  settle();
  // Counting starts after the first plot has settled, so only later repaints are counted.
  PaintCount count(form->stpGraph);
  for (int i = 0; i < 4; ++i) {
    form->PlotAFCTemps();
    settle();
  }
  // Four redraws with the same snapshot change no point or label and cause no paint.
  EXPECT_EQ(count.paints, 0);
  gSnapshot.Temperature[0] = 45.5f;  // the operating point moves
  form->PlotAFCTemps();
  settle();
  EXPECT_EQ(count.paints, 1);
  form->tbPWM->setCurrentIndex(1);  // other labels and curves
  settle();
  // A tab change can paint more than once, so only a lower bound is checked.
  EXPECT_GE(count.paints, 2);
  form->tbPWM->setCurrentIndex(0);
  form->PlotAFCTemps();
  settle();
  const int settled = count.paints;
  // Setting the same label text again must not trigger a paint.
  form->stpGraph->setLabelText(0, "Fan1");  // the same text again
  form->PlotAFCTemps();
  settle();
  EXPECT_EQ(count.paints, settled);
}

TEST_F(frmAutoGraphPlotTest, OpensByNameAndPlotsOnTheTimer) {
  RegisterMonitorWindows();
  form = static_cast<frmAutoGraph*>(windows::OpenByName(names::AutoGraph, true));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "Automatic Control");
  gSnapshot.Temperature[0] = 60.0f;
  gSnapshot.DutyCycle[0] = 70;
  // Opening the window installs the PlotAFCTemps hook that the master timer calls.
  ASSERT_TRUE(gTimerHooks.PlotAFCTemps);
  gTimerHooks.PlotAFCTemps();
  EXPECT_EQ(form->stpGraph->points(7).size(), 2);
  windows::Unload(form);
  // After Unload the hook remains callable and must do nothing.
  gTimerHooks.PlotAFCTemps();  // nothing loaded: nothing happens
}

}  // namespace
}  // namespace qmx
