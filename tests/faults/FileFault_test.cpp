// Files that cannot be written while the program runs: the data log during logging, a register
// file saved onto a full disk, the settings store at shut-down. What was there before stays whole,
// and the program goes on (or ends as it would have).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "core/MasterTimer.h"
#include "core/USBStuff.h"
#include "core/frmSave.h"
#include "monitor/frmLogging.h"
#include "platform/runtime/FileDialog.h"
#include "platform/runtime/Settings.h"
#include "tests/faults/DiskFaults.h"
#include "tests/faults/Session.h"

namespace qmx::test {
namespace {

// How writing comes to fail.
enum class Fault { LimitAtEnd, LimitInsideNext, FullDisk, ReadOnlyDisk };

// The last line or two of a file, for messages.
std::string Tail(const std::string& text) { return "\"" + text.substr(text.size() > 48 ? text.size() - 48 : 0) + "\""; }

bool NeedsDisk(Fault fault) { return fault == Fault::FullDisk || fault == Fault::ReadOnlyDisk; }

class FileFaultTest : public SessionFixture {
 protected:
  // Start-up on the board; files go to `folder`, a small disk of its own for the disk faults.
  // beforeStart runs once the folder exists.
  void StartIn(Fault fault, const std::function<void()>& beforeStart = {}) {
    FreshRun();
    folder = settingsRoot + "/files";
    if (NeedsDisk(fault)) {
      disk = std::make_unique<SmallDisk>(folder, 64);
      if (!disk->Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    std::filesystem::create_directories(folder);
    if (beforeStart) beforeStart();
    ASSERT_FALSE(Run(1).ended);
  }
  // Start-up, with the file dialog answering `name` in the folder; false when the test cannot go on.
  bool StartWithFile(Fault fault, const char* name) {
    StartIn(fault);
    if (IsSkipped() || HasFatalFailure()) return false;
    path = folder + "/" + name;
    rt::SetFileDialogHandler([this](const rt::FileDialogRequest&) { return path; });
    return true;
  }
  // Makes the next writes fail; `size` is the size of the file written last.
  void Inject(Fault fault, long long size) {
    switch (fault) {
      case Fault::LimitAtEnd: limit = std::make_unique<FileSizeLimit>(size); break;
      case Fault::LimitInsideNext: limit = std::make_unique<FileSizeLimit>(size + 5); break;
      case Fault::FullDisk: ASSERT_TRUE(disk->Fill()); break;
      case Fault::ReadOnlyDisk: ASSERT_TRUE(disk->MakeReadOnly()); break;
    }
  }
  void Lift() {
    limit.reset();
    disk.reset();
  }
  void TearDown() override {
    Lift();
    SessionFixture::TearDown();
  }
  void Tick() {
    clock += 0.05;
    tmrMaster_Timer();
  }

  std::string folder;
  std::string path;  // the file the dialog answers
  std::unique_ptr<SmallDisk> disk;
  std::unique_ptr<FileSizeLimit> limit;
};

// --- the data log ---

struct LogCase {
  Fault fault;
  bool windowOpen;
};

class LogFileFault : public FileFaultTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(LogFileFault, LoggingStopsKeepsEveryWrittenLineAndTheProgramGoesOn) {
  const LogCase c = GetParam();
  if (!StartWithFile(c.fault, "run.csv")) return;
  auto* form = static_cast<frmLogging*>(windows::OpenByName(names::Logging, false));
  form->cmdDeselectAll_Click();
  form->chkLog[0]->setChecked(true);
  form->chkLog[5]->setChecked(true);
  form->txtLogInt->setText("100");
  form->cmdLogData_Click();
  ASSERT_TRUE(gLogActive);
  for (int i = 0; i < 10; ++i) Tick();
  if (!c.windowOpen) windows::Unload(form);
  const std::string logged = FileBytes(path);
  ASSERT_GT(std::count(logged.begin(), logged.end(), '\n'), 6);

  Inject(c.fault, static_cast<long long>(logged.size()));
  // A full disk may still take what fits into the file's last page: tick until an append fails.
  std::string before = FileBytes(path);
  for (int i = 0; i < 400 && gLogActive; ++i) {
    before = FileBytes(path);
    Tick();
  }
  ASSERT_FALSE(gLogActive) << "logging went on";
  // Every line written before the failure is still there, and no part of the failed one.
  EXPECT_TRUE(FileBytes(path) == before) << "ends in " << Tail(FileBytes(path)) << " instead of " << Tail(before);
  EXPECT_TRUE(before.compare(0, logged.size(), logged) == 0);
  EXPECT_EQ(gMainWindow->sbPanel[0]->text(), "Ready");
  if (c.windowOpen) {
    EXPECT_EQ(form->cmdLogData->text(), "Start Logging");
  }
  EXPECT_TRUE(boxes.empty());

  // The program goes on: the poll still reads the chip, and nothing more goes into the file.
  const int traffic = qmx_board_log_count();
  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_GT(qmx_board_log_count(), traffic);
  EXPECT_TRUE(FileBytes(path) == before) << "ends in " << Tail(FileBytes(path));

  // Once the disk takes writes again, logging starts anew behind what was there.
  if (c.fault == Fault::FullDisk) std::filesystem::remove(folder + "/filler");
  limit.reset();
  if (c.fault == Fault::ReadOnlyDisk) return;
  form = static_cast<frmLogging*>(windows::OpenByName(names::Logging, false));
  form->cmdLogData_Click();
  EXPECT_TRUE(gLogActive);
  const std::string after = FileBytes(path);
  EXPECT_TRUE(after.compare(0, before.size(), before) == 0);
  EXPECT_EQ(after.substr(std::min(after.size(), before.size())), "\r\nQMX6410 Log File\r\n\r\nTime ,Local Temp ,Tach2 ,\r\n");
}

std::string LogCaseName(const ::testing::TestParamInfo<LogCase>& info) {
  constexpr const char* kNames[] = {"LimitAtEnd", "LimitInsideNext", "FullDisk", "ReadOnlyDisk"};
  return std::string(kNames[static_cast<int>(info.param.fault)]) + (info.param.windowOpen ? "" : "_WindowClosed");
}

INSTANTIATE_TEST_SUITE_P(Faults, LogFileFault,
                         ::testing::Values(LogCase{Fault::LimitAtEnd, true}, LogCase{Fault::LimitInsideNext, false},
                                           LogCase{Fault::FullDisk, true}, LogCase{Fault::ReadOnlyDisk, true}),
                         LogCaseName);

// A start whose title block cannot go in whole leaves nothing of it: an old log keeps its bytes,
// and a new log file is not left behind half written.
TEST_F(FileFaultTest, AStartThatCannotWriteItsBlockLeavesNoPartOfIt) {
  ASSERT_TRUE(StartWithFile(Fault::LimitInsideNext, "old.csv"));
  auto* form = static_cast<frmLogging*>(windows::OpenByName(names::Logging, false));
  for (const bool old : {true, false}) {
    SCOPED_TRACE(old ? "old log" : "new log");
    path = folder + (old ? "/old.csv" : "/new.csv");
    if (old) std::ofstream(path, std::ios::binary) << "\r\nQMX6410 Log File\r\n\r\nTime ,Tach2 ,\r\n10:00:00.000 ,2000 ,\r\n";
    const std::string was = FileBytes(path);
    Inject(Fault::LimitInsideNext, old ? static_cast<long long>(was.size()) : 0);
    form->cmdSelectAll_Click();
    form->cmdLogData_Click();
    Lift();
    EXPECT_FALSE(gLogActive);
    EXPECT_EQ(form->cmdLogData->text(), "Start Logging");
    EXPECT_EQ(FileBytes(path), was);
    EXPECT_TRUE(boxes.empty());
  }
}

// --- the register file ---

struct SaveCase {
  Fault fault;
  bool oldFile;
};

class RegisterFileFault : public FileFaultTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(RegisterFileFault, TheOldFileStaysWholeNoPartialFileIsLeftAndTheProgramGoesOn) {
  const SaveCase c = GetParam();
  if (!StartWithFile(c.fault, "registers.sav")) return;
  if (c.oldFile) {  // a short file: only the registers that differ from their defaults, none
    static_cast<frmSave*>(windows::OpenByName(names::Save, false))->cmdsave_Click();
    ASSERT_EQ(windows::FindByName(names::Save), nullptr);
  }
  const std::string old = FileBytes(path);
  const std::string listing = FolderListing(folder);

  Inject(c.fault, c.oldFile ? static_cast<long long>(old.size()) : 0);
  auto* save = static_cast<frmSave*>(windows::OpenByName(names::Save, false));
  save->chkNotDefaults->setChecked(false);  // every writable register: longer than the old file
  save->cmdsave_Click();
  EXPECT_EQ(FileBytes(path), old);
  EXPECT_EQ(FolderListing(folder), listing);  // no temporary or partial file
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(windows::FindByName(names::Save), save);  // a failed save keeps its window
  EXPECT_TRUE(MasterTimerEnabled());

  // The program goes on, and saves once the disk takes writes again.
  const int traffic = qmx_board_log_count();
  Tick();
  EXPECT_GT(qmx_board_log_count(), traffic);
  if (c.fault == Fault::ReadOnlyDisk) return;
  if (c.fault == Fault::FullDisk) std::filesystem::remove(folder + "/filler");
  limit.reset();
  save->cmdsave_Click();
  EXPECT_EQ(windows::FindByName(names::Save), nullptr);
  const std::string saved = FileBytes(path);
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 9 + 79 + 1);  // heading lines and "{", registers, "}"
}

std::string SaveCaseName(const ::testing::TestParamInfo<SaveCase>& info) {
  constexpr const char* kNames[] = {"LimitAtEnd", "LimitInsideNext", "FullDisk", "ReadOnlyDisk"};
  return std::string(kNames[static_cast<int>(info.param.fault)]) + (info.param.oldFile ? "_OldFile" : "_NoFile");
}

INSTANTIATE_TEST_SUITE_P(Faults, RegisterFileFault,
                         ::testing::Values(SaveCase{Fault::LimitInsideNext, true}, SaveCase{Fault::LimitInsideNext, false},
                                           SaveCase{Fault::FullDisk, true}, SaveCase{Fault::FullDisk, false},
                                           SaveCase{Fault::ReadOnlyDisk, true}),
                         SaveCaseName);

// --- the settings store ---

struct SettingsCase {
  Fault fault;
  bool linkError;  // the end comes from a fatal link error rather than closing the main window
};

class SettingsFault : public FileFaultTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsFault, TheOldPlacementStaysAndTheProgramEndsNormally) {
  const SettingsCase c = GetParam();
  std::string store, old, listing;
  StartIn(c.fault, [&] {
    rt::SetSettingsFolder(folder);
    QSettings s = Store();
    for (const char* key : {"MainLeft", "MainTop", "MainWidth", "MainHeight"}) s.setValue(QString("Settings/") + key, "3000");
    s.sync();
    store = s.fileName().toStdString();
    old = FileBytes(store);
    listing = FolderListing(folder);
  });
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_NE(old, "<missing>");
  gMainWindow->showNormal();
  gMainWindow->setGeometry(40, 50, 600, 500);  // a placement that would change every value

