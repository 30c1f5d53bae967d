// The master timer's scheduler: order, periods, poll rotation, midnight, window activities.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <fstream>

#include "core/MasterTimer.h"
#include "core/frmRegMap.h"
#include "tests/core/Board.h"
#include "tests/core/Fixture.h"

namespace qmx {
namespace {

// 50 ms ticks, a hair short so that float rounding cannot make a period look elapsed early.
constexpr double kTick = 0.04999;

class MasterTimerTest : public test::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    gLinkType = LinkSMBus;
    InitDefaults();
    clockStep = 0;  // the clock stands between ticks
    clock = 5.0;
    gTimerHooks = {};
  }
  void TearDown() override {
    gTimerHooks = {};
    BoardFixture::TearDown();
  }
  // Ticks once at the current time and tells which poll step ran (0: none).
  int Tick() {
    qmx_board_log_clear();
    tmrMaster_Timer();
    const auto reads = test::BoardCalls("ReadSmbus");
    if (reads.empty()) return 0;
    switch (reads[0].args[1]) {
      case 0x40: return 1;
      case 0x51: return 2;
      case 0x53: return 3;
      case 0x44: return 4;
      case 0x36: return 6;
      default: return -1;
    }
  }
};

TEST_F(MasterTimerTest, PollRunsEveryThirdTickInRotation) {
  std::vector<int> steps;
  for (int tick = 0; tick < 24; ++tick) {
    steps.push_back(Tick());
    clock += kTick;
  }
  // Step 5 reads nothing: its tick shows as 0 too, so the pattern is every third tick 1,2,3,4,(5),6.
  EXPECT_EQ(steps, (std::vector<int>{1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 0, 0, 0, 6, 0, 0, 1, 0, 0, 2, 0, 0}));
}

// Ticks exactly 50 ms apart: a tick one period after the last run is not yet due, whatever float
// rounding the time of day gets at that hour.
TEST_F(MasterTimerTest, ExactTicksKeepEveryPeriodAtAnyTimeOfDay) {
  int graphs = 0, limits = 0;
  gTimerHooks.UpdateGraphs = [&] { ++graphs; };
  gTimerHooks.UpdateLimits = [&] { ++limits; };
  gGraphOpen = gLimitsOpen = true;
  for (double start : {100.0, 1000.0, 5000.0, 10000.0, 36000.0, 43210.0, 50000.0, 70000.0, 86000.0}) {
    ResetMasterTimer();
    std::vector<int> steps, expectedSteps, graphTicks, everySecond, limitTicks, everyEleventh;
    for (int tick = 0; tick < 120; ++tick) {
      clock = start + tick * 0.05;
      const int graphsBefore = graphs, limitsBefore = limits;
      steps.push_back(Tick());
      if (graphs > graphsBefore) graphTicks.push_back(tick);
      if (limits > limitsBefore) limitTicks.push_back(tick);
      const int step = tick % 3 == 0 ? tick / 3 % 6 + 1 : 0;
      expectedSteps.push_back(step == 5 ? 0 : step);  // step 5 reads nothing
      if (tick % 2 == 0) everySecond.push_back(tick);
      if (tick % 11 == 0) everyEleventh.push_back(tick);
    }
    EXPECT_EQ(steps, expectedSteps) << start;
    EXPECT_EQ(graphTicks, everySecond) << start;
    EXPECT_EQ(limitTicks, everyEleventh) << start;
  }
}

TEST_F(MasterTimerTest, ActivitiesRunOnTheFirstTickThenAtTheirPeriods) {
  int graphs = 0, limits = 0, vr = 0;
  gTimerHooks.UpdateGraphs = [&] { ++graphs; };
  gTimerHooks.UpdateLimits = [&] { ++limits; };
  gTimerHooks.UpdateVRWindow = [&] { ++vr; };
  gGraphOpen = gLimitsOpen = true;
  std::vector<int> limitTicks;
  for (int tick = 0; tick < 23; ++tick) {
    const int before = limits;
    tmrMaster_Timer();
    if (limits > before) limitTicks.push_back(tick);
    clock += kTick;
  }
  EXPECT_EQ(limitTicks, (std::vector<int>{0, 11, 22}));
  EXPECT_EQ(graphs, 12);  // every second tick
  EXPECT_EQ(vr, 0);       // its window is not open
}

