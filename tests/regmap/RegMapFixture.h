// The register-map window opened on its own, and the user's gestures on it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "core/USBStuff.h"
#include "core/frmRegMap.h"
#include "tests/core/Board.h"
#include "tests/core/Fixture.h"

namespace qmx::test {

class RegMapTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    StartLink();
    gDeviceAddress = 0x2E;
    form = Open();
  }
  // Simulation mode, on the register defaults.
  virtual void StartLink() {
    gSimulationMode = true;
    InitSimRegisters();
  }

  static frmRegMap* Open() {
    frmRegMap* f = windows::Load<frmRegMap>();
    f->show();
    QApplication::processEvents();
    return f;
  }

  // As the user types: the box's text replaced keystroke by keystroke.
  static void Type(QLineEdit* box, const QString& text) {
    box->clear();
    QTest::keyClicks(box, text);
  }
  static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

  void Read(const QString& address) {
    Type(form->txtReadAddr, address);
    Click(form->cmdRead);
  }
  void Write(const QString& address, const QString& decimal) {
    Type(form->txtReadAddr, address);
    Type(form->txtDec, decimal);
    Click(form->cmdWrite);
  }

  std::string Bits() const {
    std::string bits;
    for (int k = 7; k >= 0; --k) bits += form->lblBit[k]->text().toStdString();
    return bits;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (QLabel* label : form->lblInfo) names.push_back(label->text().toStdString());
    return names;
  }
  std::string Text(const QLabel* label) const { return label->text().toStdString(); }
  std::string Text(const QLineEdit* box) const { return box->text().toStdString(); }

  QTreeWidgetItem* Node(const QString& text) const {
    const auto found = form->TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }
  void ClickNode(QTreeWidgetItem* node) {
    form->TreeView1->scrollToItem(node);
    const QRect rect = form->TreeView1->visualItemRect(node);
    QTest::mouseClick(form->TreeView1->viewport(), Qt::LeftButton, {}, rect.center());
  }

  frmRegMap* form = nullptr;
};

// The same on the emulated board's chip at 0x2E on the SMBus link, whose traffic log shows every
// device and register address sent.
class RegMapOnBoard : public RegMapTest {
 protected:
  void StartLink() override {
    UseDefaultBoard();
    gLinkType = LinkSMBus;
  }
};

}  // namespace qmx::test
