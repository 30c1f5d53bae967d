// The data log: its channels, the header and data lines of the log file, and the start of logging.
// Plain functions: the window and the master timer call them; tests call them without a window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/General.h"

namespace qmx {

// The frame that groups a channel's check box.
enum class LogGroup { Temperature, Fan, Voltage };

struct LogChannelInfo {
  const char* Caption;
  LogGroup Group;
};

// Channel i's caption (the header's column name) and frame, for i = 0 to 44.
const LogChannelInfo& LogChannelAt(int index);

// The spin buttons' range; a typed interval may lie anywhere from 1 ms to the largest 32-bit value.
inline constexpr int kLogIntervalMin = 10;
inline constexpr int kLogIntervalMax = 10000;
inline constexpr std::int32_t kTypedIntervalMin = 1;
inline constexpr std::int32_t kTypedIntervalMax = 2147483647;
inline constexpr const char* kLogFilter = "Log Files (*.csv)|*.csv";
inline constexpr const char* kLogTitle = "QMX6410 Log File";
inline constexpr const char* kNothingSelected = "At least one item must be selected for logging";

// "Time ," and, for each selected channel in index order, its caption and " ,".
std::string BuildLogHeader();
// The local time of day and, for each selected channel in index order, its latest value; every
// field followed by " ," so that the line has the header's columns.
std::string BuildLogLine();
// "14:03:07.250" for 50587.25 seconds since midnight.
std::string LogTimeText(double secondsSinceMidnight);
// The interval box's text as milliseconds: its leading number, halves to even; 0 or less gives 1, and
// a number beyond 32 bits the largest 32-bit value.
std::int32_t LogIntervalFromText(std::string_view text);

enum class LogStart { Cancelled, NothingSelected, FileFailed, Started };

// Asks for the file, stores the selection, appends the title block and header and switches
// logging on with the box's interval. The window shows the outcome.
LogStart StartLogging(const std::array<bool, kLogChannelCount>& ticked, std::string_view intervalText);

}  // namespace qmx