TEST_F(MasterTimerTest, AfterMidnightEveryActivityIsDueAtOnce) {
  clock = 86399.98;
  int limits = 0;
  gTimerHooks.UpdateLimits = [&] { ++limits; };
  gLimitsOpen = true;
  EXPECT_EQ(Tick(), 1);
  clock = 0.02;  // past midnight: before every last-run time
  EXPECT_EQ(Tick(), 2);
  EXPECT_EQ(limits, 2);
  clock = 0.07;
  EXPECT_EQ(Tick(), 0);
  EXPECT_EQ(limits, 2);
}

TEST_F(MasterTimerTest, ManualControlRefreshesOnceWhileASliderIsHeld) {
  int refreshes = 0;
  gTimerHooks.RefreshManualControl = [&] { ++refreshes; };
  gManualControlOpen = true;
  tmrMaster_Timer();
  EXPECT_EQ(refreshes, 2);
  gSliderDragging = true;
  clock += 1.1;
  tmrMaster_Timer();
  EXPECT_EQ(refreshes, 3);
}

TEST_F(MasterTimerTest, HeaterLabelsAndLogLines) {
  gPollEnabled = false;
  gSnapshot.Temperature[1] = 24.25f;
  gSnapshot.Temperature[2] = -20.0f;
  std::string remote1, remote2;
  gTimerHooks.SetHeaterLabels = [&](const std::string& a, const std::string& b) { remote1 = a, remote2 = b; };
  gHeatersOpen = true;
  const std::string log = ::testing::TempDir() + "qmx-log.csv";
  std::remove(log.c_str());
  int line = 0;
  gTimerHooks.BuildLogLine = [&] { return "line " + std::to_string(++line); };
  gLogActive = true;
  gLogFileName = log;
  gLogInterval = 1000;
  for (int tick = 0; tick < 45; ++tick) {
    tmrMaster_Timer();
    clock += kTick;
  }
  EXPECT_EQ(remote1, "Remote1 = 24.25°C");
  EXPECT_EQ(remote2, "Remote2 = -20°C");
  std::ifstream in(log, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "line 1\r\nline 2\r\nline 3\r\n");  // at 0, 1.05 and 2.1 s
}

TEST_F(MasterTimerTest, ContinuousReadOnlyWhileTicked) {
  gSimulationMode = true;
  InitSimRegisters();
  gPollEnabled = false;
  frmRegMap* map = windows::Load<frmRegMap>();
  ASSERT_NE(map, nullptr);
  map->txtReadAddr->setText("30");
  gSimRegisters[0x30] = 0x12;
  tmrMaster_Timer();
  EXPECT_NE(map->lblDecVal->text(), "18");  // unticked: never read
  map->chkContRead->setChecked(true);
  clock += 1.1;
  tmrMaster_Timer();
  EXPECT_EQ(map->lblDecVal->text(), "18");
  EXPECT_EQ(map->txtReadAddr->text(), "30h");
  gSimRegisters[0x30] = 0x13;
  clock += 0.5;
  tmrMaster_Timer();
  EXPECT_EQ(map->lblDecVal->text(), "18");  // within its second
  clock += 0.6;
  tmrMaster_Timer();
  EXPECT_EQ(map->lblDecVal->text(), "19");
}

TEST_F(MasterTimerTest, ReentryWhileABoxIsOpenIsIgnored) {
  int limits = 0;
  gLimitsOpen = true;
  gTimerHooks.UpdateLimits = [&] {
    ++limits;
    clock += 1;
    tmrMaster_Timer();  // a tick delivered while the activity waits in a modal box
  };
  tmrMaster_Timer();
  EXPECT_EQ(limits, 1);
}

TEST_F(MasterTimerTest, SwitchingTheTimerOffAndOn) {
  QTimer timer;
  timer.setInterval(50);
  AttachMasterTimer(&timer);
  SetMasterTimerEnabled(true);
  EXPECT_TRUE(MasterTimerEnabled());
  SetMasterTimerEnabled(false);
  EXPECT_FALSE(MasterTimerEnabled());
  AttachMasterTimer(nullptr);
}

}  // namespace
}  // namespace qmx
