// The emulated board through the two stand-in libraries, loaded as the program loads them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/board/board.h"
#include "platform/smbus/smbus.h"
#include "platform/usbfunctions/USBFunctions.h"

namespace {

std::string StandinDir() {
  const char* dir = std::getenv("QMX_STANDIN_DIR");
  return dir != nullptr ? dir : QMX_STANDIN_DIR;
}

// These are the three variables that qmx_board_reset reads; clearing them keeps a chip layout or
// adapter set by one test (ResetReadsTheEnvironment) from reaching the next.
void ClearBoardEnv() {
  unsetenv("QMX_BOARD_USB_CHIPS");
  unsetenv("QMX_BOARD_SMBUS_CHIPS");
  unsetenv("QMX_BOARD_ADAPTER");
}

// The two libraries are loaded once for the whole suite and reached only through the bound
// function pointers, as the program reaches them; the board itself is reset around every test.
class Board : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // RTLD_NOW makes dlopen fail here on an unresolved symbol rather than at the first call, and
    // RTLD_LOCAL keeps the libraries' symbols out of global lookup, so dlsym on the handle is the
    // only way in.
    smbus_ = dlopen((StandinDir() + "/libsmbus.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    usb_ = dlopen((StandinDir() + "/libUSBFunctions.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(smbus_, nullptr) << dlerror();
    ASSERT_NE(usb_, nullptr) << dlerror();
    detect_ = reinterpret_cast<DetectSmbusFn>(dlsym(smbus_, "DetectSmbus"));
    read_ = reinterpret_cast<ReadSmbusFn>(dlsym(smbus_, "ReadSmbus"));
    write_ = reinterpret_cast<WriteSmbusFn>(dlsym(smbus_, "WriteSmbus"));
    load_ = reinterpret_cast<LoadFirmWareFn>(dlsym(usb_, "LoadFirmWare"));
    request_ = reinterpret_cast<VendorIORequestFn>(dlsym(usb_, "VendorIORequest"));
    // Every pointer must resolve, since each test calls through them without checking.
    ASSERT_TRUE(detect_ && read_ && write_ && load_ && request_);
  }
  static void TearDownTestSuite() {
    if (smbus_ != nullptr) dlclose(smbus_);
    if (usb_ != nullptr) dlclose(usb_);
  }
  // The environment is cleared before the reset so that the reset builds the power-on board: the
  // default chip at 0x2E on both links, no adapter, an empty log and no scripted failures.
  void SetUp() override {
    ClearBoardEnv();
    qmx_board_reset();
  }
  // Repeating the clear and reset after the test leaves no chips, failures or log entries for
  // whatever runs next.
  void TearDown() override {
    ClearBoardEnv();
    qmx_board_reset();
  }

  // USB register read; returns the byte, or -1 on a failed status.
  static int UsbRead(int address, int reg) {
    // Request 0xDE with direction 1 and length 1 is a one-register read; mapping a nonzero status
    // to -1 lets a test tell a failed request from a register that holds 0xFF.
    std::uint8_t byte = 0;
    return request_(0xDE, address, reg, 1, 1, &byte) == 0 ? byte : -1;
  }

  // EXPECT is used rather than ASSERT because ASSERT cannot appear in a function that returns a
  // value; on a failed lookup the zeroed call comes back.
  static QmxBoardCall Entry(int i) {
    QmxBoardCall call{};
    EXPECT_EQ(qmx_board_log_entry(i, &call), 0);
    return call;
  }

  // Set once in SetUpTestSuite and shared by every test of the suite.
  static inline void* smbus_ = nullptr;
  static inline void* usb_ = nullptr;
  static inline DetectSmbusFn detect_ = nullptr;
  static inline ReadSmbusFn read_ = nullptr;
  static inline WriteSmbusFn write_ = nullptr;
  static inline LoadFirmWareFn load_ = nullptr;
  static inline VendorIORequestFn request_ = nullptr;
};

// Register 0x3E of the default chip reads 0x41 on both links; 0x12E does not fit a bus address, so
// USB reads it as an empty address; qmx_board_get_register gives -1 where no chip sits.
TEST_F(Board, DefaultChipAnswersOnBothLinksAndEmptyAddressesIdle) {
  EXPECT_EQ(read_(0x2E, 0x3E), 0x41);
  EXPECT_EQ(UsbRead(0x2E, 0x3E), 0x41);
  EXPECT_EQ(read_(0x2E, 0x7C), 0x00);  // no record: powers up 0
  EXPECT_EQ(read_(0x20, 0x3E), 0xFF);
  EXPECT_EQ(UsbRead(0x20, 0x3E), 0xFF);
  EXPECT_EQ(UsbRead(0x12E, 0x3E), 0xFF);  // not a bus address
  EXPECT_EQ(qmx_board_get_register(0x20, 0x3E), -1);
  EXPECT_EQ(qmx_board_adapter(), 0);
}

// A chip added for one link is invisible on the other; add_chip refuses an address above a byte
// and a link mask of 0.
TEST_F(Board, ChipSeenOnlyOnItsLinks) {
  qmx_board_remove_chips();
  ASSERT_EQ(qmx_board_add_chip(0x20, QMX_BOARD_USB), 0);
  ASSERT_EQ(qmx_board_add_chip(0x22, QMX_BOARD_SMBUS), 0);
  EXPECT_EQ(read_(0x2E, 0x3E), 0xFF);
  EXPECT_EQ(UsbRead(0x20, 0x3E), 0x41);
  EXPECT_EQ(read_(0x20, 0x3E), 0xFF);
  EXPECT_EQ(read_(0x22, 0x3E), 0x41);
  EXPECT_EQ(UsbRead(0x22, 0x3E), 0xFF);
  // The write goes nowhere because 0x20 is on USB only, so its register stays at the power-on 0.
  write_(0x20, 0x30, 0x12);  // not on SMBus: no effect
  EXPECT_EQ(qmx_board_get_register(0x20, 0x30), 0x00);
  EXPECT_EQ(qmx_board_add_chip(0x100, QMX_BOARD_BOTH), -1);
  EXPECT_EQ(qmx_board_add_chip(0x24, 0), -1);
}

// Registers 0x30 and 0x7C take writes, while 0x3E and 0x36 keep their value whichever link writes
// them.
TEST_F(Board, WritesLandAndReadOnlyRegistersKeepTheirValue) {
  std::uint8_t none = 0;
  write_(0x2E, 0x30, 0x12);
  write_(0x2E, 0x7C, 0x34);
  write_(0x2E, 0x3E, 0x99);                                 // read-only over SMBus
  // Index 0x5636 carries the value 0x56 in bits 15..8 and register 0x36 in bits 7..0; the status
  // is still 0 although the register does not change.
  EXPECT_EQ(request_(0xDE, 0x2E, 0x5636, 0, 0, &none), 0);  // read-only 0x36 over USB
  EXPECT_EQ(qmx_board_get_register(0x2E, 0x30), 0x12);
  EXPECT_EQ(qmx_board_get_register(0x2E, 0x7C), 0x34);
  EXPECT_EQ(read_(0x2E, 0x3E), 0x41);
  EXPECT_EQ(UsbRead(0x2E, 0x36), 0x00);
  // Tests set read-only registers directly.
  EXPECT_EQ(qmx_board_set_register(0x2E, 0x3E, 0x99), 0);
  // After qmx_board_set_register, both links read the new value; the same call on an address with
  // no chip fails with -1.
  EXPECT_EQ(read_(0x2E, 0x3E), 0x99);
  EXPECT_EQ(qmx_board_set_register(0x20, 0x3E, 0x99), -1);
}

TEST_F(Board, UsbWriteCarriesTheValueInTheIndexHighByte) {
  struct Case {
    std::int32_t index;
    int reg;
    int value;
  };
  // Only bits 15..8 are the value: 0x1FF32 has bit 16 set as well, yet register 0x32 gets 0xFF;
  // index 0x0030 writes 0.
  for (const Case& c : {Case{0x1230, 0x30, 0x12}, Case{0xAB31, 0x31, 0xAB},
                        Case{0x1FF32, 0x32, 0xFF}, Case{0x0030, 0x30, 0x00}}) {
    std::uint8_t none = 0;
    // Direction 0 with length 0 is a write, so no data comes back in `none`.
    EXPECT_EQ(request_(0xDE, 0x2E, c.index, 0, 0, &none), 0);
    EXPECT_EQ(qmx_board_get_register(0x2E, c.reg), c.value) << std::hex << c.index;
  }
}

// Four registers from 0x3C read 0x20, 0x28, 0x41, 0x30; the two bytes left at 0xA5 show that
// nothing is written past `length`.
TEST_F(Board, BlockReadFillsExactlyLengthBytes) {
  std::array<std::uint8_t, 6> buffer;
  buffer.fill(0xA5);
  EXPECT_EQ(request_(0xDC, 0x2E, 0x3C, 1, 4, buffer.data()), 0);
  EXPECT_EQ(buffer, (std::array<std::uint8_t, 6>{0x20, 0x28, 0x41, 0x30, 0xA5, 0xA5}));
  qmx_board_set_register(0x2E, 0xFF, 0x77);
  buffer.fill(0xA5);
  // Register 0xFF holds 0x77, and the next two would be 0x100 and 0x101, beyond the 256-register
  // file, so they read 0xFF.
  EXPECT_EQ(request_(0xDC, 0x2E, 0xFF, 1, 3, buffer.data()), 0);  // past the register file
  EXPECT_EQ(buffer, (std::array<std::uint8_t, 6>{0x77, 0xFF, 0xFF, 0xA5, 0xA5, 0xA5}));
  buffer.fill(0xA5);
  // An address with no chip fills the whole block with 0xFF and still reports status 0.
  EXPECT_EQ(request_(0xDC, 0x20, 0x10, 1, 2, buffer.data()), 0);
  EXPECT_EQ(buffer, (std::array<std::uint8_t, 6>{0xFF, 0xFF, 0xA5, 0xA5, 0xA5, 0xA5}));
}

// Heaters are numbered 1 to 3 in the request; heaters 4 and 0 are accepted with status 0 but
// change no level. qmx_board_heater counts from 0, so heater 1 is index 0 and index 3 gives -1.
TEST_F(Board, HeatersSetAndReadBack) {
  std::uint8_t data = 0;
  for (auto [heater, level] : {std::pair{1, 40}, {2, 70}, {3, 100}, {4, 55}, {0, 66}}) {
    EXPECT_EQ(request_(0xDA, heater, level, 0, 1, &data), 0);
  }
  std::array<std::uint8_t, 4> levels;
  levels.fill(0xA5);
  EXPECT_EQ(request_(0xDA, 0, 0, 1, 3, levels.data()), 0);
  EXPECT_EQ(levels, (std::array<std::uint8_t, 4>{40, 70, 100, 0xA5}));
  EXPECT_EQ(qmx_board_heater(0), 40);
  EXPECT_EQ(qmx_board_heater(2), 100);
  EXPECT_EQ(qmx_board_heater(3), -1);
  levels.fill(0xA5);
  // A length of 2 returns only the first two levels and leaves the rest of the buffer untouched.
  EXPECT_EQ(request_(0xDA, 0, 0, 1, 2, levels.data()), 0);
  EXPECT_EQ(levels, (std::array<std::uint8_t, 4>{40, 70, 0xA5, 0xA5}));
}

// The cases are an unknown request code, a null buffer with data, a negative length, direction 2
// on a register request and direction 0 on a block read, which only reads.
TEST_F(Board, BadRequestsGiveStatusOne) {
  struct Case {
    std::int16_t request;
    std::int16_t direction;
    std::int16_t length;
    bool buffer;
  };
  std::uint8_t byte = 0x5A;
  for (const Case& c : {Case{0x12, 1, 1, true}, Case{0xDE, 1, 1, false}, Case{0xDC, 1, -1, true},
                        Case{0xDE, 2, 1, true}, Case{0xDC, 0, 1, true}}) {
    EXPECT_EQ(request_(c.request, 0x2E, 0x3E, c.direction, c.length, c.buffer ? &byte : nullptr), 1)
        << std::hex << c.request << " " << c.direction << " " << c.length;
  }
  // None of the rejected requests wrote into the buffer.
  EXPECT_EQ(byte, 0x5A);
  // The connect request takes no data and succeeds.
  EXPECT_EQ(request_(0xDD, 0x30, 0x33, 0, 0, &byte), 0);
}

// Without the adapter, LoadFirmWare returns 0. With it, a 511-character path loads but a
// 512-character path and a null path return 0. Entry 1 is the second call, the first made with the
// adapter present, and the log keeps its path.
TEST_F(Board, FirmwareLoadsOnlyWithTheAdapter) {
  EXPECT_EQ(load_("/opt/qmx/QMX6410FW.Hex"), 0);
  qmx_board_set_adapter(1);
  EXPECT_EQ(qmx_board_adapter(), 1);
  EXPECT_EQ(load_("/opt/qmx/QMX6410FW.Hex"), 1);
  EXPECT_EQ(load_(std::string(511, 'a').c_str()), 1);
  EXPECT_EQ(load_(std::string(512, 'a').c_str()), 0);
  EXPECT_EQ(load_(nullptr), 0);
  EXPECT_STREQ(Entry(1).path, "/opt/qmx/QMX6410FW.Hex");
}

// As the calls below show, qmx_board_fail takes the function, a request code to match (-1 for
// any), the result to return instead, and how many matching calls fail.
TEST_F(Board, ScriptedFailuresHitTheChosenCallsOnly) {
  qmx_board_fail("VendorIORequest", 0xDC, 5, 2);
  qmx_board_fail("ReadSmbus", -1, 0x00, 1);
  qmx_board_fail("WriteSmbus", -1, 7, 1);
  qmx_board_fail("DetectSmbus", -1, 0, 1);
  qmx_board_fail("LoadFirmWare", -1, -1, 1);
  qmx_board_set_adapter(1);

  std::array<std::uint8_t, 2> buffer{0xA5, 0xA5};
  // The 0xDE request does not match the 0xDC filter, so it goes through.
  EXPECT_EQ(UsbRead(0x2E, 0x3E), 0x41);  // another request code
  EXPECT_EQ(request_(0xDC, 0x2E, 0x3C, 1, 2, buffer.data()), 5);
  EXPECT_EQ(request_(0xDC, 0x2E, 0x3C, 1, 2, buffer.data()), 5);
  // The scripted failures returned 5 without filling the buffer.
  EXPECT_EQ(buffer, (std::array<std::uint8_t, 2>{0xA5, 0xA5}));
  EXPECT_EQ(request_(0xDC, 0x2E, 0x3C, 1, 2, buffer.data()), 0);
  EXPECT_EQ(buffer, (std::array<std::uint8_t, 2>{0x20, 0x28}));

  // The scripted read returns 0x00 in place of the chip's 0x41 once, then reads go to the chip
  // again.
  EXPECT_EQ(read_(0x2E, 0x3E), 0x00);
  EXPECT_EQ(read_(0x2E, 0x3E), 0x41);
  EXPECT_EQ(write_(0x2E, 0x30, 0x12), 7);
  EXPECT_EQ(qmx_board_get_register(0x2E, 0x30), 0x00);  // a failed write does nothing
  EXPECT_EQ(write_(0x2E, 0x30, 0x12), 0);
  EXPECT_EQ(qmx_board_get_register(0x2E, 0x30), 0x12);
  EXPECT_EQ(detect_(0), 0);
  EXPECT_EQ(detect_(0), 1);
  // LoadFirmWare fails with -1 once although the adapter is present.
  EXPECT_EQ(load_("fw"), -1);
  EXPECT_EQ(load_("fw"), 1);
}

// With qmx_board_fail_after, the two matching 0xDE calls are skipped, the third returns 3 and
// leaves its buffer alone, and one failure is used up; the 0xDC call before them is not counted.
TEST_F(Board, AFailureAfterSkippedCallsHitsExactlyTheNthMatchingCall) {
  qmx_board_set_adapter(1);
  qmx_board_fail_after("VendorIORequest", 0xDE, 3, 2, 1);
  std::array<std::uint8_t, 2> buffer{};
  EXPECT_EQ(request_(0xDC, 0x2E, 0x3C, 1, 2, buffer.data()), 0);  // another request: not counted
  EXPECT_EQ(UsbRead(0x2E, 0x3E), 0x41);
  EXPECT_EQ(UsbRead(0x2E, 0x3E), 0x41);
  std::uint8_t byte = 0xA5;
  EXPECT_EQ(request_(0xDE, 0x2E, 0x3E, 1, 1, &byte), 3);  // the third 0xDE call
  EXPECT_EQ(byte, 0xA5);
  EXPECT_EQ(UsbRead(0x2E, 0x3E), 0x41);  // and only that one
}

// Each entry keeps the function's name, its integer arguments and its result; LoadFirmWare logs no
// integer arguments and keeps its path instead.
TEST_F(Board, TrafficLogKeepsEveryCallInOrder) {
  std::uint8_t byte = 0;
  qmx_board_set_adapter(1);
  detect_(0);
  read_(0x2E, 0x3E);
  write_(0x2E, 0x30, 7);
  request_(0xDE, 0x2E, 0x3D, 1, 1, &byte);
  load_("/x/QMX6410FW.Hex");
  ASSERT_EQ(qmx_board_log_count(), 5);

  struct Expected {
    const char* function;
    std::vector<std::int32_t> args;
    std::int32_t result;
  };
  const Expected expected[] = {{"DetectSmbus", {0}, 1},
                               {"ReadSmbus", {0x2E, 0x3E}, 0x41},
                               {"WriteSmbus", {0x2E, 0x30, 7}, 0},
                               {"VendorIORequest", {0xDE, 0x2E, 0x3D, 1, 1}, 0},
                               {"LoadFirmWare", {}, 1}};
  for (int i = 0; i < 5; ++i) {
    const QmxBoardCall call = Entry(i);
    EXPECT_STREQ(call.function, expected[i].function);
    // Only the first argCount entries of args are meaningful.
    EXPECT_EQ(std::vector<std::int32_t>(call.args, call.args + call.argCount), expected[i].args);
    EXPECT_EQ(call.result, expected[i].result) << call.function;
  }
  EXPECT_STREQ(Entry(4).path, "/x/QMX6410FW.Hex");
  // A call without a path logs an empty one.
  EXPECT_STREQ(Entry(0).path, "");

  QmxBoardCall call{};
  // An index at or past the count is refused with -1.
  EXPECT_EQ(qmx_board_log_entry(5, &call), -1);
  qmx_board_log_clear();
  EXPECT_EQ(qmx_board_log_count(), 0);
}

// qmx_board_reset reads the chip lists as hex addresses separated by commas, with blanks allowed;
// an empty SMBus list puts no chip on that link.
TEST_F(Board, ResetReadsTheEnvironment) {
  setenv("QMX_BOARD_USB_CHIPS", "20, 2E", 1);
  setenv("QMX_BOARD_SMBUS_CHIPS", "", 1);
  setenv("QMX_BOARD_ADAPTER", "1", 1);
  qmx_board_reset();
  EXPECT_EQ(qmx_board_adapter(), 1);
  EXPECT_EQ(UsbRead(0x20, 0x3E), 0x41);
  EXPECT_EQ(UsbRead(0x2E, 0x3E), 0x41);
  // 0x2E is listed for USB only, so SMBus does not see it.
  EXPECT_EQ(read_(0x2E, 0x3E), 0xFF);

  setenv("QMX_BOARD_USB_CHIPS", "", 1);
  // The entries zz and 100 and the trailing comma do not stop 4c from being added. With the USB
  // list empty, the default chip at 0x2E is gone from both links.
  setenv("QMX_BOARD_SMBUS_CHIPS", "4c,zz,100,", 1);
  setenv("QMX_BOARD_ADAPTER", "0", 1);
  qmx_board_reset();
  EXPECT_EQ(qmx_board_adapter(), 0);
  EXPECT_EQ(read_(0x4C, 0x3E), 0x41);
  EXPECT_EQ(UsbRead(0x4C, 0x3E), 0xFF);
  EXPECT_EQ(qmx_board_get_register(0x2E, 0x3E), -1);
}

// A reset clears written registers, added chips, the adapter, heater levels, scripted failures and
// the log.
TEST_F(Board, ResetRestoresPowerOnState) {
  write_(0x2E, 0x30, 0x12);
  qmx_board_add_chip(0x20, QMX_BOARD_BOTH);
  qmx_board_set_adapter(1);
  std::uint8_t level = 0;
  request_(0xDA, 1, 50, 0, 1, &level);
  qmx_board_fail("ReadSmbus", -1, 0, 5);
  qmx_board_reset();
  EXPECT_EQ(qmx_board_log_count(), 0);
  EXPECT_EQ(read_(0x2E, 0x30), 0x00);
  EXPECT_EQ(read_(0x2E, 0x3E), 0x41);  // the scripted failure is gone
  EXPECT_EQ(qmx_board_get_register(0x20, 0x3E), -1);
  EXPECT_EQ(qmx_board_adapter(), 0);
  EXPECT_EQ(qmx_board_heater(0), 0);
}

// A long run keeps the last calls only, oldest first, so that the log does not grow without end.
TEST_F(Board, TrafficLogKeepsTheLastCalls) {
  // Making 300 more calls than the log holds forces the oldest entries out.
  constexpr int kCapacity = QMX_BOARD_LOG_CAPACITY;
  constexpr int kOver = 300;
  // Call i reads register i % 256 at bus address i / 256, so that its arguments tell which it was.
  auto callNumber = [](const QmxBoardCall& call) { return call.args[0] * 256 + call.args[1]; };
  // For example, call 300 reads address 1, register 44 (300 = 256 + 44), and callNumber gives 1 ×
  // 256 + 44 = 300 back.
  for (int i = 0; i < kCapacity + kOver; ++i) read_(static_cast<std::uint8_t>(i / 256), static_cast<std::uint8_t>(i % 256));
  ASSERT_EQ(qmx_board_log_count(), kCapacity);
  // Calls 0 to 299 have dropped out, so the oldest entry kept is call 300.
  EXPECT_EQ(callNumber(Entry(0)), kOver);
  EXPECT_EQ(callNumber(Entry(1)), kOver + 1);
  EXPECT_EQ(callNumber(Entry(kCapacity - 1)), kCapacity + kOver - 1);
  // Stepping by 997 samples the whole log without checking each entry.
  for (int i = 0; i < kCapacity; i += 997) EXPECT_EQ(callNumber(Entry(i)), kOver + i) << i;
  QmxBoardCall call{};
  EXPECT_EQ(qmx_board_log_entry(kCapacity, &call), -1);

  // Cleared, it fills from the start again.
  qmx_board_log_clear();
  // After a clear, the next call becomes entry 0 again.
  detect_(5);
  ASSERT_EQ(qmx_board_log_count(), 1);
  EXPECT_STREQ(Entry(0).function, "DetectSmbus");
  EXPECT_EQ(Entry(0).args[0], 5);
}

// Four threads each write their own register, 0x30 + t, and read it back 500 times. All 4 × 500 ×
// 2 = 4000 calls must appear in the log.
TEST_F(Board, CallsFromSeveralThreadsAreAllLogged) {
  constexpr int kThreads = 4;
  constexpr int kCalls = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kCalls; ++i) {
        // The cast wraps values of i above 255, so the last value written, 499 (0x1F3), lands as
        // 0xF3, which is what (kCalls - 1) & 0xFF expects.
        write_(0x2E, static_cast<std::uint8_t>(0x30 + t), static_cast<std::uint8_t>(i));
        read_(0x2E, static_cast<std::uint8_t>(0x30 + t));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(qmx_board_log_count(), kThreads * kCalls * 2);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(qmx_board_get_register(0x2E, 0x30 + t), (kCalls - 1) & 0xFF);
  }
}

}  // namespace
