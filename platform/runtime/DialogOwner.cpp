#include "platform/runtime/DialogOwner.h"

#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace rt {
namespace {

QPointer<QWidget> gOwner;

// Brings the dialog it watches back as soon as the window manager has taken it down minimised. The
// state may change before the window manager acts (a minimise that the program asks for) or after
// (the window manager's own button): either way the dialog comes back once it is off the screen.
class KeepOnScreen : public QObject {
 public:
  explicit KeepOnScreen(QDialog& dialog) : QObject(&dialog), dialog_(dialog) { dialog.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &dialog_ && event->type() == QEvent::Show && dialog_.windowHandle() != nullptr &&
        window_ != dialog_.windowHandle()) {
      window_ = dialog_.windowHandle();
      window_->installEventFilter(this);
    }
    if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Expose) BringBackWhenDown();
    return false;
  }

 private:
  void BringBackWhenDown() {
    if (!dialog_.isMinimized() || window_ == nullptr || window_->isExposed()) return;
    QTimer::singleShot(0, &dialog_, [dialog = &dialog_] {
      if (dialog->isVisible() && dialog->isMinimized()) dialog->showNormal();
    });
  }

  QDialog& dialog_;
  QPointer<QWindow> window_;
};

bool UserCanBringBack(const QWidget* owner) {
  return owner != nullptr && !owner->windowFlags().testFlag(Qt::FramelessWindowHint);
}

}  // namespace

void SetDialogOwner(QWidget* owner) { gOwner = owner; }

QWidget* DialogOwner() { return gOwner.data(); }

void BelongToOwner(QDialog& dialog) {
  QWidget* owner = DialogOwner();
  dialog.setParent(owner, dialog.windowFlags());
  if (!UserCanBringBack(owner)) new KeepOnScreen(dialog);
}

}  // namespace rt
