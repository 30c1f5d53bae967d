// The automatic fan control window's settings: what loading shows, and what each edit writes.
#include <gtest/gtest.h>

#include <functional>

#include "platform/kit/UpDown.h"
#include "tests/monitor/frmAutoGraphFixture.h"

namespace qmx {
namespace {

using WriteList = std::vector<std::pair<int, int>>;

// Fixture helpers read what the form shows. Text returns a box's contents by object name, for
// example "txtMinPWM(0)". Ticked returns the checked source boxes of one fan.
class frmAutoGraphTest : public test::AutoGraphFixture {
 protected:
  std::string Text(const QString& name) { return Find<QLineEdit>(name)->text().toStdString(); }
  // The result lists indices from 0 to kSourceSlots-1. Fan 0 reads chkPWM1Con; any other fan
  // number reads chkPWM2Con.
  std::vector<int> Ticked(int fan) {
    std::vector<int> ticked;
    for (int i = 0; i < kSourceSlots; ++i)
      if ((fan == 0 ? form->chkPWM1Con : form->chkPWM2Con)[i]->isChecked()) ticked.push_back(i);
    return ticked;
  }
};

TEST_F(frmAutoGraphTest, LoadingShowsTheChipAndWritesNothing) {
  // The log is cleared before Load so that Writes() holds only what loading itself sends. The only
  // assertion on it is that the list is empty.
  qmx_board_log_clear();
  // The expected texts below follow from these two registers and the fixture's defaults. The
  // trailing comments name the default register behind a value.
  Load({{0x7F, 129}, {0x83, 26}});  // every other register at its default
  // Filling the boxes, checks and lists during load must not run the edit handlers, since each of
  // those writes a register.
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(Get(0x7F), 129);
  // The 129 in 0x7F shows as 51. This matches the typed case below, where 50.5 writes 129 and the
  // box then shows 51.
  EXPECT_EQ(Text("txtMinPWM(0)"), "51");
  EXPECT_EQ(Text("txtMaxPWM(0)"), "100");
  EXPECT_EQ(Text("txtManualPWM(0)"), "10");
  EXPECT_EQ(Text("txtMinPWM(1)"), "50");  // 128
  EXPECT_EQ(Text("txtTmin(0)"), "26");    // 0x5A
  EXPECT_EQ(Text("txtTHERM(1)"), "90");   // 0x9A
  EXPECT_EQ(form->cmbTrange[0]->currentText(), QString::fromUtf8("32°C"));  // 0x86 = 0xC4
  EXPECT_EQ(Text("txtTminHyst(0)"), "4");
  // Each Trange list has 16 items, one per high-nibble value. The ChecksAndLists cases show that
  // item 15, 80°C, puts 0xF in the high nibble.
  EXPECT_EQ(form->cmbTrange[0]->count(), 16);
  EXPECT_EQ(form->cmbTrange[4]->itemText(15), QString::fromUtf8("80°C"));
  EXPECT_EQ(form->size(), QSize(776, 523));
  EXPECT_TRUE(form->Loaded);
  EXPECT_TRUE(gAutoGraphOpen);
  // Only the first two temperature tabs are enabled, and only fan 2's first three source boxes.
  for (int tab = 0; tab < 5; ++tab) EXPECT_EQ(form->tbTemp->isTabEnabled(tab), tab < 2) << tab;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(form->chkPWM2Con[i]->isEnabled(), i < 3) << i;
  EXPECT_FALSE(form->chkMinSpeed[0]->isChecked());  // 0x31
  windows::Unload(form);
  EXPECT_FALSE(gAutoGraphOpen);
}

// Exactly ten ReadSmbus calls are made, five per fan, in this order. The function check on every
// call means any write or other request also fails the test.
TEST_F(frmAutoGraphTest, ReadFanSettingsReadsTenRegisters) {
  Load();
  // The log is cleared after Load so that only ReadFanSettings' own reads are counted.
  qmx_board_log_clear();
  form->ReadFanSettings();
  std::vector<int> read;
  for (const QmxBoardCall& call : test::BoardCalls()) {
    EXPECT_STREQ(call.function, "ReadSmbus");
    read.push_back(call.args[1]);
  }
  EXPECT_EQ(read, (std::vector<int>{0x7F, 0x81, 0x83, 0x14, 0x16, 0x80, 0x82, 0x84, 0x17, 0x19}));
}

// The cases map each bit of 0x16 (fan 1) or 0x19 (fan 2) to one source, in order from the low bit.
// Bit 0 is Manual (code 6), then Remote, Local, PECI, TH1 and TH2, and bit 6 is a reserved entry
// with no box. For example, 0x41 gives Manual and reserved but ticks only box 0.
TEST_F(frmAutoGraphTest, SourcesOfTheTempControlRegister) {
  struct Entry {
    const char* name;
    std::int16_t code, tmin, hyst, trange, therm;
  };
  // Remote and Local take Tmin 26, hysteresis 4, Trange 32 and THERM 90 from the default
  // registers. The other sources carry 0, 0, 1000 and 0.
  const Entry remote{"Remote", 1, 26, 4, 32, 90}, local{"Local", 2, 26, 4, 32, 90};
  const Entry manual{"Manual", 6, 0, 0, 1000, 0}, th1{"TH1", 4, 0, 0, 1000, 0}, th2{"TH2", 5, 0, 0, 1000, 0};
  const Entry peci{"PECI", 3, 0, 0, 1000, 0}, reserved{"", 0, 0, 0, 1000, 0};
  struct Case {
    int fan, tempControl;
    std::vector<Entry> entries;
    std::vector<int> ticked;
    int tempTab;  // shown at the end of the load step, Fan1 selected
  } cases[] = {
      {0, 0x06, {remote, local}, {1, 2}, 0},
      {0, 0x04, {local}, {2}, 1},
      {1, 0x30, {th1, th2}, {4, 5}, 0},
      {0, 0x41, {manual, reserved}, {0}, 0},
      {0, 0x28, {peci, th2}, {3, 5}, 0},
      // More set bits than the record holds: the first six fill it.
      {1, 0xFF, {manual, remote, local, peci, th1, th2}, {0, 1, 2, 3, 4, 5}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tempControl);
    Load({{c.fan == 0 ? 0x16 : 0x19, c.tempControl}});
    const FanControlRecord& record = form->FanRecords[c.fan];
    // ASSERT rather than EXPECT, so that a short Count stops the case before Sources is indexed
    // past the filled entries.
    ASSERT_EQ(record.Count, static_cast<int>(c.entries.size()));
    for (std::size_t j = 0; j < c.entries.size(); ++j) {
      const SourceEntry& s = record.Sources[j];
      const Entry& e = c.entries[j];
      EXPECT_EQ(s.Name, e.name);
      EXPECT_EQ(std::vector<int>({s.Code, s.Tmin, s.Hyst, s.Trange, s.Therm}),
                std::vector<int>({e.code, e.tmin, e.hyst, e.trange, e.therm}))
          << j;
    }
    EXPECT_EQ(Ticked(c.fan), c.ticked);
    EXPECT_EQ(form->tbTemp->currentIndex(), c.tempTab);
    // The board is reset after unloading, so the next case starts from default registers with only
    // its one control byte changed.
    windows::Unload(form);
    qmx_board_reset();
  }
}

// At load, fan 1's first source is Local, which selects tab 1, and fan 2's Remote selects tab 0.
// After 0x19 becomes 0x30, fan 2's first source is TH1, and switching to fan 2 leaves tab 0 as it
// was.
TEST_F(frmAutoGraphTest, FanTabPicksTheTemperatureTabOfTheFirstSource) {
  Load({{0x16, 0x04}, {0x19, 0x02}});
  EXPECT_EQ(form->tbTemp->currentIndex(), 1);
  form->tbPWM->setCurrentIndex(1);
  EXPECT_EQ(form->tbTemp->currentIndex(), 0);
  Set(0x19, 0x30);
  form->tbPWM->setCurrentIndex(0);  // Local first: back to Local
  form->tbTemp->setCurrentIndex(0);
  form->tbPWM->setCurrentIndex(1);  // TH1 first: the tab stays
  EXPECT_EQ(form->tbTemp->currentIndex(), 0);
}

TEST_F(frmAutoGraphTest, TypedValuesWriteTheirRegisters) {
  struct Case {
    const char* box;
    const char* typed;
    int reg, before, after;
    const char* shown;  // the box afterwards
  } cases[] = {
      {"txtMinPWM(0)", "50.5", 0x7F, 0x80, 129, "51"},
      {"txtMaxPWM(1)", "15", 0x82, 0xFF, 38, "15"},
      {"txtManualPWM(0)", "10", 0x83, 0xFF, 26, "10"},
      {"txtManualPWM(1)", "50", 0x84, 0xFF, 127, "50"},
      {"txtMinPWM(1)", "", 0x80, 0x80, 0, "0"},
      {"txtMaxPWM(0)", "150", 0x81, 0x10, 255, "100"},  // 382: the link writes 255
      {"txtTmin(0)", "25.5", 0x85, 0x5A, 90, "25.5"},
      {"txtTmin(1)", "24.5", 0x87, 0x5A, 88, "24.5"},
      {"txtTmin(0)", "-64", 0x85, 0x5A, 0, "-64"},
      {"txtTHERM(0)", "100", 0x6E, 0x9A, 164, "100"},
      {"txtTHERM(1)", "200abc", 0x71, 0x9A, 255, "200abc"},  // 264: the link writes 255
      {"txtTHERM(1)", "99999999", 0x71, 0x9A, 255, "99999999"},
      {"txtTminHyst(0)", "20", 0x86, 0xC9, 0xC4, "20"},
      {"txtTminHyst(1)", "-1", 0x88, 0x30, 0x3F, "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.typed);
    // Each case loads with its target register at a known before-value, so the expected
    // after-value shows which bits the write kept.
    Load({{c.reg, c.before}});
    qmx_board_log_clear();
    QLineEdit* box = Find<QLineEdit>(c.box);
    // Paste puts the whole text in at once, so each case expects exactly one write.
    Paste(box, c.typed);
    EXPECT_EQ(Writes(), (WriteList{{c.reg, c.after}}));
    // Percent boxes show the value read back from the chip, such as 150 shown as 100. Temperature
    // and hysteresis boxes keep the typed text, including "200abc".
    EXPECT_EQ(box->text().toStdString(), c.shown);
    windows::Unload(form);
    qmx_board_reset();
  }
}

TEST_F(frmAutoGraphTest, KeystrokesWriteInTurn) {
  Load();
  qmx_board_log_clear();
  // Each keystroke writes the text so far. "1" gives 3 (2.55 rounded), "15" gives 38, and "150"
  // gives 382, written as 255. That read-back then shows as 100 and is stored in PWMmax.
  Type(form->txtMaxPWM[0], "150");
  EXPECT_EQ(Writes(), (WriteList{{0x81, 3}, {0x81, 38}, {0x81, 255}}));
  EXPECT_EQ(form->txtMaxPWM[0]->text(), "100");
  EXPECT_EQ(form->FanRecords[0].PWMmax, 100);
}

TEST_F(frmAutoGraphTest, AFractionTypedKeyByKeyStaysAsTypedUntilTheBoxIsLeft) {
  Load({{0x7F, 0x80}});
  QLineEdit* box = form->txtMinPWM[0];
  // The window must be active for setFocus to give the box focus, which the ASSERT checks.
  QApplication::setActiveWindow(form);
  box->setFocus();
  ASSERT_TRUE(box->hasFocus());
  // The text is selected so that the first keystroke replaces the loaded "50" rather than adding
  // to it.
  box->selectAll();
  qmx_board_log_clear();
  std::vector<std::string> shown;
  for (const char* key : {"5", "0", ".", "5"}) {
    QTest::keyClicks(box, key);
    shown.push_back(box->text().toStdString());
  }
  // "50." parses as 50, so 127 is written twice. "5" gives 13, from 12.75.
  EXPECT_EQ(Writes(), (WriteList{{0x7F, 13}, {0x7F, 127}, {0x7F, 127}, {0x7F, 129}}));
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "50", "50.", "50.5"}));
  EXPECT_EQ(form->FanRecords[0].PWMmin, 51);  // the read-back is kept, only not shown yet
  // Moving focus away is the only change here, and it is enough to show the record's 51 without a
  // fifth write.
  form->txtMaxPWM[0]->setFocus();  // leaving the box shows what the chip holds
  EXPECT_EQ(box->text(), "51");
  EXPECT_EQ(Writes().size(), 4u);
}

