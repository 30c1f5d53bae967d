// File open and save dialogs, and the program's file numbers. Tests script the dialogs.
#pragma once

#include <QFileDialog>
#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/DialogOwner.h"

namespace rt {

// Open takes only a file that exists; OpenOrCreate also takes a new name (a file to be created);
// Save asks before replacing a file.
enum class FileDialogKind { Open, OpenOrCreate, Save };

struct FileDialogRequest {
  FileDialogKind kind;
  std::string initialFolder;
  std::string filter;  // "Text Files (*.sav)|*.sav"
};

// The chosen path, or nothing on Cancel.
std::optional<std::string> ChooseFile(const FileDialogRequest& request);
// The dialog that ChooseFile shows for a request, set up and given to the dialog owner but not shown.
DialogPtr<QFileDialog> MakeFileDialog(const FileDialogRequest& request);
// An empty handler restores the real dialog.
void SetFileDialogHandler(std::function<std::optional<std::string>(const FileDialogRequest&)> handler);

// The next free file number. Every file of the program is closed again before the next is opened.
int FreeFile();

}  // namespace rt
