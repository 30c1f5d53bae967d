/*
 * Drives a scripted session of the program for the fault tests. SetUp gives each test a settings
 * folder of its own and installs a message box and a file dialog that answer without a user.
 * FreshRun resets program, windows, timer and board before each run. Run then plays the first
 * steps that Steps lists, and stops early when the program's end is thrown as ProgramEnded.
 */
#include "tests/faults/Session.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <algorithm>
#include <filesystem>

#include "config/ConfigWindows.h"
#include "core/MasterTimer.h"
#include "core/frmRegMap.h"
#include "core/frmSave.h"
#include "monitor/frmHeaters.h"
#include "platform/runtime/FileDialog.h"
#include "monitor/MonitorWindows.h"
#include "platform/runtime/Settings.h"

namespace qmx::test {

void SessionFixture::SetUp() {
  BoardFixture::SetUp();
  std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // A parameterized case's name holds a '/', which would otherwise put the folder one level deeper
  // under the temporary directory.
  std::replace(test.begin(), test.end(), '/', '-');
  // The process id too: two runs of the suite at once (two checkouts) must not share a folder.
  settingsRoot = ::testing::TempDir() + "qmx-faults-" + test + "-" + std::to_string(QCoreApplication::applicationPid());
  std::filesystem::remove_all(settingsRoot);
  std::filesystem::create_directories(settingsRoot);
  rt::SetMessageBoxHandler([this](const rt::MessageRequest& request) {
    boxes.push_back(request);
    // The ticks stop early once a tick switches the timer off, as a fatal link error inside a tick
    // may do.
    for (int i = 0; i < kTicksDuringABox && MasterTimerEnabled(); ++i) {
      clock += 0.05;
      tmrMaster_Timer();
    }
    // With no queued answer a Yes/No box gets No and any other box gets OK, so a failed heater
    // request lets the session go on unless a test queues Yes.
    if (answers.empty()) return request.buttons == rt::Buttons::YesNo ? rt::Answer::No : rt::Answer::OK;
    const rt::Answer answer = answers.front();
    answers.pop_front();
    return answer;
  });
  rt::SetFileDialogHandler([this](const rt::FileDialogRequest&) { return settingsRoot + "/registers.sav"; });
}

void SessionFixture::TearDown() {
  gTimerHooks = {};
  BoardFixture::TearDown();
  rt::SetSettingsFolder({});
  rt::SetFileDialogHandler(nullptr);
  std::filesystem::remove_all(settingsRoot);
}

void SessionFixture::FreshRun() {
  windows::ResetRegistry();
  CloseStartupWindows();
  // Windows closed by the last run are only marked for deletion; flushing here destroys them
  // before the program state they refer to is reset.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ResetProgramState();
  ResetMasterTimer();
  gTimerHooks = {};
  qmx_board_reset();
  qmx_board_set_adapter(1);
  boxes.clear();
  answers.clear();
  clock = 36000.0;
  ++runNumber;
  // A new folder per run keeps placements saved by an earlier run, such as one that ended on a
  // failure, out of the next run's store.
  rt::SetSettingsFolder(settingsRoot + "/run" + std::to_string(runNumber));
  // What app/ does before Main.
  RegisterMonitorWindows();
  RegisterConfigWindows();
}

QSettings SessionFixture::Store() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, kAppTitle); }

std::vector<SessionStep> SessionFixture::Steps() {
  std::vector<SessionStep> steps;
  // The master timer is switched on as in the program, but ticks only by hand on the fake clock:
  // no event loop runs.
  steps.push_back({"start-up", [] { Main(); }});
  for (const char* name : kSessionWindows)
    steps.push_back({std::string("open ") + name, [name] { windows::OpenByName(name, true); }});
  steps.push_back({"ticks", [this] {
                     // Find gives null when the register map is not open, and then the box is left
                     // alone.
                     if (auto* regMap = windows::Find<frmRegMap>()) regMap->chkContRead->setChecked(true);
                     // 24 ticks of 0.05 s each give the 1.2 s of program time.
                     for (int i = 0; i < kTicks; ++i) {
                       clock += 0.05;
                       tmrMaster_Timer();
                     }
                   }});
  steps.push_back({"heater level", [] {
                     auto* heaters = windows::Find<frmHeaters>();
                     heaters->sldHeater[0]->setValue(40);
                     heaters->sldHeater_Change(0);
                   }, true});
  steps.push_back({"Reset", [] { gMainWindow->cmdReset_Click(); }, true});
  steps.push_back({"save registers", [] {
                     auto* save = static_cast<frmSave*>(windows::OpenByName(names::Save, true));
                     save->chkNotDefaults->setChecked(false);  // every writable register
                     save->cmdsave_Click();
                   }, true});
  steps.push_back({"recall registers", [] {
                     static_cast<frmSave*>(windows::OpenByName(names::Save, true))->cmdRecall_Click();
                   }, true});
  return steps;
}

SessionOutcome SessionFixture::Run(std::size_t count) {
  const std::vector<SessionStep> steps = Steps();
  SessionOutcome outcome;
  try {
    // Steps past the end of the list are ignored. A step that throws is not counted, so stepsDone
    // holds only the steps that finished.
    for (; outcome.stepsDone < std::min(count, steps.size()); ++outcome.stepsDone) steps[outcome.stepsDone].run();
  } catch (const ProgramEnded& end) {
    outcome.ended = true;
    // When no end is thrown, code keeps its default of -1.
    outcome.code = end.code;
  }
  return outcome;
}

}  // namespace qmx::test
