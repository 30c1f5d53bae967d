// A whole session of the program on the emulated board with the USB adapter: start-up through Main,
// every window opened once by name, then master-timer ticks on the fake clock. Each run starts from
// scratch (program state, windows, board, settings store), so that a run can be repeated with a
// link failure injected anywhere in it.
#pragma once

#include <QSettings>
#include <functional>
#include <string>
#include <vector>

#include "core/frmMain.h"
#include "tests/core/Board.h"

namespace qmx::test {

struct SessionStep {
  std::string name;
  std::function<void()> run;
  bool sampled = false;  // user actions beyond opening the windows: every fifth transfer and the last one are failed
};

struct SessionOutcome {
  bool ended = false;  // the program's end came (the end seam)
  int code = -1;
  std::size_t stepsDone = 0;  // steps that ran to their end
};

// Every window the menus, the toolbar or another window can open, by registered name.
inline const std::vector<const char*> kSessionWindows = {
    names::Limits,     names::Graph,         names::AutoGraph, names::RegMap,  names::VoltConfig,
    names::GenConfig,  names::FanConfig,     names::Therm,     names::PECI,    names::ManualControl,
    names::Heaters,    names::Logging,       names::Save,      names::About,
};

class SessionFixture : public BoardFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Start-up, one step per window, ticks (with the register map's "Continuous Read" ticked), then
  // a few user actions: a heater level, Reset, saving every writable register and recalling them.
  std::vector<SessionStep> Steps();
  // Back to a fresh process: program state, windows, timer, board (adapter present), boxes, clock
  // and an empty settings store of its own for this run.
  void FreshRun();
  // Runs the first `count` steps, or until the program ends.
  SessionOutcome Run(std::size_t count);

  // The store the main window writes its placement into during the current run.
  static QSettings Store();
  std::string settingsRoot;  // also holds the register file of the save and recall steps
  int runNumber = 0;
  static constexpr int kTicks = 24;  // 1.2 s of program time: every activity runs at least twice
  // The real message box lets the master timer tick while it is up; so does the scripted one.
  static constexpr int kTicksDuringABox = 3;
};

}  // namespace qmx::test
