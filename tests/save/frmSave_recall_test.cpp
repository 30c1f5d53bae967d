// The recall: small register files read back into the chip, over the emulated board's SMBus link
// (whose traffic log shows every write in order) and on the simulated register file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <utility>

#include "core/RegMapStuff.h"
#include "platform/runtime/Library.h"
#include "platform/board/board.h"
#include "tests/save/SaveFixture.h"

namespace qmx {
namespace {

using Writes = std::vector<std::pair<int, int>>;

// Recall tests that drive the emulated board over a chosen link or, when UseBoard is not called,
// the simulated register file.
class RecallTest : public test::SaveFixture {
 protected:
  void UseBoard(LinkType link) {
    const std::string folder = StandinFolder();
    // When StandinFolder returns an empty string, QMX_SAVE_STANDIN_DIR is searched instead.
    rt::SetLibrarySearch(folder.empty() ? QMX_SAVE_STANDIN_DIR : folder, false);
    qmx_board_reset();
    // Simulation is turned off so that recalled writes travel over the link to device 0x2E. The
    // log is then cleared so that only the recall's calls are counted.
    gSimulationMode = false;
    gLinkType = link;
    gDeviceAddress = 0x2E;
    qmx_board_log_clear();
  }

  // The register writes that reached the board, in order (the link also reads 0x11 after writing it).
  static Writes BoardWrites() {
    Writes writes;
    for (int i = 0; i < qmx_board_log_count(); ++i) {
      QmxBoardCall call{};
      qmx_board_log_entry(i, &call);
      // Only WriteSmbus calls to 0x2E are kept, as (register, value) pairs, so the link's
      // read-back and any other traffic are ignored.
      if (std::string(call.function) == "WriteSmbus" && call.args[0] == 0x2E) writes.emplace_back(call.args[1], call.args[2]);
    }
    return writes;
  }

