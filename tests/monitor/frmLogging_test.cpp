// The data-log window: starting and stopping, the file's bytes, the status bar and the timer's appends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <optional>
#include <sys/stat.h>
#include <string>

#include "core/frmMain.h"
#include "monitor/DataLog.h"
#include "monitor/MonitorWindows.h"
#include "monitor/frmLogging.h"
#include "platform/runtime/FileDialog.h"
#include "platform/runtime/Library.h"
#include "tests/core/Fixture.h"

namespace qmx {
namespace {

// The header block that each start appends when channels 0 and 5 are ticked. It holds a blank
// line, a title line, a blank line, and then a heading row. The heading row has "Time" and one
// column per ticked channel, each followed by " ,", and every line ends in CRLF.
constexpr const char* kBlock05 = "\r\nQMX6410 Log File\r\n\r\nTime ,Local Temp ,Tach2 ,\r\n";

// Each test starts with the logging window open and the stored interval at 100. A dialog handler
// records every file request and answers with `answer`, which defaults to run.csv in a fresh
// temporary folder.
class frmLoggingTest : public test::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    ASSERT_TRUE(dir.isValid());
    // Set before the window opens, because the load shows this value in txtLogInt as "100".
    gLogInterval = 100;
    // With no automatic step, the clock moves only when Tick adds to it, so the appended times in
    // the tests are exact.
    clockStep = 0;
    gMainWindow = new frmMain();
    RegisterMonitorWindows();
    // The lambda reads `answer` at the moment of each call, so setting it later, here or inside a
    // test, still changes what the next dialog returns.
    rt::SetFileDialogHandler([this](const rt::FileDialogRequest& request) {
      requests.push_back(request);
      return answer;
    });
    answer = Path("run.csv");
    form = Open();
  }
  void TearDown() override {
    // Clears the hooks the windows installed, then runs the pending deferred deletes so closed
    // windows are gone before the core fixture tears down.
    gTimerHooks = {};
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CoreFixture::TearDown();
  }

  static frmLogging* Open() {
    auto* f = windows::Open<frmLogging>(false);
    // Lets the events posted by opening run, so the form is filled before a test reads it.
    QApplication::processEvents();
    return f;
  }
  std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
  // An unreadable or absent file gives nullopt, so it never compares equal to an expected text,
  // not even an empty one.
  static std::optional<std::string> ReadFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll().toStdString();
  }
  QString Status() const { return gMainWindow->sbPanel[0]->text(); }
  QCheckBox* Box(int i) const { return form->chkLog[static_cast<std::size_t>(i)]; }
  // Advances the clock, then runs the master timer once; the timer is where appends to the log
  // file happen.
  void Tick(double seconds) {
    clock += seconds;
    tmrMaster_Timer();
  }
  // Ticks channels 0 and 5 and presses Start Logging.
  void StartWith05(const char* interval = "100") {
    // Deselecting first leaves exactly channels 0 and 5 ticked, whatever an earlier start left
    // behind.
    form->cmdDeselectAll->click();
    Box(0)->setChecked(true);
    Box(5)->setChecked(true);
    form->txtLogInt->setText(interval);
    form->cmdLogData->click();
  }

  QTemporaryDir dir;
  frmLogging* form = nullptr;
  // nullopt plays a cancelled dialog, and an empty string plays an empty file name.
  std::optional<std::string> answer;
  std::vector<rt::FileDialogRequest> requests;
};

TEST_F(frmLoggingTest, LoadShowsTheIntervalAndOffersOnlyTheAvailableChannels) {
  EXPECT_EQ(form->txtLogInt->text(), "100");
  EXPECT_EQ(form->cmdLogData->text(), "Start Logging");
  EXPECT_EQ(form->cmdSelectAll->text(), "Select  All");
  EXPECT_EQ(form->chkLog.size(), 45u);
  for (int i = 0; i < kLogChannelCount; ++i) {
    // Only these six channels are enabled on load, and none is ticked.
    const bool offered = i == 0 || i == 1 || i == 2 || i == 5 || i == 12 || i == 13;
    EXPECT_EQ(Box(i)->isEnabled(), offered) << i;
    EXPECT_FALSE(Box(i)->isChecked()) << i;
  }
  EXPECT_EQ(Box(27)->text(), "1.8-Pin23");
  EXPECT_EQ(Box(43)->parentWidget()->objectName(), form->fraGroup[0]->objectName());
  EXPECT_EQ(form->fraGroup[0]->title(), "Temperature Values");
  EXPECT_EQ(Box(12)->parentWidget(), form->fraGroup[1]);
  EXPECT_EQ(Box(38)->parentWidget(), form->fraGroup[2]);
}

