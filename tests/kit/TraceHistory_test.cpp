#include "platform/kit/TraceHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace kit;

namespace {
// The column as a plain scan over the held values computes it.
Column scan(const TraceHistory& h, std::size_t i0, std::size_t i1) {
  Column c;
  for (std::size_t i = i0; i < i1; ++i) {
    const float v = h.valueAt(i);
    if (c.empty) c = {false, v, v, v, v};
    c.min = std::min(c.min, v);
    c.max = std::max(c.max, v);
    c.last = v;
  }
  return c;
}

void expectSame(const Column& a, const Column& b) {
  ASSERT_EQ(a.empty, b.empty);
  if (a.empty) return;
  EXPECT_EQ(a.min, b.min);
  EXPECT_EQ(a.max, b.max);
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.last, b.last);
}
}  // namespace

TEST(TraceHistory, StaysBoundedAndKeepsTheNewestValues) {
  TraceHistory h;
  ASSERT_GE(h.capacity(), 72000u);  // an hour at 20 values a second
  const int n = 1000000;
  for (int i = 0; i < n; ++i) h.append(i * 50, float(i));
  EXPECT_EQ(h.size(), h.capacity());
  EXPECT_EQ(h.appended(), std::uint64_t(n));
  EXPECT_EQ(h.valueAt(0), float(n - int(h.capacity())));
  EXPECT_EQ(h.valueAt(h.size() - 1), float(n - 1));
  const std::size_t bound = h.capacity() * (sizeof(std::int64_t) + sizeof(float)) +
                            2 * (h.capacity() / TraceHistory::kBlock + h.capacity() / TraceHistory::kSuper + 1) *
                                sizeof(float);
  EXPECT_LE(h.bytes(), bound);
  h.clear();
  EXPECT_EQ(h.size(), 0u);
}

TEST(TraceHistory, TimesBeyondTwentyFiveDaysKeepTheirOrder) {
  TraceHistory h(64);
  const std::int64_t day = 86400000;
  for (std::int64_t t : {24 * day, 25 * day, 25 * day + 50, 400 * day}) h.append(t, float(t / day));
  EXPECT_EQ(h.timeAt(1), 25 * day);
  EXPECT_EQ(h.timeAt(3), 400 * day);
  EXPECT_EQ(h.lowerBound(25 * day + 1), 2u);
  EXPECT_EQ(h.lowerBound(401 * day), 4u);
}

TEST(TraceHistory, TimesNeverRunBackwards) {
  TraceHistory h(64);
  h.append(100, 1);
  h.append(50, 2);  // a clock set back
  h.append(150, 3);
  EXPECT_EQ(h.timeAt(1), 100);
  EXPECT_EQ(h.lowerBound(100), 0u);
  EXPECT_EQ(h.lowerBound(101), 2u);
  EXPECT_EQ(h.lowerBound(151), 3u);
}

TEST(TraceHistory, SearchFromAnIndexFindsWhatTheWholeSearchFinds) {
  // Uneven gaps and runs of equal times, the ring wrapped: from every start before the answer.
  TraceHistory h(96);
  std::mt19937 rng(7);
  std::int64_t t = 0;
  for (int i = 0; i < 250; ++i) h.append(t += std::int64_t(rng() % 4 == 0 ? 0 : rng() % 90), float(i));
  for (std::int64_t target : {h.timeAt(0) + 1, h.timeAt(40), h.timeAt(40) + 1, h.timeAt(95), h.timeAt(95) + 1,
                              h.timeAt(0) + 1000000}) {
    const std::size_t want = h.lowerBound(target);
    for (std::size_t from = 0; from < want; ++from) {
      if (h.timeAt(from) < target) {
        for (std::size_t hint : {0, 1, 2, 7, 300}) {
          ASSERT_EQ(h.lowerBoundFrom(from, target, hint), want) << target << " from " << from << " hint " << hint;
        }
      }
    }
  }
}

TEST(TraceHistory, ReductionMatchesAPlainScanAcrossTheRingsWrap) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> value(-1000, 1000);
  struct Case { std::size_t capacity; int fill; };
  // Before, at and after the wrap; head mid-block. The larger ring has two and a half superblocks:
  // head within one, at the start of one, in the short last one.
  for (const Case& c : {Case{100, 40}, Case{100, 128}, Case{100, 129}, Case{100, 150}, Case{100, 300},
                        Case{100, 333}, Case{2600, 2600}, Case{2600, 3000}, Case{2600, 3624}, Case{2600, 4700},
                        Case{2600, 7500}}) {
    TraceHistory h(c.capacity);  // 100 is rounded up to 128 slots: 4 blocks
    const int fill = c.fill;
    for (int i = 0; i < fill; ++i) h.append(i, value(rng));
    for (int trial = 0; trial < 400; ++trial) {
      std::size_t a = rng() % (h.size() + 1), b = rng() % (h.size() + 1);
      if (a > b) std::swap(a, b);
      SCOPED_TRACE(testing::Message() << "fill " << fill << " range " << a << ".." << b);
      expectSame(h.reduce(a, b), scan(h, a, b));
    }
    expectSame(h.reduce(0, h.size()), scan(h, 0, h.size()));
  }
}

