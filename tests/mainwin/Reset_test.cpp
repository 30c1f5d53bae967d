// Reset reloads the open configuration windows; each comes back as the user left it, whatever he did
// last: scrolled the workspace to a window dragged past its corner, or maximized one of them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <map>
#include <tuple>

#include "core/MainWindowSteps.h"
#include "tests/mainwin/ProgramAtSize.h"
#include "tests/mainwin/ShownWindow.h"

namespace qmx {
namespace {

constexpr QSize kSmall(700, 450);

// What the user did last, after laying out the windows.
enum class Last { Nothing, DraggedPastCorner, Maximized };
struct Case {
  const char* name;
  Last last;
  const char* window = nullptr;  // the one dragged or maximized
};

class ResetTest : public test::ProgramInSimulation, public testing::WithParamInterface<std::tuple<QSize, Case>> {
 protected:
  void SetUp() override {
    ProgramInSimulation::SetUp();
    if (HasFatalFailure()) return;
    const QSize size = std::get<QSize>(GetParam());
    // A window manager places a window as large as the screen its own way (openbox maximizes it).
    const QSize screen = gMainWindow->screen()->availableGeometry().size();
    if (test::OnWindowManager() && size.isValid() &&
        (size.width() >= screen.width() || size.height() >= screen.height()))
      GTEST_SKIP() << "a main window of " << test::SizeText(size) << " does not fit on this screen";
    ASSERT_NO_FATAL_FAILURE(test::ShowMainWindowAtSize(size));
  }

  static QMdiSubWindow* Frame(const char* name) {
    Form* form = windows::FindByName(name);
    return form != nullptr ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
  }
  static void ShowTab(const char* window, const char* tabs, int index) {
    windows::FindByName(window)->findChild<QTabWidget*>(tabs)->setCurrentIndex(index);
  }
  static QRect Workspace() { return gMainWindow->mdiArea->viewport()->rect(); }

