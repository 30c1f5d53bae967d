// Long lists as they drop down in the program's windows, on the screen this process runs on (ctest
// runs the suite on each screen size the windows are made for; see CMakeLists.txt).
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QScrollBar>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "config/ConfigWindows.h"
#include "config/frmVoltConfig.h"
#include "core/FormBuild.h"
#include "core/General.h"
#include "core/frmMain.h"
#include "monitor/MonitorWindows.h"
#include "platform/runtime/Settings.h"
#include "tests/core/Fixture.h"
#include "tests/core/Screen.h"
#include "tests/faults/Session.h"

namespace qmx {
namespace {

// The program started in simulation mode, as a user without a board sees it: the main window takes
// the screen and lists every USB address (65 devices).
class LongListTest : public test::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(test::AssertTheRunsScreen());
    settings_ = ::testing::TempDir() + "qmx-lists-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(settings_);
    rt::SetSettingsFolder(settings_);
    gSimulationMode = true;
    InitSimRegisters();
    SetDeviceName();
    RegisterMonitorWindows();
    RegisterConfigWindows();
    ShowSplashWindow();
    LoadMainWindow();
    ASSERT_NE(gMainWindow, nullptr);
    gMainWindow->tmrMaster->stop();
    QApplication::processEvents();
    // The screen's size is the one the windows meet: the main window fills it, maximized.
    ASSERT_EQ(gMainWindow->frameGeometry(), gMainWindow->screen()->availableGeometry());
  }
  void TearDown() override {
    gTimerHooks = {};
    CoreFixture::TearDown();
    rt::SetSettingsFolder({});
    std::filesystem::remove_all(settings_);
  }

  static Form* Open(const char* name) {
    Form* form = windows::OpenByName(name, true);
    QApplication::processEvents();
    return form;
  }
  // Brings the tab page that holds `control` to the front.
  static void ShowTabOf(QTabWidget* tabs, QWidget* control) {
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(control)) tabs->setCurrentIndex(i);
    QApplication::processEvents();
  }

  // Drops the list down with `current` chosen and checks what the user sees: no more than kListRows
  // rows, a scroll bar that shows the list goes on, the current item whole in view, all on the screen.
  static void ExpectScrollingDropDown(QComboBox* list, int current) {
    SCOPED_TRACE(list->objectName().toStdString() + " at " + std::to_string(current));
    list->setCurrentIndex(current);
    list->showPopup();
    QApplication::processEvents();
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(view->isVisible());
    const QRect shown = view->viewport()->rect();
    const int first = view->indexAt(shown.topLeft()).row();
    const int last = view->indexAt(QPoint(0, shown.bottom())).row();
    EXPECT_GE(first, 0);
    EXPECT_LE(last - first + 1, kListRows);
    EXPECT_LT(last - first + 1, list->count());
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    EXPECT_TRUE(shown.contains(view->visualRect(list->model()->index(current, 0))));
    const QWidget* popup = view->window();
    EXPECT_TRUE(list->screen()->availableGeometry().contains(popup->frameGeometry()))
        << popup->frameGeometry().x() << "," << popup->frameGeometry().y() << " "
        << popup->frameGeometry().width() << "x" << popup->frameGeometry().height();
    list->hidePopup();
    QApplication::processEvents();
  }

  std::string settings_;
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
    if (vr->isAncestorOf(c.list)) ShowTabOf(vr->SSTab1, c.list);
    const int read = c.list->currentIndex();  // what the window shows from the chip
    for (int current : {read, 0, c.count / 2, c.count - 1, read}) ExpectScrollingDropDown(c.list, current);
  }
}

// The guard is one for every window: any list longer than it shows, wherever it is, scrolls.
TEST_F(LongListTest, EveryListLongerThanItShowsScrolls) {
  std::vector<QWidget*> windowsToTry{gMainWindow};
  for (const char* name : test::kSessionWindows) {
    Form* form = Open(name);
    ASSERT_NE(form, nullptr) << name;
    windowsToTry.push_back(form);
  }
  int long_lists = 0;
  for (QWidget* window : windowsToTry) {
    for (QComboBox* list : window->findChildren<QComboBox*>()) {
      if (list->count() <= kListRows) continue;
      for (QWidget* up = list->parentWidget(); up != window; up = up->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(up)) ShowTabOf(tabs, list);
      ExpectScrollingDropDown(list, list->currentIndex());
      ++long_lists;
    }
  }
  EXPECT_GE(long_lists, 10);  // the VR window alone has more
}

}  // namespace
}  // namespace qmx
