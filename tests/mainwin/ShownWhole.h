// What a child window shows of its controls, for the suites that open windows at a main window size.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QStackedWidget>
#include <QTabWidget>
#include <functional>
#include <string>

#include "core/WindowRegistry.h"
#include "platform/kit/Strip.h"
#include "tests/mainwin/RectText.h"

namespace qmx::test {

// What of `widget` its window shows: the part inside its parent, its parent's parent and so on, and
// inside the frame of its sub-window (below the title bar, within the borders).
inline QRect ShownPart(const QWidget* widget, const QMdiSubWindow* sub) {
  QRect shown = QRect(widget->mapTo(sub, QPoint(0, 0)), widget->size());
  for (const QWidget* a = widget->parentWidget(); a != sub; a = a->parentWidget())
    shown &= QRect(a->mapTo(sub, QPoint(0, 0)), a->size());
  return shown & sub->contentsRect();
}

// Frames, lists, trees, text views, charts, tab controls and their pages: what must show whole.
inline bool HasEdges(const QWidget* widget) {
  const QWidget* parent = widget->parentWidget();
  const bool tabPage = qobject_cast<const QStackedWidget*>(parent) != nullptr &&
                       qobject_cast<const QTabWidget*>(parent->parentWidget()) != nullptr;
  return tabPage || qobject_cast<const QGroupBox*>(widget) != nullptr ||
         qobject_cast<const QAbstractScrollArea*>(widget) != nullptr ||
         qobject_cast<const QTabWidget*>(widget) != nullptr || qobject_cast<const kit::Strip*>(widget) != nullptr;
}

// Checks that each of them that `form` shows now (and that `expected` names, where given) lies wholly
// inside its parent and inside what its window shows; returns how many it checked.
inline int ExpectShownWhole(const Form* form, const std::function<bool(const QWidget*)>& expected = {}) {
  const auto* sub = qobject_cast<const QMdiSubWindow*>(form->parentWidget());
  if (sub == nullptr) {
    ADD_FAILURE() << "not in the workspace";
    return 0;
  }
  int checked = 0;
  for (const QWidget* widget : form->findChildren<QWidget*>()) {
    if (!widget->isVisible() || widget->window() != form->window() || !HasEdges(widget)) continue;
    if (expected && !expected(widget)) continue;
    ++checked;
    const QRect whole(widget->mapTo(sub, QPoint(0, 0)), widget->size());
    const std::string what = std::string(widget->metaObject()->className()) + " " + widget->objectName().toStdString() +
                             " at " + Text(whole) + " in " + Text(sub->contentsRect());
    EXPECT_TRUE(widget->parentWidget()->rect().contains(widget->geometry())) << what;
    EXPECT_EQ(ShownPart(widget, sub), whole) << what << " shows " << Text(ShownPart(widget, sub));
  }
  return checked;
}

// Runs `check` on what `form` shows now, then with each page of each of its tab controls in front.
inline void OnEveryPage(Form* form, const std::function<void()>& check) {
  check();
  for (QTabWidget* tab : form->findChildren<QTabWidget*>())
    for (int i = 0; i < tab->count(); ++i) {
      SCOPED_TRACE(tab->tabText(i).toStdString());
      tab->setCurrentIndex(i);
      QApplication::processEvents();
      check();
    }
}

}  // namespace qmx::test
