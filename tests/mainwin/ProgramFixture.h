// The program as started in simulation with every subsystem's windows, its main window un-maximized
// at the test's size, and a settings store of its own.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "config/ConfigWindows.h"
#include "core/frmMain.h"
#include "monitor/MonitorWindows.h"
#include "platform/runtime/Settings.h"
#include "tests/core/Fixture.h"

namespace qmx::test {

class ProgramAtSize : public CoreFixture, public testing::WithParamInterface<QSize> {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    settingsDir_ = ::testing::TempDir() + "qmx-program-" + std::to_string(QCoreApplication::applicationPid());
    std::filesystem::remove_all(settingsDir_);
    rt::SetSettingsFolder(settingsDir_);
    gSimulationMode = true;
    InitSimRegisters();
    SetDeviceName();
    RegisterMonitorWindows();
    RegisterConfigWindows();
    ShowSplashWindow();
    LoadMainWindow();
    gMainWindow->showNormal();
    gMainWindow->setGeometry(QRect(QPoint(0, 0), GetParam()));
    QApplication::processEvents();
  }
  void TearDown() override {
    CoreFixture::TearDown();
    rt::SetSettingsFolder({});
    std::filesystem::remove_all(settingsDir_);
  }

  std::string settingsDir_;
};

// "1600x1000" for the instantiations' names.
inline std::string SizeName(const testing::TestParamInfo<QSize>& info) {
  return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
}

}  // namespace qmx::test
