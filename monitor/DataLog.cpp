/*
 * Writes the data log as comma-separated text: a fixed table of channel captions and frames, a
 * header line and data lines whose columns are the selected channels in index order. StartLogging
 * picks the file, copies the ticked boxes into gLogChannel's Selected flags and appends the title
 * block with the header. Only after that does it set gLogInterval and gLogActive. BuildLogHeader
 * and BuildLogLine read the same Selected flags, so the header and the later lines have the same
 * columns only while the selection is left alone.
 */
#include "monitor/DataLog.h"

#include <algorithm>
#include <cmath>

#include "core/MasterTimer.h"
#include "core/USBStuff.h"
#include "platform/runtime/FileDialog.h"
#include "platform/runtime/Library.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Runtime.h"

namespace qmx {
namespace {

using G = LogGroup;
// A channel's position here is its index everywhere: its column order, its slot in gLogChannel and
// its case in ValueText.
constexpr std::array<LogChannelInfo, kLogChannelCount> kChannels{{
    {"Local Temp", G::Temperature},   {"Remote1 Temp", G::Temperature}, {"Remote2 Temp", G::Temperature},
    {"Remote3 Temp", G::Temperature}, {"Tach1", G::Fan},                {"Tach2", G::Fan},
    {"Tach3", G::Fan},                {"Tach4", G::Fan},                {"Tach5", G::Fan},
    {"Tach6", G::Fan},                {"Tach7", G::Fan},                {"Tach8", G::Fan},
    {"PWM1%", G::Fan},                {"PWM2%", G::Fan},                {"PWM3%", G::Fan},
    {"PWM4%", G::Fan},                {"12V1", G::Voltage},             {"12V2", G::Voltage},
    {"3.3V-Pin13", G::Voltage},       {"2.5V-Pin15", G::Voltage},       {"1.8V-Pin15", G::Voltage},
    {"1.25V-Pin20", G::Voltage},      {"0.9V-Pin20", G::Voltage},       {"5V", G::Voltage},
    {"12V3", G::Voltage},             {"Vccp1", G::Voltage},            {"1.5V-Pin23", G::Voltage},
    {"1.8-Pin23", G::Voltage},        {"2.5V-Pin23", G::Voltage},       {"Vccp2", G::Voltage},
    {"1.5V-Pin24", G::Voltage},       {"1.8V-Pin24", G::Voltage},       {"2.5V-Pin24", G::Voltage},
    {"1.2V-Pin25", G::Voltage},       {"3.3V-Pin25", G::Voltage},       {"1.2V-Pin26", G::Voltage},
    {"VBatt", G::Voltage},            {"1.5V2", G::Voltage},            {"1.5V1", G::Voltage},
    {"Local Tmin", G::Temperature},   {"Remote1 Tmin", G::Temperature}, {"Remote2 Tmin", G::Temperature},
    {"Remote3 Tmin", G::Temperature}, {"Remote1 Op-Point", G::Temperature},
    {"Remote2 Op-Point", G::Temperature},
}};

constexpr const char* kSeparator = " ,";

// StartLogging stores Selected as exactly 1.0 or 0.0, so the exact comparison is enough.
bool IsSelected(int index) { return gLogChannel[static_cast<std::size_t>(index)].Selected == 1.0; }

// The latest value of a channel that the snapshot feeds; empty for any other, so the columns still line up.
std::string ValueText(int index) {
  const MeasurementSnapshot& s = gSnapshot;
  // Only channels 0, 1, 2, 5, 12 and 13 have a source in the snapshot; channel 5 (Tach2) takes the
  // single FanSpeed value.
  switch (index) {
    case 0: return num::Text(s.Temperature[1]);  // local
    case 1: return num::Text(s.Temperature[0]);  // remote
    case 2: return num::Text(s.Temperature[2]);  // PECI
    case 5: return num::Text(static_cast<double>(s.FanSpeed));
    case 12: return num::Text(static_cast<double>(s.DutyCycle[0]));
    case 13: return num::Text(static_cast<double>(s.DutyCycle[1]));
    default: return {};
  }
}

// Pads to at least two digits: 7 gives "07", while 14 and 123 stay as they are.
std::string TwoDigits(long long value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

const LogChannelInfo& LogChannelAt(int index) { return kChannels.at(static_cast<std::size_t>(index)); }

std::string BuildLogHeader() {
  // The leading "Time ," matches the time field that starts every data line.
  std::string header = std::string("Time") + kSeparator;
  for (int i = 0; i < kLogChannelCount; ++i)
    if (IsSelected(i)) header += std::string(LogChannelAt(i).Caption) + kSeparator;
  return header;
}

std::string BuildLogLine() {
  std::string line = LogTimeText(rt::TimeOfDay()) + kSeparator;
  for (int i = 0; i < kLogChannelCount; ++i)
    if (IsSelected(i)) line += ValueText(i) + kSeparator;
  return line;
}

std::string LogTimeText(double secondsSinceMidnight) {
  constexpr long long kMsPerDay = 86400000;
  // A non-finite time is logged as midnight; otherwise the seconds are rounded to whole
  // milliseconds.
  long long ms = std::isfinite(secondsSinceMidnight) ? std::llround(secondsSinceMidnight * 1000.0) : 0;
  // Adding a day before the second modulo keeps negative values in range too: -1000 ms becomes
  // 86399000, which prints as 23:59:59.000.
  ms = ((ms % kMsPerDay) + kMsPerDay) % kMsPerDay;  // 23:59:59.9996 rounds to the next day's start
  const long long seconds = ms / 1000;
  // The milliseconds are padded to three digits: 5 ms gives "005".
  const std::string milli = std::to_string(ms % 1000);
  return TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" + TwoDigits(seconds % 60) + "." +
         std::string(3 - milli.size(), '0') + milli;
}

std::int32_t LogIntervalFromText(std::string_view text) {
  // A text that does not start with a number yields NaN. Clamping in double before the cast keeps
  // the cast in range; for example "2.5" gives 2 and "-3" gives 1.
  const double value = num::RoundEven(num::LeadingNumber(text));
  if (std::isnan(value)) return kTypedIntervalMin;
  return static_cast<std::int32_t>(std::clamp(value, double(kTypedIntervalMin), double(kTypedIntervalMax)));
}

LogStart StartLogging(const std::array<bool, kLogChannelCount>& ticked, std::string_view intervalText) {
  // The name is cleared first, so a cancelled dialog leaves no earlier file name behind.
  gLogFileName.clear();
  const auto path = rt::ChooseFile({rt::FileDialogKind::OpenOrCreate, rt::ProgramFolder(), kLogFilter});
  // Cancelling returns before any selection flag is touched.
  if (!path || path->empty()) return LogStart::Cancelled;
  gLogFileName = *path;

  bool any = false;
  for (std::size_t i = 0; i < ticked.size(); ++i) {
    // The flags are overwritten before the check below, so an empty selection is still stored when
    // the function returns NothingSelected.
    gLogChannel[i].Selected = ticked[i] ? 1.0 : 0.0;
    any = any || ticked[i];
  }
  if (!any) {
    rt::MessageBox(kNothingSelected, rt::Buttons::OK, rt::Icon::Exclamation, kAppTitle);
    return LogStart::NothingSelected;
  }

  gFileNumber = static_cast<std::int32_t>(rt::FreeFile());
  // An empty line, the title, an empty line and the header: one block per run of logging.
  if (!AppendLogLine(gLogFileName, std::string("\r\n") + kLogTitle + "\r\n\r\n" + BuildLogHeader()))
    return LogStart::FileFailed;

  // The interval and the active flag are set only once the header has been written, so this call
  // does not switch logging on after a failed append.
  gLogInterval = LogIntervalFromText(intervalText);
  gLogActive = true;
  return LogStart::Started;
}

}  // namespace qmx
