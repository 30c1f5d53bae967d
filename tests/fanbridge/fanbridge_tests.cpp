// fanbridge against the stand-in libsmbus.so, found on the library search path (the test runs
// with LD_LIBRARY_PATH at the stand-in folder), and the emulated board behind it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "fanbridge/fanbridge.h"
#include "platform/board/board.h"

namespace {

// Address of the emulated chip. Every register helper and every expected ReadSmbus/WriteSmbus call
// carries it as its first argument.
constexpr int kChip = 0x2E;

// Every fixture's SetUp calls this. The board variables are unset before qmx_board_reset, so no
// chip list or adapter from the shell or an earlier test shapes the board.
void ResetBoard() {
  unsetenv("QMX_BOARD_USB_CHIPS");
  unsetenv("QMX_BOARD_SMBUS_CHIPS");
  unsetenv("QMX_BOARD_ADAPTER");
  qmx_board_reset();
}

// ASSERT_EQ in a void helper returns only from Set on failure. The calling test records the
// failure and goes on.
void Set(int reg, int value) { ASSERT_EQ(qmx_board_set_register(kChip, reg, value), 0); }
int Get(int reg) { return qmx_board_get_register(kChip, reg); }

// One logged library call. The defaulted operator== lets EXPECT_EQ compare whole vectors of calls
// in order.
struct Call {
  std::string function;
  std::vector<std::int32_t> args;
  std::int32_t result;
  bool operator==(const Call&) const = default;
};

// gtest calls this to print a Call in failure messages. std::hex stays set on the stream, so the
// result also prints in hex.
void PrintTo(const Call& call, std::ostream* os) {
  *os << call.function << "(";
  for (auto arg : call.args) *os << std::hex << "0x" << arg << " ";
  *os << ") -> 0x" << call.result;
}

// Rebuilds the board's call log in order. argCount bounds how many of c.args belong to the call.
std::vector<Call> Traffic() {
  std::vector<Call> calls;
  for (int i = 0; i < qmx_board_log_count(); ++i) {
    QmxBoardCall c{};
    qmx_board_log_entry(i, &c);
    calls.push_back({c.function, {c.args, c.args + c.argCount}, c.result});
  }
  return calls;
}

// An expected ReadSmbus of reg on the chip that returns value.
Call Read(int reg, int value) { return {"ReadSmbus", {kChip, reg}, value}; }
// An expected WriteSmbus of value into reg; the board reports 0 for it.
Call Write(int reg, int value) { return {"WriteSmbus", {kChip, reg, value}, 0}; }

// RTLD_NOLOAD gives a handle only when the library is already mapped. The dlclose drops the
// reference just taken, so checking never keeps it loaded.
bool SmbusLoaded() {
  void* handle = dlopen("libsmbus.so", RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

// The thirteen chip functions, each with an argument where it takes one.
const std::vector<std::pair<const char*, std::function<std::int32_t()>>> kChipFunctions = {
    {"Get_SuperioId", Get_SuperioId},
    {"Get_SuperioSn", Get_SuperioSn},
    {"Get_CPUTemp", Get_CPUTemp},
    {"Get_SYSTemp", Get_SYSTemp},
    {"Get_CPUFan_Speed", Get_CPUFan_Speed},
    {"Get_SYSFan_Speed", Get_SYSFan_Speed},
    {"Get_PWRFan_Speed", Get_PWRFan_Speed},
    {"Set_CPUFan_Speed", [] { return Set_CPUFan_Speed(50); }},
    {"Set_SYSFan_Speed", [] { return Set_SYSFan_Speed(50); }},
    {"Set_PWRFan_Speed", [] { return Set_PWRFan_Speed(50); }},
    {"Set_Low", Set_Low},
    {"Set_High", Set_High},
    {"Set_Auto", Set_Auto}};

// A chip on which every chip function gives a non-zero result.
void MakeEveryResultNonZero() {
  // With company byte 0x41, device 0x75 also gives Get_SuperioSn 5183 (see Identification).
  Set(0x3D, 0x75);
  // 0x10 is not the byte that reads as 0 in either temperature encoding: 0x40 with the offset,
  // 0x00 without.
  Set(0x25, 0x10);
  Set(0x27, 0x20);
  // Tach count 0x1010 = 4112 for all three fans, so 5400000 / 4112 gives 1313 rpm each.
  for (int reg = 0x28; reg <= 0x2D; ++reg) Set(reg, 0x10);
}

// Starts with nothing bound; each test pairs its own Initialise and Cleanup.
class Unbound : public ::testing::Test {
 protected:
  void SetUp() override { ResetBoard(); }
};

// Initialise must call DetectSmbus exactly once, with argument 1, and leave libsmbus.so mapped
// until Cleanup.
TEST_F(Unbound, InitialiseBindsAndDetectsOnceAndCleanupReleases) {
  ASSERT_EQ(Initialise(), 1);
  EXPECT_EQ(Traffic(), (std::vector<Call>{{"DetectSmbus", {1}, 1}}));
  EXPECT_TRUE(SmbusLoaded());
  EXPECT_EQ(Cleanup(), 1);
  EXPECT_FALSE(SmbusLoaded());
}

// Unbound, every chip function must return 0 without reaching the board, even though the board
// would give non-zero values.
TEST_F(Unbound, ChipFunctionsReachNoLibraryBeforeInitialiseOrAfterCleanup) {
  MakeEveryResultNonZero();
  auto expectAllZeroAndSilent = [](const char* when) {
    qmx_board_log_clear();
    for (const auto& [name, function] : kChipFunctions) EXPECT_EQ(function(), 0) << name << when;
    EXPECT_EQ(qmx_board_log_count(), 0) << when;
  };
  expectAllZeroAndSilent(" before Initialise");
  EXPECT_EQ(Cleanup(), 1);  // nothing bound: does nothing
  EXPECT_EQ(qmx_board_log_count(), 0);

  ASSERT_EQ(Initialise(), 1);
  for (const auto& [name, function] : kChipFunctions) EXPECT_NE(function(), 0) << name;
  ASSERT_EQ(Cleanup(), 1);
  expectAllZeroAndSilent(" after Cleanup");
}

// Bindings are counted: the library stays bound and loaded until the last of two Initialise calls
// is matched by a Cleanup.
TEST_F(Unbound, EachInitialisePairsWithOneCleanup) {
  ASSERT_EQ(Initialise(), 1);
  ASSERT_EQ(Initialise(), 1);
  EXPECT_EQ(Cleanup(), 1);
  EXPECT_EQ(Get_SuperioId(), 3);  // one pairing still open
  EXPECT_TRUE(SmbusLoaded());
  EXPECT_EQ(Cleanup(), 1);
  EXPECT_EQ(Get_SuperioId(), 0);
  EXPECT_FALSE(SmbusLoaded());
}

// SetUp clears the log after Initialise, so Traffic holds only each test's own calls. TearDown's
// Cleanup closes SetUp's pairing.
class Bound : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetBoard();
    ASSERT_EQ(Initialise(), 1);
    qmx_board_log_clear();
  }
  void TearDown() override { Cleanup(); }
};

TEST_F(Bound, Identification) {
  struct Case {
    int company, device, id, sn;
  };
  // Company byte 0x41 alone gives id 3, and device byte 0x75 alone gives sn 5183: (0x41, 0x28)
  // gives 3 and 0, while (0x40, 0x75) gives 0 and 5183.
  for (const Case& c : {Case{0x41, 0x28, 3, 0}, Case{0x41, 0x75, 3, 5183},
                        Case{0x40, 0x75, 0, 5183}, Case{0x00, 0x74, 0, 0}}) {
    Set(0x3E, c.company);
    Set(0x3D, c.device);
    EXPECT_EQ(Get_SuperioId(), c.id) << std::hex << c.company;
    EXPECT_EQ(Get_SuperioSn(), c.sn) << std::hex << c.device;
  }
  qmx_board_remove_chips();  // the bus's idle byte matches neither
  EXPECT_EQ(Get_SuperioId(), 0);
  EXPECT_EQ(Get_SuperioSn(), 0);
}

TEST_F(Bound, TemperaturesWithAndWithoutTheOffset) {
  struct Case {
    int encoding, byte, celsius;
  };
  // With 0x7C at 0x00 or 0xFE, 64 is subtracted and the result wraps to a signed byte: 0xC0 is 192
  // − 64 = 128, which reads as −128. With 0x01 or 0xFF the byte reads as plain signed: 0x80 gives
  // −128.
  const Case cases[] = {{0x00, 0x40, 0},    {0x00, 0x00, -64}, {0x00, 0xBF, 127},
                        {0xFE, 0xC0, -128}, {0x00, 0x3F, -1},  {0x01, 0x80, -128},
                        {0x01, 0x7F, 127},  {0x01, 0x40, 64},  {0xFF, 0xFF, -1}};
  for (const Case& c : cases) {
    Set(0x7C, c.encoding);
    Set(0x25, c.byte);
    Set(0x27, c.byte);
    EXPECT_EQ(Get_CPUTemp(), c.celsius) << std::hex << c.encoding << " " << c.byte;
    EXPECT_EQ(Get_SYSTemp(), c.celsius) << std::hex << c.encoding << " " << c.byte;
  }
  qmx_board_log_clear();
  Get_CPUTemp();
  Get_SYSTemp();
  // Each temperature reads the encoding register 0x7C before its own register (0x25 for CPU, 0x27
  // for SYS). 0xFF is left from the last case.
  EXPECT_EQ(Traffic(), (std::vector<Call>{Read(0x7C, 0xFF), Read(0x25, 0xFF), Read(0x7C, 0xFF),
                                          Read(0x27, 0xFF)}));
}

TEST_F(Bound, FanSpeedsFromTachCounts) {
  struct Fan {
    const char* name;
    std::int32_t (*get)();
    int low;
  };
  const Fan fans[] = {{"CPU", Get_CPUFan_Speed, 0x28},
                      {"SYS", Get_SYSFan_Speed, 0x2A},
                      {"PWR", Get_PWRFan_Speed, 0x2C}};
  struct Case {
    int count;
    std::int32_t rpm;
  };
  // The rpm is 5400000 / count. A count of 0 gives 0, 256 gives 21093, and 10000 gives 540. A
  // quotient below 83 reads as 0.
  const Case cases[] = {{0, 0},      {1, 5400000}, {2, 2700000}, {0x0100, 21093}, {10000, 540},
                        {65060, 83}, {65061, 0},   {65535, 0}};  // 65061..65535: quotient 82
  for (const Fan& fan : fans) {
    for (const Case& c : cases) {
      Set(fan.low, c.count & 0xFF);
      Set(fan.low + 1, c.count >> 8);
      EXPECT_EQ(fan.get(), c.rpm) << fan.name << " count " << c.count;
    }
    qmx_board_log_clear();
    fan.get();
    // The low byte is read before the high byte.
    EXPECT_EQ(Traffic(), (std::vector<Call>{Read(fan.low, 0xFF), Read(fan.low + 1, 0xFF)}));
  }
}

TEST_F(Bound, DutyIsPercentTimes255TruncatedToItsLowByte) {
  struct Case {
    std::int32_t percent;
    int duty;
  };
  // The expected bytes follow percent × 2.55, taken toward zero and kept to its low byte. 101
  // gives 257, stored as 1; −1 gives −2, stored as 0xFE = 254; INT32_MAX gives 5476083299, stored
  // as 99.
  const Case cases[] = {{100, 254}, {50, 127}, {20, 51},        {0, 0},
                        {101, 1},   {-1, 254}, {INT32_MAX, 99}, {INT32_MIN, 154}};
  for (const Case& c : cases) {
    // The duty register is reset to 0xAA first, so a write that never happened fails the check.
    Set(0x30, 0xAA);
    EXPECT_EQ(Set_CPUFan_Speed(c.percent), 1) << c.percent;
    EXPECT_EQ(Get(0x30), c.duty) << c.percent;
  }
}

TEST_F(Bound, EachFanSetsItsConfigurationBitsAndDuty) {
  struct Fan {
    const char* name;
    std::int32_t (*set)(std::int32_t);
    int config, duty;
  };
  const Fan fans[] = {{"CPU", Set_CPUFan_Speed, 0x5C, 0x30},
                      {"SYS", Set_SYSFan_Speed, 0x5D, 0x31},
                      {"PWR", Set_PWRFan_Speed, 0x5E, 0x32}};
  for (const Fan& fan : fans) {
    Set(fan.config, 0x05);
    qmx_board_log_clear();
    EXPECT_EQ(fan.set(20), 1) << fan.name;
    // 0x05 becomes 0xE5: bits 7 to 5 are set and the rest kept. Then the 20% duty (51) is written
    // and read back.
    EXPECT_EQ(Traffic(), (std::vector<Call>{Read(fan.config, 0x05), Write(fan.config, 0xE5),
                                            Write(fan.duty, 51), Read(fan.duty, 51)}))
        << fan.name;
  }
}

TEST_F(Bound, ReadBackGivesUpAfterFiftyReads) {
  struct Case {
    int failedReads;
    std::int32_t result;
  };
  // The configuration read takes the first failure; then 49 or 50 read-backs fail.
  for (const Case& c : {Case{50, 1}, Case{51, 0}}) {
    qmx_board_log_clear();
    qmx_board_fail("ReadSmbus", -1, 0x00, c.failedReads);
    EXPECT_EQ(Set_CPUFan_Speed(50), c.result) << c.failedReads;
    int readBacks = 0;
    for (const Call& call : Traffic())
      readBacks += call == Read(0x30, 0x00) || call == Read(0x30, 127);
    EXPECT_EQ(readBacks, 50) << c.failedReads;
    // Clears the board before the next case.
    qmx_board_reset();
  }
}

TEST_F(Bound, FanModesReplaceBitsSevenAndSixOnly) {
  struct Case {
    const char* name;
    std::int32_t (*set)();
    int before, after;
  };
  // Low puts 01 into bits 7 and 6, High puts 10, and Auto puts 11. Bits 5 to 0 pass through, e.g.
  // High on 0x15 gives 0x95.
  const Case cases[] = {{"Low", Set_Low, 0xFF, 0x7F},   {"Low", Set_Low, 0x00, 0x40},
                        {"High", Set_High, 0xFF, 0xBF}, {"High", Set_High, 0x15, 0x95},
                        {"Auto", Set_Auto, 0x15, 0xD5}, {"Auto", Set_Auto, 0x40, 0xC0}};
  for (const Case& c : cases) {
    Set(0x7B, c.before);
    qmx_board_log_clear();
    EXPECT_EQ(c.set(), 1) << c.name << " " << std::hex << c.before;
    EXPECT_EQ(Traffic(),
              (std::vector<Call>{Read(0x7B, c.before), Write(0x7B, c.after), Read(0x7B, c.after)}))
        << c.name << " " << std::hex << c.before;
  }
}

TEST_F(Bound, FanModeThatDoesNotReadBackGivesZero) {
  for (auto set : {Set_Low, Set_High, Set_Auto}) {
    // Only two reads fail: the mode read and its read-back. Any second read-back would succeed, so
    // a 0 result shows that a mode checks its read-back just once.
    qmx_board_fail("ReadSmbus", -1, 0x00, 2);
    EXPECT_EQ(set(), 0);
  }
}

// Initialise's result for each library that the search path may offer, run in a process of its
// own because the search path is fixed when a process starts.
struct Probe {
  const char* name;
  const char* folder;
  int init;
  // The expected init is 1 when bound, and 30 to 33 when the library, detect, read or write is
  // missing.
  int bound;  // chip functions with a non-zero result while bound
};

void PrintTo(const Probe& probe, std::ostream* os) { *os << probe.name; }

// The probe runs in a child shell with LD_LIBRARY_PATH pointing at folder and the board chip
// variables removed. Its stdout is returned whole.
std::string RunProbe(const std::string& folder, const std::string& callLog) {
  // A probe that waits for ever is ended and prints nothing.
  const std::string command =
      "timeout 30 env -u QMX_BOARD_USB_CHIPS -u QMX_BOARD_SMBUS_CHIPS LD_LIBRARY_PATH='" + folder +
      "' FANBRIDGE_FIXTURE_LOG='" + callLog + "' '" + FANBRIDGE_PROBE + "'";
  std::string output;
  // If popen fails, the empty result can never match an expected line.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
  }
  return output;
}

