// Reading the emulated board's traffic log in tests.
#pragma once

#include <string>
#include <vector>

#include "platform/board/board.h"

namespace qmx::test {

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
