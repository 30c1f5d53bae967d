// The device link over the stand-in USB and SMBus libraries and the emulated board.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/LinkLibraries.h"
#include "core/RegMapStuff.h"
#include "tests/core/Board.h"
#include "tests/core/Fixture.h"

namespace qmx {
namespace {

using ::testing::ElementsAre;

// Each link test starts from the board fixture with qmx_board_set_adapter(1); the firmware test
// below shows that with 0 the adapter call gives 0 instead.
class LinkTest : public test::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    qmx_board_set_adapter(1);
  }
};

// The expected request arguments show how the fields are packed: a read sends the register with
// count 1 and flag 1, while a write packs the value into the high byte and the register into the
// low byte, so 0x12 to 0x30 gives 0x1230.
TEST_F(LinkTest, UsbRegisterRequestsCarryTheirFields) {
  gLinkType = LinkUSB;
  EXPECT_EQ(ReadRegister(0x2E, 0x3E), 0x41);
  std::int32_t value = 0x12;
  EXPECT_EQ(WriteRegister(0x2E, 0x30, value), 0);
  // 300 is clamped to 255 before packing (0xFF30), and -7 below is clamped to 0 (0x0031); the
  // clamped value is written back into the caller's variable.
  value = 300;
  WriteRegister(0x2E, 0x30, value);
  EXPECT_EQ(value, 255);
  value = -7;  // would otherwise put a wrong byte into the index
  WriteRegister(0x2E, 0x31, value);
  EXPECT_EQ(value, 0);
  ReadRegisterBlock(0x2E, 0x40, 4);

  const auto calls = test::BoardCalls("VendorIORequest");
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_THAT(test::Args(calls[0]), ElementsAre(0xDE, 0x2E, 0x3E, 1, 1));
  EXPECT_THAT(test::Args(calls[1]), ElementsAre(0xDE, 0x2E, 0x1230, 0, 0));
  EXPECT_THAT(test::Args(calls[2]), ElementsAre(0xDE, 0x2E, 0xFF30, 0, 0));
  EXPECT_THAT(test::Args(calls[3]), ElementsAre(0xDE, 0x2E, 0x0031, 0, 0));
  // The block read uses its own request code, with the start register and the byte count 4 in the
  // last argument.
  EXPECT_THAT(test::Args(calls[4]), ElementsAre(0xDC, 0x2E, 0x40, 1, 4));
  EXPECT_EQ(qmx_board_get_register(0x2E, 0x30), 0xFF);
  EXPECT_EQ(gTransferBuffer[1], 0x40);  // remote temperature MSB power-on value
}

// UpdateRegister keeps the register's bits under the mask and ORs in the new bits: 0xA5 & 0xF0 =
// 0xA0, | 0x03 = 0xA3, which is written as 0xA314 after a single read.
TEST_F(LinkTest, UpdateRegisterIsOneReadAndOneWriteOfTheField) {
  gLinkType = LinkUSB;
  qmx_board_set_register(0x2E, 0x14, 0xA5);
  // The log is cleared after seeding, so only the update's own two requests are counted.
  qmx_board_log_clear();
  EXPECT_EQ(UpdateRegister(0x2E, 0x14, 0xF0, 0x03), 0);
  const auto calls = test::BoardCalls("VendorIORequest");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_THAT(test::Args(calls[0]), ElementsAre(0xDE, 0x2E, 0x14, 1, 1));
  EXPECT_THAT(test::Args(calls[1]), ElementsAre(0xDE, 0x2E, 0xA314, 0, 0));
  EXPECT_EQ(qmx_board_get_register(0x2E, 0x14), 0xA3);
}