TEST(TraceHistory, DecimationGivesEachColumnItsTimeSlice) {
  TraceHistory h(256);
  for (int i = 0; i < 1000; ++i) h.append(i * 10, float((i * 37) % 101));  // wraps; times 0..9990
  const int columns = 7;
  const double t0 = 7500, t1 = 9990;
  std::vector<Column> out;
  decimate(h, t0, t1, columns, out);
  ASSERT_EQ(out.size(), std::size_t(columns));
  for (int c = 0; c < columns; ++c) {
    const double lo = t0 + (t1 - t0) * c / columns, hi = t0 + (t1 - t0) * (c + 1) / columns;
    std::size_t i0 = 0;
    while (i0 < h.size() && h.timeAt(i0) < lo) ++i0;
    std::size_t i1 = i0;
    while (i1 < h.size() && h.timeAt(i1) < hi) ++i1;
    SCOPED_TRACE(c);
    expectSame(out[c], scan(h, i0, i1));
    EXPECT_FALSE(out[c].empty);
  }
  decimate(h, 20000, 30000, 4, out);  // after the newest value: nothing to show
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](const Column& c) { return c.empty; }));
}

namespace {
using Sample = std::pair<std::int64_t, float>;

// The drawing rule on the plain list of every value appended: per column a span from the minimum
// to the maximum there, joined to the previous column's last value, straight lines across columns
// without values.
std::vector<Span> plainSpans(const std::vector<Sample>& s, const ColumnGrid& g, std::int64_t first, int count,
                             const RowMap& rows) {
  std::vector<Span> out(static_cast<std::size_t>(count), Span{});
  const auto spanOf = [&](double a, double b) { return Span{std::min(rows(a), rows(b)), std::max(rows(a), rows(b))}; };
  bool havePrev = false;
  std::int64_t prevCol = 0;
  double prevVal = 0;
  std::size_t i = 0;
  for (; i < s.size() && s[i].first < g.start(first); ++i) {
    havePrev = true;
    prevCol = g.columnOf(s[i].first);
    prevVal = s[i].second;
  }
  for (int c = 0; c < count; ++c) {
    const std::int64_t n = first + c, end = g.start(n + 1);
    if (i == s.size() || s[i].first >= end) continue;
    float lo = s[i].second, hi = lo;
    const float firstValue = s[i].second;
    float lastValue = firstValue;
    for (; i < s.size() && s[i].first < end; ++i) {
      lo = std::min(lo, s[i].second);
      hi = std::max(hi, s[i].second);
      lastValue = s[i].second;
    }
    double enter = firstValue;
    if (havePrev) {
      const auto at = [&](std::int64_t k) { return prevVal + (firstValue - prevVal) * double(k - prevCol) / double(n - prevCol); };
      for (std::int64_t k = std::max(prevCol + 1, first); k < n; ++k) out[std::size_t(k - first)] = spanOf(at(k - 1), at(k));
      enter = at(n - 1);
    }
    Span sp = spanOf(lo, hi);
    sp.lo = std::min(sp.lo, rows(enter));
    sp.hi = std::max(sp.hi, rows(enter));
    out[std::size_t(c)] = sp;
    havePrev = true;
    prevCol = n;
    prevVal = lastValue;
  }
  return out;
}

// Values held for a few updates each (as between two reads of a measurement), now and then a
// pause longer than a run may step.
std::vector<Sample> heldValues(int n, std::uint32_t seed, std::int64_t start) {
  std::mt19937 rng(seed);
  std::vector<Sample> s;
  std::int64_t t = start;
  float v = 0;
  for (int i = 0; i < n; ++i) {
    t += rng() % 50 == 0 ? 700 : 50;
    if (rng() % 7 == 0) v = float(rng() % 100) - 20.5f;
    s.emplace_back(t, v);
  }
  return s;
}
}  // namespace

