// File open and save dialogs, and the program's file numbers. Tests script the dialogs.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace rt {

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
  FileDialogKind kind;
  std::string initialFolder;
  std::string filter;  // "Text Files (*.sav)|*.sav"
};

// The chosen path, or nothing on Cancel.
std::optional<std::string> ChooseFile(const FileDialogRequest& request);
// An empty handler restores the real dialog.
void SetFileDialogHandler(std::function<std::optional<std::string>(const FileDialogRequest&)> handler);

// The next free file number. Every file of the program is closed again before the next is opened.
int FreeFile();

}  // namespace rt
