/*
 * Turns a FileDialogRequest into a Qt file dialog and returns the path the user picks. When a
 * handler is set, the request goes to it instead and no dialog is built. MakeFileDialog builds and
 * configures the dialog, and ChooseFile runs it modally and reads its first selected file.
 */
#include "platform/runtime/FileDialog.h"

#include <QStringList>

namespace rt {
namespace {

std::function<std::optional<std::string>(const FileDialogRequest&)> gHandler;

// "Text Files (*.sav)|*.sav" -> "Text Files (*.sav)"
QString QtFilter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList names;
  // Takes only the names at even positions, each paired with the pattern after it; a trailing name
  // without a pattern is dropped, so "A|*.a|B" gives "A".
  for (int i = 0; i + 1 < parts.size(); i += 2) names << parts[i];
  return names.join(";;");
}

}  // namespace

DialogPtr<QFileDialog> MakeFileDialog(const FileDialogRequest& request) {
  auto dialog = OwnDialog(
      new QFileDialog(nullptr, QString(), QString::fromStdString(request.initialFolder), QtFilter(request.filter)));
  BelongToOwner(*dialog);
  // The path is used as the user gives it: no extension is added, and replacing a file is confirmed.
  dialog->setAcceptMode(request.kind == FileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // OpenOrCreate and Save both map to AnyFile, so a name that does not exist yet is accepted.
  dialog->setFileMode(request.kind == FileDialogKind::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  return dialog;
}

std::optional<std::string> ChooseFile(const FileDialogRequest& request) {
  if (gHandler) return gHandler(request);
  const auto dialog = MakeFileDialog(request);
  if (dialog->exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog->selectedFiles();
  if (chosen.isEmpty() || chosen.first().isEmpty()) return std::nullopt;
  return chosen.first().toStdString();
}

void SetFileDialogHandler(std::function<std::optional<std::string>(const FileDialogRequest&)> handler) {
  gHandler = std::move(handler);
}

int FreeFile() { return 1; }

}  // namespace rt
