#include "platform/runtime/FileDialog.h"

#include <QFileDialog>
#include <QStringList>

namespace rt {
namespace {

std::function<std::optional<std::string>(const FileDialogRequest&)> gHandler;

// "Text Files (*.sav)|*.sav" -> "Text Files (*.sav)"
QString QtFilter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList names;
  for (int i = 0; i + 1 < parts.size(); i += 2) names << parts[i];
  return names.join(";;");
}

}  // namespace

std::optional<std::string> ChooseFile(const FileDialogRequest& request) {
  if (gHandler) return gHandler(request);
  const QString folder = QString::fromStdString(request.initialFolder);
  const QString filter = QtFilter(request.filter);
  // The path is used as the user gives it: no extension is added, and replacing a file is confirmed.
  const QString path = request.kind == FileDialogKind::Save
                           ? QFileDialog::getSaveFileName(nullptr, QString(), folder, filter)
                           : QFileDialog::getOpenFileName(nullptr, QString(), folder, filter);
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

void SetFileDialogHandler(std::function<std::optional<std::string>(const FileDialogRequest&)> handler) {
  gHandler = std::move(handler);
}

int FreeFile() { return 1; }

}  // namespace rt