  // What the user sees of the open windows.
  struct Seen {
    std::map<std::string, QRect> frames;  // place of each frame that is not minimized
    std::map<std::string, Qt::WindowStates> states;
    std::map<std::string, int> pages;  // "window/tab control" to its current index
    std::vector<std::string> stacking;  // bottom first
    std::string active;
    QPoint scrolled;
    bool operator==(const Seen&) const = default;
  };
  static Seen Look() {
    Seen seen;
    QMdiArea* area = gMainWindow->mdiArea;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder)) {
      auto* form = static_cast<Form*>(sub->widget());
      const std::string name = windows::NameOf(form);
      seen.stacking.push_back(name);
      seen.states[name] = sub->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized);
      if (!sub->isMinimized()) seen.frames[name] = sub->geometry();
      for (const QTabWidget* tabs : form->findChildren<QTabWidget*>())
        seen.pages[name + "/" + tabs->objectName().toStdString()] = tabs->currentIndex();
    }
    seen.scrolled = {area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()};
    if (area->activeSubWindow() != nullptr)
      seen.active = windows::NameOf(static_cast<Form*>(area->activeSubWindow()->widget()));
    return seen;
  }
  // Lets the event loop run until the workspace stops changing: showing, maximizing and restoring a
  // frame lay out the area, its scroll bars and its frames over more than one round.
  static void Settle() {
    Seen last = Look();
    for (int round = 0; round < 100; ++round) {
      QApplication::processEvents();
      Seen now = Look();
      if (now == last) return;
      last = std::move(now);
    }
    FAIL() << "the workspace goes on changing";
  }
  static void Maximize(QMdiSubWindow* frame) {
    frame->showMaximized();
    ASSERT_NO_FATAL_FAILURE(Settle());
  }
  static void ShowNormal(QMdiSubWindow* frame) {
    frame->showNormal();
    ASSERT_NO_FATAL_FAILURE(Settle());
  }
  static void ScrollToTheEnds() {
    for (QScrollBar* bar : {gMainWindow->mdiArea->horizontalScrollBar(), gMainWindow->mdiArea->verticalScrollBar()})
      bar->setValue(bar->maximum());
    ASSERT_NO_FATAL_FAILURE(Settle());
  }
  static void ExpectSame(const Seen& now, const Seen& was, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(now.stacking, was.stacking);
    EXPECT_EQ(now.active, was.active);
    EXPECT_EQ(now.pages, was.pages);
    EXPECT_EQ(now.states, was.states);
    EXPECT_EQ(now.scrolled, was.scrolled);
    for (const auto& [name, frame] : was.frames) {
      ASSERT_TRUE(now.frames.count(name)) << name;
      EXPECT_EQ(now.frames.at(name), frame) << name;
    }
  }

  // Opens the windows and lays them out as a user might; returns the normal place of the one it
  // minimizes.
  static QRect LayOut() {
    frmMain* m = gMainWindow;
    OpenGraphWindow();  // as start-up does
    m->mnuLimits->trigger();
    m->mnuVoltage->trigger();
    m->mnuRegMap->trigger();
    m->mnuAutoControl->trigger();
    m->mnuGenConfig->trigger();
    m->mnuFanConfig->trigger();
    QApplication::processEvents();

    // Overlapping places away from where each would open, so that both place and order show.
    const std::pair<const char*, QPoint> places[] = {
        {names::Graph, {150, 200}},    {names::Limits, {300, 120}},    {names::VoltConfig, {40, 260}},
        {names::RegMap, {500, 30}},    {names::AutoGraph, {200, 90}},  {names::GenConfig, {620, 340}},
        {names::FanConfig, {90, 410}},
    };
    for (const auto& [name, at] : places) Frame(name)->move(at);
    // Pages other than the first; on the automatic control window the fan's tab turns the
    // temperature tab to its source, and the user then chose the other one.
    ShowTab(names::Limits, "SSTab1", 2);
    ShowTab(names::VoltConfig, "SSTab1", 3);
    ShowTab(names::FanConfig, "SSTab1", 1);
    ShowTab(names::AutoGraph, "tbPWM", 1);
    auto* temp = windows::FindByName(names::AutoGraph)->findChild<QTabWidget*>("tbTemp");
    EXPECT_EQ(temp->currentIndex(), 0);  // Remote
    temp->setCurrentIndex(1);
    // A stacking order unlike the load order: the limits window over the automatic control window,
    // the graph and the register map (which Reset leaves alone) between reloaded ones; one frame
    // minimized.
    for (const char* name :
         {names::AutoGraph, names::Graph, names::GenConfig, names::RegMap, names::VoltConfig, names::Limits})
      m->mdiArea->setActiveSubWindow(Frame(name));
    const QRect fanNormal = Frame(names::FanConfig)->geometry();
    Frame(names::FanConfig)->showMinimized();
    m->mdiArea->setActiveSubWindow(Frame(names::Limits));
    // Where the frames reach past the workspace, the user scrolled to the far corner.
    ScrollToTheEnds();
    return fanNormal;
  }

  // Unloaded windows' frames go from the event loop.
  static void WaitUntilGone(const std::vector<QPointer<QMdiSubWindow>>& frames) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::all_of(frames.begin(), frames.end(), [](const auto& f) { return f.isNull(); }); }, 5000));
  }
  // Closes every window, as the user does one by one.
  static void CloseAll() {
    std::vector<QPointer<QMdiSubWindow>> frames;
    for (QMdiSubWindow* frame : gMainWindow->mdiArea->subWindowList()) frames.emplace_back(frame);
    for (Form* form : windows::LoadedInOrder()) windows::Unload(form);
    ASSERT_NO_FATAL_FAILURE(WaitUntilGone(frames));
  }
};

