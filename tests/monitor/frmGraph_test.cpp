// The graph window through its controls: load state, the update box, the chart choice, close and reopen;
// and the window as start-up leaves it, fed by the master timer.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <string>
#include <vector>

#include "core/Twips.h"
#include "core/USBStuff.h"
#include "core/frmMain.h"
#include "monitor/MonitorWindows.h"
#include "monitor/frmGraph.h"
#include "platform/runtime/NumberText.h"
#include "tests/core/Fixture.h"

namespace qmx {
namespace {

class frmGraphTest : public test::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    RegisterMonitorWindows();
    gGraphPeriod = 50;
  }
  void TearDown() override {
    gTimerHooks = {};
    CoreFixture::TearDown();
  }
  static frmGraph* Open() { return static_cast<frmGraph*>(windows::OpenByName(names::Graph, true)); }
  static void Close(frmGraph* form) {
    form->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static std::vector<bool> Shown(const frmGraph* form) {
    std::vector<bool> shown;
    for (const kit::Strip* chart : form->stpGraph) shown.push_back(chart->isVisible());
    return shown;
  }
  static std::size_t Values(const frmGraph* form) {
    std::size_t n = 0;
    for (const kit::Strip* chart : form->stpGraph)
      for (int t = 0; t < kit::Strip::kTraceCount; ++t) n += chart->traceSize(t);
    return n;
  }
  static void Choose(frmGraph* form, int item) {
    form->cmbGraph->setCurrentIndex(item);
    emit form->cmbGraph->activated(item);
  }
  // The chart area: the full width, from 960 twips down to 500 twips above the bottom.
  static QRect ChartArea(const frmGraph* form) {
    return {0, Px(960), form->width(), form->height() - Px(960) - Px(500)};
  }
};

TEST_F(frmGraphTest, LoadShowsChart3AndThePeriod) {
  gGraphPeriod = 120;
  frmGraph* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "Graphing");
  EXPECT_EQ(form->size(), QSize(Px(10335), Px(8325)));
  const QStringList items = {"Temperature Only", "Tach Only", "PWM Only", "Temperature and Tach",
                             "Temperature and PWM", "Voltage"};
  ASSERT_EQ(form->cmbGraph->count(), items.size());
  for (int i = 0; i < items.size(); ++i) EXPECT_EQ(form->cmbGraph->itemText(i), items[i]);
  EXPECT_EQ(form->cmbGraph->currentIndex(), 3);
  EXPECT_EQ(Shown(form), (std::vector<bool>{false, false, false, true, false, false}));
  EXPECT_EQ(form->stpGraph[3]->geometry(), ChartArea(form));
  EXPECT_EQ(form->txtUpdate->text(), "120");
  EXPECT_EQ(gGraphPeriod, 120);
  EXPECT_TRUE(gGraphOpen);
  EXPECT_EQ(form->UpDown1->minimum(), 10);
  EXPECT_EQ(form->UpDown1->maximum(), 10000);
  EXPECT_EQ(form->UpDown1->increment(), 10);
  for (const kit::Strip* chart : form->stpGraph)
    EXPECT_EQ(chart->toolTip(), "Drag the arrows at the edges of this graph to zoom in and out");
  EXPECT_EQ(form->stpGraph[3]->axisTitle(kit::Strip::Axis::Y), "Temperature (°C)");
  EXPECT_EQ(form->stpGraph[3]->axisTitle(kit::Strip::Axis::Y2), "Fan Speed (RPM)");
  EXPECT_EQ(form->stpGraph[4]->axisTitle(kit::Strip::Axis::Y2), "PWM Drive (% Duty)");
  EXPECT_EQ(form->stpGraph[5]->axisTitle(kit::Strip::Axis::Y), "Voltage");
  EXPECT_NE(form->findChild<QLabel*>("lblSelectGraph"), nullptr);
  EXPECT_EQ(form->lblSelectGraph->text(), "Select Graph");
  EXPECT_EQ(form->lblUpdateRate->text(), "Update Rate(ms)");
}

