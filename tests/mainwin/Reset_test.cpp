// Reset reloads the open configuration windows; each comes back as the user left it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTabWidget>
#include <map>

#include "tests/mainwin/ProgramAtSize.h"

namespace qmx {
namespace {

class ResetTest : public test::ProgramAtSize {
 protected:
  static QMdiSubWindow* Frame(const char* name) {
    Form* form = windows::FindByName(name);
    return form != nullptr ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
  }
  static void ShowTab(const char* window, const char* tabs, int index) {
    windows::FindByName(window)->findChild<QTabWidget*>(tabs)->setCurrentIndex(index);
  }

  // What the user sees of the open windows.
  struct Seen {
    std::map<std::string, QRect> frames;       // normal place of each frame
    std::map<std::string, bool> minimized;
    std::map<std::string, int> pages;          // "window/tab control" to its current index
    std::vector<std::string> stacking;         // bottom first
    std::string active;
    QPoint scrolled;
  };
  static Seen Look() {
    Seen seen;
    QMdiArea* area = gMainWindow->mdiArea;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder)) {
      auto* form = static_cast<Form*>(sub->widget());
      const std::string name = windows::NameOf(form);
      seen.stacking.push_back(name);
      seen.minimized[name] = sub->isMinimized();
      if (!sub->isMinimized()) seen.frames[name] = sub->geometry();
      for (const QTabWidget* tabs : form->findChildren<QTabWidget*>())
        seen.pages[name + "/" + tabs->objectName().toStdString()] = tabs->currentIndex();
    }
    seen.scrolled = {area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()};
    if (area->activeSubWindow() != nullptr) seen.active = windows::NameOf(static_cast<Form*>(area->activeSubWindow()->widget()));
    return seen;
  }
};

TEST_P(ResetTest, ReloadedWindowsComeBackInPlaceInStackingOrderOnTheirPages) {
  frmMain* m = gMainWindow;
  gSimRegisters[0x19] = (gSimRegisters[0x19] & ~0x3F) | 0x02;  // Fan2 follows Remote alone
  m->mnuLimits->trigger();
  m->mnuVoltage->trigger();
  m->mnuRegMap->trigger();
  m->mnuAutoControl->trigger();
  m->mnuGenConfig->trigger();
  m->mnuFanConfig->trigger();
  QApplication::processEvents();

  // Overlapping places away from where each would open, so that both place and order show.
  const std::pair<const char*, QPoint> places[] = {
      {names::Limits, {300, 120}},   {names::VoltConfig, {40, 260}}, {names::RegMap, {500, 30}},
      {names::AutoGraph, {200, 90}}, {names::GenConfig, {620, 340}}, {names::FanConfig, {90, 410}},
  };
  for (const auto& [name, at] : places) Frame(name)->move(at);
  // Pages other than the first; on the automatic control window the fan's tab turns the
  // temperature tab to its source, and the user then chose the other one.
  ShowTab(names::Limits, "SSTab1", 2);
  ShowTab(names::VoltConfig, "SSTab1", 3);
  ShowTab(names::FanConfig, "SSTab1", 1);
  ShowTab(names::AutoGraph, "tbPWM", 1);
  auto* temp = windows::FindByName(names::AutoGraph)->findChild<QTabWidget*>("tbTemp");
  ASSERT_EQ(temp->currentIndex(), 0);  // Remote
  temp->setCurrentIndex(1);
  // A stacking order unlike the load order: the limits window over the automatic control window,
  // the register map (which Reset leaves alone) between reloaded ones; one frame minimized.
  for (const char* name : {names::AutoGraph, names::GenConfig, names::RegMap, names::VoltConfig, names::Limits})
    m->mdiArea->setActiveSubWindow(Frame(name));
  const QRect fanNormal = Frame(names::FanConfig)->geometry();
  Frame(names::FanConfig)->showMinimized();
  m->mdiArea->setActiveSubWindow(Frame(names::Limits));
  QApplication::processEvents();
  // Where the frames reach past the workspace, the user scrolled to the far corner.
  for (QScrollBar* bar : {m->mdiArea->horizontalScrollBar(), m->mdiArea->verticalScrollBar()})
    bar->setValue(bar->maximum());
  QApplication::processEvents();
  const Seen before = Look();
  ASSERT_EQ(before.stacking.size(), 6u);
  ASSERT_EQ(before.active, names::Limits);
  ASSERT_EQ(before.scrolled != QPoint(), GetParam().width() < 1000);  // the small one scrolls
  ASSERT_EQ(before.pages.at(std::string(names::AutoGraph) + "/tbPWM"), 1);

  Form* oldLimits = windows::FindByName(names::Limits);
  Form* regMap = windows::FindByName(names::RegMap);
  m->cmdReset->click();
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the unloaded frames

  EXPECT_NE(windows::FindByName(names::Limits), oldLimits);  // loaded anew
  EXPECT_EQ(windows::FindByName(names::RegMap), regMap);
  const Seen after = Look();
  EXPECT_EQ(after.stacking, before.stacking);
  EXPECT_EQ(after.active, before.active);
  EXPECT_EQ(after.pages, before.pages);
  EXPECT_EQ(after.minimized, before.minimized);
  EXPECT_EQ(after.scrolled, before.scrolled);
  for (const auto& [name, frame] : before.frames) {
    ASSERT_TRUE(after.frames.count(name)) << name;
    EXPECT_EQ(after.frames.at(name), frame) << name;
  }
  Frame(names::FanConfig)->showNormal();
  EXPECT_EQ(Frame(names::FanConfig)->geometry(), fanNormal);  // the area keeps it as it was, scrolled or not
}

// Large enough for every frame, and small enough that the workspace scrolls to them.
INSTANTIATE_TEST_SUITE_P(MainWindowSizes, ResetTest, testing::Values(QSize(1600, 1000), QSize(700, 450)),
                         test::SizeName);

}  // namespace
}  // namespace qmx
