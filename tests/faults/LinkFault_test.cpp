// A USB transfer that fails at any point of a session, from the first transfer of start-up through
// opening every window and the master timer's ticks. A failed register transfer must show its
// message once, unload every window (the main window saving its placement), let nothing more reach
// the board and end the program; a failed heater request asks and ends only on Yes; the connect
// request's status is not looked at.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMdiArea>
#include <QWindow>
#include <algorithm>

#include "core/Twips.h"
#include "core/USBStuff.h"
#include "tests/faults/Session.h"

namespace qmx::test {
namespace {

constexpr int kFailStatus = 1;

int CountTransfers() { return static_cast<int>(BoardCalls("VendorIORequest").size()); }

// Index in the whole traffic log of the n-th transfer (1-based), or -1.
int IndexOfTransfer(const std::vector<QmxBoardCall>& calls, int n) {
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (std::string(calls[i].function) == "VendorIORequest" && --n == 0) return static_cast<int>(i);
  return -1;
}

class LinkFaultTest : public SessionFixture, public ::testing::WithParamInterface<std::size_t> {
 protected:
  // Transfers made by the end of each step, in a session without failure.
  std::vector<int> CleanTransferCounts() {
    FreshRun();
    std::vector<int> counts;
    try {
      for (const SessionStep& step : Steps()) {
        step.run();
        counts.push_back(CountTransfers());
      }
    } catch (const ProgramEnded&) {
      ADD_FAILURE() << "the session without failure ended after " << counts.size() << " steps";
    }
    return counts;
  }

  void ExpectFatalEnd(const SessionOutcome& outcome, const std::vector<QmxBoardCall>& calls, int failed,
                      const char* message, rt::Buttons buttons) {
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.code, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, message);
    EXPECT_EQ(boxes[0].buttons, buttons);
    EXPECT_EQ(boxes[0].title, kAppTitle);
    // Nothing at all reached the board after the failed transfer: no write, no read.
    EXPECT_EQ(calls.size(), static_cast<std::size_t>(failed) + 1) << "next: " << calls[failed + 1].function;
    EXPECT_TRUE(windows::LoadedInOrder().empty());
    EXPECT_FALSE(gRegMapOpen || gLimitsOpen || gGraphOpen || gHeatersOpen || gManualControlOpen || gAutoGraphOpen ||
                 gVoltConfigOpen);
    ASSERT_NE(gMainWindow, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gMainWindow->mdiArea->subWindowList().isEmpty());
    // The frame that the window shows; one not shown yet keeps the placement that its load step gave
    // it, the defaults in this fresh store.
    const QRect outer = gMainWindow->isVisible() ? gMainWindow->windowHandle()->frameGeometry()
                                                 : QRect(Px(1000), Px(1000), Px(6500), Px(6500));
    QSettings store = Store();
    EXPECT_EQ(store.value("Settings/MainLeft").toString(), QString::number(Twips(outer.x())));
    EXPECT_EQ(store.value("Settings/MainTop").toString(), QString::number(Twips(outer.y())));
    EXPECT_EQ(store.value("Settings/MainWidth").toString(), QString::number(Twips(outer.width())));
    EXPECT_EQ(store.value("Settings/MainHeight").toString(), QString::number(Twips(outer.height())));
  }