  Inject(c.fault, 0);  // a limit of 0: no file may grow at all
  if (c.linkError) {
    qmx_board_fail("VendorIORequest", -1, 1, 1);
    try {
      Tick();
      ADD_FAILURE() << "the program did not end";
    } catch (const ProgramEnded& end) {
      EXPECT_EQ(end.code, 0);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, "Communications Interrupted - Check USB connections");
  } else {
    EXPECT_TRUE(gMainWindow->close());
    EXPECT_FALSE(gMainWindow->isVisible());
    EXPECT_TRUE(boxes.empty());
  }
  EXPECT_TRUE(windows::LoadedInOrder().empty());
  EXPECT_EQ(FileBytes(store), old);
  EXPECT_EQ(FolderListing(folder), listing);  // no lock or temporary file left behind
}

std::string SettingsCaseName(const ::testing::TestParamInfo<SettingsCase>& info) {
  constexpr const char* kNames[] = {"Limit", "", "FullDisk", "ReadOnlyDisk"};
  return std::string(kNames[static_cast<int>(info.param.fault)]) + (info.param.linkError ? "_LinkError" : "_Close");
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsFault,
                         ::testing::Values(SettingsCase{Fault::LimitAtEnd, false}, SettingsCase{Fault::LimitAtEnd, true},
                                           SettingsCase{Fault::FullDisk, false}, SettingsCase{Fault::ReadOnlyDisk, false},
                                           SettingsCase{Fault::ReadOnlyDisk, true}),
                         SettingsCaseName);

}  // namespace
}  // namespace qmx::test
