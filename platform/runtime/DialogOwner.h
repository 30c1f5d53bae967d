// The window that the program's message boxes and file dialogs belong to. A window manager keeps
// such a dialog over its owner: it opens over it, stays above it, and goes down and comes back with
// it. The program sets the owner as its windows come and go.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class QDialog;
class QWidget;

namespace rt {

// Null while the program has no window; an owner that is destroyed counts as none.
void SetDialogOwner(QWidget* owner);
QWidget* DialogOwner();

// Gives a dialog that the runtime builds to the owner. A dialog without an owner that the user can
// bring back (none yet, or one without a frame) never stays minimised: the window manager offers
// it a Minimise button all the same, and using it would leave nothing of the program on the screen.
void BelongToOwner(QDialog& dialog);

// Deletes a dialog that the runtime built, unless its owner has taken it down with itself already.
struct DeleteUnlessGone {
  QPointer<QObject> alive;
  void operator()(QObject* dialog) const {
    if (alive) delete dialog;
  }
};
template <class Dialog>
using DialogPtr = std::unique_ptr<Dialog, DeleteUnlessGone>;

template <class Dialog>
DialogPtr<Dialog> OwnDialog(Dialog* dialog) {
  return DialogPtr<Dialog>(dialog, DeleteUnlessGone{dialog});
}

}  // namespace rt