  void ExpectGoesOn(const SessionOutcome& outcome, std::size_t steps, const std::vector<rt::MessageRequest>& expected) {
    EXPECT_FALSE(outcome.ended);
    EXPECT_EQ(outcome.stepsDone, steps);
    ASSERT_EQ(boxes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(boxes[i].prompt, expected[i].prompt);
    EXPECT_FALSE(gLinkClosed);
    EXPECT_NE(gMainWindow, nullptr);
    for (std::size_t i = 1; i < std::min(steps, kSessionWindows.size() + 1); ++i) {
      if (kSessionWindows[i - 1] != std::string(names::Save)) {  // a successful save closes it
        EXPECT_NE(windows::FindByName(kSessionWindows[i - 1]), nullptr) << kSessionWindows[i - 1];
      }
    }
  }

  // Fails the n-th transfer of a session that runs through `steps` steps and checks the outcome;
  // returns the failed request's code.
  int InjectAt(int n, std::size_t steps) {
    FreshRun();
    qmx_board_fail_after("VendorIORequest", -1, kFailStatus, n - 1, 1);
    SessionOutcome outcome = Run(steps);
    std::vector<QmxBoardCall> calls = BoardCalls();
    const int failed = IndexOfTransfer(calls, n);
    if (failed < 0 || calls[static_cast<std::size_t>(failed)].result != kFailStatus) {
      ADD_FAILURE() << "transfer " << n << " was not made";
      return -1;
    }
    const int request = calls[static_cast<std::size_t>(failed)].args[0];
    SCOPED_TRACE(::testing::Message() << "request 0x" << std::hex << request);
    switch (request) {
      case UsbReqConnect:
        ExpectGoesOn(outcome, steps, {});
        break;
      case UsbReqHeater:
        // No: the program goes on with the link. Yes: as any fatal link error.
        ExpectGoesOn(outcome, steps, {{LinkErrorText(5), rt::Buttons::YesNo, rt::Icon::None, kAppTitle}});
        FreshRun();
        qmx_board_fail_after("VendorIORequest", -1, kFailStatus, n - 1, 1);
        answers = {rt::Answer::Yes};
        outcome = Run(steps);
        calls = BoardCalls();
        ExpectFatalEnd(outcome, calls, failed, LinkErrorText(5), rt::Buttons::YesNo);
        break;
      default:
        ExpectFatalEnd(outcome, calls, failed, LinkErrorText(3), rt::Buttons::OK);
        break;
    }
    return request;
  }
};

TEST_F(LinkFaultTest, ASessionWithoutFailureRunsEveryStep) {
  const std::vector<int> counts = CleanTransferCounts();
  ASSERT_EQ(counts.size(), Steps().size());
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(windows::LoadedInOrder().size(), kSessionWindows.size());
  // Every step but the ones that read nothing makes transfers of its own.
  EXPECT_GT(counts[0], 65);  // the connect request and the scan of 0x20 to 0x60 at least
  EXPECT_GT(counts.back(), counts[counts.size() - 2]);
  for (std::size_t i = 0; i < counts.size(); ++i)
    std::printf("%-24s transfers %4d to %4d\n", Steps()[i].name.c_str(), i == 0 ? 1 : counts[i - 1] + 1, counts[i]);
}

TEST_P(LinkFaultTest, EveryTransferOfTheStepFailedInTurn) {
  const std::size_t step = GetParam();
  const std::vector<int> counts = CleanTransferCounts();
  ASSERT_GT(counts.size(), step);
  const int first = step == 0 ? 1 : counts[step - 1] + 1;
  const int last = counts[step];
  const int stride = Steps()[step].sampled ? 5 : 1;
  int runs = 0;
  for (int n = first; n <= last; n = n < last && n + stride > last ? last : n + stride) {
    SCOPED_TRACE(::testing::Message() << Steps()[step].name << ", transfer " << n);
    InjectAt(n, step + 1);
    ++runs;
    if (HasFailure()) break;  // one failing transfer tells enough; the rest would repeat it
  }
  RecordProperty("runs", runs);
  std::printf("%s: %d injected runs (transfers %d to %d)\n", Steps()[step].name.c_str(), runs, first, last);
}

std::string StepName(const ::testing::TestParamInfo<std::size_t>& info) {
  const std::size_t i = info.param;
  std::string name = i == 0 ? "StartUp" : i <= kSessionWindows.size() ? kSessionWindows[i - 1] : "";
  if (name.empty()) {
    constexpr const char* kAfterWindows[] = {"Ticks", "HeaterLevel", "Reset", "Save", "Recall"};
    name = kAfterWindows[i - kSessionWindows.size() - 1];
  }
  return std::to_string(i) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(Steps, LinkFaultTest, ::testing::Range<std::size_t>(0, kSessionWindows.size() + 6), StepName);

}  // namespace
}  // namespace qmx::test
