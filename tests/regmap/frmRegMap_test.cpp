// The register-map window driven through its controls on the simulated register file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "core/MasterTimer.h"
#include "core/RegMapActivity.h"
#include "core/RegMapStuff.h"
#include "core/Twips.h"
#include "core/frmRegMap.h"
#include "tests/regmap/RegMapFixture.h"

namespace qmx {
namespace {

using test::RegMapTest;

const std::vector<std::string> kConfig1Names{"-", "TCH_EN", "3I", "2I", "SMB", "FLT", "ALRT", "MON"};
const std::vector<std::string> kBitNumbers{"7", "6", "5", "4", "3", "2", "1", "0"};

TEST_F(RegMapTest, ReadsConfiguration1RightAfterStartWithOrWithoutTrailingH) {
  for (const QString typed : {"11", "11h"}) {
    SCOPED_TRACE(typed.toStdString());
    Read(typed);
    EXPECT_EQ(Text(form->lblRegDescription), "Configuration 1 Register");
    EXPECT_EQ(Text(form->lblCurrentAddr), "11h");
    EXPECT_EQ(Text(form->txtReadAddr), "11h");
    EXPECT_EQ(Text(form->lblReadOnly), "No");
    EXPECT_EQ(Names(), kConfig1Names);
    EXPECT_EQ(Text(form->lblDecVal), "7");
    EXPECT_EQ(Text(form->lblHexVal), "7");
    EXPECT_EQ(Bits(), "00000111");
  }
  Read("3e");
  EXPECT_EQ(Text(form->lblRegDescription), "Company ID Register");
  EXPECT_EQ(Text(form->lblReadOnly), "Yes");
  EXPECT_EQ(Text(form->lblHexVal), "41");
  EXPECT_EQ(Text(form->lblDecVal), "65");
}

TEST_F(RegMapTest, AddressOutsideTheTableIsReadAndShownAsUnknown) {
  gSimRegisters[0xA0] = 0x5A;
  gSimRegisters[0x7C] = 0x81;
  struct Case {
    QString typed;
    std::string address, box, dec, bits;
  };
  // The read-only label keeps whatever it showed: the design text here. A text that is not one hex
  // number reads its leading digits but stays in the box: written, it would name no register.
  for (const Case& c : {Case{"a0", "A0h", "A0h", "90", "01011010"}, Case{"7Cxyz", "7Ch", "7Cxyz", "129", "10000001"},
                        Case{"", "0h", "", "0", "00000000"}, Case{"zz", "0h", "zz", "0", "00000000"}}) {
    SCOPED_TRACE(c.typed.toStdString());
    Read(c.typed);
    EXPECT_EQ(Text(form->lblRegDescription), "Unknown");
    EXPECT_EQ(Text(form->lblCurrentAddr), c.address);
    EXPECT_EQ(Text(form->txtReadAddr), c.box);
    EXPECT_EQ(Names(), kBitNumbers);
    EXPECT_EQ(Text(form->lblDecVal), c.dec);
    EXPECT_EQ(Bits(), c.bits);
    EXPECT_EQ(Text(form->lblReadOnly), "ReadOnly");
  }
}

TEST_F(RegMapTest, ValueBoxesMirrorEachOtherOnce) {
  QSignalSpy decChanges(form->txtDec, &QLineEdit::textChanged);
  QSignalSpy hexChanges(form->txtHex, &QLineEdit::textChanged);
  Type(form->txtDec, "255");
  EXPECT_EQ(Text(form->txtHex), "FF");
  EXPECT_EQ(Text(form->txtDec), "255");
  // One hex change per decimal change: the hex box's change does not write back.
  EXPECT_EQ(hexChanges.count(), decChanges.count());

  Type(form->txtHex, "1F");
  EXPECT_EQ(Text(form->txtDec), "31");
  EXPECT_EQ(Text(form->txtHex), "1F");

  // Texts that a write-back would normalise stay as typed.
  struct Case {
    QLineEdit* typedInto;
    QString typed;
    QLineEdit* other;
    std::string mirrored;
  };
  for (const Case& c : {Case{form->txtHex, "1fh", form->txtDec, "31"}, Case{form->txtDec, "12.5", form->txtHex, "C"},
                        Case{form->txtDec, "13.5", form->txtHex, "E"}, Case{form->txtDec, "", form->txtHex, "0"},
                        Case{form->txtHex, "", form->txtDec, "0"}}) {
    SCOPED_TRACE(c.typed.toStdString());
    Type(c.typedInto, c.typed);
    EXPECT_EQ(Text(c.other), c.mirrored);
    EXPECT_EQ(c.typedInto->text(), c.typed);
  }
}

TEST_F(RegMapTest, WriteTakesTheDecimalBoxAndReadsBack) {
  Write("14", "");  // 0x31 by default
  EXPECT_EQ(gSimRegisters[0x14], 0);
  EXPECT_EQ(Text(form->lblDecVal), "0");
  EXPECT_EQ(Text(form->lblRegDescription), "Fan1 General Register");

  // Enter in either box writes; the value is always the decimal box's.
  Type(form->txtReadAddr, "14");
  Type(form->txtDec, "100");
  QTest::keyClick(form->txtDec, Qt::Key_Return);
  EXPECT_EQ(gSimRegisters[0x14], 100);
  Type(form->txtHex, "7F");
  QTest::keyClick(form->txtHex, Qt::Key_Enter);
  EXPECT_EQ(gSimRegisters[0x14], 0x7F);
  EXPECT_EQ(Text(form->lblHexVal), "7F");
  QTest::keyClick(form->txtHex, Qt::Key_A);  // other keys write nothing
  EXPECT_EQ(gSimRegisters[0x14], 0x7F);

  // A read-only register keeps its value, and the read-back shows it.
  Write("3E", "5");
  EXPECT_EQ(gSimRegisters[0x3E], 0x41);
  EXPECT_EQ(Text(form->lblDecVal), "65");
}

TEST_F(RegMapTest, BitClickWritesTheRegisterInTheAddressBox) {
  Read("11");
  Click(form->lblBit[0]);
  EXPECT_EQ(gSimRegisters[0x11], 6);
  EXPECT_EQ(Text(form->lblDecVal), "6");
  EXPECT_EQ(Bits(), "00000110");

  // The bits of 0x11 go, with bit 7 set, to the register now named in the box.
  Type(form->txtReadAddr, "14");
  Click(form->lblBit[7]);
  EXPECT_EQ(gSimRegisters[0x14], 0x86);
  EXPECT_EQ(gSimRegisters[0x11], 6);
  EXPECT_EQ(Text(form->lblRegDescription), "Fan1 General Register");
  EXPECT_EQ(Bits(), "10000110");
}

TEST_F(RegMapTest, OnlyTheLeftButtonTogglesABit) {
  Read("11");
  for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
    QTest::mouseClick(form->lblBit[0], button);
    EXPECT_EQ(gSimRegisters[0x11], 7) << button;
    EXPECT_EQ(Bits(), "00000111") << button;
  }
  // A press dragged off the bit before its release is no click either.
  const QPoint inside = form->lblBit[0]->rect().center();
  QTest::mousePress(form->lblBit[0], Qt::LeftButton, {}, inside);
  QTest::mouseRelease(form->lblBit[0], Qt::LeftButton, {}, inside + QPoint(form->lblBit[0]->width(), 0));
  EXPECT_EQ(gSimRegisters[0x11], 7);
  EXPECT_EQ(Bits(), "00000111");
}

TEST_F(RegMapTest, ReopeningKeepsOnePrefixAndNodeClicksStillShowRegisters) {
  EXPECT_TRUE(gRegMapOpen);
  Type(form->txtDevAddr, "20");
  windows::Unload(form);
  EXPECT_FALSE(gRegMapOpen);
  form = Open();
  EXPECT_TRUE(gRegMapOpen);
  EXPECT_EQ(Text(form->txtDevAddr), "2E");

  QTreeWidgetItem* root = form->TreeView1->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(form->TreeView1->topLevelItemCount(), 1);
  EXPECT_EQ(root->text(0), "Register Map");
  EXPECT_TRUE(root->isExpanded());
  ASSERT_EQ(root->childCount(), kRegisterCount);
  EXPECT_EQ(root->child(0)->text(0), "10h - Lock/Reset");
  EXPECT_EQ(root->child(108)->text(0), "99h - Company ID");
  EXPECT_EQ(gRegisterTable[1].Name, "11h - Configuration 1");
  EXPECT_EQ(gRegisterTable[1].Description, "Configuration 1");

  gSimRegisters[0x5C] = 0x1E;
  ClickNode(Node("5Ch - Load line Set"));
  EXPECT_EQ(Text(form->lblRegDescription), "Load line Set Register");
  EXPECT_EQ(Text(form->txtReadAddr), "5Ch");
  EXPECT_EQ(Text(form->lblHexVal), "1E");
  EXPECT_EQ(Names(), (std::vector<std::string>{"-", "-", "-", "4", "3", "2", "1", "0"}));

  // Two records share a name: the node of the later one shows the first.
  ClickNode(Node("99h - Company ID"));
  EXPECT_EQ(Text(form->lblCurrentAddr), "99h");
}

TEST_F(RegMapTest, RootClickChangesNothing) {
  Read("11");
  auto snapshot = [this] {
    std::vector<QString> texts;
    for (auto* label : form->findChildren<QLabel*>()) texts.push_back(label->text());
    for (auto* box : form->findChildren<QLineEdit*>()) texts.push_back(box->text());
    return texts;
  };
  const auto before = snapshot();
  const auto registers = gSimRegisters;
  ClickNode(form->TreeView1->topLevelItem(0));
  form->TreeView1_NodeClick(nullptr);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(gSimRegisters, registers);
}

TEST_F(RegMapTest, ContinuousReadFollowsTheBoxAndRewritesTheAddress) {
  EXPECT_FALSE(RegMapContinuousReadTicked());
  Click(form->chkContRead);
  EXPECT_TRUE(RegMapContinuousReadTicked());

  Type(form->txtReadAddr, "11");  // typed, the keyboard gone elsewhere
  gSimRegisters[0x11] = 0x45;
  RegMapContinuousRead();
  EXPECT_EQ(Text(form->txtReadAddr), "11h");
  EXPECT_EQ(Text(form->lblDecVal), "69");

  form->chkContRead->setCheckState(Qt::PartiallyChecked);  // greyed counts as unticked
  EXPECT_FALSE(RegMapContinuousReadTicked());
  form->chkContRead->setCheckState(Qt::Checked);
  windows::Unload(form);
  form = nullptr;
  EXPECT_FALSE(RegMapContinuousReadTicked());
  RegMapContinuousRead();  // nothing loaded: nothing to do
}

TEST_F(RegMapTest, MasterTimerReadsOncePerSecondWhileTicked) {
  ResetMasterTimer();
  Read("11");
  gSimRegisters[0x11] = 0x20;
  tmrMaster_Timer();
  EXPECT_EQ(Text(form->lblDecVal), "7");  // unticked: never read by the timer

  Click(form->chkContRead);
  tmrMaster_Timer();
  EXPECT_EQ(Text(form->lblDecVal), "32");
  gSimRegisters[0x11] = 0x21;
  tmrMaster_Timer();
  EXPECT_EQ(Text(form->lblDecVal), "32");  // within the second
  clock += 1.1;
  tmrMaster_Timer();
  EXPECT_EQ(Text(form->lblDecVal), "33");
  ResetMasterTimer();
}

TEST_F(RegMapTest, OutOfRangeTextsNeverFailAndWriteClampedValues) {
  struct Case {
    QString decimal;
    int written;
    std::string hexMirror;
  };
  for (const Case& c : {Case{"99999999999999999999", 255, "7FFFFFFF"}, Case{"1e15", 255, "7FFFFFFF"},
                        Case{"300", 255, "12C"}, Case{"-5", 0, "FFFFFFFB"},
                        Case{"-99999999999999", 0, "80000000"}, Case{"254.5", 254, "FE"}}) {
    SCOPED_TRACE(c.decimal.toStdString());
    gSimRegisters[0x30] = 0x42;
    Write("30", c.decimal);
    EXPECT_EQ(Text(form->txtHex), c.hexMirror);
    EXPECT_EQ(gSimRegisters[0x30], c.written);
    EXPECT_EQ(Text(form->lblDecVal), std::to_string(c.written));
  }

  Type(form->txtHex, "FFFFFFFFFFFFFFFFFFFF");
  EXPECT_EQ(Text(form->txtDec), "2147483647");
  Click(form->cmdWrite);
  EXPECT_EQ(gSimRegisters[0x30], 255);

  // Addresses the simulated link cannot carry read 0 and write nothing.
  const auto registers = gSimRegisters;
  for (const QString address : {"C9", "FFFFFFFFFFFF"}) {
    Type(form->txtDevAddr, "FFFFFFFFFFFF");
    Write(address, "17");
    EXPECT_EQ(Text(form->lblRegDescription), "Unknown");
    EXPECT_EQ(Text(form->lblDecVal), "0");
  }
  EXPECT_EQ(Text(form->txtReadAddr), "7FFFFFFFh");
  EXPECT_EQ(gSimRegisters, registers);
}

TEST_F(RegMapTest, WindowLayoutAndBitDisplay) {
  EXPECT_EQ(form->windowTitle(), "Register Map");
  EXPECT_EQ(form->size(), QSize(Px(8655), Px(6975)));
  EXPECT_EQ(form->lblBit[0]->font().pointSize(), 24);
  EXPECT_EQ(form->TreeView1->topLevelItem(0)->foreground(0).color(), QColor(0, 128, 0));
  EXPECT_EQ(form->TreeView1->topLevelItem(0)->child(5)->foreground(0).color(), QColor(0, 0, 192));

  // Bit 7 leftmost with a 100-twip margin; each name centred under its bit, read left to right.
  EXPECT_EQ(form->lblBit[7]->x(), Px(100));
  const int width = form->fraBits->width();
  EXPECT_NEAR(width - form->lblBit[0]->geometry().right() - 1, Px(100), 2);  // pixels truncated from twips
  for (int k = 7; k >= 0; --k) {
    const QRect bit = form->lblBit[k]->geometry();
    if (k < 7) {
      EXPECT_GT(bit.left(), form->lblBit[k + 1]->geometry().right());
    }
    EXPECT_NEAR(form->lblInfo[7 - k]->geometry().center().x(), bit.center().x(), 1) << k;
  }

  // Nothing clipped: every register's bit names fit their labels; no control overlaps a sibling.
  for (int i = 0; i < kRegisterCount; ++i) {
    form->ShowRegister(static_cast<std::int16_t>(i));
    for (QLabel* info : form->lblInfo) {
      EXPECT_LE(QFontMetrics(info->font()).horizontalAdvance(info->text()), info->width()) << info->text().toStdString();
    }
  }
  // The widest texts the boxes can get show whole (frame and margins take 8 pixels).
  for (auto [box, widest] : {std::pair{form->txtDec, "-2147483648"}, std::pair{form->txtHex, "80000000"},
                             std::pair{form->txtReadAddr, "7FFFFFFFh"}, std::pair{form->txtDevAddr, "7FFFFFFF"}}) {
    EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(widest) + 8, box->width()) << widest;
  }
  for (QWidget* parent : std::vector<QWidget*>{form, form->Frame1, form->Frame3, form->fraBits, form->Frame6}) {
    const auto children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* a : children) {
      if (!a->isVisibleTo(form)) continue;
      EXPECT_TRUE(parent->rect().contains(a->geometry())) << a->objectName().toStdString();
      if (auto* button = qobject_cast<QAbstractButton*>(a)) {
        EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
      }
      if (auto* label = qobject_cast<QLabel*>(a)) {
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width())
            << label->text().toStdString();
      }
      for (QWidget* b : children) {
        if (a != b && b->isVisibleTo(form)) {
          EXPECT_FALSE(a->geometry().intersects(b->geometry()))
              << a->objectName().toStdString() << " / " << b->objectName().toStdString();
        }
      }
    }
  }

  // The note on a refused write, for either box, shows whole within its lines.
  for (const QString device : {"x", "2E"}) {
    Type(form->txtDevAddr, device);
    Type(form->txtReadAddr, "x");
    Click(form->cmdWrite);
    const QLabel* note = form->lblWriteNote;
    ASSERT_FALSE(note->text().isEmpty());
    const QRect room = note->contentsRect();
    EXPECT_TRUE(room.contains(QFontMetrics(note->font()).boundingRect(room, Qt::TextWordWrap, note->text())))
        << Text(note);
  }
}

}  // namespace
}  // namespace qmx
