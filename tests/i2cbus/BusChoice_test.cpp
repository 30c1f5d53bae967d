// Which bus the library opens: the environment, then the settings file's bus or adapter name.
#include "platform/i2cbus/BusChoice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qmx::i2c {
namespace {

namespace fs = std::filesystem;

// DeviceNodeOf takes a decimal bus number, trimmed of surrounding whitespace and allowing leading
// zeros ("007" gives /dev/i2c-7), or a path that is exactly /dev/i2c-N. Empty, signed,
// hexadecimal, relative or dotted forms, trailing text, another device and a seven-digit number
// all give the empty string.
TEST(BusChoice, DeviceNodeOfNumberOrPath) {
  struct Case {
    const char* text;
    const char* node;
  } cases[] = {{"0", "/dev/i2c-0"},       {" 12\n", "/dev/i2c-12"}, {"/dev/i2c-3", "/dev/i2c-3"},
               {"007", "/dev/i2c-7"},     {"", ""},                 {"-1", ""},
               {"3a", ""},                {"/dev/i2c-", ""},        {"/dev/sda", ""},
               {"/dev/i2c-3/x", ""},      {"i2c-3", ""},            {"1234567", ""},
               {"/tmp/../dev/i2c-3", ""}, {"0x3", ""}};
  for (const Case& c : cases) EXPECT_EQ(DeviceNodeOf(c.text), c.node) << c.text;
}

// SettingOf matches whole keys only ("bus" is not found in "busy"), trims spaces around key and
// value, cuts a trailing # comment, skips comment lines and accepts CRLF endings. Of repeated keys
// it keeps the first, and an absent key gives the empty string.
TEST(BusChoice, SettingOfKeyValueLines) {
  const std::string text = "# comment\n  adapter =  SMBus I801 adapter  # the board\nbus=4\nbusy = 9\n";
  EXPECT_EQ(SettingOf(text, "adapter"), "SMBus I801 adapter");
  EXPECT_EQ(SettingOf(text, "bus"), "4");
  EXPECT_EQ(SettingOf(text, "busy"), "9");
  EXPECT_EQ(SettingOf(text, "speed"), "");
  EXPECT_EQ(SettingOf("#bus = 4\r\nbus = 5\r\n", "bus"), "5");
  EXPECT_EQ(SettingOf("bus = 1\nbus = 2", "bus"), "1");
}

// Builds a private folder laid out like the kernel's adapter list, with one subfolder per entry
// holding a name file; the process id in its name keeps concurrent test processes apart.
class Adapters : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / ("qmx-i2c-sysfs-" + std::to_string(getpid()));
    // Clears anything left by an earlier run that had the same process id.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  void Add(const std::string& entry, const std::string& name) {
    fs::create_directories(folder_ / entry);
    // The name is written with a trailing newline, so a lookup by the whole name only succeeds if
    // that newline is ignored.
    std::ofstream(folder_ / entry / "name") << name << "\n";
  }
  std::string Folder() const { return folder_.string(); }

 private:
  fs::path folder_;
};

// Entries are compared in bus-number order: i2c-2 beats i2c-10 for "CP2112" although it sorts
// after it as text. An entry not named i2c-N is skipped, and the match is a case-sensitive prefix
// of the name.
TEST_F(Adapters, FirstAdapterByBusNumberWhoseNameBeginsWithTheGivenOne) {
  Add("i2c-10", "CP2112 SMBus Bridge on hidraw1");
  Add("i2c-2", "CP2112 SMBus Bridge on hidraw0");
  Add("i2c-0", "SMBus I801 adapter at f040");
  Add("i2c-1", "i915 gmbus dpb");
  Add("notes", "CP2112 SMBus Bridge");
  EXPECT_EQ(AdapterNode(Folder(), "CP2112"), "/dev/i2c-2");
  EXPECT_EQ(AdapterNode(Folder(), "SMBus I801 adapter"), "/dev/i2c-0");
  EXPECT_EQ(AdapterNode(Folder(), "CP2112 SMBus Bridge on hidraw1"), "/dev/i2c-10");
  EXPECT_EQ(AdapterNode(Folder(), "I801"), "");  // the start of the name, not any part of it
  EXPECT_EQ(AdapterNode(Folder(), "cp2112"), "");
  EXPECT_EQ(AdapterNode(Folder(), ""), "");
  EXPECT_EQ(AdapterNode(Folder() + "/none", "CP2112"), "");
}

// A non-empty environment value decides alone, even when it names no bus, while a blank one counts
// as unset. After that a bus setting decides alone, so an invalid one ("x") yields no node without
// falling back to the adapter name.
TEST_F(Adapters, EnvironmentThenSettingsBusThenSettingsAdapter) {
  Add("i2c-5", "CP2112 SMBus Bridge on hidraw0");
  struct Case {
    const char* environment;
    const char* settings;
    const char* node;
  } cases[] = {
      {"3", "bus = 4\nadapter = CP2112", "/dev/i2c-3"},
      {"/dev/i2c-3", "", "/dev/i2c-3"},
      {"nonsense", "bus = 4", ""},  // set, but naming no bus: no other source is tried
      {"", "bus = 4\nadapter = CP2112", "/dev/i2c-4"},
      {" ", "adapter = CP2112", "/dev/i2c-5"},
      {"", "adapter = USB-ISS", ""},
      {"", "bus = x\nadapter = CP2112", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseBus({c.environment, c.settings}, Folder()), c.node) << c.environment << "|" << c.settings;
}

TEST_F(Adapters, SettingsFileOfTheUserAndTheEnvironment) {
  const fs::path config = fs::path(::testing::TempDir()) / ("qmx-i2c-config-" + std::to_string(getpid()));
  fs::create_directories(config / "qmxeval");
  std::ofstream(config / "qmxeval" / "i2c.conf") << "bus = 6\n";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  unsetenv("QMX_I2C_BUS");
  BusSettings settings = ReadBusSettings();
  EXPECT_EQ(settings.environmentBus, "");
  EXPECT_EQ(settings.settingsText, "bus = 6\n");
  EXPECT_EQ(ChooseBus(settings, Folder()), "/dev/i2c-6");
  // The file's bus 6 was used only because QMX_I2C_BUS was unset; once it is set, it overrides the
  // file.
  setenv("QMX_I2C_BUS", "2", 1);
  EXPECT_EQ(ChooseBus(ReadBusSettings(), Folder()), "/dev/i2c-2");
  unsetenv("QMX_I2C_BUS");
  unsetenv("XDG_CONFIG_HOME");
  fs::remove_all(config);
}

}  // namespace
}  // namespace qmx::i2c
