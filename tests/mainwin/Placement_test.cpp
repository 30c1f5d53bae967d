// Where child windows open in the main window's MDI area.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <filesystem>

#include "core/ChildPlacement.h"
#include "core/frmMain.h"
#include "monitor/MonitorWindows.h"
#include "platform/runtime/Settings.h"
#include "tests/core/Fixture.h"
#include "tests/mainwin/ProgramAtSize.h"
#include "tests/mainwin/ShownWhole.h"

namespace qmx {
namespace {

TEST(ChildPlacementTest, FirstFreePlaceThenCascadeInsideTheArea) {
  const QRect area(0, 0, 1000, 600);
  struct Case {
    const char* name;
    QSize size;
    std::vector<QRect> others;
    QPoint expected;
  };
  const Case cases[] = {
      {"empty area", {400, 300}, {}, {0, 0}},
      {"right of the first", {400, 300}, {{0, 0, 500, 400}}, {500, 0}},
      {"below when the right is too narrow", {600, 200}, {{0, 0, 500, 400}}, {0, 400}},
      {"below the shorter of two", {300, 150}, {{0, 0, 500, 400}, {500, 0, 500, 450}}, {0, 400}},
      // No free place: the cascade, past the steps that others already start at.
      {"cascade", {600, 400}, {{0, 0, 700, 500}}, {25, 25}},
      {"cascade past two", {600, 400}, {{0, 0, 700, 500}, {25, 25, 700, 500}}, {50, 50}},
      {"cascade full: its first step", {980, 580}, {{0, 0, 990, 590}}, {0, 0}},
      // Larger than the area: from its edge, the area scrolls to the rest.
      {"too wide cascades along y", {1200, 300}, {{0, 0, 500, 100}}, {0, 25}},
      {"too wide", {1200, 300}, {}, {0, 0}},
      {"too tall cascades along x", {300, 700}, {{0, 0, 300, 700}}, {25, 0}},
      {"exactly the area", {1000, 600}, {}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QPoint at = PlaceNewChild(area, c.size, c.others, 25);
    EXPECT_EQ(at, c.expected);
    if (c.size.width() <= area.width() && c.size.height() <= area.height()) {
      EXPECT_TRUE(area.contains(QRect(at, c.size)));
    }
  }
}

TEST(ChildPlacementTest, KeepInsideMovesTheLeastAndOnlyWhereItFits) {
  const QRect area(0, 0, 800, 500);
  EXPECT_EQ(KeepInside(area, {100, 50, 300, 200}), QPoint(100, 50));     // fits where it is
  EXPECT_EQ(KeepInside(area, {700, -80, 300, 200}), QPoint(500, 0));     // pulled in from two sides
  EXPECT_EQ(KeepInside(area, {-50, 400, 300, 200}), QPoint(0, 300));
  EXPECT_EQ(KeepInside(area, {100, -100, 300, 900}), QPoint(100, 0));    // too tall: from the top
}

TEST(ChildPlacementTest, FitOnScreenCutsToTheScreenThatShowsMostOfIt) {
  // A large primary desktop with a small one to its right, lower down.
  const std::vector<QRect> screens{{0, 0, 1600, 1000}, {1600, 200, 1024, 768}};
  const QSize fallback(433, 433), least(200, 150);
  struct Case {
    const char* name;
    QRect stored;
    QRect expected;
  };
  const Case cases[] = {
      {"on a screen: as it is", {66, 66, 433, 433}, {66, 66, 433, 433}},
      {"on the second screen: as it is", {1700, 300, 900, 600}, {1700, 300, 900, 600}},
      {"exactly the area", {0, 0, 1600, 1000}, {0, 0, 1600, 1000}},
      {"too wide: cut, from the edge", {66, 66, 32769, 141 + 10}, {0, 66, 1600, 151}},
      {"mostly on the second: cut to it", {1500, 100, 1200, 900}, {1600, 200, 1024, 768}},
      {"past the bottom right: moved in", {1400, 900, 433, 433}, {1167, 567, 433, 433}},
      {"off every screen: the primary", {-20000, 60000, 433, 433}, {0, 567, 433, 433}},
      {"no size: the fallback", {66, 66, 0, -143165576}, {66, 66, 433, 433}},
      {"below the least: grown", {66, 66, 100, 50}, {66, 66, 200, 150}},
      {"huge everything", {143165576, 143165576, 143165576, 143165576}, {0, 0, 1600, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitOnScreen(c.stored, fallback, least, screens), c.expected);
  }
  EXPECT_EQ(FitOnScreen({5, 5, -1, 300}, fallback, least, {}), QRect(5, 5, 433, 300));  // no screen known
}

// The program as started, at a given main window size: the graph window open, then every window
// opened in the toolbar's order, then the menus' order, then those no command opens.
class ChildWindowPlacementTest : public test::ProgramAtSize {
 protected:
  QRect Workspace() const { return gMainWindow->mdiArea->viewport()->rect(); }

  // Opens a window; a frame that is new must lie wholly inside the workspace where it fits.
  void Open(const std::function<void()>& open, const QString& what) {
    const auto before = gMainWindow->mdiArea->subWindowList();
    open();
    QApplication::processEvents();
    for (QMdiSubWindow* sub : gMainWindow->mdiArea->subWindowList()) {
      if (before.contains(sub) || !sub->isVisible()) continue;
      ++opened_;
      const QRect frame = sub->geometry();
      if (frame.width() > Workspace().width() || frame.height() > Workspace().height()) continue;
      EXPECT_TRUE(Workspace().contains(frame))
          << what.toStdString() << ": " << sub->windowTitle().toStdString() << " at " << frame.x() << ","
          << frame.y() << " " << frame.width() << "x" << frame.height() << " in " << Workspace().width() << "x"
          << Workspace().height();
    }
  }

  int opened_ = 0;
};

TEST_P(ChildWindowPlacementTest, EveryWindowOpensInsideTheWorkspaceOrWithinScrollReach) {
  Open([] { OpenGraphWindow(); }, "start-up");
  for (QAction* button : gMainWindow->tbButtons) Open([button] { button->trigger(); }, button->objectName());
  frmMain* m = gMainWindow;
  for (QAction* item : {m->mnuSave, m->mnuLog, m->mnuRegMap, m->mnuGraph, m->mnuLimits, m->mnuVoltage,
                        m->mnuFanConfig, m->mnuPECI, m->mnuGenConfig, m->mnuTHERM, m->mnuAutoControl,
                        m->mnuManualControl, m->mnuHeaters, m->mnuAbout})
    Open([item] { item->trigger(); }, item->objectName());
  for (const char* name : {names::Therm, names::PECI, names::ManualControl, names::Heaters, names::Logging})
    Open([name] { windows::OpenByName(name, true); }, name);
  EXPECT_EQ(opened_, 14);

  // Whatever lies outside the workspace now (scroll bars take room too) is within the scroll
  // bars' reach: each edge of every frame can be brought into view.
  QMdiArea* area = gMainWindow->mdiArea;
  QScrollBar* h = area->horizontalScrollBar();
  QScrollBar* v = area->verticalScrollBar();
  const auto scrollTo = [&](bool start) {
    h->setValue(start ? h->minimum() : h->maximum());
    v->setValue(start ? v->minimum() : v->maximum());
    QApplication::processEvents();
  };
  scrollTo(true);
  for (QMdiSubWindow* sub : area->subWindowList()) {
    EXPECT_GE(sub->x(), 0) << sub->windowTitle().toStdString();
    EXPECT_GE(sub->y(), 0) << sub->windowTitle().toStdString();
  }
  scrollTo(false);
  for (QMdiSubWindow* sub : area->subWindowList()) {
    EXPECT_LE(sub->geometry().right(), Workspace().right()) << sub->windowTitle().toStdString();
    EXPECT_LE(sub->geometry().bottom(), Workspace().bottom()) << sub->windowTitle().toStdString();
  }
}

// The About window's designed place (centred, 1500 twips above the main window's middle) is kept
// where the window fits there; otherwise it moves in only as far as needed.
TEST_P(ChildWindowPlacementTest, AboutKeepsItsDesignedPlaceWhereItFits) {
  gMainWindow->mnuAbout->trigger();
  QApplication::processEvents();
  QWidget* sub = windows::FindByName(names::About)->parentWidget();
  const QSize main = gMainWindow->frameGeometry().size();
  const QRect designed(main.width() / 2 - sub->width() / 2, main.height() / 2 - sub->height() / 2 - 100,
                       sub->width(), sub->height());
  if (Workspace().contains(designed)) {
    EXPECT_EQ(sub->geometry(), designed);
  } else {
    EXPECT_TRUE(Workspace().contains(sub->geometry()));
    EXPECT_EQ(sub->x(), designed.x());  // it fits across: only its height moved it
  }
}

// Every window as opened through the registry, on each of its tabs: every frame, list, tree, chart,
// tab control and tab page lies wholly inside its parent and inside what its window shows.
TEST_P(ChildWindowPlacementTest, EveryFrameListAndTabPageShowsWhole) {
  const char* const windowNames[] = {names::RegMap,     names::Save,       names::About,     names::Graph,
                                     names::Limits,     names::VoltConfig, names::FanConfig, names::GenConfig,
                                     names::PECI,       names::Therm,      names::AutoGraph, names::ManualControl,
                                     names::Heaters,    names::Logging};
  for (const char* name : windowNames) {
    SCOPED_TRACE(name);
    Form* form = windows::OpenByName(name, true);
    ASSERT_NE(form, nullptr);
    QApplication::processEvents();
    int checked = 0;
    test::OnEveryPage(form, [&] { checked += test::ExpectShownWhole(form); });
    EXPECT_GT(checked, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(MainWindowSizes, ChildWindowPlacementTest,
                         testing::Values(QSize(1600, 1000), QSize(1024, 768), QSize(640, 480), QSize(800, 340)),
                         test::SizeName);

}  // namespace
}  // namespace qmx
