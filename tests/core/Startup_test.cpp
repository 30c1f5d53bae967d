// Start-up: which links exist, the simulation question, the start values.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QLocale>
#include <filesystem>

#include "core/LinkLibraries.h"
#include "core/RegMapStuff.h"
#include "tests/core/Board.h"
#include "tests/core/Fixture.h"
#include "tests/platform/LocaleRun.h"

namespace qmx {
namespace {

namespace fs = std::filesystem;

// Each start-up test resets the emulated board on top of the core fixture.
class StartupTest : public test::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    qmx_board_reset();
  }
  // A folder that holds only the named stand-in libraries.
  std::string FolderWith(std::initializer_list<const char*> files) {
    // The process id and a per-fixture counter give every call a fresh folder, so earlier links do
    // not carry over.
    const fs::path folder = fs::path(::testing::TempDir()) / ("qmx-only-" + std::to_string(getpid()) + "-" + std::to_string(++folders_));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* file : files) fs::create_symlink(fs::path(StandinFolder()) / file, folder / file);
    return folder.string();
  }
  int folders_ = 0;
};

// This runs only under the comma-locale run, where Qt's decimal point must be a comma.
TEST_F(StartupTest, LocaleOfTheRun) {
  if (test::ExpectedTestLocale() == nullptr) GTEST_SKIP() << "the plain run";
  test::ExpectCommaLocaleInEffect();
  EXPECT_EQ(QLocale().decimalPoint(), ",");
}

// With no link and the offer declined, Main ends after the one box, with simulation off and no
// window loaded.
TEST_F(StartupTest, NoLinkAndSimulationDeclinedEndsBeforeAnyWindow) {
  answers = {rt::Answer::No};
  EXPECT_THROW(Main(), test::ProgramEnded);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "Hardware not detected. Continue in simulation mode?");
  EXPECT_EQ(boxes[0].buttons, rt::Buttons::YesNo);
  EXPECT_EQ(boxes[0].icon, rt::Icon::None);
  EXPECT_EQ(boxes[0].title, "QMX6410 Evaluation Software");
  EXPECT_FALSE(gSimulationMode);
  EXPECT_TRUE(windows::LoadedInOrder().empty());
}

// Accepting simulation starts on the table defaults (0x3E = 0x41, 0x11 = 0x07) and the start
// values.
TEST_F(StartupTest, NoLinkAndSimulationAcceptedStartsOnTheDefaults) {
  answers = {rt::Answer::Yes};
  Main();
  EXPECT_TRUE(gSimulationMode);
  EXPECT_FALSE(gSMBusPresent);
  EXPECT_FALSE(gUSBPresent);
  EXPECT_EQ(ReadRegister(0x20, 0x3E), 0x41);
  EXPECT_EQ(ReadRegister(0x20, 0x11), 0x07);
  EXPECT_FALSE(gTachEnabled);
  EXPECT_EQ(gDeviceName, "QMX6410");
  EXPECT_EQ(gTachClock, 90000);
  EXPECT_EQ(gLogInterval, 100);
  EXPECT_EQ(gPollPeriod, 100);
  EXPECT_EQ(gGraphPeriod, 50);
  EXPECT_TRUE(gPollEnabled);
  EXPECT_EQ(gRegisterTable[108].Address, 0x99);
}

// The SMBus library counts as present even without ReadSmbus; because no device is found, the
// prompt offers simulation with different wording.
TEST_F(StartupTest, SmbusLibraryWithoutReadSmbusCountsAsPresent) {
  rt::SetLibrarySearch(QMX_FIXTURE_NO_READ_DIR, false);
  answers = {rt::Answer::Yes};  // the device search finds nothing and offers simulation
  Main();
  EXPECT_TRUE(gSMBusPresent);
  EXPECT_FALSE(gUSBPresent);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "Failed to find any QMX6410 devices. Continue in simulation mode?");
}

// A firmware load result of 0 or -1 leaves USB absent while SMBus is still found.
TEST_F(StartupTest, FirmwareDownloadOfZeroOrLessMeansNoAdapter) {
  for (int result : {0, -1}) {
    ResetProgramState();
    qmx_board_reset();
    rt::SetLibrarySearch(FolderWith({"libUSBFunctions.so", "libsmbus.so"}), false);
    qmx_board_fail("LoadFirmWare", -1, result, 1);
    qmx_board_set_adapter(1);
    Main();
    EXPECT_FALSE(gUSBPresent) << result;
    EXPECT_TRUE(gSMBusPresent);
  }
}

// With only the USB library, Main asks no simulation question and never calls DetectSmbus.
TEST_F(StartupTest, OnlyTheAdapterPresentAsksNothingAndDoesNotDetectSmbus) {
  qmx_board_set_adapter(1);
  rt::SetLibrarySearch(FolderWith({"libUSBFunctions.so"}), false);
  Main();
  EXPECT_TRUE(gUSBPresent);
  EXPECT_FALSE(gSMBusPresent);
  EXPECT_FALSE(gSimulationMode);
  EXPECT_TRUE(test::BoardCalls("DetectSmbus").empty());
  for (const auto& box : boxes) EXPECT_NE(box.prompt, "Hardware not detected. Continue in simulation mode?");
}

// With both libraries, start-up calls ReadSmbus(0, 0), then DetectSmbus(0), then the firmware
// load.
TEST_F(StartupTest, BothLinksProbeThenDetectWithZero) {
  UseStandins();
  Main();
  EXPECT_TRUE(gSMBusPresent);
  const auto calls = test::BoardCalls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_STREQ(calls[0].function, "ReadSmbus");
  EXPECT_EQ(test::Args(calls[0]), (std::vector<int>{0, 0}));
  EXPECT_STREQ(calls[1].function, "DetectSmbus");
  EXPECT_EQ(test::Args(calls[1]), (std::vector<int>{0}));
  EXPECT_STREQ(calls[2].function, "LoadFirmWare");
}

}  // namespace
}  // namespace qmx
