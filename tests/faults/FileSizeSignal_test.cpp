// A write past the process's file-size limit (ulimit -f) raises SIGXFSZ, whose default action ends
// the process. Each case runs a session in a child process that starts with that default, as a shell
// leaves it, so that nothing but the program's own start-up stands between a failing write and the
// end of the program: the child must live, the file must be as it was, and the failure must show.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCheckBox>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/MasterTimer.h"
#include "core/frmSave.h"
#include "monitor/frmLogging.h"
#include "platform/runtime/FileDialog.h"
#include "tests/faults/DiskFaults.h"
#include "tests/faults/Session.h"

namespace qmx::test {
namespace {

enum class Write {
  SaveInPlace,    // a folder that takes no new file: the old file is written over and put back
  SaveReplacing,  // the ordinary save through a temporary file beside the old one
  LogStart,       // the title block of a new run of logging, appended to an old log
  LogAppend,      // a line of a running log
};

constexpr uid_t kNobody = 65534;
// As in the report of the fault: a 2880-byte register file under a limit of 2000 bytes, which the
// text of every writable register passes.
constexpr long long kLimit = 2000;

std::string OldText(Write write) {
  if (write == Write::LogStart || write == Write::LogAppend)
    return "\r\nQMX6410 Log File\r\n\r\nTime ,Local Temp ,Tach2 ,\r\n10:00:00.000 ,25 ,2000 ,\r\n";
  std::string text;
  while (text.size() < 2880) text += "old register file, line " + std::to_string(text.size()) + "\r\n";
  return text.substr(0, 2878) + "\r\n";
}

class FileSizeSignalTest : public SessionFixture, public ::testing::WithParamInterface<Write> {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    folder = settingsRoot + "/files";
    std::filesystem::create_directories(folder);
    path = folder + (GetParam() == Write::SaveInPlace || GetParam() == Write::SaveReplacing ? "/registers.sav"
                                                                                             : "/run.csv");
    std::ofstream(path, std::ios::binary) << OldText(GetParam());
    rt::SetFileDialogHandler([this](const rt::FileDialogRequest&) { return path; });
  }
  void TearDown() override {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);  // for the clean-up
    SessionFixture::TearDown();
  }

  // Makes the folder take no new file while the file in it stays writable: as root, the child
  // writes as another user.
  void LockFolder() {
    if (root) {
      ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(chmod(folder.c_str(), root ? 0755 : 0555), 0);
  }

  // Runs body in a child process after the program's start-up; its text comes back as the report.
  struct ChildEnd {
    bool exited = false;
    int signal = 0;
    std::string report;
  };
  ChildEnd InChild(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      std::signal(SIGXFSZ, SIG_DFL);  // whatever this test process has set before
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);  // the signal's default action dumps core
      std::string report;
      FreshRun();
      if (Run(1).ended) report = "the program ended at start-up";
      else report = body();
      const ssize_t written = write(fds[1], report.data(), report.size());
      _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(fds[1]);
    ChildEnd end;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) end.report.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return end;
    end.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
  }

  static bool Limit(long long bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  void Tick() {
    clock += 0.05;
    tmrMaster_Timer();
  }
  // The program goes on after the failure: the next ticks still poll the chip.
  std::string GoesOn() {
    const int traffic = qmx_board_log_count();
    for (int i = 0; i < 10; ++i) Tick();  // one poll step in six reads nothing
    return qmx_board_log_count() > traffic ? "goes on" : "polls no more";
  }
  std::string Boxes() const { return std::to_string(boxes.size()) + " boxes"; }

  std::string Save() {
    if (root && GetParam() == Write::SaveInPlace && (setegid(kNobody) != 0 || seteuid(kNobody) != 0))
      return "cannot write as another user";
    auto* save = static_cast<frmSave*>(windows::OpenByName(names::Save, false));
    save->chkNotDefaults->setChecked(false);  // every writable register: past the limit
    if (!Limit(kLimit)) return "no limit";
    save->cmdsave_Click();
    return std::string(windows::FindByName(names::Save) == save ? "window kept" : "window closed") + ", " +
           (MasterTimerEnabled() ? "timer on" : "timer off") + ", " + Boxes() + ", " + GoesOn();
  }

  std::string Log() {
    auto* form = static_cast<frmLogging*>(windows::OpenByName(names::Logging, false));
    form->cmdDeselectAll_Click();
    form->chkLog[0]->setChecked(true);
    form->chkLog[5]->setChecked(true);
    if (GetParam() == Write::LogAppend) {
      form->cmdLogData_Click();
      for (int i = 0; i < 5; ++i) Tick();
      if (!gLogActive) return "logging did not start";
    }
    const std::string before = FileBytes(path);
    // A few bytes more than the file holds: the next block or line goes in only in part.
    if (!Limit(static_cast<long long>(before.size()) + 5)) return "no limit";
    if (GetParam() == Write::LogStart) form->cmdLogData_Click();
    for (int i = 0; i < 5 && gLogActive; ++i) Tick();
    return std::string(gLogActive ? "logging on" : "logging off") + ", " + form->cmdLogData->text().toStdString() +
           ", " + gMainWindow->sbPanel[0]->text().toStdString() + ", " +
           (FileBytes(path) == before ? "file as before" : "file changed") + ", " + Boxes() + ", " + GoesOn();
  }

  const bool root = geteuid() == 0;
  std::string folder;
  std::string path;
};

TEST_P(FileSizeSignalTest, AWritePastTheLimitFailsAndTheProgramLives) {
  const Write write = GetParam();
  if (write == Write::SaveInPlace) LockFolder();
  if (HasFatalFailure()) return;
  const bool save = write == Write::SaveInPlace || write == Write::SaveReplacing;
  const ChildEnd end = InChild([&] { return save ? Save() : Log(); });

  EXPECT_TRUE(end.exited) << (end.signal ? "ended by signal " + std::string(strsignal(end.signal)) : "ended badly");
  if (save) {
    EXPECT_EQ(end.report, "window kept, timer on, 0 boxes, goes on");
  } else {
    // Logging stops as it does on a full disk; a start that fails leaves the status bar as it was.
    const std::string status = write == Write::LogStart ? "Status" : "Ready";
    EXPECT_EQ(end.report, "logging off, Start Logging, " + status + ", file as before, 0 boxes, goes on");
  }
  if (write != Write::LogAppend) {
    EXPECT_TRUE(FileBytes(path) == OldText(write)) << FileBytes(path).size() << " bytes";
  }
  EXPECT_EQ(FolderListing(folder), path.substr(folder.size() + 1) + ";");  // no temporary file left
}

std::string WriteName(const ::testing::TestParamInfo<Write>& info) {
  constexpr const char* kNames[] = {"SaveInPlace", "SaveReplacing", "LogStart", "LogAppend"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Faults, FileSizeSignalTest,
                         ::testing::Values(Write::SaveInPlace, Write::SaveReplacing, Write::LogStart, Write::LogAppend),
                         WriteName);

}  // namespace
}  // namespace qmx::test