class InitialiseResult : public ::testing::TestWithParam<Probe> {};

TEST_P(InitialiseResult, MatchesTheLibraryFound) {
  const Probe& p = GetParam();
  const std::string callLog = ::testing::TempDir() + "fanbridge_calls_" + p.name;
  // Removes the log an earlier run may have left, so only this probe's calls can create it.
  std::remove(callLog.c_str());
  char expected[128];
  std::snprintf(expected, sizeof expected, "before=0 init=%d bound=%d cleanup=1 after=0 loaded=0\n",
                p.init, p.bound);
  EXPECT_EQ(RunProbe(p.folder, callLog), expected);
  // A library that was not fully bound has none of its functions called.
  FILE* calls = std::fopen(callLog.c_str(), "r");
  // The fixture opens the log only inside a call, so a missing file means none of its functions
  // ran.
  EXPECT_EQ(calls, nullptr);
  if (calls != nullptr) std::fclose(calls);
}

// Default board: identification, both temperatures (-64), three duty cycles and three modes.
INSTANTIATE_TEST_SUITE_P(
    Libraries, InitialiseResult,
    ::testing::Values(Probe{"standin", QMX_STANDIN_DIR, 1, 9},
                      Probe{"none", FIXTURE_DIR "/missing", 30, 0},
                      Probe{"without_detect", FIXTURE_DIR "/without_detect", 31, 0},
                      Probe{"without_read", FIXTURE_DIR "/without_read", 32, 0},
                      Probe{"without_write", FIXTURE_DIR "/without_write", 33, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// An SMBus library that starts a helper process from inside its functions forks while fanbridge
// holds its lock (detect) or counts the call in (write): the fork must not wait for either.
TEST(ForkingLibrary, AForkFromInsideTheLibraryDoesNotWait) {
  const std::string callLog = ::testing::TempDir() + "fanbridge_calls_forks";
  // Cleared so that only this run's calls land in the log.
  std::remove(callLog.c_str());
  // The fixture reads 0x41 from every register.
  EXPECT_EQ(RunProbe(FIXTURE_DIR "/forks", callLog), "before=0 init=1 bound=7 cleanup=1 after=0 loaded=0\n");
}

TEST(FixtureLibrary, RecordsItsCalls) {
  const std::string callLog = ::testing::TempDir() + "fanbridge_fixture_direct";
  std::remove(callLog.c_str());
  // Set before the call, because the fixture looks up the variable at every call.
  setenv("FANBRIDGE_FIXTURE_LOG", callLog.c_str(), 1);
  void* fixture = dlopen(FIXTURE_DIR "/without_write/libsmbus.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(fixture, nullptr) << dlerror();
  auto detect = reinterpret_cast<int (*)(int)>(dlsym(fixture, "DetectSmbus"));
  ASSERT_NE(detect, nullptr);
  // The without_write build exports no WriteSmbus.
  EXPECT_EQ(dlsym(fixture, "WriteSmbus"), nullptr);
  detect(1);
  dlclose(fixture);
  // Unset so later tests and probes do not append to this log.
  unsetenv("FANBRIDGE_FIXTURE_LOG");
  // Zeroed so the comparison stays defined if fgets reads nothing.
  char line[64] = {};
  FILE* calls = std::fopen(callLog.c_str(), "r");
  ASSERT_NE(calls, nullptr);
  EXPECT_NE(std::fgets(line, sizeof line, calls), nullptr);
  std::fclose(calls);
  EXPECT_STREQ(line, "DetectSmbus\n");
}

}  // namespace
