// The save/recall window's controls and its save, on the simulated register file.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/Twips.h"
#include "platform/runtime/Library.h"
#include "tests/save/SaveFixture.h"

namespace qmx {
namespace {

// Save tests, where the file's "Saved:" time stamp must be removed before texts can be compared
// byte for byte.
class SaveTest : public test::SaveFixture {
 protected:
  // The file's text with the "Saved: " line checked for its form and then taken out.
  static std::string WithoutSavedLine(const std::string& text) {
    // The search includes the leading CR LF so that only a line starting with "Saved: " matches,
    // and start + 2 skips that CR LF.
    const auto start = text.find("\r\nSaved: ");
    EXPECT_NE(start, std::string::npos);
    // The text is returned unchanged, so the caller's comparison also fails and shows the whole
    // file.
    if (start == std::string::npos) return text;
    const auto end = text.find("\r\n", start + 2);
    const std::string line = text.substr(start + 2, end - start - 2);
    EXPECT_TRUE(QRegularExpression("^Saved: \\d{4}-\\d\\d-\\d\\d at \\d\\d:\\d\\d:\\d\\d$")
                    .match(QString::fromStdString(line))
                    .hasMatch())
        << line;
    // Removing from the line's leading CR LF up to its trailing one keeps a single break.
    // "A\r\nSaved: x\r\nB" becomes "A\r\nB", which is why the expected headers show three CR LFs
    // in a row.
    return text.substr(0, start) + text.substr(end);
  }
};

TEST_F(SaveTest, ControlsAtLoad) {
  EXPECT_EQ(form->windowTitle(), "Save/Recall Settings");
  // The size is given in twips and converted to pixels by Px.
  EXPECT_EQ(form->size(), QSize(Px(4350), Px(5880)));
  EXPECT_EQ(form->Frame2->title(), "File I/O");
  EXPECT_TRUE(form->Frame2->font().bold());
  EXPECT_EQ(form->chkNotDefaults->text(), "Only save registers that differ from their defaults ");
  EXPECT_TRUE(form->chkNotDefaults->isChecked());
  EXPECT_EQ(form->Label2->text(), "Add Comment");
  EXPECT_EQ(form->txtComment->text(), "");
  EXPECT_EQ(form->cmdsave->text(), "Save  Current Configuration");
  EXPECT_EQ(form->cmdRecall->text(), "Recall Previous Configuration");
  EXPECT_EQ(form->cmdClose->text(), "Close");
  for (const char* name : {"Frame2", "chkNotDefaults", "Label2", "txtComment", "cmdsave", "cmdRecall", "cmdClose"}) {
    QWidget* control = form->findChild<QWidget*>(name);
    ASSERT_NE(control, nullptr) << name;
    // Every control other than Frame2 must sit directly inside Frame2.
    EXPECT_TRUE(name == std::string("Frame2") || control->parentWidget() == form->Frame2) << name;
  }
}

TEST_F(SaveTest, SavesChangedRegistersByteExactAndUnloads) {
  gSimRegisters[0x10] = 0x01;
  gSimRegisters[0x11] = 0x47;
  gSimRegisters[0x30] = 0x0A;
  gSimRegisters[0x36] = 0x99;  // read-only: never saved
  gSimRegisters[0x93] = 0xFF;
  // The comment is saved with its outer spaces trimmed and its inner double space kept.
  form->txtComment->setText("  bench  board 3 ");
  answer = Path("board.sav");
  form->cmdsave_Click();

  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, rt::FileDialogKind::Save);
  EXPECT_EQ(requests[0].initialFolder, rt::ProgramFolder());
  EXPECT_EQ(requests[0].filter, "Text Files (*.sav)|*.sav");
  // The save's dialog opens with the master timer disabled, and the timer runs again once the save
  // ends.
  EXPECT_EQ(timerOnInDialog, std::vector<bool>{false});
  EXPECT_TRUE(timer.isActive());
  // No file number is still held after the save.
  EXPECT_EQ(gFileNumber, rt::FreeFile());
  EXPECT_FALSE(windows::IsLoaded<frmSave>());

