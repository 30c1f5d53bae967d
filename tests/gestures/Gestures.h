// What the gesture suites do as the user would: mouse events, bringing a control's tab page forward,
// and dropping a list down to check what it shows.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <string>
#include <vector>

#include "core/FormBuild.h"
#include "core/WindowRegistry.h"
#include "core/frmMain.h"
#include "tests/faults/Session.h"

namespace qmx::test {

// A mouse event at `at` in w's own coordinates, delivered as the window system would.
inline void Mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// The main window and every window that the menus, the toolbar or another window can open, opened.
inline void OpenEveryWindow(std::vector<QWidget*>& opened) {
  opened.push_back(gMainWindow);
  for (const char* name : kSessionWindows) {
    Form* form = windows::OpenByName(name, true);
    QApplication::processEvents();
    ASSERT_NE(form, nullptr) << name;
    opened.push_back(form);
  }
}

// Brings forward every tab page that holds the control.
inline void ShowPage(QWidget* control) {
  for (QWidget* w = control; w != nullptr; w = w->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(control)) tabs->setCurrentIndex(i);
  QApplication::processEvents();
}

// Drops the list down with `current` chosen and checks what the user sees: no more than kListRows
// rows, a scroll bar that shows the list goes on, the current item whole in view, all on the screen.
inline void ExpectScrollingDropDown(QComboBox* list, int current) {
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
      << popup->frameGeometry().x() << "," << popup->frameGeometry().y() << " " << popup->frameGeometry().width()
      << "x" << popup->frameGeometry().height();
  list->hidePopup();
  QApplication::processEvents();
}

}  // namespace qmx::test