// Each of the three operations meets one failed request, shows one critical OK box, unloads the
// main window and ends the program, which the fixture reports as test::ProgramEnded.
TEST_F(LinkTest, FailedUsbTransferEndsTheProgramAfterUnloadingWindows) {
  gLinkType = LinkUSB;
  bool mainUnloaded = false;
  windows::SetMainWindowUnload([&] { mainUnloaded = true; });
  for (int which = 0; which < 3; ++which) {
    boxes.clear();
    mainUnloaded = false;
    gLinkClosed = false;  // each case as a fresh run
    qmx_board_fail("VendorIORequest", -1, 7, 1);
    try {
      if (which == 0) ReadRegister(0x2E, 0x3E);
      if (which == 1) WriteRegister(0x2E, 0x30, 1);
      if (which == 2) ReadRegisterBlock(0x2E, 0x40, 4);
      // This line runs only if the failed operation returned to its caller.
      ADD_FAILURE() << "the operation returned";
    } catch (const test::ProgramEnded&) {
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, "Communications Interrupted - Check USB connections");
    EXPECT_EQ(boxes[0].icon, rt::Icon::Critical);
    EXPECT_EQ(boxes[0].buttons, rt::Buttons::OK);
    EXPECT_EQ(boxes[0].title, "QMX6410 Evaluation Software");
    EXPECT_TRUE(mainUnloaded);
    windows::SetMainWindowUnload([&] { mainUnloaded = true; });
  }
}

// After the first fatal link error nothing reaches the link again, whatever runs while its box is
// up (a window's handler, a timer tick) or while the windows unload.
TEST_F(LinkTest, AFatalFailureShowsOneBoxAndNothingMoreReachesTheLink) {
  enum Where { InsideThePoll, InsideAHandler };
  for (Where where : {InsideThePoll, InsideAHandler}) {
    // The first round leaves the link closed, so each round rebuilds program state, timer, board
    // and defaults from scratch.
    ResetProgramState();
    ResetMasterTimer();
    qmx_board_reset();
    qmx_board_set_adapter(1);
    gLinkType = LinkUSB;
    gDeviceAddress = 0x2E;
    InitDefaults();
    qmx_board_log_clear();
    qmx_board_fail("VendorIORequest", -1, 7, 100);
    // While the box is up, the handler re-enters the master timer, a write and a block read, just
    // as a window or timer could.
    rt::SetMessageBoxHandler([this](const rt::MessageRequest& request) {
      boxes.push_back(request);
      clock += 1;
      tmrMaster_Timer();
      std::int32_t value = 3;
      WriteRegister(0x2E, 0x30, value);
      ReadRegisterBlock(0x2E, 0x40, 4);
      return rt::Answer::OK;
    });
    // The unload handler also tries a read and a heater request during shutdown.
    windows::SetMainWindowUnload([] {
      ReadRegister(0x2E, 0x11);
      std::int32_t level = 5;
      SetHeaterLevel(1, level);
    });
    boxes.clear();
    try {
      if (where == InsideThePoll) tmrMaster_Timer();
      else ReadRegister(0x2E, 0x3E);
      ADD_FAILURE() << "the program went on";
    } catch (const test::ProgramEnded&) {
    }
    // One box and one logged request mean none of the re-entrant calls reached the link.
    EXPECT_EQ(boxes.size(), 1u) << where;
    EXPECT_EQ(test::BoardCalls("VendorIORequest").size(), 1u) << where;
    EXPECT_EQ(ReadRegister(0x2E, 0x3E), 0) << where;  // the link stays closed
  }
}

// A failed heater request answered No leaves the link open.
TEST_F(LinkTest, HeaterFailureAnsweredNoKeepsTheLinkOpen) {
  // Only requests with code 0xDA fail, with status 9; the answer No returns that status and later
  // register reads still reach the board (0x41).
  gLinkType = LinkUSB;
  qmx_board_fail("VendorIORequest", 0xDA, 9, 1);
  answers = {rt::Answer::No};
  EXPECT_EQ(ReadHeaterLevels(), 9);
  EXPECT_EQ(ReadRegister(0x2E, 0x3E), 0x41);
}

