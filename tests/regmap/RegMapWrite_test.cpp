// Where the register map's writes go: only to the device and register that its boxes name, each as
// one hex number. Any other text writes nothing, reads nothing back, stays for the user to mend, and
// the window says which box it is. Reads still take the leading digits, but never rewrite the box
// into an address the user did not name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "core/RegMapActivity.h"
#include "core/frmRegMap.h"
#include "platform/runtime/NumberText.h"
#include "tests/core/Board.h"
#include "tests/regmap/RegMapFixture.h"

namespace qmx {
namespace {

constexpr const char* kDeviceNote = "Not written: Device Address is not a hex number";
constexpr const char* kAddressNote = "Not written: Address is not a hex number";

class RegMapWriteTest : public test::RegMapOnBoard {
 protected:
  // The stand-in library calls since the last look, arguments in hex: "WriteSmbus 2E 75 64".
  static std::vector<std::string> Traffic() {
    std::vector<std::string> calls;
    for (const QmxBoardCall& call : test::BoardCalls()) {
      std::string text = call.function;
      for (const int arg : test::Args(call)) text += " " + num::Hex(arg);
      calls.push_back(text);
    }
    qmx_board_log_clear();
    return calls;
  }

  // A click into the box: the keyboard goes there, the cursor after its text.
  void ClickInto(QLineEdit* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    ASSERT_TRUE(box->hasFocus()) << box->objectName().toStdString();
  }
};

// Each gesture that writes, with the decimal box at 100 and the bits showing 100 (0x64).
struct Gesture {
  const char* name;
  void (*run)(frmRegMap*);
  const char* written;  // the value it writes, in hex
};
const Gesture kGestures[] = {
    {"Write", [](frmRegMap* f) { QTest::mouseClick(f->cmdWrite, Qt::LeftButton); }, "64"},
    {"Enter in Value(Dec)", [](frmRegMap* f) { QTest::keyClick(f->txtDec, Qt::Key_Return); }, "64"},
    {"Enter in Value(Hex)", [](frmRegMap* f) { QTest::keyClick(f->txtHex, Qt::Key_Enter); }, "64"},
    {"click on bit 0", [](frmRegMap* f) { QTest::mouseClick(f->lblBit[0], Qt::LeftButton); }, "65"},
};

TEST_F(RegMapWriteTest, WritesOnlyWhenEachBoxNamesOneHexNumber) {
  struct Case {
    QString device, address;
    const char* reg;   // where the write goes, in hex; null: nowhere
    const char* note;  // what the window says then
  };
  const Case cases[] = {
      {"2E", "75", "75", ""},      {"2E", "75h", "75", ""},          {"2E", "3eh", "3E", ""},
      {"2E", " 75 ", "75", ""},    {" 2eH ", "75", "75", ""},        {"2E", "0h75", nullptr, kAddressNote},
      {"2E", "11h75", nullptr, kAddressNote}, {"2E", "7h5", nullptr, kAddressNote},
      {"2E", "", nullptr, kAddressNote},      {"2E", "75 h", nullptr, kAddressNote},
      {"2Eh5", "75", nullptr, kDeviceNote},   {"", "75", nullptr, kDeviceNote},
      {"2Eh5", "0h75", nullptr, kDeviceNote},
  };
  for (const Gesture& gesture : kGestures) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(gesture.name) + " with device \"" + c.device.toStdString() + "\", address \"" +
                   c.address.toStdString() + "\"");
      Type(form->txtDevAddr, c.device);
      Type(form->txtReadAddr, c.address);
      Type(form->txtDec, "100");
      form->ShowBits(100);
      Traffic();

      gesture.run(form);
      if (c.reg != nullptr) {
        // The write, then the read-back of what it wrote, named in the box.
        EXPECT_EQ(Traffic(), (std::vector<std::string>{std::string("WriteSmbus 2E ") + c.reg + " " + gesture.written,
                                                       std::string("ReadSmbus 2E ") + c.reg}));
        EXPECT_EQ(Text(form->txtReadAddr), std::string(c.reg) + "h");
        EXPECT_EQ(Text(form->lblWriteNote), "");
      } else {
        // Nothing sent, nothing shown that was not read: the texts stay to be mended.
        EXPECT_EQ(Traffic(), std::vector<std::string>{});
        EXPECT_EQ(Text(form->txtDevAddr), c.device.toStdString());
        EXPECT_EQ(Text(form->txtReadAddr), c.address.toStdString());
        EXPECT_EQ(Bits(), "01100100");
        EXPECT_EQ(Text(form->lblWriteNote), c.note);
      }
    }
  }
}

// Continuous Read reads every second what the address box names, also while the user types in it:
// what it shows there must never make a write go to a register he did not type.
TEST_F(RegMapWriteTest, ReadsNeverTurnTheAddressBoxIntoAnotherRegister) {
  QApplication::setActiveWindow(form);
  Click(form->chkContRead);
  ASSERT_TRUE(RegMapContinuousReadTicked());
  Read("11");
  ASSERT_EQ(Text(form->txtReadAddr), "11h");
  Type(form->txtDec, "100");
  Traffic();

  // 75 typed behind the "11h" the read left, and a read while he is still in the box: the leading
  // digits are read, but the box keeps his text, and Write sends nothing.
  ClickInto(form->txtReadAddr);
  QTest::keyClicks(form->txtReadAddr, "75");
  RegMapContinuousRead();
  EXPECT_EQ(Text(form->lblCurrentAddr), "11h");
  Click(form->cmdWrite);
  EXPECT_FALSE(form->txtReadAddr->hasFocus());
  EXPECT_EQ(Text(form->txtReadAddr), "11h75");
  EXPECT_EQ(Text(form->lblWriteNote), kAddressNote);
  // The next reads leave both as they are.
  RegMapContinuousRead();
  EXPECT_EQ(Text(form->txtReadAddr), "11h75");
  EXPECT_EQ(Text(form->lblWriteNote), kAddressNote);
  EXPECT_EQ(Traffic(), (std::vector<std::string>{"ReadSmbus 2E 11", "ReadSmbus 2E 11"}));

  // Mended, with a read while he types, it writes there, and the note goes.
  ClickInto(form->txtReadAddr);
  form->txtReadAddr->selectAll();
  QTest::keyClicks(form->txtReadAddr, "7");
  RegMapContinuousRead();
  QTest::keyClicks(form->txtReadAddr, "5");
  Click(form->cmdWrite);
  EXPECT_EQ(Traffic(), (std::vector<std::string>{"ReadSmbus 2E 7", "WriteSmbus 2E 75 64", "ReadSmbus 2E 75"}));
  EXPECT_EQ(Text(form->txtReadAddr), "75h");
  EXPECT_EQ(Text(form->lblWriteNote), "");

  // An emptied box reads register 0, and stays empty for him to type into.
  ClickInto(form->txtReadAddr);
  form->txtReadAddr->clear();
  ClickInto(form->txtDec);
  RegMapContinuousRead();
  EXPECT_EQ(Text(form->lblCurrentAddr), "0h");
  EXPECT_EQ(Text(form->txtReadAddr), "");
}

}  // namespace
}  // namespace qmx
