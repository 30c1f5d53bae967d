// The whole program on the emulated board for the gesture suites: start-up through Main on the
// SMBus link with every window registered, and the master timer stopped so that nothing ticks
// between a test's gestures unless the test says so.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <filesystem>
#include <string>

#include "config/ConfigWindows.h"
#include "core/frmMain.h"
#include "monitor/MonitorWindows.h"
#include "platform/runtime/Settings.h"
#include "tests/core/Board.h"

namespace qmx::test {

class ProgramFixture : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    settings = ::testing::TempDir() + "qmx-gestures-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(settings);
    rt::SetSettingsFolder(settings);
    RegisterMonitorWindows();
    RegisterConfigWindows();
    Main();  // finds the chip on the SMBus link and shows the main window
    ASSERT_NE(gMainWindow, nullptr);
    gMainWindow->tmrMaster->stop();
    QApplication::processEvents();
  }
  void TearDown() override {
    gTimerHooks = {};
    BoardFixture::TearDown();
    rt::SetSettingsFolder({});
    std::filesystem::remove_all(settings);
  }

  static Form* Open(const char* name) {
    Form* form = windows::OpenByName(name, true);
    QApplication::processEvents();
    return form;
  }

  std::string settings;
};

// A mouse event at `at` in w's own coordinates, delivered as the window system would.
inline void Mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

}  // namespace qmx::test
