// The whole program as the window suites start it, and the settings store it keeps.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "config/ConfigWindows.h"
#include "core/frmMain.h"
#include "monitor/MonitorWindows.h"
#include "platform/runtime/Settings.h"
#include "tests/core/Board.h"
#include "tests/core/Fixture.h"
#include "tests/core/Screen.h"

namespace qmx::test {

// A settings store of the test's own, empty at the start and gone after it. One per process: ctest
// runs each test in a process of its own, and the same test on several screens at once.
class SettingsFixture : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    settingsDir_ = ::testing::TempDir() + "qmx-settings-" + std::to_string(QCoreApplication::applicationPid());
    std::filesystem::remove_all(settingsDir_);
    rt::SetSettingsFolder(settingsDir_);
  }
  void TearDown() override {
    CoreFixture::TearDown();  // closes the main window, which stores its placement
    rt::SetSettingsFolder({});
    std::filesystem::remove_all(settingsDir_);
  }

  std::string settingsDir_;
};

// The program started with every subsystem's windows registered, on the screen of the run, and the
// master timer stopped so that nothing ticks between a test's steps unless the test says so.
// A fixture says how it starts.
class ProgramFixture : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(AssertTheRunsScreen());
    RegisterMonitorWindows();
    RegisterConfigWindows();
    Start();
    ASSERT_NE(gMainWindow, nullptr);
    gMainWindow->tmrMaster->stop();
    QApplication::processEvents();
  }
  void TearDown() override {
    gTimerHooks = {};
    SettingsFixture::TearDown();
  }
  virtual void Start() = 0;

  static Form* Open(const char* name) {
    Form* form = windows::OpenByName(name, true);
    QApplication::processEvents();
    return form;
  }
};

// In simulation mode, as a user without a board sees it: the main window takes the screen and lists
// every USB address.
class ProgramInSimulation : public ProgramFixture {
 protected:
  void Start() override {
    gSimulationMode = true;
    InitSimRegisters();
    SetDeviceName();
    ShowSplashWindow();
    LoadMainWindow();
  }
};

// Through Main on the emulated board, which finds the chip on the SMBus link.
class ProgramOnBoard : public ProgramFixture {
 protected:
  void Start() override {
    UseDefaultBoard();
    Main();
  }
};

}  // namespace qmx::test
