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

// Fills a list from its first slot and notes how many points it holds.
void Fill(PointList& list, int& count, std::initializer_list<TablePoint> points) {
  count = 0;
  for (const TablePoint& p : points) list[static_cast<std::size_t>(count++)] = p;
}

struct ListRef {
  PointList& points;
  int& count;
};

void BuildSource(FanControlRecord& record, int j, std::int16_t left, std::int16_t end, ListRef curve, ListRef step) {
  const SourceEntry& s = record.Sources[j];
  if (s.Code == kCodeManual) {
    Fill(curve.points, curve.count, {{left, record.ManualPWM}, {end, record.ManualPWM}});
    Fill(step.points, step.count, {});
    return;
  }
  const float span = GetRampSpan(record, j);
  const float rampEnd = static_cast<float>(s.Tmin) + span;
  const bool caseA = rampEnd <= static_cast<float>(s.Therm);
  const bool caseB = !caseA && s.Therm > s.Tmin;
  if (record.PWMmax <= record.PWMmin) record.PWMmin = record.PWMmax;
  const std::int16_t base = record.MinBelowTmin ? record.PWMmin : 0;

  if (caseA && s.Therm == kNoTrange) {
    // No THERM limit: the duty stays at PWMmax; 1000 °C is no corner of the curve.
    Fill(curve.points, curve.count, {{left, base}, {s.Tmin, base}, {s.Tmin, record.PWMmin},
                                     {Coord(rampEnd), record.PWMmax}, {end, record.PWMmax}});
  } else if (caseA) {
    Fill(curve.points, curve.count, {{left, base}, {s.Tmin, base}, {s.Tmin, record.PWMmin},
                                     {Coord(rampEnd), record.PWMmax}, {s.Therm, record.PWMmax},
                                     {s.Therm, kFullDuty}, {end, kFullDuty}});
  } else if (caseB) {
    Fill(curve.points, curve.count, {{left, base}, {s.Tmin, base}, {s.Tmin, record.PWMmin},
                                     {s.Therm, Coord(GetPWMAtTherm(record, j))}, {s.Therm, kFullDuty},
                                     {end, kFullDuty}});
  } else {
    Fill(curve.points, curve.count, {{left, base}, {s.Therm, base}, {s.Therm, kFullDuty}, {end, kFullDuty}});
  }

  if ((caseA || caseB) && !record.MinBelowTmin) {
    const std::int16_t below = Coord(static_cast<double>(s.Tmin) - s.Hyst);
    Fill(step.points, step.count, {{below, 0}, {below, record.PWMmin}, {s.Tmin, record.PWMmin}});
  } else {
    Fill(step.points, step.count, {});
  }
}

struct Vertex {
  double x, y;
  bool operator==(const Vertex&) const = default;
};
using Line = std::vector<Vertex>;

Line LineOf(const PointList& list, int count) {
  Line line;
  for (int k = 0; k < std::max(0, count); ++k) line.push_back({double(list[k].X), double(list[k].Y)});
  return line;
}

// The point of segment a-b at x (a and b apart in x).
Vertex At(const Vertex& a, const Vertex& b, double x) {
  if (x == a.x) return a;
  if (x == b.x) return b;
  return {x, a.y + (b.y - a.y) * ((x - a.x) / (b.x - a.x))};
}

// The parts of a line with lo <= x <= hi, in order: each segment keeps what lies inside, cut where
// it crosses an edge. Points inside stay as they are, repeats included.
Line CutToRange(const Line& line, double lo, double hi) {
  Line out;
  if (line.size() == 1 && line[0].x >= lo && line[0].x <= hi) out.push_back(line[0]);
  bool joined = false;  // the previous segment reached its end point, which starts this one
  for (std::size_t k = 1; k < line.size(); ++k) {
    const Vertex& a = line[k - 1];
    const Vertex& b = line[k];
    const double x0 = std::max(std::min(a.x, b.x), lo);
    const double x1 = std::min(std::max(a.x, b.x), hi);
    if (x0 > x1) {
      joined = false;
      continue;
    }
    Vertex p = a, q = b;
    if (a.x != b.x) {
      p = At(a, b, a.x < b.x ? x0 : x1);
      q = At(a, b, a.x < b.x ? x1 : x0);
    }
    if (!(joined && p == a)) out.push_back(p);
    out.push_back(q);
    joined = q == b;
  }
  return out;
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
  for (int j = 0; j < count; ++j)
    BuildSource(record, j, left, end, {tables.Curves[j], tables.CurveCount[j]},
                {tables.Hysteresis[j], tables.StepCount[j]});
  return tables;
}

std::vector<PlotCall> CurvePlotCalls(TransferTables& tables, std::int16_t& count, double right, double width) {
  if (count > kDrawnSources) count = kDrawnSources;
  const double left = right - width;
  std::vector<PlotCall> calls;
  for (int i = 0; i < count; ++i) {
    Line curve = LineOf(tables.Curves[i], std::min(tables.CurveCount[i], kCurveSlots));
    // The flat ends run on past the view: the first from the left edge, the last at least to the
    // corner before it, so that a corner outside the view still shapes what is drawn inside it.
    if (curve.size() >= 2) {
      curve.front().x = std::min(left, curve[1].x);
      curve.back().x = std::max(curve.back().x, curve[curve.size() - 2].x);
    }
    for (const Vertex& v : CutToRange(curve, left, right)) calls.push_back({i, v.x, v.y});
  }
  for (int i = 0; i < count; ++i) {
    const int n = std::min(tables.StepCount[i], kStepSlots);
    for (const Vertex& v : CutToRange(LineOf(tables.Hysteresis[i], n), left, right))
      calls.push_back({i + kStepChannel, v.x, v.y});
    for (int k = 0; k < n; ++k) {
      TablePoint& p = tables.Hysteresis[i][k];
      if (p.X > right) p.X = Coord(right);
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
