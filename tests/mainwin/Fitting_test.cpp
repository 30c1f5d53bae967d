// Controls fitted to their window as the user makes it smaller, and back to their design as he makes
// it larger again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTreeWidget>
#include <map>
#include <string>

#include "core/Twips.h"
#include "core/frmMain.h"
#include "core/frmRegMap.h"
#include "tests/faults/Session.h"
#include "tests/mainwin/ProgramAtSize.h"
#include "tests/mainwin/ShownWhole.h"

namespace qmx {
namespace {

using test::ExpectShownWhole;
using test::OnEveryPage;
using test::Text;

using Geometries = std::map<const QWidget*, QRect>;

// Where `form` puts each control that it shows, on every page of its tab controls.
Geometries Measure(Form* form) {
  Geometries at;
  OnEveryPage(form, [&] {
    for (const QWidget* widget : form->findChildren<QWidget*>())
      if (widget->isVisible() && widget->window() == form->window()) at[widget] = widget->geometry();
  });
  return at;
}

// A part of a list, spin box, tree or tab bar is sized by it, not fitted by its window.
bool PartOfAnother(const QWidget* widget, const QWidget* form) {
  for (const QWidget* a = widget->parentWidget(); a != nullptr && a != form; a = a->parentWidget())
    if (qobject_cast<const QComboBox*>(a) != nullptr || qobject_cast<const QAbstractSpinBox*>(a) != nullptr ||
        qobject_cast<const QAbstractScrollArea*>(a) != nullptr || qobject_cast<const QTabBar*>(a) != nullptr)
      return true;
  return false;
}

// Controls whose minimum size hint is what must show of them: the text of a label, button or check
// box, a box's line, a list's chosen item, a frame's title, a tree's scroll bars.
bool ShowsContent(const QWidget* widget, const QWidget* form) {
  if (PartOfAnother(widget, form)) return false;
  return qobject_cast<const QLabel*>(widget) != nullptr || qobject_cast<const QAbstractButton*>(widget) != nullptr ||
         qobject_cast<const QLineEdit*>(widget) != nullptr || qobject_cast<const QComboBox*>(widget) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(widget) != nullptr || test::HasEdges(widget);
}

// The least size that a control may be fitted to: its minimum size hint, or its designed size where
// the design gives it less. Invalid where it has no hint.
QSize Least(const QWidget* widget, const Geometries& designed) {
  const QSize hint = widget->minimumSizeHint();
  const auto design = designed.find(widget);
  return design == designed.end() ? hint : hint.boundedTo(design->second.size());
}

// Whether the control and each control it lies in have room in their parents, at their places, for
// their least sizes: then it shows whole.
bool HasRoom(const QWidget* widget, const QWidget* form, const Geometries& designed) {
  for (const QWidget* w = widget; w != form; w = w->parentWidget()) {
    const QSize least = Least(w, designed);
    if (w->x() + least.width() > w->parentWidget()->width() || w->y() + least.height() > w->parentWidget()->height())
      return false;
  }
  return true;
}

// Checks each control that `form` shows now as fitted, its width and its height each on its own: no
// smaller than its least size, and past its parent's edge only at that size; frames, lists and charts
// show whole where there is room for them. Returns how many controls it checked.
int ExpectFitted(const Form* form, const Geometries& designed) {
  int checked = 0;
  for (const QWidget* widget : form->findChildren<QWidget*>()) {
    if (!widget->isVisible() || widget->window() != form->window() || !ShowsContent(widget, form)) continue;
    const QSize least = Least(widget, designed);
    if (!least.isValid()) continue;
    ++checked;
    const std::string what = std::string(widget->metaObject()->className()) + " " + widget->objectName().toStdString() +
                             " at " + Text(widget->geometry()) + " in " + Text(widget->parentWidget()->rect()) +
                             ", at least " + std::to_string(least.width()) + "x" + std::to_string(least.height());
    EXPECT_GE(widget->width(), least.width()) << what;
    EXPECT_GE(widget->height(), least.height()) << what;
    const QSize room = widget->parentWidget()->size();
    if (widget->x() + widget->width() > room.width()) {
      EXPECT_EQ(widget->width(), least.width()) << what;
    }
    if (widget->y() + widget->height() > room.height()) {
      EXPECT_EQ(widget->height(), least.height()) << what;
    }
  }
  ExpectShownWhole(form, [&](const QWidget* widget) { return HasRoom(widget, form, designed); });
  return checked;
}

using WindowFittingTest = test::ProgramAtSize;

// Every window whose frame the user can size, made smaller as by dragging its corner: no control is
// fitted below what its content needs (the parent's edge cuts it instead), frames and lists show
// whole where they have room; at its own size again, the window shows its designed layout.
TEST_P(WindowFittingTest, ShrinkingNeverSquashesAControlAndGrowingBringsBackTheDesign) {
  struct Drag {
    const char* name;
    QSize by;
  };
  const Drag drags[] = {
      {"150 left, 120 up", {-150, -120}},
      {"80 left, 150 up", {-80, -150}},
      {"a little", {-40, -90}},
      {"much", {-200, -150}},
      {"lower only", {0, -180}},
      {"narrower only", {-200, 0}},
  };
  int resizable = 0;
  for (const char* name : test::kSessionWindows) {
    SCOPED_TRACE(name);
    Form* form = windows::OpenByName(name, true);
    ASSERT_NE(form, nullptr);
    QApplication::processEvents();
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_NE(sub, nullptr);
    if (!(sub->windowFlags() & Qt::WindowMaximizeButtonHint)) continue;  // a fixed size
    ++resizable;
    const QSize opened = sub->size();
    const Geometries asOpened = Measure(form);
    sub->resize(opened + QSize(400, 400));  // room for every control's designed size
    QApplication::processEvents();
    const Geometries designed = Measure(form);
    sub->resize(opened);
    QApplication::processEvents();
    for (const Drag& drag : drags) {
      SCOPED_TRACE(drag.name);
      // What the drag leaves: the frame takes no less than its least size. (A drag sent as mouse
      // events would depend on the time since the last resize: the frame finds its grips anew only
      // a moment after one.)
      sub->resize((opened + drag.by).expandedTo(sub->minimumSizeHint()));
      QApplication::processEvents();
      int checked = 0;
      OnEveryPage(form, [&] { checked += ExpectFitted(form, designed); });
      EXPECT_GT(checked, 0);
      sub->resize(opened);
      QApplication::processEvents();
      const Geometries back = Measure(form);
      for (const auto& [widget, at] : asOpened) {
        const auto now = back.find(widget);
        ASSERT_NE(now, back.end()) << widget->objectName().toStdString();
        EXPECT_EQ(now->second, at) << widget->metaObject()->className() << " " << widget->objectName().toStdString()
                                   << " at " << Text(now->second) << ", opened at " << Text(at);
      }
    }
  }
  EXPECT_EQ(resizable, 11);
}

// The register map made larger shows its frames and lists at their designed sizes and no larger;
// made smaller, it keeps each at its designed place, fitted; at its own size again, it is as opened.
TEST_P(WindowFittingTest, FramesFollowTheWindowsSizeUpToTheirDesign) {
  auto* form = static_cast<frmRegMap*>(windows::OpenByName(names::RegMap, true));
  ASSERT_NE(form, nullptr);
  QWidget* sub = form->parentWidget();
  QApplication::processEvents();
  const QRect opened = form->Frame1->geometry();
  const auto resize = [&](QSize size) {
    sub->resize(size);
    QApplication::processEvents();
  };
  resize(form->OuterSize() + QSize(200, 200));
  EXPECT_EQ(form->Frame1->size(), QSize(Px(3615), Px(6795)));
  EXPECT_EQ(form->TreeView1->size(), QSize(Px(3375), Px(6375)));
  EXPECT_EQ(form->Frame6->size(), QSize(Px(4575), Px(3105)));
  const Geometries designed = Measure(form);
  for (const QSize smaller : {QSize(-40, -90), QSize(-200, -150), QSize(0, -180)}) {
    SCOPED_TRACE(std::to_string(smaller.width()) + ", " + std::to_string(smaller.height()));
    resize(form->OuterSize() + smaller);
    EXPECT_GT(ExpectFitted(form, designed), 0);
    EXPECT_EQ(form->Frame1->pos(), QPoint(Px(120), Px(60)));
    EXPECT_EQ(form->TreeView1->pos(), QPoint(Px(120), Px(300)));
  }
  resize(form->OuterSize());
  EXPECT_EQ(form->Frame1->geometry(), opened);
  ExpectShownWhole(form);
}

// A control that comes to show a longer text in a window made smaller is fitted to it at once, not
// at the window's next resize.
TEST_P(WindowFittingTest, AControlWhoseTextGrowsIsFittedAgain) {
  auto* form = static_cast<frmRegMap*>(windows::OpenByName(names::RegMap, true));
  ASSERT_NE(form, nullptr);
  QWidget* sub = form->parentWidget();
  sub->resize(form->OuterSize() + QSize(200, 200));
  QApplication::processEvents();
  const Geometries designed = Measure(form);
  sub->resize(form->OuterSize() + QSize(-180, 0));
  QApplication::processEvents();
  const int narrow = form->lblRegDescription->width();
  form->txtReadAddr->setText("11");
  form->cmdRead_Click();
  QApplication::processEvents();
  ASSERT_EQ(form->lblRegDescription->text(), "Configuration 1 Register");
  ASSERT_GT(form->lblRegDescription->minimumSizeHint().width(), narrow);  // it needs more room now
  EXPECT_GT(ExpectFitted(form, designed), 0);
}

INSTANTIATE_TEST_SUITE_P(MainWindowSizes, WindowFittingTest,
                         testing::Values(QSize(1600, 1000), QSize(1024, 768), QSize(640, 480), QSize(800, 340)),
                         test::SizeName);

}  // namespace
}  // namespace qmx