TEST(TraceHistory, RepeatedValuesAreStoredAsTheirRunsEndsAndDrawTheSame) {
  struct Case { std::size_t capacity; int n; double colMs; std::int64_t start; };
  // Columns narrower than a step, about a step, many steps; a ring that wraps; times far from 0.
  for (const Case& c : {Case{80000, 3000, 1.6, 0}, Case{80000, 3000, 47.3, 0}, Case{80000, 20000, 1000.0 / 3, 0},
                        Case{128, 2000, 9.7, 0}, Case{128, 2000, 160, 1700000000000}}) {
    SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", " << c.colMs << " ms a column");
    const std::vector<Sample> all = heldValues(c.n, 11, c.start);
    TraceHistory h(c.capacity);
    for (const auto& [t, v] : all) h.append(t, v);
    EXPECT_EQ(h.appended(), std::uint64_t(all.size()));
    EXPECT_EQ(h.values(), std::min<std::size_t>(all.size(), h.capacity()));
    if (c.capacity == 80000) EXPECT_LT(h.size(), all.size() / 2);  // about two of each seven held
    // What the ring still stands for: the values from its oldest on.
    std::vector<Sample> held;
    for (const Sample& s : all)
      if (s.first >= h.timeAt(0)) held.push_back(s);
    const ColumnGrid grid{c.colMs};
    const RowMap rows{-25, 85, 299, 0};
    const std::int64_t firstCol = grid.columnOf(h.timeAt(0) - c.start) + 1, lastCol = grid.columnOf(all.back().first - c.start);
    for (std::int64_t from = firstCol; from <= lastCol; from += std::max<std::int64_t>(1, (lastCol - firstCol) / 7)) {
      const int count = int(lastCol - from + 3);  // as a chart draws: up to the present and past it
      std::vector<Span> got;
      columnSpans(h, c.start, grid, from, count, rows, got);
      std::vector<Sample> shifted = held;
      for (Sample& s : shifted) s.first -= c.start;
      const std::vector<Span> want = plainSpans(shifted, grid, from, count, rows);
      for (int k = 0; k < count; ++k) {
        ASSERT_EQ(got[std::size_t(k)].lo, want[std::size_t(k)].lo) << "column " << from + k;
        ASSERT_EQ(got[std::size_t(k)].hi, want[std::size_t(k)].hi) << "column " << from + k;
      }
    }
    // The extremes over any stretch a chart can show (a second and more) are those of every value.
    std::mt19937 rng(3);
    for (int trial = 0; trial < 300; ++trial) {
      const std::int64_t t0 = held.front().first + std::int64_t(rng() % std::uint32_t(held.back().first - held.front().first));
      const std::int64_t t1 = t0 + TraceHistory::kRunStep + std::int64_t(rng() % 3000);
      Column want;
      for (const auto& [t, v] : held) {
        if (t < t0 || t >= t1) continue;
        if (want.empty) want = {false, v, v, v, v};
        want.min = std::min(want.min, v);
        want.max = std::max(want.max, v);
      }
      const Column got = h.valuesIn(t0, t1);
      ASSERT_EQ(got.empty, want.empty) << t0 << ".." << t1;
      if (!want.empty) {
        ASSERT_EQ(got.min, want.min) << t0 << ".." << t1;
        ASSERT_EQ(got.max, want.max) << t0 << ".." << t1;
      }
    }
  }
}

TEST(TraceHistory, AValueThatNeverChangesTakesTwoSlotsAndTimesTake32Bits) {
  TraceHistory h;
  for (int i = 0; i < 72000; ++i) h.append(1700000000000 + i * 50, 21.5f);  // an hour at 20 a second
  EXPECT_EQ(h.size(), 2u);
  EXPECT_EQ(h.values(), 72000u);
  EXPECT_EQ(h.timeAt(1), 1700000000000 + 71999 * 50);
  TraceHistory changing;
  for (int i = 0; i < 72000; ++i) changing.append(1700000000000 + i * 50, float(i % 1000));
  // A time and a value in 8 bytes; the block bases and extremes add less than half a byte.
  EXPECT_LE(changing.bytes(), std::size_t(changing.capacity() * 8.6));
}

TEST(TraceHistory, RepeatedValuesKeepNoMorePastThanTheRingOfSingleValuesDid) {
  // Values held as between two reads of a measurement, for five times the ring's reach.
  TraceHistory h;
  const std::vector<Sample> all = heldValues(int(5 * h.capacity()), 5, 1700000000000);
  for (const auto& [t, v] : all) h.append(t, v);
  const std::vector<Sample> newest(all.end() - std::ptrdiff_t(h.capacity()), all.end());
  // It stands for every one of the newest `capacity` values and for at most a block before them...
  EXPECT_LE(h.timeAt(0), newest.front().first);
  std::size_t before = 0;
  while (before < h.size() && h.timeAt(before) < newest.front().first) ++before;
  EXPECT_LE(before, TraceHistory::kBlock);
  // ...in buffers the size of what it holds, not of the whole ring.
  EXPECT_LT(h.bytes(), h.capacity() * 8 / 2);
  // A chart over the newest values draws what it drew of them when each took a slot.
  const ColumnGrid grid{1000};
  const RowMap rows{-25, 85, 299, 0};
  const std::int64_t start = all.front().first;
  const std::int64_t from = grid.columnOf(newest.front().first - start) + 1;
  const int count = int(grid.columnOf(all.back().first - start) - from + 3);
  std::vector<Span> got;
  columnSpans(h, start, grid, from, count, rows, got);
  std::vector<Sample> shifted = newest;
  for (Sample& s : shifted) s.first -= start;
  const std::vector<Span> want = plainSpans(shifted, grid, from, count, rows);
  for (int k = 0; k < count; ++k) {
    ASSERT_EQ(got[std::size_t(k)].lo, want[std::size_t(k)].lo) << "column " << from + k;
    ASSERT_EQ(got[std::size_t(k)].hi, want[std::size_t(k)].hi) << "column " << from + k;
  }
}
