// The program as started in simulation, its main window un-maximized at the test's size.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <string>

#include "core/frmMain.h"
#include "tests/core/ProgramFixture.h"

namespace qmx::test {

class ProgramAtSize : public ProgramInSimulation, public testing::WithParamInterface<QSize> {
 protected:
  void SetUp() override {
    ProgramInSimulation::SetUp();
    if (HasFatalFailure()) return;
    gMainWindow->showNormal();
    gMainWindow->setGeometry(QRect(QPoint(0, 0), GetParam()));
    QApplication::processEvents();
  }
};

// "1600x1000" for the instantiations' names.
inline std::string SizeName(const testing::TestParamInfo<QSize>& info) {
  return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
}

}  // namespace qmx::test
