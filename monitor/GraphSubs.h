// The graph window's updates: the latest measurements into all six strip charts, and the update box.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/General.h"

namespace kit {
class Strip;
}

namespace qmx {

inline constexpr int kGraphCount = 6;
using GraphCharts = std::array<kit::Strip*, kGraphCount>;

// Lets the charts that show the same measurement keep one history of it: the temperatures of charts
// 3 and 4 are chart 0's, the fan speed of chart 3 is chart 1's, the duty cycles of chart 4 are
// chart 2's. Every chart still receives every value; each is stored once.
void ShareGraphHistories(const GraphCharts& charts);

// Adds the latest measurements to every chart, shown or not, and rewrites the legends.
// Does nothing while the graph window is not loaded.
void UpdateGraphs();
// The same for a given set of charts and measurements.
void UpdateGraphs(const GraphCharts& charts, const MeasurementSnapshot& snapshot, bool tachEnabled);

// "TH1", "TH2", "ICPU", "VCPU", "PCPU", "EN/VTT" for 0 to 5; empty for any other index.
QString VoltageChannelName(std::int16_t index);

// The update period that the update box's text asks for: its leading number, halves to even, at
// most 32767; none when the number is 0 or less or the text does not start with one.
std::optional<std::int16_t> GraphPeriodFromText(std::string_view text);

}  // namespace qmx