TEST_F(frmGraphTest, TypedUpdatePeriod) {
  frmGraph* form = Open();
  const std::vector<std::pair<const char*, int>> cases = {{"200", 200}, {"0", 50},    {"-5", 50},     {"abc", 50},
                                                          {"0.3", 0},   {"75.5", 76}, {"40000", 32767}};
  for (const auto& [text, period] : cases) {
    gGraphPeriod = 50;
    form->txtUpdate->clear();
    QTest::keyClicks(form->txtUpdate, text);  // as typed, one keystroke at a time
    EXPECT_EQ(gGraphPeriod, period) << text;
    EXPECT_EQ(form->txtUpdate->text(), text);  // the box keeps what was typed
  }
}

TEST_F(frmGraphTest, SpinButtonsStepThePeriodWithinRange) {
  frmGraph* form = Open();
  form->UpDown1->stepUp();
  EXPECT_EQ(form->txtUpdate->text(), "60");
  EXPECT_EQ(gGraphPeriod, 60);
  form->txtUpdate->setText("15");
  form->UpDown1->stepDown();  // 5 would fall below the range
  EXPECT_EQ(form->txtUpdate->text(), "10");
  EXPECT_EQ(gGraphPeriod, 10);
  form->txtUpdate->setText("10000");
  gGraphPeriod = 77;
  form->UpDown1->stepUp();  // already at the top: nothing changes
  EXPECT_EQ(gGraphPeriod, 77);
}

TEST_F(frmGraphTest, ChoosingAChartShowsOnlyIt) {
  frmGraph* form = Open();
  Choose(form, 5);
  EXPECT_EQ(Shown(form), (std::vector<bool>{false, false, false, false, false, true}));
  EXPECT_EQ(form->stpGraph[5]->geometry(), ChartArea(form));
  EXPECT_GE(form->stpGraph[5]->y(), form->cmbGraph->parentWidget()->geometry().bottom());  // below the controls
  Choose(form, 0);
  EXPECT_EQ(Shown(form), (std::vector<bool>{true, false, false, false, false, false}));
}

TEST_F(frmGraphTest, ClosingStopsUpdatesAndReopeningStartsEmpty) {
  InitDefaults();
  frmGraph* form = Open();
  tmrMaster_Timer();
  EXPECT_EQ(Values(form), 21u);  // one value in each trace of the six charts
  Close(form);
  EXPECT_FALSE(gGraphOpen);
  EXPECT_EQ(windows::FindByName(names::Graph), nullptr);
  clock += 10;
  tmrMaster_Timer();  // the graph update is due but the window is gone

  form = Open();
  EXPECT_EQ(Values(form), 0u);
  EXPECT_EQ(form->cmbGraph->currentIndex(), 3);
  EXPECT_EQ(form->stpGraph[3]->legendText(1), "");
  clock += 10;
  tmrMaster_Timer();
  EXPECT_EQ(Values(form), 21u);
}

TEST_F(frmGraphTest, ChartsShowingOneMeasurementKeepOneHistoryOfItAndHiddenChartsNoPicture) {
  InitDefaults();
  frmGraph* form = Open();
  form->show();
  for (int tick = 0; tick < 40; ++tick) {
    tmrMaster_Timer();
    clock += 0.05;
    QApplication::processEvents();
  }
  std::size_t total = 0;
  for (const kit::Strip* chart : form->stpGraph) total += chart->historyBytes();
  // Twelve measurements are stored, six of them chart 5's voltages (21 traces show them).
  EXPECT_EQ(total, 2 * form->stpGraph[5]->historyBytes());
  for (int chart : {3, 4}) {
    for (int t = 0; t < 3; ++t) {
      EXPECT_EQ(form->stpGraph[chart]->traceSize(t), form->stpGraph[0]->traceSize(t));
      EXPECT_EQ(form->stpGraph[chart]->lastValue(t), form->stpGraph[0]->lastValue(t));
    }
  }
  EXPECT_EQ(form->stpGraph[3]->lastValue(4), form->stpGraph[1]->lastValue(0));
  EXPECT_EQ(form->stpGraph[4]->lastValue(5), form->stpGraph[2]->lastValue(1));

  EXPECT_GT(form->stpGraph[3]->imageBytes(), 0u);
  Choose(form, 5);
  QApplication::processEvents();
  EXPECT_EQ(form->stpGraph[3]->imageBytes(), 0u);  // hidden: its pictures let go
  EXPECT_GT(form->stpGraph[5]->imageBytes(), 0u);
  for (int i : {0, 1, 2, 4}) EXPECT_EQ(form->stpGraph[i]->imageBytes(), 0u);
}

