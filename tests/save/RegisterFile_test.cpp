// The register file's text and its reader, without a window or a chip.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <vector>

#include "core/RegMapStuff.h"
#include "core/RegisterFile.h"

namespace qmx::regfile {
namespace {

class RegisterFileTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildRegisterTable(); }
  void TearDown() override { gRegisterTable = {}; }

  // Register values: the table's defaults except where overridden.
  std::map<std::int32_t, std::int32_t> changed;
  std::vector<std::int32_t> reads;
  std::function<std::int32_t(std::int32_t)> Chip() {
    return [this](std::int32_t address) {
      reads.push_back(address);
      if (auto it = changed.find(address); it != changed.end()) return it->second;
      return static_cast<std::int32_t>(FindRegister(address)->DefaultValue);
    };
  }
};

TEST_F(RegisterFileTest, OnlyChangedRegistersByteExact) {
  changed = {{0x10, 0x01}, {0x11, 0x47}, {0x30, 0x0A}, {0x36, 0x99}, {0x93, 0xFF}};
  const std::string text = BuildRegisterFileText("  two  words ", "2024-02-29", "13:05:09", true, Chip());
  EXPECT_EQ(text,
            "Kestrani Inc.\r\n"
            "QMX6410 Evaluation Software\r\n"
            "\r\n"
            "Saved: 2024-02-29 at 13:05:09\r\n"
            "\r\n"
            "Comment : two  words\r\n"
            "\r\n"
            "Address\tData\tRegister\r\n"
            "{\r\n"
            "0x10\t0x01\t // Lock/Reset\r\n"
            "0x11\t0x47\t // Configuration 1\r\n"
            "0x30\t0x0A\t // Mask1 Alert\r\n"
            "0x93\t0xFF\t // PECI0 Offset\r\n"
            "}\r\n");
}

TEST_F(RegisterFileTest, ReadsEveryWritableRegisterOnceInTableOrder) {
  const std::string text = BuildRegisterFileText("", "d", "t", false, Chip());
  std::vector<std::int32_t> writable;
  for (const RegisterRecord& r : gRegisterTable)
    if (!r.ReadOnly) writable.push_back(r.Address);
  ASSERT_EQ(writable.size(), 79u);
  EXPECT_EQ(reads, writable);
  EXPECT_NE(text.find("Comment : \r\n"), std::string::npos);
  EXPECT_NE(text.find("{\r\n0x10\t0x00\t // Lock/Reset\r\n0x11\t0x07\t // Configuration 1\r\n"), std::string::npos);
  EXPECT_NE(text.find("0x93\t0x00\t // PECI0 Offset\r\n}\r\n"), std::string::npos);
  EXPECT_EQ(text.find("0x36\t"), std::string::npos);
}

TEST_F(RegisterFileTest, UsesDescriptionNotTheRenamedName) {
  FindRegister(0x11)->Name = "11h Configuration 1";
  changed = {{0x11, 0x00}};
  const std::string text = BuildRegisterFileText("", "d", "t", true, Chip());
  EXPECT_NE(text.find("{\r\n0x11\t0x00\t // Configuration 1\r\n}\r\n"), std::string::npos);
}

TEST(RegisterFileText, TrimsBlanksOnlyAtBothEnds) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"   ", ""}, {" a ", "a"}, {"  a  b  ", "a  b"}, {"\ta\t", "\ta\t"}, {"{x}", "{x}"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(TrimComment(in), out) << '"' << in << '"';
}

TEST(RegisterFileText, HexByteHasTwoUpperCaseDigits) {
  EXPECT_EQ(FormatHexByte(0), "0x00");
  EXPECT_EQ(FormatHexByte(7), "0x07");
  EXPECT_EQ(FormatHexByte(0x1A), "0x1A");
  EXPECT_EQ(FormatHexByte(255), "0xFF");
}

Reader::Source FromText(std::string text) {
  return [text = std::move(text), at = std::size_t{0}]() mutable -> int {
    return at < text.size() ? static_cast<unsigned char>(text[at++]) : -1;
  };
}

TEST(RegisterFileReader, ReadBytePairs) {
  const std::pair<const char*, std::int32_t> cases[] = {
      {"1A", 0x1A}, {"1a", 0x1A}, {"fF", 0xFF}, {"00", 0}, {" 5", 5}, {"5 ", 5}, {"\t7", 7},
      {"\n8", 8},   {"9\n", 9},   {"G1", 0},    {"1G", 1}, {"  ", 0}, {"\r5", 0}, {"5\r", 5}};
  for (const auto& [pair, value] : cases) {
    Reader reader(FromText(pair));
    EXPECT_EQ(reader.ReadByte(), value) << '"' << pair << '"';
    EXPECT_THROW(reader.ReadChar(1), FileEnded);  // exactly two characters were taken
  }
}

TEST(RegisterFileReader, SingleCharacterSteps) {
  Reader reader(FromText("ab}c\r\nd"));
  EXPECT_EQ(reader.ReadChar(2), "b");
  EXPECT_EQ(reader.ReadChar(0), "");
  EXPECT_TRUE(reader.IsEndOfFile());
  EXPECT_FALSE(reader.IsEndOfFile());  // "c" is consumed all the same
  reader.SkipToEndOfLine();
  EXPECT_EQ(reader.ReadChar(1), "d");
  EXPECT_THROW(reader.ReadChar(1), FileEnded);
  EXPECT_THROW(reader.SkipToEndOfLine(), FileEnded);
  EXPECT_THROW(reader.IsEndOfFile(), FileEnded);
  EXPECT_THROW(reader.ReadByte(), FileEnded);
}

TEST(RegisterFileReader, HalfAPairAtTheEndIsAnError) {
  Reader reader(FromText("5"));
  EXPECT_THROW(reader.ReadByte(), FileEnded);
}

TEST(RegisterFileReader, NoSourceReadsNothing) {
  Reader reader{Reader::Source{}};
  EXPECT_THROW(reader.ReadChar(1), FileEnded);
}

}  // namespace
}  // namespace qmx::regfile

namespace qmx::regfile {
namespace {

// A folder in which the user may not create files, holding a file that the user may write: the
// confirmed replacement is written in place. Root creates files anywhere, so as root the write
// runs in a child process as the unprivileged user "nobody".
TEST(WriteWholeFileTest, ReplacesAWritableFileInAFolderWithoutCreateRights) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath("locked.sav").toStdString();
  {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old contents, longer than the new\r\n");
  }
  constexpr uid_t kNobody = 65534;
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), root ? 0755 : 0555), 0);

  bool written = false;
  if (root) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const bool ok = setegid(kNobody) == 0 && seteuid(kNobody) == 0 && WriteWholeFile(path, "new\r\n");
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    written = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  } else {
    written = WriteWholeFile(path, "new\r\n");
  }
  chmod(dir.path().toLocal8Bit().constData(), 0755);
  EXPECT_TRUE(written);
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(), "new\r\n");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"locked.sav"});
}

}  // namespace
}  // namespace qmx::regfile
