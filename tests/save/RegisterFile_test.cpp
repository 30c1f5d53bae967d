// The register file's text and its reader, without a window or a chip.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <map>
#include <ostream>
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

// A folder that keeps the save from putting a new file in the old one's place, holding a file that
// the user may write, so that the save can only write in place: a folder in which the user may not
// create files, or a shared folder with the sticky bit (mode 1777) in which the file (mode 666)
// belongs to another user, so that replacing it by rename is refused. Root creates and renames files
// anywhere, so as root the write runs in a child process as the unprivileged user "nobody".
enum class FolderKind { NoCreateRights, StickyOtherOwner };

const char* NameOf(FolderKind kind) {
  return kind == FolderKind::NoCreateRights ? "NoCreateRights" : "StickyOtherOwner";
}
void PrintTo(FolderKind kind, std::ostream* os) { *os << NameOf(kind); }

class WriteWholeFileTest : public ::testing::TestWithParam<FolderKind> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("locked.sav").toStdString();
    if (GetParam() == FolderKind::StickyOtherOwner && !root) GTEST_SKIP() << "only root gives a file to another user";
  }
  void TearDown() override { chmod(Folder(), 0755); }

  const char* Folder() const { return folderName.constData(); }

  void Lock(const std::string& old) {
    {
      QFile file(QString::fromStdString(path));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(old.data(), static_cast<qint64>(old.size()));
    }
    if (GetParam() == FolderKind::StickyOtherOwner) {
      ASSERT_EQ(chown(path.c_str(), kOwner, kOwner), 0);
      ASSERT_EQ(chmod(path.c_str(), 0666), 0);
      ASSERT_EQ(chmod(Folder(), 01777), 0);
      return;
    }
    if (root) {
      ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(chmod(Folder(), root ? 0755 : 0555), 0);
  }

  // WriteWholeFile's result, under a file-size limit when one is given (a write past it fails with
  // EFBIG, as on a full disk).
  bool Write(const std::string& text, long long sizeLimit = -1) {
    auto write = [&] {
      if (sizeLimit >= 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(sizeLimit);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
      }
      return (!root || (setegid(kNobody) == 0 && seteuid(kNobody) == 0)) && WriteWholeFile(path, text);
    };
    // Always in a child: the limit and the user stay there.
    const pid_t child = fork();
    if (child == 0) _exit(write() ? 0 : 1);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
      ADD_FAILURE() << "no child process";
      return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::string Bytes() const {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
  }
  QStringList Entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

  static constexpr uid_t kNobody = 65534;
  static constexpr uid_t kOwner = 4242;  // neither root nor "nobody"
  const bool root = geteuid() == 0;
  QTemporaryDir dir;
  QByteArray folderName = dir.path().toLocal8Bit();
  std::string path;
};

TEST_P(WriteWholeFileTest, ReplacesAWritableFileThatCannotBeReplacedByANewOne) {
  Lock("old contents, longer than the new\r\n");
  EXPECT_TRUE(Write("new\r\n"));
  EXPECT_EQ(Bytes(), "new\r\n");
  EXPECT_EQ(Entries(), QStringList{"locked.sav"});
}

// A write in place that does not go in whole puts the old bytes back and the old length with them:
// a limit between the old and the new size, and one inside the old file.
TEST_P(WriteWholeFileTest, AFailedWriteInPlaceLeavesTheOldFileWhole) {
  std::string old;
  for (int i = 0; i < 20; ++i) old += "0x" + std::to_string(10 + i) + "\t0x00\t // old register line\r\n";
  std::string text;
  for (int i = 0; i < 80; ++i) text += "0x" + std::to_string(10 + i) + "\t0xFF\t // new register line\r\n";
  for (const long long limit : {static_cast<long long>(old.size()) + 5, static_cast<long long>(old.size()) / 2}) {
    SCOPED_TRACE(limit);
    Lock(old);
    EXPECT_FALSE(Write(text, limit));
    EXPECT_EQ(Bytes(), old);
    EXPECT_EQ(Entries(), QStringList{"locked.sav"});
  }
  // Without a limit the same text goes in, and a shorter one after it leaves nothing of the longer.
  EXPECT_TRUE(Write(text));
  EXPECT_EQ(Bytes(), text);
  EXPECT_TRUE(Write(old));
  EXPECT_EQ(Bytes(), old);
}

INSTANTIATE_TEST_SUITE_P(Folders, WriteWholeFileTest,
                         ::testing::Values(FolderKind::NoCreateRights, FolderKind::StickyOtherOwner),
                         [](const ::testing::TestParamInfo<FolderKind>& info) { return NameOf(info.param); });

}  // namespace
}  // namespace qmx::regfile
