// The Linux libsmbus.so, loaded as the program loads it, over the fake i2c-dev: the exact system
// calls of each function, and what a missing, forbidden or vanishing bus does.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/smbus/smbus.h"
#include "tests/i2cbus/I2cTest.h"

namespace qmx::test {
namespace {

using fake_i2c::Event;

constexpr const char* kLibrary = QMX_I2C_DIR "/libsmbus.so";

// Each test starts with bus 7 chosen by the environment, node 7 present and the library loaded. A
// test needing another setup unloads first so the old copy closes its bus, then resets the fake
// and environment before loading again.
class LinuxSmbus : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFakeBus("7");
    fake_i2c::AddNode(7);
    Load();
  }
  void TearDown() override { Unload(); }

  void Load() {
    handle_ = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    // Looked up by name and cast to the pointer types that the header check holds equal to the
    // declared functions.
    detect = reinterpret_cast<DetectSmbusFn>(dlsym(handle_, "DetectSmbus"));
    read = reinterpret_cast<ReadSmbusFn>(dlsym(handle_, "ReadSmbus"));
    write = reinterpret_cast<WriteSmbusFn>(dlsym(handle_, "WriteSmbus"));
    ASSERT_TRUE(detect && read && write);
  }
  void Unload() {
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = nullptr;
  }
  // Detects and forgets the opening's calls.
  void Opened() {
    ASSERT_EQ(detect(1), 1);
    // Drops the open and I2C_FUNCS entries so the log begins at the test's own transfers.
    fake_i2c::ClearEvents();
  }

  DetectSmbusFn detect = nullptr;
  ReadSmbusFn read = nullptr;
  WriteSmbusFn write = nullptr;

 private:
  void* handle_ = nullptr;
};

// The second detect reuses the open bus. The log holds one open, read-write and close-on-exec,
// then one I2C_FUNCS on the same descriptor, and one descriptor stays open.
TEST_F(LinuxSmbus, DetectOpensTheChosenNodeOnceAndAsksForItsTransfers) {
  EXPECT_EQ(detect(0), 1);
  EXPECT_EQ(detect(1), 1);
  const auto events = fake_i2c::Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, Event::Open);
  EXPECT_EQ(events[0].path, "/dev/i2c-7");
  EXPECT_EQ(events[0].flags & O_ACCMODE, O_RDWR);
  EXPECT_NE(events[0].flags & O_CLOEXEC, 0);
  EXPECT_EQ(CallOf(events[1]), (Call{"funcs"}));
  EXPECT_EQ(events[1].fd, events[0].fd);
  EXPECT_EQ(fake_i2c::OpenDescriptors(), 1);
}

// 0x41 is what the board returns at register 0x3E without being set; one selection serves both
// reads.
TEST_F(LinuxSmbus, ReadSelectsTheAddressOnceThenReadsByteData) {
  Opened();
  qmx_board_set_register(0x2E, 0x25, 0x5A);
  EXPECT_EQ(read(0x2E, 0x3E), 0x41);
  EXPECT_EQ(read(0x2E, 0x25), 0x5A);
  EXPECT_EQ(Ioctls(), (std::vector<Call>{{"slave", 0x2E}, {"read", 0x3E, 0x41}, {"read", 0x25, 0x5A}}));
}

TEST_F(LinuxSmbus, WriteIsWriteByteData) {
  Opened();
  EXPECT_EQ(write(0x2E, 0x30, 0x12), 0);
  EXPECT_EQ(qmx_board_get_register(0x2E, 0x30), 0x12);
  EXPECT_EQ(Ioctls(), (std::vector<Call>{{"slave", 0x2E}, {"write", 0x30, 0x12}}));
}

// The library remembers the last address it asked for even when no chip answers there: after the
// failed write to 0x30, the read of 0x30 goes out without a new selection. A failed read is logged
// without a byte, hence the missing second value.
TEST_F(LinuxSmbus, AddressIsSelectedAgainOnlyWhenItChanges) {
  Opened();
  EXPECT_EQ(read(0x2C, 0x3E), 0xFF);  // no chip: no acknowledge
  EXPECT_EQ(read(0x2E, 0x3E), 0x41);
  EXPECT_EQ(write(0x2E, 0x30, 0x40), 0);
  EXPECT_EQ(write(0x30, 0x30, 0x40), -1);
  EXPECT_EQ(read(0x30, 0x3E), 0xFF);
  EXPECT_EQ(read(0x2E, 0x3E), 0x41);  // an absent chip leaves the bus open
  EXPECT_EQ(Ioctls(), (std::vector<Call>{{"slave", 0x2C},
                                         {"read", 0x3E},
                                         {"slave", 0x2E},
                                         {"read", 0x3E, 0x41},
                                         {"write", 0x30, 0x40},
                                         {"slave", 0x30},
                                         {"write", 0x30, 0x40},
                                         {"read", 0x3E},
                                         {"slave", 0x2E},
                                         {"read", 0x3E, 0x41}}));
  EXPECT_EQ(CountOf(Event::Open), 0);
}

