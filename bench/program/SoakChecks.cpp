/*
 * Turns what the soak collected into verdicts: a memory trend from the baseline on, the resident
 * peak once the chart histories stop growing, the log file's line count and gaps, and whether a
 * chart has something to draw. AnalyseMemory and FindPlateau read the same samples in time order;
 * CheckLogFile parses each line's time with LogTimeSeconds.
 */
#include "bench/program/SoakChecks.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/kit/Strip.h"

namespace qmx::program {
namespace {

// Least-squares slope of y over x.
double Slope(const std::vector<double>& x, const std::vector<double>& y) {
  const double n = static_cast<double>(x.size());
  // Fewer than two points, or all at the same time (d is 0), give a slope of 0 rather than a
  // division by zero.
  if (x.size() < 2) return 0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sx += x[i];
    sy += y[i];
    sxx += x[i] * x[i];
    sxy += x[i] * y[i];
  }
  const double d = n * sxx - sx * sx;
  return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

}  // namespace

MemoryReport AnalyseMemory(const std::vector<MemorySample>& samples, double hours) {
  MemoryReport r;
  // A 2 h run takes its baseline at 0.5 h.
  r.baselineHours = hours >= 4 ? 1.0 : hours / 4;
  std::vector<double> x, rss, heap;
  for (const MemorySample& s : samples) {
    // The tolerance keeps a sample taken exactly at the baseline despite rounding in the hours.
    if (s.hours + 1e-9 < r.baselineHours) continue;
    if (x.empty()) r.residentAtBaselineKb = s.residentKb;
    x.push_back(s.hours);
    rss.push_back(static_cast<double>(s.residentKb));
    // The charts' histories are subtracted so that their bounded filling does not count as growth.
    heap.push_back(static_cast<double>(s.liveHeapKb - s.chartHistoryKb));
    r.residentAtEndKb = s.residentKb;
  }
  r.slopeKbPerHour = Slope(x, rss);
  r.heapSlopeKbPerHour = Slope(x, heap);
  const std::size_t third = heap.size() / 3;
  auto mean = [&](std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += heap[i];
    return sum / static_cast<double>(to - from);
  };
  if (third > 0) {
    // The span runs between the middles of the two thirds: with 9 samples, third is 3 and the span
    // is x[7] - x[1], the centres of indices 0..2 and 6..8.
    const double span = x[x.size() - 1 - third / 2] - x[third / 2];
    r.heapGrowthKbPerHour = (mean(heap.size() - third, heap.size()) - mean(0, third)) / span;
  }
  const double limit = hours >= kLongRunHours ? kLongRunLimitKbPerHour : kShortRunLimitKbPerHour;
  // Fewer than three samples after the baseline leave third at 0, so the run never counts as flat.
  r.flat = third > 0 && r.heapGrowthKbPerHour < limit;
  return r;
}

void PrintMemory(const MemoryReport& r) {
  std::printf("resident memory: %.1f MB after %.2f h, %.1f MB at the end\n", r.residentAtBaselineKb / 1024.0,
              r.baselineHours, r.residentAtEndKb / 1024.0);
  std::printf("slope after %.2f h: resident %.1f KB/h; live heap less the charts' histories %.1f KB/h\n",
              r.baselineHours, r.slopeKbPerHour, r.heapSlopeKbPerHour);
  std::printf("live heap less the charts' histories, last third of the run against the first: %+.1f KB/h\n",
              r.heapGrowthKbPerHour);
}

Plateau FindPlateau(const std::vector<MemorySample>& samples) {
  Plateau p;
  if (samples.empty()) return p;
  const long full = samples.back().chartHistoryKb;
  std::size_t first = samples.size() - 1;
  while (first > 0 && samples[first - 1].chartHistoryKb >= full) --first;
  p.reached = first + 1 < samples.size();
  p.fullHours = samples[first].hours;
  p.chartHistoryKb = full;
  for (std::size_t i = first; i < samples.size(); ++i) p.residentKb = std::max(p.residentKb, samples[i].residentKb);
  return p;
}

void PrintPlateau(const Plateau& p) {
  if (p.reached)
    std::printf("resident memory plateau: %.1f MB (the highest from %.2f h, when the chart histories were full at "
                "%.1f MB, to the end)\n",
                p.residentKb / 1024.0, p.fullHours, p.chartHistoryKb / 1024.0);
  else
    std::printf("resident memory plateau: not reached, the chart histories (%.1f MB) were still filling at the end\n",
                p.chartHistoryKb / 1024.0);
}

double LogTimeSeconds(const std::string& text) {
  int h = 0, m = 0, s = 0, ms = 0;
  // All four fields are needed, so the header and any other text give -1.
  if (std::sscanf(text.c_str(), "%d:%d:%d.%d", &h, &m, &s, &ms) != 4) return -1;
  return h * 3600.0 + m * 60.0 + s + ms / 1000.0;
}

LogCheck CheckLogFile(const std::string& path, double intervalSeconds, double tickSeconds) {
  LogCheck c;
  std::ifstream file(path, std::ios::binary);
  std::string line;
  std::vector<double> times;
  bool badLine = false;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    else badLine = badLine || !file.eof();  // every line ends with CR LF
    if (line.rfind("Time ,", 0) == 0) {
      c.headerFound = true;
      // A later header restarts the count, so only lines after the last header are checked.
      times.clear();
      badLine = false;
      continue;
    }
    if (!c.headerFound) continue;
    const double t = LogTimeSeconds(line);
    if (t < 0) badLine = true;
    else times.push_back(t);
  }
  c.lines = static_cast<long>(times.size());
  const double slack = 0.01;  // the timer compares single-precision times of day
  // Fewer than two data lines cannot show a gap, so they fail.
  bool within = !badLine && times.size() >= 2;
  for (std::size_t i = 1; i < times.size(); ++i) {
    const bool wrapped = times[i] < times[i - 1];
    // Across midnight, 86399.5 followed by 0.5 gives a gap of 1.0.
    const double gap = wrapped ? times[i] + 86400 - times[i - 1] : times[i] - times[i - 1];
    c.minGap = i == 1 ? gap : std::min(c.minGap, gap);
    c.maxGap = std::max(c.maxGap, gap);
    // With a 1 s interval and 50 ms ticks, a gap passes from 0.99 to 1.06 s.
    if (gap > intervalSeconds + tickSeconds + slack || (!wrapped && gap < intervalSeconds - slack)) within = false;
  }
  c.gapsWithinTick = within;
  return c;
}

bool HasVisibleTrace(const kit::Strip& chart) {
  for (int t = 0; t < kit::Strip::kTraceCount; ++t)
    if (chart.isTraceVisible(t) && chart.traceSize(t) > 0) return true;
  return false;
}

}  // namespace qmx::program
