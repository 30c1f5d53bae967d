// The transfer-curve plot of the automatic fan control window as plain point lists: the curve and
// hysteresis tables of one fan for a visible temperature range, and the points they put on the
// chart's channels. The window only hands the lists to its chart.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/General.h"
#include "monitor/FanControl.h"

namespace qmx {

struct TablePoint {
  std::int16_t X = 0;  // °C
  std::int16_t Y = 0;  // percent
  bool operator==(const TablePoint&) const = default;
};

inline constexpr int kTableSources = 8;
inline constexpr int kTablePoints = 11;
inline constexpr int kCurveSlots = 11;  // points tried per curve
inline constexpr int kStepSlots = 3;    // points tried per hysteresis step
inline constexpr int kDrawnSources = 3;  // sources drawn at most (channels 0 to 2)
inline constexpr int kPointChannel = 7;  // operating point of source j: channel j + 7
inline constexpr int kStepChannel = 14;  // hysteresis step of source j: channel j + 14
inline constexpr float kPointLimit = 130.0f;  // no operating point at or above this temperature

using PointList = std::array<TablePoint, kTablePoints>;
using PointTable = std::array<PointList, kTableSources>;

struct TransferTables {
  PointTable Curves{};
  PointTable Hysteresis{};
  // Points each list holds. Lists end by count, not by a mark: any whole number of degrees, -1000
  // included, is a coordinate that a zoomed view can need.
  std::array<int, kTableSources> CurveCount{};
  std::array<int, kTableSources> StepCount{};
};

// The temperature span above Tmin over which source's ramp rises from PWMmin to PWMmax (0 when
// PWMmax is not above PWMmin); single precision, step by step.
float GetRampSpan(const FanControlRecord& record, int source);
// The ramp's duty at source's THERM limit (PWMmax when PWMmax is not above PWMmin); not capped.
float GetPWMAtTherm(const FanControlRecord& record, int source);

// The lists of the record's first Count sources for the visible range that ends at `right` and is
// `width` wide. Sets the record's PWMmin to PWMmax when PWMmax is not above it (sources with a ramp).
TransferTables BuildTransferTables(FanControlRecord& record, double right, double width);

struct PlotCall {
  int Channel;
  double X, Y;
  bool operator==(const PlotCall&) const = default;
};

// What the tables add to the chart for the visible range that ends at `right` and is `width` wide,
// in order: every curve, then every hysteresis step. Cuts count to 3. Each curve and step is cut at
// the range's edges, the cut points found on their segments, so that the chart shows inside the
// range just what a wider range shows there; a curve's flat ends reach at least its outermost
// corners. Step points right of the range are also pulled in to it in the table.
std::vector<PlotCall> CurvePlotCalls(TransferTables& tables, std::int16_t& count, double right, double width);
// Operating points of the record's temperature sources: each measured temperature below 130 °C
// against the fan's measured duty, twice on channel j + 7.
std::vector<PlotCall> OperatingPointCalls(const FanControlRecord& record, const MeasurementSnapshot& snapshot,
                                          int fan);
// Texts of the chart's labels 0 to 6 for a fan.
std::array<std::string, 7> GraphCaptions(const FanControlRecord& record, const std::string& fanCaption);

}  // namespace qmx
