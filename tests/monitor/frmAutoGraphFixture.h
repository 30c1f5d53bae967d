// The automatic fan control window on the emulated board's chip over the SMBus link.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "monitor/frmAutoGraph.h"
#include "platform/kit/Strip.h"
#include "tests/core/Board.h"

namespace qmx::test {

class AutoGraphFixture : public BoardFixture {
 protected:
  static constexpr int kChip = 0x2E;

  void SetUp() override {
    BoardFixture::SetUp();
    gLinkType = LinkSMBus;
  }

  // Registers the chip holds before the window loads.
  void Load(std::initializer_list<std::pair<int, int>> registers = {}) {
    for (const auto& [reg, value] : registers) Set(reg, value);
    form = windows::Load<frmAutoGraph>();
    form->show();
    QApplication::processEvents();
  }

  static void Set(int reg, int value) { qmx_board_set_register(kChip, reg, value); }
  static int Get(int reg) { return qmx_board_get_register(kChip, reg); }

  // Register and value of every write since the log was last cleared.
  static std::vector<std::pair<int, int>> Writes() {
    std::vector<std::pair<int, int>> writes;
    for (const QmxBoardCall& call : BoardCalls("WriteSmbus")) writes.emplace_back(call.args[1], call.args[2]);
    return writes;
  }

  template <class T>
  T* Find(const QString& name) const {
    T* widget = form->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
  }

  // As the user types: keystroke by keystroke.
  static void Type(QLineEdit* box, const QString& text) {
    box->clear();
    QTest::keyClicks(box, text);
  }
  // As the user pastes over the whole text: one edit.
  static void Paste(QLineEdit* box, const QString& text) {
    box->selectAll();
    box->insert(text);
  }
  static void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
  static void Choose(QComboBox* list, const QString& item) {
    const int index = list->findText(item);
    list->setCurrentIndex(index);
    emit list->activated(index);
  }

  frmAutoGraph* form = nullptr;
};

}  // namespace qmx::test
