// Shared by the suites over the Linux libsmbus.so: the fake bus at its start and a readable log.
#pragma once

#include <gtest/gtest.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/board/board.h"
#include "tests/i2cbus/FakeI2c.h"

namespace qmx::test {

// The fake bus empty, the board at its default (one chip at 0x2E), the bus chosen by the
// environment and no settings file of the user's in the way.
inline void ResetFakeBus(const std::string& environmentBus) {
  fake_i2c::Reset();
  unsetenv("QMX_BOARD_USB_CHIPS");
  unsetenv("QMX_BOARD_SMBUS_CHIPS");
  unsetenv("QMX_BOARD_ADAPTER");
  qmx_board_reset();
  setenv("QMX_I2C_BUS", environmentBus.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (::testing::TempDir() + "qmx-i2c-no-settings").c_str(), 1);
}

// The ioctls that reached the fake, in a form that reads well in a failure.
struct Call {
  std::string what;  // "slave", "force", "funcs", "read", "write", or "other"
  int a = -1;        // slave: the address; read and write: the register
  int b = -1;        // read: the byte read back; write: the byte written
  bool operator==(const Call&) const = default;
};

inline void PrintTo(const Call& call, std::ostream* os) {
  *os << call.what << "(" << std::hex << "0x" << call.a << ", 0x" << call.b << ")";
}

inline Call CallOf(const fake_i2c::Event& e) {
  switch (e.request) {
    case I2C_SLAVE: return {"slave", static_cast<int>(e.address)};
    case I2C_SLAVE_FORCE: return {"force", static_cast<int>(e.address)};
    case I2C_FUNCS: return {"funcs"};
    case I2C_SMBUS:
      if (e.size != I2C_SMBUS_BYTE_DATA) return {"other", e.command, e.size};
      return {e.readWrite == I2C_SMBUS_READ ? "read" : "write", e.command, e.byte};
    default: return {"other", static_cast<int>(e.request)};
  }
}

inline std::vector<Call> Ioctls() {
  std::vector<Call> calls;
  for (const auto& e : fake_i2c::Events())
    if (e.kind == fake_i2c::Event::Ioctl) calls.push_back(CallOf(e));
  return calls;
}

inline int CountOf(fake_i2c::Event::Kind kind) {
  int n = 0;
  for (const auto& e : fake_i2c::Events()) n += e.kind == kind ? 1 : 0;
  return n;
}

}  // namespace qmx::test
