// The data log's header, lines, time text and interval, without a window.
#include <gtest/gtest.h>

#include <set>

#include "monitor/DataLog.h"
#include "tests/core/Fixture.h"

namespace qmx {
namespace {

// Fixture whose helper sets the log channels' Selected fields directly in gLogChannel, so the
// header and line builders can be checked without any window.
class DataLogTest : public test::CoreFixture {
 protected:
  // Clears Selected on every channel first, so each call replaces the previous selection instead
  // of adding to it. The listed indices must lie inside gLogChannel.
  static void Select(std::initializer_list<int> channels) {
    for (LogChannel& c : gLogChannel) c.Selected = 0.0;
    for (int i : channels) gLogChannel[static_cast<std::size_t>(i)].Selected = 1.0;
  }
};

// Columns follow channel index, not the order given to Select: {5, 0} gives Local Temp (channel 0)
// before Tach2 (channel 5). Every name, including "Time" and the last one, is followed by " ,".
TEST_F(DataLogTest, HeaderNamesTheSelectedChannelsInIndexOrder) {
  Select({5, 0});
  EXPECT_EQ(BuildLogHeader(), "Time ,Local Temp ,Tach2 ,");
  Select({5});
  EXPECT_EQ(BuildLogHeader(), "Time ,Tach2 ,");
  Select({44, 16});
  EXPECT_EQ(BuildLogHeader(), "Time ,12V1 ,Remote2 Op-Point ,");
  gLogChannel[44].Selected = 0.5;  // only exactly 1.0 counts
  EXPECT_EQ(BuildLogHeader(), "Time ,12V1 ,");
}

// The snapshot fills only the channels whose Available is exactly 1.0 in the fixture's starting
// state, and a line holds one value per selected channel.
TEST_F(DataLogTest, TheSnapshotFeedsExactlyTheChannelsAvailableFromTheStart) {
  std::set<int> available;
  for (int i = 0; i < kLogChannelCount; ++i)
    if (gLogChannel[static_cast<std::size_t>(i)].Available == 1.0) available.insert(i);
  EXPECT_EQ(available, (std::set<int>{0, 1, 2, 5, 12, 13}));

  gSnapshot.Temperature = {30.75f, 24.25f, -20.0f};  // remote, local, PECI
  gSnapshot.FanSpeed = 2045;
  gSnapshot.DutyCycle = {40, 100};
  Select({0, 1, 2, 5, 12, 13});
  clockStep = 0;
  // 14 h 3 min 7.25 s is 50587.25 s, which prints as 14:03:07.250.
  clock = 14 * 3600 + 3 * 60 + 7.25;
  EXPECT_EQ(BuildLogLine(), "14:03:07.250 ,24.25 ,30.75 ,-20 ,2045 ,40 ,100 ,");
  gSnapshot.Temperature[1] = 0.5f;
  Select({0});
  EXPECT_EQ(BuildLogLine(), "14:03:07.250 ,.5 ,");
}

TEST_F(DataLogTest, TimeOfDayWithMilliseconds) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {{0.0, "00:00:00.000"},       {9.05, "00:00:09.050"},        {50587.25, "14:03:07.250"},
               {86399.999, "23:59:59.999"}, {86399.9996, "00:00:00.000"}, {3600.0004, "01:00:00.000"}};
  // Rounding to milliseconds happens before the fields are split. So 86399.9996 becomes 86400.000
  // and wraps to 00:00:00.000, and 3600.0004 rounds down to 01:00:00.000.
  for (const auto& c : cases) EXPECT_EQ(LogTimeText(c.seconds), c.text) << c.seconds;
}

TEST_F(DataLogTest, IntervalIsTheTypedNumberRoundedFromOneMillisecondToTheLargest32BitValue) {
  const struct {
    const char* text;
    int ms;
  } cases[] = {{"250.5", 250},           {"251.5", 252},           {"100", 100},         {" 10", 10},
               {"9.5", 10},              {"5", 5},                 {"1", 1},             {"1.5", 2},
               {"10001", 10001},         {"123456", 123456},       {"2147483647", 2147483647},
               {"300ms", 300},           {"1 000", 1000},          {"0.4", 1},           {"0", 1},
               {"abc", 1},               {"", 1},                  {"-50", 1},           {"-1e400", 1},
               {"2147483648", 2147483647}, {"99999999999", 2147483647}, {"1e400", 2147483647}};
  // Halves round to even (250.5 to 250, 251.5 to 252, 1.5 to 2). A leading blank is skipped and
  // trailing text is ignored ("300ms" gives 300, "1 000" gives 1000). Empty, non-numeric, negative
  // and sub-one input gives 1, and anything past 2147483647 clamps to it.
  for (const auto& c : cases) EXPECT_EQ(LogIntervalFromText(c.text), c.ms) << c.text;
}

}  // namespace
}  // namespace qmx