// 25 reads cost 26 ioctls: one selection, then one transfer per read.
TEST_F(LinuxSmbus, PollCycleCostsOneIoctlPerRead) {
  Opened();
  for (int i = 0; i < 25; ++i) read(0x2E, static_cast<std::uint8_t>(0x36 + i));
  const auto calls = Ioctls();
  ASSERT_EQ(calls.size(), 26u);
  EXPECT_EQ(calls[0], (Call{"slave", 0x2E}));
  for (int i = 0; i < 25; ++i) EXPECT_EQ(calls[i + 1].what, "read") << i;
  EXPECT_EQ(CountOf(Event::Open), 0);
}

// Addresses below 0x08 or above 0x77 are refused before the bus is even opened; 0x08 and 0x77, the
// edges of the accepted range, do reach it.
TEST_F(LinuxSmbus, ReservedAddressesNeverReachTheBus) {
  for (int address : {0x00, 0x03, 0x07, 0x78, 0x7F, 0x80, 0xAE, 0xFF}) {
    EXPECT_EQ(read(static_cast<std::uint8_t>(address), 0x3E), 0xFF) << address;
    EXPECT_EQ(write(static_cast<std::uint8_t>(address), 0x30, 1), -1) << address;
  }
  EXPECT_TRUE(fake_i2c::Events().empty());  // the start-up probe of address 0 opens nothing
  for (int address : {0x08, 0x77}) {
    fake_i2c::ClearEvents();
    read(static_cast<std::uint8_t>(address), 0);
    EXPECT_EQ(Ioctls().back(), (Call{"read", 0})) << address;
  }
}

// Without detect, the first transfer opens the bus itself and asks for its functions before
// selecting the address.
TEST_F(LinuxSmbus, FirstTransferOpensTheBusWithoutDetect) {
  qmx_board_set_register(0x2E, 0x3D, 0x75);
  EXPECT_EQ(read(0x2E, 0x3E), 0x41);
  EXPECT_EQ(read(0x2E, 0x3D), 0x75);
  EXPECT_EQ(CountOf(Event::Open), 1);
  EXPECT_EQ(Ioctls(), (std::vector<Call>{{"funcs"}, {"slave", 0x2E}, {"read", 0x3E, 0x41}, {"read", 0x3D, 0x75}}));
}

// A node that is missing or forbidden: the search finds nothing, and nothing retries the open
// until the next detect.
TEST_F(LinuxSmbus, BusThatCannotBeOpenedReadsFFAndWritesNothing) {
  struct Case {
    const char* name;
    int openError;  // -1: no node at all
  };
  // openError -1 adds no node at all; the other cases add a node that refuses to open with that
  // error.
  for (const Case& c : {Case{"missing", -1}, Case{"no permission", EACCES}, Case{"not permitted", EPERM}}) {
    SCOPED_TRACE(c.name);
    Unload();
    ResetFakeBus("7");
    if (c.openError >= 0) fake_i2c::AddNode(7, c.openError);
    Load();
    const int before = qmx_board_get_register(0x2E, 0x30);
    EXPECT_EQ(detect(0), 0);
    for (int address = 0x20; address <= 0x60; address += 2) EXPECT_EQ(read(static_cast<std::uint8_t>(address), 0x3E), 0xFF);
    // The byte written is the inverse of the stored one, so any write reaching the chip would
    // show.
    EXPECT_EQ(write(0x2E, 0x30, static_cast<std::uint8_t>(before ^ 0xFF)), -1);
    EXPECT_EQ(qmx_board_get_register(0x2E, 0x30), before);
    const auto events = fake_i2c::Events();
    // One open in all: neither the 33 reads nor the write retried the failed open.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Event::Open);
    EXPECT_EQ(events[0].error, c.openError >= 0 ? c.openError : ENOENT);
    // The user fixes it; the next detect opens the bus.
    fake_i2c::AddNode(7);
    EXPECT_EQ(detect(0), 1);
    EXPECT_EQ(read(0x2E, 0x3E), 0x41);
  }
}

// The adapter can read byte data but not write it, so detect closes it straight after I2C_FUNCS,
// and the later read does not reopen it.
TEST_F(LinuxSmbus, AdapterWithoutByteDataTransfersIsNotUsed) {
  Unload();
  ResetFakeBus("7");
  fake_i2c::AddNode(7, 0, I2C_FUNC_I2C | I2C_FUNC_SMBUS_READ_BYTE_DATA);
  Load();
  EXPECT_EQ(detect(0), 0);
  EXPECT_EQ(fake_i2c::OpenDescriptors(), 0);
  EXPECT_EQ(CountOf(Event::Close), 1);
  EXPECT_EQ(read(0x2E, 0x3E), 0xFF);
  EXPECT_EQ(Ioctls(), (std::vector<Call>{{"funcs"}}));
}

