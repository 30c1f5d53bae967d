// Long lists as they drop down in the program's windows, on the screen this process runs on (ctest
// runs the suite on each screen size the windows are made for; see CMakeLists.txt).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QScreen>
#include <vector>

#include "config/frmVoltConfig.h"
#include "core/frmMain.h"
#include "tests/core/ProgramFixture.h"
#include "tests/gestures/Gestures.h"

namespace qmx {
namespace {

using test::ExpectScrollingDropDown;
using test::ShowPage;

// The program as a user without a board sees it, on the screen of the run: the main window fills
// it, maximized, and lists every USB address (65 devices).
class LongListTest : public test::ProgramInSimulation {
 protected:
  void SetUp() override {
    ProgramInSimulation::SetUp();
    if (HasFatalFailure()) return;
    // The screen's size is the one the windows meet: the main window fills it, maximized.
    ASSERT_EQ(gMainWindow->frameGeometry(), gMainWindow->screen()->availableGeometry());
  }
};

// The lists a user met without a scroll bar: the VR window's 256 thresholds and 64 offsets, and the
// main window's devices in simulation.
TEST_F(LongListTest, ALongListShowsItsScrollBarAndItsCurrentItem) {
  auto* vr = static_cast<frmVoltConfig*>(Open(names::VoltConfig));
  ASSERT_NE(vr, nullptr);
  struct Case {
    QComboBox* list;
    int count;
  };
  const Case cases[] = {{vr->cmbOC1, 256}, {vr->cmbVROffset4, 64}, {gMainWindow->cmbDevices, 65}};
  for (const Case& c : cases) {
    ASSERT_EQ(c.list->count(), c.count) << c.list->objectName().toStdString();
    ShowPage(c.list);
    const int read = c.list->currentIndex();  // what the window shows from the chip
    for (int current : {read, 0, c.count / 2, c.count - 1, read}) ExpectScrollingDropDown(c.list, current);
  }
}

// The guard is one for every window: any list longer than it shows, wherever it is, scrolls.
TEST_F(LongListTest, EveryListLongerThanItShowsScrolls) {
  std::vector<QWidget*> windowsToTry;
  ASSERT_NO_FATAL_FAILURE(test::OpenEveryWindow(windowsToTry));
  int long_lists = 0;
  for (QWidget* window : windowsToTry) {
    for (QComboBox* list : window->findChildren<QComboBox*>()) {
      if (list->count() <= kListRows) continue;
      ShowPage(list);
      ExpectScrollingDropDown(list, list->currentIndex());
      ++long_lists;
    }
  }
  EXPECT_GE(long_lists, 10);  // the VR window alone has more
}

}  // namespace
}  // namespace qmx
