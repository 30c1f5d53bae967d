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