TEST_F(frmLoggingTest, SelectAllTicksOnlyEnabledBoxesAndDeselectAllUnticksEveryBox) {
  Box(20)->setChecked(true);  // a disabled box that is ticked all the same
  form->cmdSelectAll->click();
  // Select All ticks only enabled boxes, but leaves the disabled box 20 ticked; Deselect All then
  // unticks every box, disabled ones included.
  for (int i = 0; i < kLogChannelCount; ++i) EXPECT_EQ(Box(i)->isChecked(), Box(i)->isEnabled() || i == 20) << i;
  form->cmdDeselectAll->click();
  for (int i = 0; i < kLogChannelCount; ++i) EXPECT_FALSE(Box(i)->isChecked()) << i;
  EXPECT_EQ(gLogChannel[0].Selected, 0.0);  // neither writes the selection
}

TEST_F(frmLoggingTest, StartAppendsTheBlockAndEachStartAddsOneMore) {
  StartWith05("250.5");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, rt::FileDialogKind::OpenOrCreate);  // a new file is created
  EXPECT_EQ(requests[0].initialFolder, rt::ProgramFolder());
  // The filter is given as "description|pattern"; the Save dialog below shows it becoming the name
  // filter "Log Files (*.csv)".
  EXPECT_EQ(requests[0].filter, "Log Files (*.csv)|*.csv");
  EXPECT_TRUE(gLogActive);
  EXPECT_EQ(gLogFileName, Path("run.csv"));
  // The interval text is rounded half to even: 250.5 gives 250 here, and 251.5 gives 252 below.
  EXPECT_EQ(gLogInterval, 250);
  EXPECT_EQ(form->cmdLogData->text(), "Stop logging...");
  EXPECT_EQ(Status(), "Logging Enabled");
  EXPECT_EQ(ReadFile(Path("run.csv")), kBlock05);

  form->cmdLogData->click();  // stop: the file stays as it is
  EXPECT_FALSE(gLogActive);
  EXPECT_EQ(Status(), "Ready");
  EXPECT_EQ(form->cmdLogData->text(), "Start Logging");
  EXPECT_EQ(ReadFile(Path("run.csv")), kBlock05);

  StartWith05("251.5");
  EXPECT_EQ(gLogInterval, 252);
  // A second start appends another header after the first one instead of truncating the file.
  EXPECT_EQ(ReadFile(Path("run.csv")), std::string(kBlock05) + kBlock05);
}

TEST_F(frmLoggingTest, TheStartDialogTakesANewFileNameWhileTheRecallDialogWantsAnExistingFile) {
  const std::string fresh = Path("new.csv");
  ASSERT_FALSE(QFile::exists(QString::fromStdString(fresh)));
  auto dialog = rt::MakeFileDialog({rt::FileDialogKind::OpenOrCreate, dir.path().toStdString(), kLogFilter});
  // Uses Qt's own dialog so that calling accept applies its name check without a platform dialog
  // appearing.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->selectFile(QString::fromStdString(fresh));
  QMetaObject::invokeMethod(dialog.get(), "accept");  // never shown: only its verdict on the name is asked
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  ASSERT_EQ(dialog->selectedFiles().size(), 1);
  EXPECT_EQ(dialog->selectedFiles().first().toStdString(), fresh);
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
  // Recall of a register file still takes only a file that is there; saving asks before replacing.
  EXPECT_EQ(rt::MakeFileDialog({rt::FileDialogKind::Open, {}, kLogFilter})->fileMode(), QFileDialog::ExistingFile);
  const auto save = rt::MakeFileDialog({rt::FileDialogKind::Save, {}, kLogFilter});
  EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
  // Overwrite confirmation is left switched on.
  EXPECT_FALSE(save->testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(save->nameFilters(), QStringList{"Log Files (*.csv)"});

  // Logging into that new file creates it.
  answer = fresh;
  StartWith05("5");
  EXPECT_TRUE(gLogActive);
  EXPECT_EQ(gLogInterval, 5);
  EXPECT_EQ(ReadFile(fresh), kBlock05);
}

TEST_F(frmLoggingTest, CancelAnEmptyNameOrNoSelectionLeaveLoggingOff) {
  for (const std::optional<std::string>& choice : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
    answer = choice;
    StartWith05();
    EXPECT_FALSE(gLogActive);
    EXPECT_EQ(form->cmdLogData->text(), "Start Logging");
    // "Status" is the panel's initial text; neither a cancel nor an empty name writes "Ready" or
    // "Logging Enabled".
    EXPECT_EQ(Status(), "Status");
    EXPECT_EQ(gLogChannel[0].Selected, 0.0);  // the selection is kept only past the file choice
  }
  EXPECT_TRUE(boxes.empty());

  answer = Path("run.csv");
  form->cmdDeselectAll->click();
  form->cmdLogData->click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "At least one item must be selected for logging");
  EXPECT_EQ(boxes[0].buttons, rt::Buttons::OK);
  EXPECT_EQ(boxes[0].icon, rt::Icon::Exclamation);
  EXPECT_FALSE(gLogActive);
  EXPECT_EQ(Status(), "Status");
  // With nothing ticked, the warning box comes up and no file is created.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("run.csv"))));
}