// A device address that is not a byte is sent on neither link: the adapter would keep only its low
// byte and reach another chip (0x12E would talk to 0x2E).
TEST_F(LinkTest, DeviceAddressesBeyondAByteAreNotSent) {
  for (LinkType link : {LinkUSB, LinkSMBus}) {
    gLinkType = link;
    qmx_board_log_clear();
    // These include values whose low byte is a valid address (0x12E, 0x1002E), 0x100 with a low
    // byte of 0, and negative values.
    for (std::int32_t device : {0x12E, 0x100, 0x1002E, -1, -0xD2}) {
      EXPECT_EQ(ReadRegister(device, 0x3E), 0) << device;
      std::int32_t value = 0x12;
      EXPECT_EQ(WriteRegister(device, 0x30, value), 0) << device;
      gTransferBuffer.fill(5);
      EXPECT_EQ(ReadRegisterBlock(device, 0x40, 4), 0) << device;
      // The rejected block read zeroes only its four requested bytes, so index 4 keeps the fill
      // value.
      EXPECT_EQ(gTransferBuffer[0], 0) << device;  // reads give 0
      EXPECT_EQ(gTransferBuffer[4], 5) << device;
    }
    // Nothing is logged on either link, and register 0x30 keeps 0 because none of the writes
    // landed.
    EXPECT_EQ(qmx_board_log_count(), 0) << link;
    EXPECT_EQ(qmx_board_get_register(0x2E, 0x30), 0) << link;
  }
}

TEST_F(LinkTest, HeaterRequestsClampAndAskOnFailure) {
  gLinkType = LinkUSB;
  // Heater levels are clamped to 0..100 and written back: 150 is sent as 100, and -5 as 0.
  for (auto [asked, sent] : {std::pair{150, 100}, {-5, 0}, {40, 40}}) {
    std::int32_t level = asked;
    EXPECT_EQ(SetHeaterLevel(2, level), 0);
    EXPECT_EQ(level, sent);
    EXPECT_EQ(qmx_board_heater(1), sent);
  }
  // Reading the levels returns status 0 and puts the last level, 40, at buffer index 1; the
  // request asks for 3 bytes.
  EXPECT_EQ(ReadHeaterLevels(), 0);
  EXPECT_EQ(gTransferBuffer[1], 40);
  EXPECT_THAT(test::Args(test::BoardCalls("VendorIORequest").back()), ElementsAre(0xDA, 0, 0, 1, 3));

  // Failure answered No: the program goes on and the caller gets the status.
  qmx_board_fail("VendorIORequest", 0xDA, 9, 1);
  answers = {rt::Answer::No};
  std::int32_t level = 10;
  // When answered No, the failed request's status 9 goes back to the caller, and the box asks
  // Yes/No with no icon.
  EXPECT_EQ(SetHeaterLevel(1, level), 9);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "Error in Heater Module -  Do you wish to close the application?");
  EXPECT_EQ(boxes[0].buttons, rt::Buttons::YesNo);
  EXPECT_EQ(boxes[0].icon, rt::Icon::None);
  // Answered Yes: the program ends.
  qmx_board_fail("VendorIORequest", 0xDA, 9, 1);
  answers = {rt::Answer::Yes};
  // The same failure answered Yes ends the program.
  EXPECT_THROW(ReadHeaterLevels(), test::ProgramEnded);
}

// A failed connect request returns its status, 4, and shows no box; 0x30 and 0x33 appear unchanged
// as the second and third arguments.
TEST_F(LinkTest, ConnectRequestReportsNothing) {
  gLinkType = LinkUSB;
  qmx_board_fail("VendorIORequest", 0xDD, 4, 1);
  EXPECT_EQ(ConnectAdapter(0x30, 0x33), 4);
  EXPECT_TRUE(boxes.empty());
  EXPECT_THAT(test::Args(test::BoardCalls("VendorIORequest").back()), ElementsAre(0xDD, 0x30, 0x33, 0, 0));
}