class frmGraphStartupTest : public frmGraphTest {
 protected:
  void SetUp() override {
    frmGraphTest::SetUp();
    answers = {rt::Answer::Yes};  // no link: simulation
    Main();
  }
  frmGraph* form() const { return static_cast<frmGraph*>(windows::FindByName(names::Graph)); }
};

TEST_F(frmGraphStartupTest, StartUpOpensChart3AndTheTimerFeedsIt) {
  ASSERT_NE(form(), nullptr);
  EXPECT_TRUE(form()->isVisible());
  EXPECT_TRUE(form()->stpGraph[3]->isVisible());
  EXPECT_EQ(form()->cmbGraph->currentText(), "Temperature and Tach");
  EXPECT_EQ(form()->txtUpdate->text(), "50");
  EXPECT_TRUE(gGraphOpen);
  EXPECT_TRUE(MasterTimerEnabled());

  kit::Strip* chart = form()->stpGraph[3];
  for (int tick = 0; tick < 40; ++tick) {
    tmrMaster_Timer();
    clock += 0.05;
  }
  EXPECT_GE(chart->traceSize(0), 10u);
  EXPECT_EQ(chart->traceSize(0), form()->stpGraph[5]->traceSize(5));  // the hidden charts too
  EXPECT_FLOAT_EQ(chart->lastValue(0), gSnapshot.Temperature[0]);
  EXPECT_EQ(chart->legendText(1), "Remote = " + QString::fromStdString(num::Text(gSnapshot.Temperature[0])) + "°C");
  // Register 0x11 starts with TCH_EN clear: pin 25 is TH2.
  EXPECT_EQ(chart->legendText(6), "Tach2 is disabled");
  EXPECT_FALSE(chart->isTraceVisible(4));
  EXPECT_TRUE(form()->stpGraph[5]->isTraceVisible(1));

  // Setting TCH_EN through the program refreshes the cached bit; the next update follows it.
  WriteRegister(gDeviceAddress, 0x11, ReadRegister(gDeviceAddress, 0x11) | 0x40);
  clock += 0.1;
  tmrMaster_Timer();
  EXPECT_TRUE(chart->isTraceVisible(4));
  EXPECT_EQ(chart->legendText(6), "Tach2 = " + QString::fromStdString(num::Text(double(gSnapshot.FanSpeed))) + " RPM");
  EXPECT_EQ(form()->stpGraph[5]->legendText(2), "TH2 is Disabled");
  EXPECT_FALSE(form()->stpGraph[5]->isTraceVisible(1));
}

TEST_F(frmGraphStartupTest, EveryChoiceSizesTheChartFromTheOuterSizeAsAtLoad) {
  ASSERT_NE(form(), nullptr);
  // Inside the main window the form is smaller than its outer size by the sub-window's frame: the
  // chart, as wide as the outer size, ends at the window's edge instead of running under the frame.
  ASSERT_LT(form()->width(), Px(10335));
  const QRect area(0, Px(960), form()->width(), Px(8325) - Px(960) - Px(500));  // 681 x 458
  EXPECT_EQ(form()->stpGraph[3]->geometry(), area);
  for (int item : {0, 5, 3}) {
    Choose(form(), item);
    EXPECT_EQ(form()->stpGraph[static_cast<std::size_t>(item)]->geometry(), area) << item;
  }
}

TEST_F(frmGraphStartupTest, MenuAndToolbarRaiseTheOpenWindow) {
  frmGraph* first = form();
  ASSERT_NE(gMainWindow, nullptr);
  gMainWindow->mnuGraph_Click();
  EXPECT_EQ(form(), first);  // one window at most
  Close(first);
  ASSERT_EQ(form(), nullptr);
  gMainWindow->mnuGraph_Click();
  ASSERT_NE(form(), nullptr);
  EXPECT_TRUE(form()->isVisible());
  EXPECT_TRUE(gGraphOpen);
  Close(form());
  auto* button = gMainWindow->findChild<QAction*>("Graphs");
  ASSERT_NE(button, nullptr);
  button->trigger();
  ASSERT_NE(form(), nullptr);
  EXPECT_TRUE(gGraphOpen);
}

}  // namespace
}  // namespace qmx