  const auto text = ReadFile(Path("board.sav"));
  ASSERT_TRUE(text);
  EXPECT_EQ(WithoutSavedLine(*text),
            "Kestrani Inc.\r\n"
            "QMX6410 Evaluation Software\r\n"
            "\r\n"
            "\r\n"
            "Comment : bench  board 3\r\n"
            "\r\n"
            "Address\tData\tRegister\r\n"
            "{\r\n"
            "0x10\t0x01\t // Lock/Reset\r\n"
            "0x11\t0x47\t // Configuration 1\r\n"
            "0x30\t0x0A\t // Mask1 Alert\r\n"
            "0x93\t0xFF\t // PECI0 Offset\r\n"
            "}\r\n");
}

// Freshly initialised registers all equal their defaults, so with the box ticked the braces
// enclose nothing.
TEST_F(SaveTest, EveryRegisterAtDefaultGivesEmptyList) {
  answer = Path("defaults.sav");
  form->cmdsave_Click();
  const auto text = ReadFile(Path("defaults.sav"));
  ASSERT_TRUE(text);
  EXPECT_EQ(WithoutSavedLine(*text),
            "Kestrani Inc.\r\nQMX6410 Evaluation Software\r\n\r\n\r\nComment : \r\n\r\n"
            "Address\tData\tRegister\r\n{\r\n}\r\n");
}

TEST_F(SaveTest, UntickedBoxSavesAllWritableRegisters) {
  // click(), not setChecked, so the box is toggled through its user path.
  form->chkNotDefaults->click();
  ASSERT_FALSE(form->chkNotDefaults->isChecked());
  answer = Path("all.sav");
  form->cmdsave_Click();
  const auto text = ReadFile(Path("all.sav"));
  ASSERT_TRUE(text);
  const QStringList lines = QString::fromStdString(*text).split("\r\n");
  const qsizetype open = lines.indexOf("{");
  const qsizetype close = lines.indexOf("}");
  // 79 writable registers lie between the braces, running in address order from 0x10 to 0x93.
  ASSERT_EQ(close - open - 1, 79);
  EXPECT_EQ(lines[open + 1], "0x10\t0x00\t // Lock/Reset");
  EXPECT_EQ(lines[close - 1], "0x93\t0x00\t // PECI0 Offset");
  const QRegularExpression shape("^0x[0-9A-F]{2}\t0x[0-9A-F]{2}\t // \\S.*$");
  for (qsizetype i = open + 1; i < close; ++i) EXPECT_TRUE(shape.match(lines[i]).hasMatch()) << lines[i].toStdString();
  // Splitting on CR LF leaves an empty last element only when the text ends with CR LF.
  EXPECT_EQ(lines.last(), "");  // the last line ends with CR LF as well
  EXPECT_FALSE(QString::fromStdString(*text).contains("0x36\t"));
}

// answer is empty, so this is Cancel: no file appears, and the window and its comment text stay.
TEST_F(SaveTest, CancelWritesNothingAndKeepsTheWindow) {
  form->txtComment->setText("kept");
  form->cmdsave_Click();
  EXPECT_EQ(timerOnInDialog, std::vector<bool>{false});
  EXPECT_TRUE(timer.isActive());
  EXPECT_TRUE(Entries().isEmpty());
  ASSERT_EQ(windows::Find<frmSave>(), form);
  EXPECT_EQ(form->txtComment->text(), "kept");
}

TEST_F(SaveTest, RegistersAreReadBeforeTheDialog) {
  gSimRegisters[0x11] = 0x47;
  answer = Path("moment.sav");
  // This handler replaces the fixture's one, so requests and timerOnInDialog are not recorded in
  // this test.
  rt::SetFileDialogHandler([this](const rt::FileDialogRequest&) {
    gSimRegisters[0x11] = 0x01;
    return answer;
  });
  form->cmdsave_Click();
  const auto text = ReadFile(Path("moment.sav"));
  ASSERT_TRUE(text);
  // The file holds 0x47, the value from before the dialog, which shows the registers were read
  // before the dialog opened.
  EXPECT_NE(text->find("0x11\t0x47\t"), std::string::npos);
}

TEST_F(SaveTest, UnwritableTargetLeavesNoFile) {
  QDir(dir.path()).mkdir("folder");
  WriteFile(Path("plain"), "x");
  // The targets are: a missing folder, an existing folder, a path under a plain file, and an empty
  // path.
  const std::string targets[] = {Path("missing/a.sav"), Path("folder"), Path("plain/a.sav"), ""};
  for (const std::string& target : targets) {
    answer = target;
    form->cmdsave_Click();
    EXPECT_TRUE(timer.isActive()) << target;
    EXPECT_EQ(windows::Find<frmSave>(), form) << target;
  }
  // Nothing was created and nothing was changed by any of the four attempts.
  EXPECT_EQ(Entries(), QStringList({"folder", "plain"}));
  EXPECT_TRUE(QDir(dir.filePath("folder")).isEmpty());
  EXPECT_EQ(ReadFile(Path("plain")), "x");
}

// A write that fails half-way (the file size limit stands in for a full disk) leaves the old file whole.
TEST_F(SaveTest, FailedWriteKeepsTheOldFile) {
  const std::string old = "old settings\r\n";
  WriteFile(Path("keep.sav"), old);
  form->chkNotDefaults->setChecked(false);  // a text well over the limit
  answer = Path("keep.sav");

  // SIGXFSZ is ignored, so writing past the 512-byte limit fails with an error instead of ending
  // the process.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit limited = previous;
  limited.rlim_cur = 512;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  form->cmdsave_Click();
  // The limit and the handler are restored straight after the save, so the reads below and any
  // later tests run unlimited.
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(ReadFile(Path("keep.sav")), old);
  // Only keep.sav is listed, so the failed write left no partial file beside it.
  EXPECT_EQ(Entries(), QStringList({"keep.sav"}));
  EXPECT_TRUE(timer.isActive());
  EXPECT_EQ(windows::Find<frmSave>(), form);
}

// A path that holds a pipe, a device, a socket or a folder is not replaced by a file: nothing is
// written, and one message box says why.
TEST_F(SaveTest, SpecialFilesAreNotReplaced) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    const char* kind;
    std::function<bool(const std::string&)> make;
  };
  const Case cases[] = {
      {"pipe.sav", "a named pipe", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; }},
      {"folder.sav", "a folder", [](const std::string& p) { return fs::create_directory(p); }},
      {"socket.sav", "a socket",
       [](const std::string& p) {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // The path must fit in sun_path with room for the terminating NUL, which the zeroed
         // struct supplies.
         if (p.size() >= sizeof address.sun_path) return false;
         p.copy(address.sun_path, p.size());
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         // Binding creates the socket file. Closing the descriptor afterwards leaves that file in
         // place.
         const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         if (fd >= 0) close(fd);
         return bound;
       }},
      // The null device's numbers, made here (root only) rather than touching /dev.
      {"device.sav", "a device",
       [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
  };
  form->chkNotDefaults->setChecked(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(c.name);
    // Only the device node may fail to be made; any other failure stops the test.
    if (!c.make(path)) {
      ASSERT_STREQ(c.kind, "a device") << "cannot make it";
      continue;  // only root may make a device node
    }
    // symlink_status does not follow links, so the check sees the entry itself and proves it was
    // not replaced.
    const fs::file_type type = fs::symlink_status(path).type();
    boxes.clear();
    answer = path;
    form->cmdsave_Click();
    EXPECT_EQ(fs::symlink_status(path).type(), type);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, "Cannot save to " + path + ": it is " + c.kind + ", not a regular file. Nothing was saved.");
    EXPECT_EQ(boxes[0].buttons, rt::Buttons::OK);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(windows::Find<frmSave>(), form);
  }
  // A link to a pipe is no different; a link to a regular file is saved through.
  ASSERT_TRUE(fs::exists(Path("pipe.sav")));
  // The link points at the pipe. The save must refuse it with one box and leave both entries as
  // they were.
  fs::create_symlink(Path("pipe.sav"), Path("to-pipe.sav"));
  boxes.clear();
  answer = Path("to-pipe.sav");
  form->cmdsave_Click();
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(fs::symlink_status(Path("pipe.sav")).type(), fs::file_type::fifo);
  EXPECT_EQ(fs::symlink_status(Path("to-pipe.sav")).type(), fs::file_type::symlink);
}

TEST_F(SaveTest, SaveReplacesAnExistingFile) {
  // The old content is 5000 bytes of 'z', longer than the new text, so finding no 'z' shows the
  // file was truncated and not overwritten in place.
  WriteFile(Path("again.sav"), std::string(5000, 'z'));
  answer = Path("again.sav");
  form->cmdsave_Click();
  const auto text = ReadFile(Path("again.sav"));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->rfind("Kestrani Inc.\r\n", 0), 0u);
  EXPECT_EQ(text->find('z'), std::string::npos);
}

TEST_F(SaveTest, CloseButtonUnloads) {
  // Closing the window opens no dialog.
  form->cmdClose->click();
  EXPECT_FALSE(windows::IsLoaded<frmSave>());
  EXPECT_TRUE(requests.empty());
}

TEST_F(SaveTest, SaveButtonRunsTheSave) {
  answer = Path("button.sav");
  // The button's click signal reaches the same save, which writes the file and unloads the window.
  form->cmdsave->click();
  EXPECT_TRUE(ReadFile(Path("button.sav")));
  EXPECT_FALSE(windows::IsLoaded<frmSave>());
}

}  // namespace
}  // namespace qmx
