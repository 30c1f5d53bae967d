// Common set-up of the core suites: program state at its start values, scripted message boxes,
// an observed program end, a fake clock and no real waiting.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/General.h"
#include "core/MainWindowSteps.h"
#include "core/MasterTimer.h"
#include "core/USBStuff.h"
#include "core/WindowRegistry.h"
#include "platform/runtime/Library.h"
#include "platform/runtime/Runtime.h"

namespace qmx::test {

// Thrown by the end handler, so that a test observes the end instead of leaving the process.
struct ProgramEnded {
  int code;
};

class CoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    windows::ResetRegistry();
    ResetMasterTimer();
    rt::ResetSeams();
    rt::SetMessageBoxHandler([this](const rt::MessageRequest& request) {
      boxes.push_back(request);
      if (answers.empty()) return request.buttons == rt::Buttons::YesNo ? rt::Answer::No : rt::Answer::OK;
      const rt::Answer answer = answers.front();
      answers.pop_front();
      return answer;
    });
    rt::SetEndHandler([](int code) { throw ProgramEnded{code}; });
    rt::SetClock([this] { return clock += clockStep; });
    rt::SetSleep([](double) {});
    // No link library anywhere unless a test points the search at one.
    rt::SetLibrarySearch(emptyFolder(), false);
  }

  void TearDown() override {
    windows::ResetRegistry();
    CloseStartupWindows();
    ResetProgramState();
    rt::ResetSeams();
    rt::ResetLibrarySearch();
  }

 public:
  // The folder with the stand-in link libraries of the emulated board.
  static std::string StandinFolder() {
    return QMX_STANDIN_DIR;
  }
  static std::string emptyFolder() { return ::testing::TempDir() + "qmx-no-libraries"; }

  static void UseStandins() { rt::SetLibrarySearch(StandinFolder(), false); }

 protected:
  std::vector<rt::MessageRequest> boxes;
  std::deque<rt::Answer> answers;
  double clock = 36000.0;  // 10:00:00
  double clockStep = 0.001;
};

}  // namespace qmx::test
