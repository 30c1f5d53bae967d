/*
 * Builds a QMessageBox from a MessageRequest, gives it to the dialog owner, then runs it modally
 * and maps the pressed standard button back to an Answer.
 */
#include "platform/runtime/MessageBoxQt.h"

namespace rt {

DialogPtr<QMessageBox> MakeMessageBox(const MessageRequest& request) {
  auto box = OwnDialog(new QMessageBox());
  BelongToOwner(*box);
  box->setWindowTitle(QString::fromStdString(request.title));
  box->setText(QString::fromStdString(request.prompt));
  switch (request.icon) {
    case Icon::Critical: box->setIcon(QMessageBox::Critical); break;
    case Icon::Exclamation: box->setIcon(QMessageBox::Warning); break;
    case Icon::None: box->setIcon(QMessageBox::NoIcon); break;
  }
  if (request.buttons == Buttons::YesNo) {
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Yes is the default, so Enter answers Yes.
    box->setDefaultButton(QMessageBox::Yes);
  } else {
    box->setStandardButtons(QMessageBox::Ok);
  }
  return box;
}

Answer ShowQtMessageBox(const MessageRequest& request) {
  const auto box = MakeMessageBox(request);
  const int chosen = box->exec();
  // Any result other than Yes counts as No; an OK box always answers OK whatever exec returns.
  if (request.buttons == Buttons::YesNo) return chosen == QMessageBox::Yes ? Answer::Yes : Answer::No;
  return Answer::OK;
}

}  // namespace rt
