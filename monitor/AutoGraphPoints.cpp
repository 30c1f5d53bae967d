#include "monitor/AutoGraphPoints.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/runtime/NumberText.h"

namespace qmx {
namespace {

constexpr double kInt16Min = std::numeric_limits<std::int16_t>::min();
constexpr double kInt16Max = std::numeric_limits<std::int16_t>::max();
constexpr std::int16_t kFullDuty = 100;

// A table coordinate: the nearest whole number, held within 16 bits however far the user zoomed.
std::int16_t Coord(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<std::int16_t>(std::clamp(num::RoundEven(value), kInt16Min, kInt16Max));
}

// The ramp of a source: PWMmin at Tmin, rising to 100 % at Tmin + Trange.
struct Ramp {
  float slope;   // percent per °C
  float offset;  // the ramp's value at 0 °C
};

Ramp RampOf(const FanControlRecord& record, const SourceEntry& source) {
  const float slope = static_cast<float>(kFullDuty - record.PWMmin) / static_cast<float>(source.Trange);
  const float offset = static_cast<float>(record.PWMmin) - static_cast<float>(source.Tmin) * slope;
  return {slope, offset};
}

// Fills a list from its first slot and ends it with the end mark when room is left.
void Fill(PointList& list, std::initializer_list<TablePoint> points) {
  std::size_t k = 0;
  for (const TablePoint& p : points) list[k++] = p;
  if (k < list.size()) list[k] = {kEndMark, 0};
}

void BuildSource(FanControlRecord& record, int j, std::int16_t left, std::int16_t end, PointList& curve,
                 PointList& step) {
  const SourceEntry& s = record.Sources[j];
  if (s.Code == kCodeManual) {
    Fill(curve, {{left, record.ManualPWM}, {end, record.ManualPWM}});
    Fill(step, {});
    return;
  }
  const float span = GetRampSpan(record, j);
  const float rampEnd = static_cast<float>(s.Tmin) + span;
  const bool caseA = rampEnd <= static_cast<float>(s.Therm);
  const bool caseB = !caseA && s.Therm > s.Tmin;
  if (record.PWMmax <= record.PWMmin) record.PWMmin = record.PWMmax;
  const std::int16_t base = record.MinBelowTmin ? record.PWMmin : 0;

  if (caseA) {
    const std::int16_t last = s.Therm == kNoTrange ? record.PWMmax : kFullDuty;
    Fill(curve, {{left, base}, {s.Tmin, base}, {s.Tmin, record.PWMmin}, {Coord(rampEnd), record.PWMmax},
                 {s.Therm, record.PWMmax}, {s.Therm, kFullDuty}, {end, last}});
  } else if (caseB) {
    Fill(curve, {{left, base}, {s.Tmin, base}, {s.Tmin, record.PWMmin},
                 {s.Therm, Coord(GetPWMAtTherm(record, j))}, {s.Therm, kFullDuty}, {end, kFullDuty}});
  } else {
    Fill(curve, {{left, base}, {s.Therm, base}, {s.Therm, kFullDuty}, {end, kFullDuty}});
  }

  if ((caseA || caseB) && !record.MinBelowTmin) {
    const std::int16_t below = Coord(static_cast<double>(s.Tmin) - s.Hyst);
    Fill(step, {{below, 0}, {below, record.PWMmin}, {s.Tmin, record.PWMmin}});
  } else {
    Fill(step, {});
  }
}

}  // namespace

float GetRampSpan(const FanControlRecord& record, int source) {
  if (record.PWMmax <= record.PWMmin) return 0.0f;
  const SourceEntry& s = record.Sources[source];
  const Ramp r = RampOf(record, s);
  return (static_cast<float>(record.PWMmax) - r.offset) / r.slope - static_cast<float>(s.Tmin);
}

float GetPWMAtTherm(const FanControlRecord& record, int source) {
  if (record.PWMmax <= record.PWMmin) return static_cast<float>(record.PWMmax);
  const SourceEntry& s = record.Sources[source];
  const Ramp r = RampOf(record, s);
  return static_cast<float>(s.Therm) * r.slope + r.offset;
}

TransferTables BuildTransferTables(FanControlRecord& record, double right, double width) {
  TransferTables tables;
  const std::int16_t left = Coord(right - width);
  const std::int16_t end = Coord(right - 1);
  const int count = std::clamp<int>(record.Count, 0, kSourceSlots);
  for (int j = 0; j < count; ++j) BuildSource(record, j, left, end, tables.Curves[j], tables.Hysteresis[j]);
  return tables;
}

std::vector<PlotCall> CurvePlotCalls(TransferTables& tables, std::int16_t& count, double right) {
  if (count > kDrawnSources) count = kDrawnSources;
  std::vector<PlotCall> calls;
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < kCurveSlots; ++k) {
      const TablePoint& p = tables.Curves[i][k];
      if (p.X == kEndMark) break;
      if (p.X > right) continue;
      calls.push_back({i, double(p.X), double(p.Y)});
    }
  }
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < kStepSlots; ++k) {
      TablePoint& p = tables.Hysteresis[i][k];
      if (p.X == kEndMark) break;
      if (p.X > right) p.X = Coord(right);
      calls.push_back({i + kStepChannel, double(p.X), double(p.Y)});
    }
  }
  return calls;
}

std::vector<PlotCall> OperatingPointCalls(const FanControlRecord& record, const MeasurementSnapshot& snapshot,
                                          int fan) {
  std::vector<PlotCall> calls;
  const int count = std::clamp<int>(record.Count, 0, kSourceSlots);
  for (int j = 0; j < count; ++j) {
    const int tab = TempTabOfCode(record.Sources[j].Code);
    if (tab < 0) continue;
    const float temperature = snapshot.Temperature[tab];
    if (!(temperature < kPointLimit)) continue;
    const PlotCall point{j + kPointChannel, double(temperature), double(snapshot.DutyCycle[fan])};
    calls.push_back(point);
    calls.push_back(point);
  }
  return calls;
}

std::array<std::string, 7> GraphCaptions(const FanControlRecord& record, const std::string& fanCaption) {
  std::array<std::string, 7> labels{};
  labels[0] = fanCaption;
  if (record.Count < 1) {
    labels[1] = fanCaption + " is not under automatic control";
    return labels;
  }
  const int count = std::min<int>(record.Count, kSourceSlots);
  for (int i = 0; i < count; ++i) labels[i + 1] = record.Sources[i].Name;
  return labels;
}

}  // namespace qmx
