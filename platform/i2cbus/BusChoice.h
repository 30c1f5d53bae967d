// Which i2c-dev bus the library opens: the user names it; nothing scans the buses.
#pragma once

#include <string>
#include <string_view>

namespace qmx::i2c {

// "N" or "/dev/i2c-N" (blanks around it ignored) -> "/dev/i2c-N"; anything else -> "".
std::string DeviceNodeOf(std::string_view text);

// The value of `key` in a settings text of "key = value" lines ('#' starts a comment); "" if absent.
std::string SettingOf(std::string_view settings, std::string_view key);

// The device node of the adapter with the lowest bus number whose name, as `sysfsFolder`/i2c-N/name
// holds it (what i2cdetect -l lists), begins with `name`; "" when none does or `name` is empty.
// Only the names are read: no bus is opened.
std::string AdapterNode(const std::string& sysfsFolder, std::string_view name);

// What the user gave: the environment's bus, else the text of the first settings file found.
struct BusSettings {
  std::string environmentBus;  // QMX_I2C_BUS, "" when unset
  std::string settingsText;    // "" when no settings file exists
};

// The device node to open, "" for none: the environment's bus where it is set (even when it names
// no valid bus), else the settings' "bus", else the first adapter matching the settings' "adapter".
std::string ChooseBus(const BusSettings& settings, const std::string& sysfsFolder);

// BusSettings from this process's environment and the settings files.
BusSettings ReadBusSettings();

// The folder where the kernel lists the i2c-dev adapters.
inline constexpr const char* kSysfsAdapters = "/sys/class/i2c-dev";

}  // namespace qmx::i2c
