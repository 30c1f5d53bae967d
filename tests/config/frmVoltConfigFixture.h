// The VR configuration window on the emulated board's chip over the SMBus link, with the traffic log.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <vector>

#include "config/frmVoltConfig.h"
#include "tests/core/Board.h"

namespace qmx::test {

class VoltConfigTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    gLinkType = LinkSMBus;
  }

  frmVoltConfig* Open() {
    form = windows::Load<frmVoltConfig>();
    form->show();
    QApplication::processEvents();
    return form;
  }

  static void Set(int reg, int value) { qmx_board_set_register(0x2E, reg, value); }
  static int Get(int reg) { return qmx_board_get_register(0x2E, reg); }

  // The user picks the item with this text from the list.
  static void Pick(QComboBox* list, const QString& text) {
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->setCurrentIndex(index);
    emit list->activated(index);
  }

  // The registers read and the (register, value) pairs written since the log was last cleared.
  static std::vector<int> Reads() {
    std::vector<int> regs;
    for (const QmxBoardCall& call : BoardCalls("ReadSmbus")) regs.push_back(call.args[1]);
    return regs;
  }
  static std::vector<std::pair<int, int>> Writes() {
    std::vector<std::pair<int, int>> writes;
    for (const QmxBoardCall& call : BoardCalls("WriteSmbus")) writes.emplace_back(call.args[1], call.args[2]);
    return writes;
  }

  frmVoltConfig* form = nullptr;
};

}  // namespace qmx::test