TEST_F(LinuxSmbus, EnvironmentThatNamesNoBusOpensNothing) {
  // None of these values names a bus, so no open is attempted; the full path form tried afterwards
  // is accepted.
  for (const char* bus : {"abc", "/dev/sda", "-1", "/dev/i2c-", "7x"}) {
    Unload();
    ResetFakeBus(bus);
    fake_i2c::AddNode(7);
    Load();
    EXPECT_EQ(detect(0), 0) << bus;
    EXPECT_EQ(read(0x2E, 0x3E), 0xFF) << bus;
    EXPECT_TRUE(fake_i2c::Events().empty()) << bus;
  }
  Unload();
  ResetFakeBus("/dev/i2c-7");
  fake_i2c::AddNode(7);
  Load();
  EXPECT_EQ(detect(0), 1);
}

// The first transfer that meets ENODEV closes the bus. After that no call reaches the fake until a
// detect, which fails while the node is gone and succeeds once it is added again.
TEST_F(LinuxSmbus, UnpluggedAdapterClosesTheBusAndEveryLaterCallIsQuiet) {
  Opened();
  ASSERT_EQ(read(0x2E, 0x3E), 0x41);
  fake_i2c::Unplug(7);
  EXPECT_EQ(read(0x2E, 0x25), 0xFF);
  EXPECT_EQ(CountOf(Event::Close), 1);
  EXPECT_EQ(fake_i2c::OpenDescriptors(), 0);
  fake_i2c::ClearEvents();
  for (int i = 0; i < 25; ++i) EXPECT_EQ(read(0x2E, static_cast<std::uint8_t>(0x36 + i)), 0xFF);
  EXPECT_EQ(write(0x2E, 0x30, 0x10), -1);
  EXPECT_TRUE(fake_i2c::Events().empty());  // no reopening on every read
  EXPECT_EQ(detect(0), 0);                  // the node is gone
  // Plugged in again: the next detect finds it.
  fake_i2c::AddNode(7);
  EXPECT_EQ(detect(0), 1);
  EXPECT_EQ(read(0x2E, 0x3E), 0x41);
}

// ENODEV, ESHUTDOWN and EBADF close the bus; the other errors fail only the transfer they meet.
// The scripted failure hits the read itself, since 0x2E is already selected.
TEST_F(LinuxSmbus, OnlyErrorsOfAGoneAdapterCloseTheBus) {
  struct Case {
    int error;
    bool closes;
  };
  for (const Case& c : {Case{ENODEV, true}, Case{ESHUTDOWN, true}, Case{EBADF, true}, Case{ETIMEDOUT, false},
                        Case{ENXIO, false}, Case{EREMOTEIO, false}, Case{EIO, false}, Case{EAGAIN, false}}) {
    SCOPED_TRACE(std::strerror(c.error));
    Unload();
    ResetFakeBus("7");
    fake_i2c::AddNode(7);
    Load();
    Opened();
    ASSERT_EQ(read(0x2E, 0x3E), 0x41);
    fake_i2c::FailIoctls(c.error, 1);
    EXPECT_EQ(read(0x2E, 0x3E), 0xFF);
    EXPECT_EQ(fake_i2c::OpenDescriptors(), c.closes ? 0 : 1);
    EXPECT_EQ(read(0x2E, 0x3E), c.closes ? 0xFF : 0x41);
    // A failed selection is one of them too: the same address is selected again next time.
    if (!c.closes) {
      fake_i2c::FailIoctls(c.error, 1);
      // This failure hits the selection of 0x30. No chip answers there, so the next read also
      // gives 0xFF, yet it must begin with a fresh selection.
      EXPECT_EQ(read(0x30, 0x3E), 0xFF);
      fake_i2c::ClearEvents();
      EXPECT_EQ(read(0x30, 0x3E), 0xFF);
      ASSERT_FALSE(Ioctls().empty());
      EXPECT_EQ(Ioctls().front(), (Call{"slave", 0x30}));
    }
  }
}

// Each plain selection of the held address gets EBUSY. The library never forces it, asks again on
// the write because a failed selection is not remembered, and keeps the bus open.
TEST_F(LinuxSmbus, AddressHeldByAKernelDriverIsNeverForced) {
  fake_i2c::HoldAddress(0x2E);
  Opened();
  EXPECT_EQ(read(0x2E, 0x3E), 0xFF);
  EXPECT_EQ(write(0x2E, 0x30, 0x10), -1);
  EXPECT_EQ(Ioctls(), (std::vector<Call>{{"slave", 0x2E}, {"slave", 0x2E}}));
  EXPECT_EQ(fake_i2c::OpenDescriptors(), 1);
}

// Unloading the library closes its descriptor.
TEST_F(LinuxSmbus, UnloadingClosesTheBus) {
  Opened();
  ASSERT_EQ(fake_i2c::OpenDescriptors(), 1);
  Unload();
  EXPECT_EQ(fake_i2c::OpenDescriptors(), 0);
  EXPECT_EQ(CountOf(Event::Close), 1);
}

}  // namespace
}  // namespace qmx::test