TEST_P(ResetTest, ReloadedWindowsComeBackAsTheUserLeftThem) {
  const Case& c = std::get<Case>(GetParam());
  gSimRegisters[0x19] = (gSimRegisters[0x19] & ~0x3F) | 0x02;  // Fan2 follows Remote alone
  Seen restored;  // what restoring the maximized window shows without a Reset
  if (c.last == Last::Maximized) {
    // Each maximize and restore of a frame larger than the workspace moves its normal place a little:
    // what a restore shows is taken from a layout of its own, and the one under test is maximized
    // once only.
    LayOut();
    ASSERT_NO_FATAL_FAILURE(Maximize(Frame(c.window)));
    ASSERT_NO_FATAL_FAILURE(ShowNormal(Frame(c.window)));
    restored = Look();
    ASSERT_NO_FATAL_FAILURE(CloseAll());
  }
  const QRect fanNormal = LayOut();
  ASSERT_FALSE(HasFailure());
  if (std::get<QSize>(GetParam()) == kSmall) {
    ASSERT_NE(Look().scrolled, QPoint());  // the frames reach past the small one
  }
  switch (c.last) {
    case Last::Nothing:
      break;
    case Last::DraggedPastCorner: {
      // Past the workspace's bottom right corner: only the scroll bars reach the rest of it.
      QMdiSubWindow* frame = Frame(c.window);
      frame->move(Workspace().bottomRight() - QPoint(frame->width(), frame->height()) / 2);
      ASSERT_NO_FATAL_FAILURE(ScrollToTheEnds());
      ASSERT_GT(Look().scrolled.x(), 0);
      ASSERT_GT(Look().scrolled.y(), 0);
      break;
    }
    case Last::Maximized:
      ASSERT_NO_FATAL_FAILURE(Maximize(Frame(c.window)));
      break;
  }
  const Seen before = Look();
  ASSERT_EQ(before.stacking.size(), 7u);
  ASSERT_EQ(before.active, c.last == Last::Maximized ? c.window : names::Limits);
  ASSERT_EQ(before.pages.at(std::string(names::AutoGraph) + "/tbPWM"), 1);

  std::vector<QPointer<QMdiSubWindow>> oldFrames;
  for (const char* name : {names::Limits, names::VoltConfig, names::AutoGraph, names::GenConfig, names::FanConfig})
    oldFrames.emplace_back(Frame(name));
  Form* graph = windows::FindByName(names::Graph);
  Form* regMap = windows::FindByName(names::RegMap);
  gMainWindow->cmdReset->click();
  ASSERT_NO_FATAL_FAILURE(WaitUntilGone(oldFrames));  // every reloaded window is loaded anew
  ASSERT_NO_FATAL_FAILURE(Settle());
  EXPECT_EQ(windows::FindByName(names::Graph), graph);
  EXPECT_EQ(windows::FindByName(names::RegMap), regMap);
  ExpectSame(Look(), before, "after Reset");

  if (c.last == Last::Maximized) {
    ASSERT_NO_FATAL_FAILURE(ShowNormal(Frame(c.window)));
    ExpectSame(Look(), restored, "restored after Reset");
  } else {
    ASSERT_NO_FATAL_FAILURE(ShowNormal(Frame(names::FanConfig)));
    EXPECT_EQ(Frame(names::FanConfig)->geometry(), fanNormal);  // the area keeps it as it was, scrolled or not
  }
}

const Case kCases[] = {
    {"AsLaidOut", Last::Nothing},
    // The first reloaded window: the scroll range shrinks while the others are reloaded.
    {"LimitsPastCorner", Last::DraggedPastCorner, names::Limits},
    {"GraphMaximized", Last::Maximized, names::Graph},
    {"RegMapMaximized", Last::Maximized, names::RegMap},
    {"LimitsMaximized", Last::Maximized, names::Limits},
    {"VoltConfigMaximized", Last::Maximized, names::VoltConfig},
    {"AutoGraphMaximized", Last::Maximized, names::AutoGraph},
    {"GenConfigMaximized", Last::Maximized, names::GenConfig},
    {"MinimizedFanConfigMaximized", Last::Maximized, names::FanConfig},
};

// Large enough for every frame, small enough that the workspace scrolls to them, and maximized on
// the screen of the run, as the program opens.
INSTANTIATE_TEST_SUITE_P(MainWindowSizes, ResetTest,
                         testing::Combine(testing::Values(QSize(1600, 1000), kSmall, QSize()),
                                          testing::ValuesIn(kCases)),
                         [](const testing::TestParamInfo<std::tuple<QSize, Case>>& info) {
                           const QSize size = std::get<QSize>(info.param);
                           return (size.isValid() ? test::SizeText(size) : "WholeScreen") + "_" +
                                  std::get<Case>(info.param).name;
                         });

}  // namespace
}  // namespace qmx
