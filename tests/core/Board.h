// Reading the emulated board's traffic log in tests.
#pragma once

#include <string>
#include <vector>

#include "platform/board/board.h"
#include "tests/core/Fixture.h"

namespace qmx::test {

// The emulated board at its default configuration, reached through the stand-in link libraries,
// with the shared device address on its chip at 0x2E.
inline void UseDefaultBoard() {
  CoreFixture::UseStandins();
  qmx_board_reset();
  gDeviceAddress = 0x2E;
}

class BoardFixture : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    UseDefaultBoard();
  }
};

inline std::vector<QmxBoardCall> BoardCalls(const std::string& function = {}) {
  std::vector<QmxBoardCall> calls;
  for (int i = 0; i < qmx_board_log_count(); ++i) {
    QmxBoardCall call{};
    qmx_board_log_entry(i, &call);
    if (function.empty() || function == call.function) calls.push_back(call);
  }
  return calls;
}

inline std::vector<int> Args(const QmxBoardCall& call) { return {call.args, call.args + call.argCount}; }

}  // namespace qmx::test
