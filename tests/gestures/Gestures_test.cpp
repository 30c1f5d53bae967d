// Every window of the program, opened as the menus open it in the main window: a wheel turn over a
// control without focus, a list's drop-down, and the frames of the fixed-size windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "config/frmVoltConfig.h"
#include "core/frmRegMap.h"
#include "core/FormBuild.h"
#include "core/General.h"
#include "core/frmMain.h"
#include "platform/kit/GSlider.h"
#include "platform/kit/LGauge.h"
#include "tests/core/Board.h"
#include "tests/core/ProgramFixture.h"
#include "tests/gestures/Gestures.h"

namespace qmx {
namespace {

using test::ExpectScrollingDropDown;
using test::Mouse;
using test::ShowPage;

class GesturesTest : public test::ProgramOnBoard {
 protected:
  // The controls that a wheel turns: lists, spin boxes, sliders and gauges (scroll bars only scroll).
  static std::vector<QWidget*> WheelControls(QWidget* window) {
    std::vector<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (qobject_cast<QScrollBar*>(w) != nullptr) continue;
      if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractSlider*>(w) ||
          qobject_cast<kit::GSlider*>(w) || qobject_cast<kit::LGauge*>(w))
        controls.push_back(w);
    }
    return controls;
  }
  static int ChipWrites() { return static_cast<int>(test::BoardCalls("WriteSmbus").size()); }
  // What a control shows, so that a change that writes nothing is seen too.
  static QString State(QWidget* w) {
    if (auto* list = qobject_cast<QComboBox*>(w)) return QString::number(list->currentIndex());
    if (auto* slider = qobject_cast<QAbstractSlider*>(w)) return QString::number(slider->value());
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return spin->text();
    if (auto* slider = qobject_cast<kit::GSlider*>(w)) return QString::number(slider->value());
    if (auto* gauge = qobject_cast<kit::LGauge*>(w)) {
      QString values;
      for (int n = kit::LGauge::kFirstSlider; n <= kit::LGauge::kLastSlider; ++n) {
        gauge->selectNeedle(n);
        values += QString::number(gauge->value()) + " ";
      }
      return values;
    }
    return {};
  }
};

TEST_F(GesturesTest, AWheelTurnOverAnyUnfocusedListSpinBoxSliderOrGaugeWritesNothing) {
  std::vector<QWidget*> windowsToTry;
  ASSERT_NO_FATAL_FAILURE(test::OpenEveryWindow(windowsToTry));
  int lists = 0;
  int controls = 0;
  for (QWidget* window : windowsToTry) {
    for (QWidget* control : WheelControls(window)) {
      SCOPED_TRACE(window->objectName().toStdString() + " " + control->objectName().toStdString());
      ASSERT_FALSE(control->hasFocus());
      // A wheel turn does not give it focus either.
      EXPECT_NE(control->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
      const QString before = State(control);
      qmx_board_log_clear();
      const QPointF at = QRectF(control->rect()).center();
      for (int delta : {120, -120, -120, 360, -720}) {
        QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &wheel);
        // Left unaccepted, so that the window behind scrolls instead.
        EXPECT_FALSE(wheel.isAccepted()) << delta;
      }
      EXPECT_EQ(ChipWrites(), 0);
      EXPECT_EQ(State(control), before);
      lists += qobject_cast<QComboBox*>(control) != nullptr;
      ++controls;
    }
  }
  // Every window's lists were reached (the VR window alone has more than 30).
  EXPECT_GT(lists, 60);
  EXPECT_GT(controls, lists);
}

TEST_F(GesturesTest, AWheelTurnOverTheFocusedListStillChoosesAsBefore) {
  auto* form = static_cast<frmVoltConfig*>(Open(names::VoltConfig));
  ASSERT_NE(form, nullptr);
  QApplication::setActiveWindow(gMainWindow);
  form->cmbOC3->setFocus();
  ASSERT_TRUE(form->cmbOC3->hasFocus());
  form->cmbOC3->setCurrentIndex(100);
  qmx_board_log_clear();
  const QPointF at = QRectF(form->cmbOC3->rect()).center();
  QWheelEvent wheel(at, form->cmbOC3->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(form->cmbOC3, &wheel);
  EXPECT_EQ(form->cmbOC3->currentIndex(), 101);
  EXPECT_EQ(ChipWrites(), 1);  // the user's own choice, with the list in hand
}

TEST_F(GesturesTest, AWheelTurnStillScrollsAListOfRegistersWithoutFocus) {
  auto* form = static_cast<frmRegMap*>(Open(names::RegMap));
  ASSERT_NE(form, nullptr);
  QScrollBar* bar = form->TreeView1->verticalScrollBar();
  for (int i = 0; i < form->TreeView1->topLevelItemCount(); ++i) form->TreeView1->topLevelItem(i)->setExpanded(true);
  QApplication::processEvents();
  ASSERT_GT(bar->maximum(), 0);
  form->TreeView1->clearFocus();
  ASSERT_FALSE(form->TreeView1->hasFocus());
  ASSERT_FALSE(bar->hasFocus());
  QWidget* view = form->TreeView1->viewport();
  const QPointF at = QRectF(view->rect()).center();
  QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &wheel);
  EXPECT_GT(bar->value(), 0);
}

TEST_F(GesturesTest, ALongListDropsDownAsABoundedListWithItsCurrentItemInView) {
  auto* form = static_cast<frmVoltConfig*>(Open(names::VoltConfig));
  ASSERT_NE(form, nullptr);
  ShowPage(form->cmbOC3);
  ASSERT_EQ(form->cmbOC3->count(), 256);
  for (int current : {200, 0, 255, 17}) ExpectScrollingDropDown(form->cmbOC3, current);
}

TEST_F(GesturesTest, FixedSizeWindowsOfferNoMaximizeAndKeepTheirSizeWhenTheirEdgeIsDragged) {
  struct Case {
    const char* name;
    bool fixed;
  } cases[] = {{names::Limits, true}, {names::GenConfig, true}, {names::FanConfig, true}, {names::Graph, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form* form = Open(c.name);
    ASSERT_NE(form, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(bool(sub->windowFlags() & Qt::WindowMaximizeButtonHint), !c.fixed);
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    const QSize before = sub->size();
    EXPECT_EQ(before, form->OuterSize());
    // The user drags the bottom-right corner of the frame outwards.
    const QPoint corner(sub->width() - 2, sub->height() - 2);
    const QPoint away = corner + QPoint(40, 30);
    Mouse(sub, QEvent::MouseMove, corner, Qt::NoButton, Qt::NoButton);  // hovering finds the corner
    Mouse(sub, QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
    Mouse(sub, QEvent::MouseMove, away, Qt::NoButton, Qt::LeftButton);
    Mouse(sub, QEvent::MouseButtonRelease, away, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    if (c.fixed) EXPECT_EQ(sub->size(), before);
    else EXPECT_NE(sub->size(), before);  // the drag itself reaches the frame
    // Nor does the frame's own menu offer to maximize or size it.
    for (QAction* action : sub->systemMenu()->actions()) {
      if (!c.fixed || !action->isVisible()) continue;
      EXPECT_NE(action->text().remove('&'), "Maximize");
      EXPECT_NE(action->text().remove('&'), "Size");
    }
  }
}

}  // namespace
}  // namespace qmx