TEST_F(frmAutoGraphTest, SpinStepWritesOnce) {
  Load();
  qmx_board_log_clear();
  // 51 × 2.55 is 130.05, so 130 is written. THERM 89 + 64 gives 153. A step that leaves the value
  // at 100 sends nothing.
  form->udMinPWM[1]->stepUp();  // 50 -> 51
  form->udTHERM[0]->stepDown();  // 90 -> 89
  form->udMaxPWM[0]->stepUp();   // already 100: no change, no write
  EXPECT_EQ(Writes(), (WriteList{{0x80, 130}, {0x6E, 153}}));
  EXPECT_EQ(form->txtMinPWM[1]->text(), "51");
}

// Each action is one read-modify-write of a single register. MIN is bit 6 (0x31 becomes 0x71; 0xFF
// becomes 0xBF), the source boxes own bits 0 to 5, and the Trange list sets only the high nibble
// (0xC4 becomes 0x14 for 2.5°C).
TEST_F(frmAutoGraphTest, ChecksAndListsKeepTheOtherBits) {
  struct Case {
    const char* name;
    int reg, before;
    std::function<void(frmAutoGraph*)> act;
    int after;
  } cases[] = {
      {"MIN ticked", 0x17, 0x31, [](frmAutoGraph* f) { Click(f->chkMinSpeed[1]); }, 0x71},
      {"MIN unticked", 0x14, 0xFF, [](frmAutoGraph* f) { Click(f->chkMinSpeed[0]); }, 0xBF},
      {"Manual added", 0x16, 0x46, [](frmAutoGraph* f) { Click(f->chkPWM1Con[0]); }, 0x47},
      {"Local removed", 0x19, 0xB4, [](frmAutoGraph* f) { Click(f->chkPWM2Con[2]); }, 0xB0},
      {"last source removed", 0x16, 0x82, [](frmAutoGraph* f) { Click(f->chkPWM1Con[1]); }, 0x80},
      {"Trange 2.5", 0x86, 0xC4, [](frmAutoGraph* f) { Choose(f->cmbTrange[0], QString::fromUtf8("2.5°C")); }, 0x14},
      {"Trange 80", 0x88, 0x07, [](frmAutoGraph* f) { Choose(f->cmbTrange[1], QString::fromUtf8("80°C")); }, 0xF7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load({{c.reg, c.before}});
    qmx_board_log_clear();
    c.act(form);
    EXPECT_EQ(Writes(), (WriteList{{c.reg, c.after}}));
    windows::Unload(form);
    qmx_board_reset();
  }
}

TEST_F(frmAutoGraphTest, RecordsFollowTheEdits) {
  Load();
  Choose(form->cmbTrange[0], QString::fromUtf8("2.5°C"));
  // The record keeps 2.5 as 2 and 45.5 as 46. Both fit rounding half to even.
  EXPECT_EQ(form->FanRecords[0].Sources[0].Trange, 2);
  // txtTmin(1) feeds the second source entry of fan 1's record, which is Local after a default
  // load.
  Paste(form->txtTmin[1], "45.5");
  EXPECT_EQ(form->FanRecords[0].Sources[1].Tmin, 46);
  // Unticking Remote and Local empties the record, and 0x16 is then written as 0x00.
  Click(form->chkPWM1Con[1]);
  Click(form->chkPWM1Con[2]);
  EXPECT_EQ(form->FanRecords[0].Count, 0);
  EXPECT_EQ(Get(0x16), 0x00);
}

TEST_F(frmAutoGraphTest, ClearedSourceBitStaysTickedAndIsWrittenAgain) {
  Load();  // Fan1: Remote and Local
  // 0x16 is changed on the chip only. PlotAFCTemps rebuilds the record with one source but leaves
  // the Local box ticked.
  Set(0x16, 0x02);
  form->PlotAFCTemps();
  EXPECT_EQ(form->FanRecords[0].Count, 1);
  EXPECT_EQ(Ticked(0), (std::vector<int>{1, 2}));
  // The click rebuilds 0x16 from every ticked box: Manual, Remote and Local give 0x07, so the
  // Local bit cleared on the chip is set again.
  Click(form->chkPWM1Con[0]);
  EXPECT_EQ(Get(0x16), 0x07);
}

}  // namespace
}  // namespace qmx
