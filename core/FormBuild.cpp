#include "core/FormBuild.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVariant>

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

constexpr const char* kReadBack = "qmxReadBack";
constexpr const char* kFixedFrame = "qmxFixedFrame";

// Puts a box's last read-back value in once the user has left the box.
class ReadBackOnLeave : public QObject {
 public:
  static ReadBackOnLeave& Instance() {
    static ReadBackOnLeave filter;
    return filter;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::FocusOut) return false;
    if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) return false;  // its own menu
    auto* box = qobject_cast<QLineEdit*>(watched);
    const QVariant text = watched->property(kReadBack);
    if (box != nullptr && text.isValid() && box->text() != text.toString()) box->setText(text.toString());
    return false;
  }
};

}  // namespace

QString ArrayName(const QString& name, int index) { return QString("%1(%2)").arg(name).arg(index); }

void Place(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(Px(left), Px(top), Px(width), Px(height));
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

void ShowReadBack(QLineEdit* box, const QString& text) {
  box->setProperty(kReadBack, text);
  box->installEventFilter(&ReadBackOnLeave::Instance());
  if (box->hasFocus()) return;  // the user is typing: his text stays until he leaves the box
  if (box->text() != text) box->setText(text);
}

}  // namespace qmx