  // The file is written to the scratch folder and the dialog is scripted to pick it, so each call
  // runs one complete recall.
  void Recall(const std::string& bytes) {
    WriteFile(Path("in.sav"), bytes);
    answer = Path("in.sav");
    form->cmdRecall_Click();
  }
};

// One recall scenario: the file's bytes and the exact board writes they must produce.
struct RecallCase {
  const char* name;
  std::string file;
  Writes writes;
};

// Saved-file header text with no brace in it, so the register list starts at the first "{"
// appended after it.
const char* const kHeader =
    "Kestrani Inc.\r\nQMX6410 Evaluation Software\r\n\r\nSaved: 2024-02-29 at 13:05:09\r\n\r\n"
    "Comment : \r\n\r\nAddress\tData\tRegister\r\n";

TEST_F(RecallTest, FilesReadByTheRules) {
  const std::string h = kHeader;
  // Traced rules: after a pair's data the rest of its line is skipped. So "0x11\t47" takes 0x30
  // from the next line as data, drops "\t0x0A", and then reads 0x12/0x01. A "}" that follows a
  // blank line does not end the list, and a pair cut off by the end of the file is dropped.
  const RecallCase cases[] = {
      {"saved file", h + "{\r\n0x11\t0x47\t // Configuration 1\r\n0x30\t0x0A\t // Mask1 Alert\r\n}\r\n",
       {{0x11, 0x47}, {0x30, 0x0A}}},
      {"brace in the comment",
       "Kestrani Inc.\r\n\r\nComment : a { max\r\n\r\nAddress\tData\tRegister\r\n{\r\n"
       "0x12\t0x05\t // ADC Configuration\r\n}\r\n",
       {{0x12, 0x05}}},
      {"no closing brace", h + "{\r\n0x11\t0x47\t // Configuration 1\r\n0x12\t0x0C\t // ADC Configuration\r\n",
       {{0x11, 0x47}, {0x12, 0x0C}}},
      {"blank line inside", h + "{\r\n0x11\t0x47\r\n\r\n0x12\t0x0C\r\n}\r\n", {{0x11, 0x47}, {0x12, 0x0C}}},
      {"blank line before the brace", h + "{\r\n0x11\t0x47\r\n\r\n}\r\n", {{0x11, 0x47}}},
      {"search runs past the brace", h + "{\r\n0x11\t0x47\r\n\r\n}\r\n0x12\t0x34\r\n", {{0x11, 0x47}, {0x12, 0x34}}},
      {"lower-case hex", h + "{\r\n0x1a\t0xff\t // Tach Configuration\r\n0x0c\t0x0b\r\n}\r\n",
       {{0x1A, 0xFF}, {0x0C, 0x0B}}},
      {"data without x takes the next line's", h + "{\r\n0x11\t47\r\n0x30\t0x0A\r\n0x12\t0x01\r\n}\r\n",
       {{0x11, 0x30}, {0x12, 0x01}}},
      {"line without x", h + "{\r\nnone\r\n0x30\t0x0A\r\n}\r\n", {{0x30, 0x0A}}},
      {"upper-case X is no x", h + "{\r\n0X11\t0X47\r\n0x30\t0x0A\r\n}\r\n", {{0x30, 0x0A}}},
      {"brace not first on its line", h + "{\r\n0x11\t0x47 }\r\n }\r\n0x12\t0x05\r\n}\r\n0x13\t0x02\r\n",
       {{0x11, 0x47}, {0x12, 0x05}}},
      {"first character of a line is never the x", h + "{\r\nx11\t0x22\t0x33\r\n}\r\n", {{0x22, 0x33}}},
      {"read-only and unlisted addresses", h + "{\r\n0x36\t0x55\r\n0x7C\t0x66\r\n0xC8\t0x01\r\n}\r\n",
       {{0x36, 0x55}, {0x7C, 0x66}, {0xC8, 0x01}}},
      {"no brace at all", h + "0x11\t0x47\r\n", {}},
      {"ends inside the pair", h + "{\r\n0x11\t0x4", {}},
      {"empty file", "", {}},
  };
  // On the board link, read-only and unlisted addresses are still written, unlike in the
  // simulation test below.
  UseBoard(LinkSMBus);
  for (const RecallCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is cleared for each case so that every case's writes are compared on their own.
    qmx_board_log_clear();
    Recall(c.file);
    EXPECT_EQ(BoardWrites(), c.writes);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(windows::Find<frmSave>(), form);
    // ReadChar throws FileEnded after every case, including the empty and truncated ones, which
    // shows the recall file is closed however reading stopped.
    EXPECT_THROW(form->ReadChar(1), regfile::FileEnded);  // the file is no longer open
  }
  // Each case opens exactly one dialog. The first request shows that the Open dialog starts in the
  // program folder with the .sav filter.
  ASSERT_EQ(requests.size(), std::size(cases));
  EXPECT_EQ(requests[0].kind, rt::FileDialogKind::Open);
  EXPECT_EQ(requests[0].initialFolder, rt::ProgramFolder());
  EXPECT_EQ(requests[0].filter, "Text Files (*.sav)|*.sav");
  // gFileNumber equals FreeFile, so no file number is still held after all the recalls.
  EXPECT_EQ(gFileNumber, rt::FreeFile());
}

// With answer left empty the dialog returns Cancel. Unlike the save, the recall's dialog opens
// while the master timer is still enabled.
TEST_F(RecallTest, CancelReadsAndWritesNothing) {
  UseBoard(LinkSMBus);
  form->cmdRecall_Click();
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_EQ(qmx_board_log_count(), 0);
  EXPECT_TRUE(timerOnInDialog[0]);
  EXPECT_TRUE(timer.isActive());
  EXPECT_EQ(windows::Find<frmSave>(), form);
}

TEST_F(RecallTest, UnreadablePathsEndSilently) {
  UseBoard(LinkSMBus);
  QDir(dir.path()).mkdir("folder");
  // The FIFO is made in the scratch folder, so no other process ever opens its write end.
  ASSERT_EQ(mkfifo(Path("fifo.sav").c_str(), 0600), 0);
  // A FIFO would block the open and /dev/zero would never end: only regular files are read.
  for (const std::string& path : {Path("missing.sav"), Path("folder"), Path("fifo.sav"), std::string("/dev/zero")}) {
    answer = path;
    form->cmdRecall_Click();
    EXPECT_EQ(qmx_board_log_count(), 0) << path;
    EXPECT_TRUE(timer.isActive()) << path;
  }
  // Unreadable paths produce no message box at all.
  EXPECT_TRUE(boxes.empty());
}

// A failed USB write is fatal; the box it shows comes while the recall works, so the timer is off then.
TEST_F(RecallTest, TimerIsOffWhileRegistersAreWritten) {
  UseBoard(LinkUSB);
  std::vector<bool> timerOnAtBox;
  rt::SetMessageBoxHandler([&](const rt::MessageRequest&) {
    timerOnAtBox.push_back(MasterTimerEnabled());
    return rt::Answer::OK;
  });
  // The board's VendorIORequest for UsbReqRegister is made to fail, so a register write over USB
  // fails during the recall.
  qmx_board_fail("VendorIORequest", UsbReqRegister, 1, 1);
  WriteFile(Path("in.sav"), std::string(kHeader) + "{\r\n0x11\t0x47\r\n0x12\t0x0C\r\n}\r\n");
  answer = Path("in.sav");
  // The fatal path ends the program and unloads the window, yet the timer is found active
  // afterwards.
  EXPECT_THROW(form->cmdRecall_Click(), test::ProgramEnded);
  // Exactly one box is shown, and the master timer is disabled when it appears.
  EXPECT_EQ(timerOnAtBox, std::vector<bool>{false});
  EXPECT_FALSE(windows::IsLoaded<frmSave>());
  EXPECT_TRUE(timer.isActive());
}

// No UseBoard call here, so the fixture's simulation mode applies: read-only 0x36 and unrecorded
// 0x7C stay 0, and lower-case "0x0a" lands as 0x0A.
TEST_F(RecallTest, SimulationKeepsItsWriteRules) {
  Recall(std::string(kHeader) + "{\r\n0x11\t0x47\r\n0x36\t0x55\r\n0x7C\t0x66\r\n0x30\t0x0a\r\n}\r\n");
  EXPECT_EQ(gSimRegisters[0x11], 0x47);
  EXPECT_TRUE(gTachEnabled);  // the device link's after-write step ran for 0x11
  EXPECT_EQ(gSimRegisters[0x36], 0x00);  // read-only
  EXPECT_EQ(gSimRegisters[0x7C], 0x00);  // no record
  EXPECT_EQ(gSimRegisters[0x30], 0x0A);
}

// Every writable register is set to its address XOR 0x5A (0x11 becomes 0x4B), so almost all of
// them differ from the values InitSimRegisters gives. With the box unticked, all writable
// registers are saved.
TEST_F(RecallTest, SavedFileReadsBackIntoTheChip) {
  form->chkNotDefaults->setChecked(false);
  for (const RegisterRecord& r : gRegisterTable)
    if (!r.ReadOnly) gSimRegisters[static_cast<std::size_t>(r.Address)] = static_cast<std::uint8_t>(r.Address ^ 0x5A);
  const auto saved = gSimRegisters;
  answer = Path("round.sav");
  form->cmdsave_Click();
  ASSERT_FALSE(windows::IsLoaded<frmSave>());

  // ASSERT_NE confirms the reset really changed the registers, so the later equality can only come
  // from the recall.
  InitSimRegisters();
  ASSERT_NE(gSimRegisters, saved);
  // The save unloaded the window, so a new one is loaded. answer still names round.sav, so the
  // recall dialog picks the file just saved.
  form = windows::Load<frmSave>();
  form->cmdRecall->click();
  EXPECT_EQ(gSimRegisters, saved);
  EXPECT_EQ(windows::Find<frmSave>(), form);
  EXPECT_TRUE(timer.isActive());
}

}  // namespace
}  // namespace qmx