TEST_F(LinkTest, SmbusPathReadsWritesAndRunsTheHook) {
  gLinkType = LinkSMBus;
  EXPECT_EQ(ReadRegister(0x2E, 0x3E), 0x41);
  EXPECT_EQ(ReadRegister(0x2C, 0x3E), 0xFF);  // no chip: the bus's idle byte
  EXPECT_FALSE(gTachEnabled);
  // Writing 0x47 to register 0x11 sets gTachEnabled through the write hook.
  WriteRegister(0x2E, 0x11, 0x47);
  EXPECT_TRUE(gTachEnabled);
  EXPECT_EQ(qmx_board_get_register(0x2E, 0x11), 0x47);
  qmx_board_log_clear();
  ReadRegisterBlock(0x2E, 0x44, 11);  // one library call per register
  EXPECT_EQ(test::BoardCalls("ReadSmbus").size(), 11u);
  EXPECT_EQ(gTransferBuffer[1], 0xFF);
  // Addresses and registers that are not bytes are not sent.
  qmx_board_log_clear();
  // On SMBus a register of 256 or an address of 300 is refused before any library call, and the
  // read gives 0.
  EXPECT_EQ(ReadRegister(0x2E, 256), 0);
  EXPECT_EQ(ReadRegister(300, 0x3E), 0);
  EXPECT_EQ(WriteRegister(0x2E, -1, 5), 0);
  EXPECT_EQ(qmx_board_log_count(), 0);
}

// On USB a register outside 0..255 is refused for reads, writes and block starts alike, and
// nothing is logged.
TEST_F(LinkTest, UsbRegistersBeyondAByteAreNotSent) {
  gLinkType = LinkUSB;
  EXPECT_EQ(ReadRegister(0x2E, 0x130), 0);
  EXPECT_EQ(WriteRegister(0x2E, 0x130, 0x12), 0);  // would otherwise write 0x13 to register 0x30
  EXPECT_EQ(WriteRegister(0x2E, 0x7FFFFFFF, 0x12), 0);
  EXPECT_EQ(ReadRegisterBlock(0x2E, -1, 4), 0);
  EXPECT_TRUE(test::BoardCalls("VendorIORequest").empty());
  EXPECT_EQ(qmx_board_get_register(0x2E, 0x30), 0);
}

// Writing 0x40 to 0x11 is enough to set gTachEnabled; the simulation tests show that the default
// 0x07 leaves it clear.
TEST_F(LinkTest, WriteHookRunsOnTheUsbPathToo) {
  gLinkType = LinkUSB;
  WriteRegister(0x2E, 0x11, 0x40);
  EXPECT_TRUE(gTachEnabled);
}

// The image path is the program folder plus "/QMX6410FW.Hex", and gFirmwarePathBytes holds it
// followed by a zero byte.
TEST_F(LinkTest, FirmwarePathIsTheProgramFolderAndTheImageName) {
  EXPECT_EQ(DownloadFirmware(), 1);
  const auto calls = test::BoardCalls("LoadFirmWare");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(std::string(calls[0].path), rt::ProgramFolder() + "/QMX6410FW.Hex");
  EXPECT_EQ(gFirmwarePathBytes[gFirmwarePath.size()], 0);
  // With the adapter set to 0, the download reports 0.
  qmx_board_set_adapter(0);
  EXPECT_EQ(DownloadFirmware(), 0);
}

// With no library found and the loaded ones released, no call can be bound: the block read returns
// 0 without touching the buffer, and no box appears.
TEST_F(LinkTest, CallsThatCannotBeBoundDoNothing) {
  rt::SetLibrarySearch(emptyFolder(), false);
  ReleaseLinkLibraries();
  gLinkType = LinkUSB;
  gTransferBuffer.fill(5);
  EXPECT_EQ(ReadRegisterBlock(0x2E, 0x40, 4), 0);
  EXPECT_EQ(gTransferBuffer[0], 5);
  EXPECT_EQ(DownloadFirmware(), 0);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace qmx
