#include "core/FormBuild.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVariant>
#include <algorithm>

namespace qmx {
namespace {

bool FocusWithin(const QWidget* widget) {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && (focus == widget || widget->isAncestorOf(focus));
}

// One guard for every list, spin box and slider of the program.
class ControlGuard : public QObject {
 public:
  static ControlGuard& Instance() {
    static ControlGuard guard;
    return guard;
  }

  // Scroll bars are left alone: they only move a view, and a view hands its own wheel turns to them.
  static bool Guards(const QWidget* widget) {
    if (qobject_cast<const QScrollBar*>(widget) != nullptr) return false;
    return qobject_cast<const QComboBox*>(widget) != nullptr || qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractSlider*>(widget) != nullptr;
  }

  void Guard(QWidget* control) {
    control->installEventFilter(this);  // installing twice keeps one filter
    // Qt lets a wheel turn give these controls focus before they see it; only a click or Tab may.
    if ((control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) control->setFocusPolicy(Qt::StrongFocus);
    if (auto* list = qobject_cast<QComboBox*>(control)) {
      // Some styles drop a list down as a menu as tall as the screen with the current item under
      // the pointer; a bounded list below the box keeps the current item in view instead.
      list->setMaxVisibleItems(kListRows);
      if (!list->styleSheet().contains("combobox-popup"))
        list->setStyleSheet(list->styleSheet() + "QComboBox { combobox-popup: 0; }");
      // A drop-down made before the sheet (setting a size policy makes it) was made for the style's
      // menu, with its scroll bar switched off, and the sheet does not switch it back on.
      list->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel || !watched->isWidgetType()) return false;
    if (FocusWithin(static_cast<QWidget*>(watched))) return false;
    // Left unaccepted, the turn goes on to the parent widgets: the window scrolls.
    event->ignore();
    return true;
  }
};

// Keeps the sub-window of a fixed-size window from being resized or maximized.
class FixedFrame : public QObject {
 public:
  explicit FixedFrame(Form* form) : QObject(form), form_(form) {
    form->installEventFilter(this);
    Apply();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == form_ && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)) Apply();
    return false;
  }

 private:
  void Apply() {
    auto* sub = qobject_cast<QMdiSubWindow*>(form_->parentWidget());
    // Without a place in the MDI area yet, the frame's own flags would be overwritten there.
    if (sub == nullptr || sub->parentWidget() == nullptr) return;
    constexpr Qt::WindowFlags kFixed = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                       Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    if ((sub->windowFlags() & kFixed) == kFixed && !(sub->windowFlags() & Qt::WindowMaximizeButtonHint)) return;
    sub->setWindowFlags(kFixed);
  }

  Form* form_;
};

// A click is a left press and a left release, both on the target.
class LeftClick : public QObject {
 public:
  LeftClick(QWidget* target, std::function<void()> handler) : QObject(target), handler_(std::move(handler)) {
    target->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* target = static_cast<QWidget*>(watched);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        pressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        return true;
      case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return true;
        const bool click = pressed_ && target->rect().contains(mouse->position().toPoint());
        pressed_ = false;
        if (click) handler_();
        return true;
      }
      case QEvent::MouseButtonDblClick:
        return true;
      default:
        return false;
    }
  }

 private:
  std::function<void()> handler_;
  bool pressed_ = false;
};

constexpr const char* kDesign = "qmxDesign";
constexpr const char* kFixedFrame = "qmxFixedFrame";

// A window's client area is its outer size less the frame and title bar, which the designs do not
// always leave room for. A placed control that would run past its parent's far edge ends inside it
// instead, as far from that edge as the design keeps its closest control from the near edges; its
// own controls are fitted in turn. It is never made smaller than what its content needs (its
// minimum size hint, or its designed size where the design gives it less), width and height each
// on its own: past that, the parent's edge cuts it, so that what shows of it still works. It keeps
// its designed place, and its designed size wherever that fits, so it grows back when its window
// does.
class FitInParent : public QObject {
 public:
  static FitInParent& Instance() {
    static FitInParent fit;
    return fit;
  }

  static void Fit(QWidget* widget) {
    const QVariant design = widget->property(kDesign);
    QWidget* parent = widget->parentWidget();
    if (!design.isValid() || parent == nullptr) return;
    const QSize size = design.toRect().size();
    const QSize least = widget->minimumSizeHint().boundedTo(size);  // no hint: below 0
    const int margin = Margin(parent);
    const auto fit = [margin](int start, int length, int room, int least) {
      return start + length <= room ? length : std::max({0, least, room - margin - start});
    };
    const QSize fitted(fit(widget->x(), size.width(), parent->width(), least.width()),
                       fit(widget->y(), size.height(), parent->height(), least.height()));
    if (fitted != widget->size()) widget->resize(fitted);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // A control whose content changed asks its parent for a new layout: it may need another size.
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
      for (QObject* child : widget->children())
        if (child->isWidgetType()) Fit(static_cast<QWidget*>(child));
    } else if (event->type() == QEvent::Move) {
      Fit(widget);
    }
    return false;
  }

 private:
  // The least distance from the parent's left or top edge that the design gives a placed control.
  static int Margin(const QWidget* parent) {
    int margin = -1;
    for (const QObject* child : parent->children()) {
      const QVariant design = child->property(kDesign);
      if (!design.isValid()) continue;
      const QPoint at = design.toRect().topLeft();
      const int nearest = std::max(0, std::min(at.x(), at.y()));
      margin = margin < 0 ? nearest : std::min(margin, nearest);
    }
    return std::max(margin, 0);
  }
};

}  // namespace

QString ArrayName(const QString& name, int index) { return QString("%1(%2)").arg(name).arg(index); }

void Place(QWidget* widget, int left, int top, int width, int height) {
  const QRect design(Px(left), Px(top), Px(width), Px(height));
  widget->setProperty(kDesign, design);
  widget->setGeometry(design);
  widget->installEventFilter(&FitInParent::Instance());  // installing twice keeps one filter
  QWidget* parent = widget->parentWidget();
  if (parent == nullptr) return;
  parent->installEventFilter(&FitInParent::Instance());
  // A parent not shown yet has no final size: it fits its controls when it gets one.
  if (parent->isVisible()) FitInParent::Fit(widget);
}

QLabel* Caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

QLabel* Caption(const QString& text, QWidget* parent, int left, int top, int width, int height) {
  QLabel* label = Caption(text, parent);
  Place(label, left, top, width, height);
  return label;
}

void FillList(QComboBox* list, std::initializer_list<const char*> items) {
  for (const char* item : items) list->addItem(QString::fromUtf8(item));
}

QComboBox* List(QWidget* parent, const QString& name, std::initializer_list<const char*> items) {
  auto* list = Named(new QComboBox(parent), name);
  FillList(list, items);
  return list;
}

void SetFormSize(Form* form, int widthTwips, int heightTwips) {
  form->SetOuterSize(QSize(Px(widthTwips), Px(heightTwips)));
  GuardControls(form);
}

void SetFixedFormSize(Form* form, int widthTwips, int heightTwips) {
  SetFormSize(form, widthTwips, heightTwips);
  if (form->property(kFixedFrame).toBool()) return;
  form->setProperty(kFixedFrame, true);
  new FixedFrame(form);
}

void GuardControls(QWidget* window) {
  for (QWidget* widget : window->findChildren<QWidget*>())
    if (ControlGuard::Guards(widget)) ControlGuard::Instance().Guard(widget);
}

void OnLeftClick(QWidget* target, std::function<void()> handler) { new LeftClick(target, std::move(handler)); }

}  // namespace qmx
