/*
 * Turns what the user configured into the i2c-dev device node to open, without opening or scanning
 * any bus. ReadBusSettings gathers QMX_I2C_BUS and the text of the first settings file that
 * exists. ChooseBus then takes the environment's bus, else the settings' "bus" line, else the
 * lowest-numbered adapter whose sysfs name begins with the settings' "adapter" value. Every bus
 * number passes through BusNumber, so each node built is "/dev/i2c-" followed by plain digits, and
 * any failure gives "" rather than an error.
 */
#include "platform/i2cbus/BusChoice.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace qmx::i2c {
namespace {

namespace fs = std::filesystem;

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A bus number of at most six digits; -1 otherwise.
int BusNumber(std::string_view digits) {
  // Six digits cap the value at 999999, so number * 10 cannot overflow an int; "007" gives 7,
  // while "-1" or "1a" give -1.
  if (digits.empty() || digits.size() > 6) return -1;
  int number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

std::string NodeOf(int bus) { return "/dev/i2c-" + std::to_string(bus); }

std::string FileText(const fs::path& path) {
  std::ifstream in(path);
  if (!in) return {};
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::string DeviceNodeOf(std::string_view text) {
  text = Trim(text);
  constexpr std::string_view kPrefix = "/dev/i2c-";
  // The prefix is optional: "/dev/i2c-3" and "3" both reach BusNumber as "3", while "/dev/i2c-"
  // alone leaves "" and yields "".
  if (text.substr(0, kPrefix.size()) == kPrefix) text.remove_prefix(kPrefix.size());
  const int bus = BusNumber(text);
  return bus < 0 ? std::string() : NodeOf(bus);
}

std::string SettingOf(std::string_view settings, std::string_view key) {
  while (!settings.empty()) {
    const auto end = settings.find('\n');
    std::string_view line = settings.substr(0, end);
    settings = end == std::string_view::npos ? std::string_view() : settings.substr(end + 1);
    // The comment is cut off before '=' is looked for, so "# bus = 2" is ignored and "bus = 2 #
    // main" gives "2"; the first line whose key matches wins.
    line = line.substr(0, line.find('#'));
    const auto equals = line.find('=');
    if (equals != std::string_view::npos && Trim(line.substr(0, equals)) == key)
      return std::string(Trim(line.substr(equals + 1)));
  }
  return {};
}

std::string AdapterNode(const std::string& sysfsFolder, std::string_view name) {
  name = Trim(name);
  if (name.empty()) return {};
  std::map<int, std::string> names;  // by bus number, so that the first is the lowest
  std::error_code ec;
  // With the error_code overload, a missing or unreadable folder gives no entries instead of
  // throwing.
  for (const auto& entry : fs::directory_iterator(sysfsFolder, ec)) {
    const std::string leaf = entry.path().filename().string();
    if (leaf.rfind("i2c-", 0) != 0) continue;
    const int bus = BusNumber(std::string_view(leaf).substr(4));
    // A missing name file reads as "", which no non-empty prefix can match.
    if (bus >= 0) names[bus] = std::string(Trim(FileText(entry.path() / "name")));
  }
  for (const auto& [bus, adapter] : names)
    if (std::string_view(adapter).substr(0, name.size()) == name) return NodeOf(bus);
  return {};
}

std::string ChooseBus(const BusSettings& settings, const std::string& sysfsFolder) {
  // A set but invalid variable, such as QMX_I2C_BUS=abc, gives no bus at all; only a blank value
  // counts as unset and falls through to the settings.
  if (!Trim(settings.environmentBus).empty()) return DeviceNodeOf(settings.environmentBus);
  const std::string bus = SettingOf(settings.settingsText, "bus");
  if (!bus.empty()) return DeviceNodeOf(bus);
  return AdapterNode(sysfsFolder, SettingOf(settings.settingsText, "adapter"));
}

BusSettings ReadBusSettings() {
  BusSettings settings;
  if (const char* bus = std::getenv("QMX_I2C_BUS")) settings.environmentBus = bus;
  fs::path user;
  // XDG_CONFIG_HOME counts only when it is absolute; otherwise HOME/.config is used, and with
  // neither the user file is skipped.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
    user = config;
  else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
    user = fs::path(home) / ".config";
  // The first regular file found supplies all the settings, so a user file with neither "bus" nor
  // "adapter" still hides the one in /etc.
  for (const fs::path& file : {user.empty() ? fs::path() : user / "qmxeval" / "i2c.conf",
                               fs::path("/etc/qmxeval/i2c.conf")}) {
    std::error_code ec;
    if (!file.empty() && fs::is_regular_file(file, ec)) {
      settings.settingsText = FileText(file);
      break;
    }
  }
  return settings;
}

}  // namespace qmx::i2c
