// The soak's measurements as plain functions: the memory trend, the log file, a chart's traces.
#pragma once

#include <string>
#include <vector>

namespace kit {
class Strip;
}

namespace qmx::program {

struct MemorySample {
  double hours;        // program time since the soak began
  long residentKb;     // VmRSS
  long liveHeapKb;     // heap bytes in use (LiveHeapKb)
  long chartHistoryKb; // bytes that the charts' histories hold; they grow until their rings are full
};

struct MemoryReport {
  double baselineHours = 0;      // where the trend starts: 1 h, or a quarter of a shorter run
  long residentAtBaselineKb = 0;
  long residentAtEndKb = 0;
  double slopeKbPerHour = 0;           // resident: least squares over the samples from the baseline on
  double heapSlopeKbPerHour = 0;       // the same for the live heap less the charts' histories
  // Live heap less the charts' histories: mean of the last third of the samples after the baseline
  // less the mean of the first third, per hour between them. Bounded caches (the charts' time texts)
  // rise and fall in a saw-tooth that a slope over a few of its teeth would mistake for growth; a
  // leak raises both thirds.
  double heapGrowthKbPerHour = 0;
  bool flat = false;
};

// Growth of the live heap that the charts' bounded histories do not explain. In the first hours the
// charts' time-text caches fill (about 350 KB an hour), so a short run tells only a leak of 15 bytes
// a tick (1 MB an hour); once they cycle, from about 6 h on, a long run tells one of a byte a tick.
inline constexpr double kShortRunLimitKbPerHour = 1024;
inline constexpr double kLongRunLimitKbPerHour = 64;
inline constexpr double kLongRunHours = 8;

MemoryReport AnalyseMemory(const std::vector<MemorySample>& samples, double hours);
void PrintMemory(const MemoryReport& report);

// Where resident memory levels off: its highest value from the first sample at which the charts'
// histories are full (they hold as much as at the end) to the end of the run.
struct Plateau {
  bool reached = false;  // the histories were full before the last sample
  double fullHours = 0;
  long residentKb = 0;
  long chartHistoryKb = 0;
};
Plateau FindPlateau(const std::vector<MemorySample>& samples);
void PrintPlateau(const Plateau& plateau);

struct LogCheck {
  bool headerFound = false;
  long lines = 0;  // data lines after the last header
  double minGap = 0, maxGap = 0;
  // Every gap between consecutive lines' times is the interval, or one tick more (the timer runs an
  // activity at the first tick after its period); only the gap across midnight may be shorter.
  bool gapsWithinTick = false;
};
LogCheck CheckLogFile(const std::string& path, double intervalSeconds, double tickSeconds);
// "14:03:07.250" as seconds since midnight; negative when the text is no time.
double LogTimeSeconds(const std::string& text);

// A trace of the chart is shown and holds values.
bool HasVisibleTrace(const kit::Strip& chart);

}  // namespace qmx::program
