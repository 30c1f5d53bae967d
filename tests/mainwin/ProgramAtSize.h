// The program as started in simulation, its main window un-maximized at the test's size.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <string>

#include "core/frmMain.h"
#include "tests/core/ProgramFixture.h"

namespace qmx::test {

// Un-maximizes the main window at `size`, or leaves it maximized for no size. A window manager takes
// its time over both: the test starts once the window has its place, so that the workspace does not
// change size under the test.
inline void ShowMainWindowAtSize(QSize size) {
  // First maximized, as the program opens it: a window manager that takes the window only after the
  // test has placed it would maximize it again.
  gMainWindow->showMaximized();
  ASSERT_TRUE(QTest::qWaitFor(
      [] { return gMainWindow->frameGeometry() == gMainWindow->screen()->availableGeometry(); }, 5000))
      << "the main window did not take the screen";
  if (size.isValid()) {
    const QRect placement(QPoint(0, 0), size);
    gMainWindow->showNormal();
    // The window takes its restored frame first; a placement made meanwhile would race with that.
    ASSERT_TRUE(QTest::qWaitFor([] { return !gMainWindow->PlacingRestoredFrame(); }, 5000))
        << "the main window did not take its restored frame";
    gMainWindow->setGeometry(placement);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gMainWindow->geometry() == placement; }, 5000))
        << "the main window did not take " << size.width() << "x" << size.height();
  }
  QApplication::processEvents();
}

class ProgramAtSize : public ProgramInSimulation, public testing::WithParamInterface<QSize> {
 protected:
  void SetUp() override {
    ProgramInSimulation::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(ShowMainWindowAtSize(GetParam()));
  }
};

// "1600x1000" for the instantiations' names.
inline std::string SizeText(QSize size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }
inline std::string SizeName(const testing::TestParamInfo<QSize>& info) { return SizeText(info.param); }

}  // namespace qmx::test
