#include "core/RegisterFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>

#include "core/RegMapStuff.h"
#include "platform/runtime/NumberText.h"

namespace qmx::regfile {
namespace {

constexpr const char* kEol = "\r\n";

// The replacement goes over the old bytes in the file itself, for a file that cannot be replaced by
// a new one. The old bytes are kept first; when the new text does not go in whole (a full disk, a
// file-size limit) they are written back and the file is cut to its old length. The file is not
// emptied before the new text goes in, so putting the old bytes back needs no room that the file
// did not already have. Opened without O_CREAT: in a shared sticky folder the kernel may refuse
// O_CREAT on another user's file even where it lets us write it.
bool WriteInPlace(const QString& path, const std::string& text) {
  const QFileInfo info(path);
  if (!info.isFile() || !info.isWritable()) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered | QIODevice::ExistingOnly)) return false;
  const QByteArray old = file.readAll();
  if (file.error() != QFileDevice::NoError || old.size() != file.size()) return false;
  const auto size = static_cast<qint64>(text.size());
  if (file.seek(0) && file.write(text.data(), size) == size && file.resize(size)) return true;
  file.unsetError();
  if (file.seek(0)) file.write(old);
  file.resize(old.size());
  return false;
}

}  // namespace

std::string NotARegularFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  switch (fs::status(path, error).type()) {
    case fs::file_type::none:
    case fs::file_type::not_found:
    case fs::file_type::regular: return {};
    case fs::file_type::directory: return "a folder";
    case fs::file_type::block:
    case fs::file_type::character: return "a device";
    case fs::file_type::fifo: return "a named pipe";
    case fs::file_type::socket: return "a socket";
    default: return "a special file";
  }
}

bool WriteWholeFile(const std::string& path, const std::string& text) {
  // Replacing a pipe, a device or a folder with a file is never what a save means.
  if (!NotARegularFile(path).empty()) return false;
  const QString name = QString::fromStdString(path);
  QSaveFile file(name);
  // No temporary file beside it: only an existing file that we may write can take the text.
  if (!file.open(QIODevice::WriteOnly)) return WriteInPlace(name, text);
  const auto size = static_cast<qint64>(text.size());
  // commit() does not see a short write in its own final flush, so flush and check first.
  if (file.write(text.data(), size) != size || !file.flush()) {
    file.cancelWriting();
    return false;
  }
  if (file.commit()) return true;
  // The temporary file was made but may not take the old one's place (another user's file in a
  // shared folder with the sticky bit); commit() has removed it, and the text goes in place.
  return file.error() == QFileDevice::RenameError && WriteInPlace(name, text);
}

std::string FormatHexByte(std::int32_t value) { return num::HexByte(value); }

std::string TrimComment(std::string_view comment) {
  const std::size_t first = comment.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = comment.find_last_not_of(' ');
  return std::string(comment.substr(first, last - first + 1));
}

std::string BuildRegisterFileText(std::string_view comment, std::string_view dateText, std::string_view timeText,
                                  bool onlyChanged, const std::function<std::int32_t(std::int32_t)>& readRegister) {
  std::string text;
  text += "Kestrani Inc.";
  text += kEol;
  text += "QMX6410 Evaluation Software";
  text += kEol;
  text += kEol;
  text += "Saved: ";
  text += dateText;
  text += " at ";
  text += timeText;
  text += kEol;
  text += kEol;
  text += "Comment : " + TrimComment(comment) + kEol;
  text += kEol;
  text += "Address\tData\tRegister";
  text += kEol;
  text += "{";
  text += kEol;
  for (const RegisterRecord& record : gRegisterTable) {
    if (record.ReadOnly) continue;
    const std::int32_t value = readRegister(record.Address);
    if (onlyChanged && value == record.DefaultValue) continue;
    text += FormatHexByte(record.Address) + "\t" + FormatHexByte(value) + "\t // " + record.Description + kEol;
  }
  text += "}";
  text += kEol;
  return text;
}

char Reader::Next() {
  const int c = mSource ? mSource() : -1;
  if (c < 0) throw FileEnded{};
  return static_cast<char>(c);
}

std::string Reader::ReadChar(std::int16_t count) {
  std::string last;
  for (std::int16_t i = 0; i < count; ++i) last = std::string(1, Next());
  return last;
}

bool Reader::IsEndOfFile() { return Next() == '}'; }

std::int32_t Reader::ReadByte() {
  std::string pair;
  for (int i = 0; i < 2; ++i) {
    const char c = Next();
    if (c != ' ' && c != '\t' && c != '\n') pair += c;
  }
  return static_cast<std::int32_t>(num::LeadingHex(pair, 0xFF));
}

void Reader::SkipToEndOfLine() {
  while (Next() != '\n') {
  }
}

void Reader::SkipHeader() {
  while (Next() != '{') {
  }
  SkipToEndOfLine();
}

void Reader::SkipPastX() {
  // Only a lower-case "x"; the search runs on across line ends.
  while (Next() != 'x') {
  }
}

void Reader::ReadRegisters(const std::function<void(std::int32_t, std::int32_t)>& write) {
  while (!IsEndOfFile()) {
    SkipPastX();
    const std::int32_t address = ReadByte();
    SkipPastX();
    const std::int32_t data = ReadByte();
    SkipToEndOfLine();
    write(address, data);
  }
}

}  // namespace qmx::regfile