TEST_F(frmLoggingTest, AppendsGoOnWhileTheWindowIsClosedAndReopeningShowsTheRun) {
  gSnapshot.Temperature[1] = 24.25f;
  gSnapshot.FanSpeed = 2000;
  // The clock is 50587.25 seconds, which is 14:03:07.250. Tick(0) appends at that time. Tick(0.5)
  // is within the 1000 ms interval and appends nothing. Tick(0.6) brings the gap to 1.1 s and
  // appends at 14:03:08.350.
  clock = 14 * 3600 + 3 * 60 + 7.25;
  StartWith05("1000");
  form->cmdClose->click();
  // Runs the deferred delete so Find can prove that no logging window exists while the timer keeps
  // appending.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(windows::Find<frmLogging>(), nullptr);
  Tick(0);
  Tick(0.5);  // within the interval
  Tick(0.6);
  EXPECT_EQ(ReadFile(Path("run.csv")),
            std::string(kBlock05) + "14:03:07.250 ,24.25 ,2000 ,\r\n14:03:08.350 ,24.25 ,2000 ,\r\n");

  // The reopened window rebuilds its state from the running log: the button caption, the interval
  // and the ticked channels.
  form = Open();
  EXPECT_EQ(form->cmdLogData->text(), "Stop logging...");
  EXPECT_EQ(form->txtLogInt->text(), "1000");
  EXPECT_TRUE(Box(0)->isChecked());
  EXPECT_TRUE(Box(5)->isChecked());
  EXPECT_FALSE(Box(1)->isChecked());
}

TEST_F(frmLoggingTest, AFileThatCannotBeWrittenEndsLogging) {
  // At the start: nothing starts, whether the choice is a folder or a named pipe (which would wait
  // for a reader for ever).
  ASSERT_EQ(mkfifo(Path("pipe.csv").c_str(), 0644), 0);
  // Both a folder and a named pipe are refused at start; opening the pipe for writing would block
  // until a reader appears.
  for (const std::string& choice : {dir.path().toStdString(), Path("pipe.csv")}) {
    answer = choice;
    StartWith05();
    EXPECT_FALSE(gLogActive) << choice;
    EXPECT_EQ(form->cmdLogData->text(), "Start Logging");
    EXPECT_EQ(Status(), "Status");
  }

  // During logging: the first failing append stops it, as Stop does.
  answer = Path("run.csv");
  StartWith05();
  ASSERT_TRUE(gLogActive);
  // The first tick, 0.2 s later, exceeds the 100 ms interval and appends normally.
  Tick(0.2);
  ASSERT_TRUE(QFile::remove(QString::fromStdString(Path("run.csv"))));
  // A folder now sits at the file's path, so the next append cannot open the file.
  ASSERT_TRUE(QDir(dir.path()).mkdir("run.csv"));
  Tick(0.2);
  EXPECT_FALSE(gLogActive);
  EXPECT_EQ(Status(), "Ready");
  EXPECT_EQ(form->cmdLogData->text(), "Start Logging");
}

}  // namespace
}  // namespace qmx
