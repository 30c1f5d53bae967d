// The register configuration file (".sav"): the text the save writes and the reader of a recall.
// CR LF text: a header, a comment, then between "{" and "}" one line per saved register,
// "0x11<TAB>0x07<TAB> // Configuration 1".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qmx::regfile {

// "0x" and two upper-case digits: 7 -> "0x07".
std::string FormatHexByte(std::int32_t value);

// The comment as saved: blanks at both ends removed, blanks inside kept.
std::string TrimComment(std::string_view comment);

// The whole file, every line ending in CR LF. readRegister is asked once for each writable record of
// gRegisterTable, in table order; with onlyChanged, a register at its default gets no line.
std::string BuildRegisterFileText(std::string_view comment, std::string_view dateText, std::string_view timeText,
                                  bool onlyChanged, const std::function<std::int32_t(std::int32_t)>& readRegister);

// What stands at a path that is not a regular file (following links): "a folder", "a device",
// "a named pipe", "a socket" or "a special file"; empty for a regular file or nothing at all.
std::string NotARegularFile(const std::string& path);

// Writes a whole file or, on any failure, leaves an existing file as it was and no partial file
// behind. Where no temporary file can be made beside it (a folder the user may not create files
// in), or one can be made but may not replace the file (another user's file in a shared folder with
// the sticky bit), an existing file that the user may write is written in place instead, and its old
// bytes are put back when the new text does not go in whole. A path that holds something other than
// a regular file is left alone. False on failure.
bool WriteWholeFile(const std::string& path, const std::string& text);

// The file ended (or could not be read) while a character was still wanted; ends the recall.
struct FileEnded {};

// Reads a register file one character at a time. The source returns the next character, or
// nothing at the end of the file or on a read error.
class Reader {
 public:
  using Source = std::function<int()>;  // a character 0 to 255, or -1
  explicit Reader(Source source) : mSource(std::move(source)) {}

  // Reads count characters and returns the last one ("" for a count below 1).
  std::string ReadChar(std::int16_t count);
  // Consumes one character; true when it is "}".
  bool IsEndOfFile();
  // Two characters as a hexadecimal number: their leading hex digits in either case; blanks, tabs
  // and line feeds are left out first; no leading digit gives 0.
  std::int32_t ReadByte();
  // Up to and including the next line feed.
  void SkipToEndOfLine();

  // Skips everything up to the end of the line holding the first "{".
  void SkipHeader();
  // One write per register line, in file order, until a line that starts with "}".
  void ReadRegisters(const std::function<void(std::int32_t address, std::int32_t data)>& write);

 private:
  char Next();
  void SkipPastX();
  Source mSource;
};

}  // namespace qmx::regfile
