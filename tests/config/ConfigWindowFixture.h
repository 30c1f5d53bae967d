// Common set-up of the configuration window suites: the emulated board's chip on the SMBus link,
// the register traffic as short texts, and the user's gestures on boxes and lists.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "config/ConfigWindows.h"
#include "core/USBStuff.h"
#include "core/WindowRegistry.h"
#include "tests/core/Board.h"

namespace qmx::test {

class ConfigWindowFixture : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    gLinkType = LinkSMBus;
    RegisterConfigWindows();
  }

  static void SetChip(int reg, int value) { ASSERT_EQ(qmx_board_set_register(0x2E, reg, value), 0); }
  static int Chip(int reg) { return qmx_board_get_register(0x2E, reg); }

  // The chip's register traffic since the last call, oldest first: "R11" a read of 0x11, "W11=47" a
  // write of 0x47 to it.
  static std::vector<std::string> Traffic() {
    std::vector<std::string> traffic;
    char text[16];
    for (const QmxBoardCall& call : BoardCalls()) {
      if (std::string(call.function) == "ReadSmbus") std::snprintf(text, sizeof text, "R%02X", call.args[1]);
      else if (std::string(call.function) == "WriteSmbus")
        std::snprintf(text, sizeof text, "W%02X=%02X", call.args[1], call.args[2]);
      else continue;
      traffic.emplace_back(text);
    }
    qmx_board_log_clear();
    return traffic;
  }

  // The user ticks or clears a box.
  static void Click(QCheckBox* box) { box->click(); }
  // The user picks the item with exactly this text (blanks included).
  static void Pick(QComboBox* list, const QString& item) {
    const int index = list->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(index, 0) << "no item \"" << item.toStdString() << "\" in " << list->objectName().toStdString();
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  static std::string Shown(const QComboBox* list) { return list->currentText().toStdString(); }

  // One user change in a window and the register traffic it must cost; `elsewhere` are register
  // values that another window or the chip set just before it.
  struct Change {
    const char* control;  // object name
    const char* item;     // the list item picked; nullptr for a box click
    std::vector<std::string> traffic;
    std::vector<std::pair<int, int>> elsewhere = {};
  };
  struct ChangeCase {
    const char* name;
    std::vector<std::pair<int, int>> chip;  // register values before the window loads
    std::vector<Change> changes;
  };

  // Loads the window over the case's chip and makes its changes one by one, checking each one's traffic.
  template <class OpenFn>
  static void Run(const ChangeCase& c, OpenFn open) {
    SCOPED_TRACE(c.name);
    for (auto [reg, value] : c.chip) SetChip(reg, value);
    QWidget* form = open();
    ASSERT_NE(form, nullptr);
    Traffic();
    for (const Change& change : c.changes) {
      SCOPED_TRACE(change.control);
      for (auto [reg, value] : change.elsewhere) SetChip(reg, value);
      QWidget* control = form->findChild<QWidget*>(change.control);
      ASSERT_NE(control, nullptr);
      if (change.item != nullptr) {
        auto* list = qobject_cast<QComboBox*>(control);
        ASSERT_NE(list, nullptr);
        Pick(list, change.item);
      } else {
        auto* box = qobject_cast<QCheckBox*>(control);
        ASSERT_NE(box, nullptr);
        Click(box);
      }
      EXPECT_EQ(Traffic(), change.traffic);
    }
    windows::ResetRegistry();
  }
};

}  // namespace qmx::test
