#pragma once
// A strip chart trace's bounded history and its reduction to one minimum and maximum per pixel column.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

/// What one pixel column of a trace shows: the extremes and the first and last value in it.
struct Column {
  bool empty = true;
  float min = 0, max = 0, first = 0, last = 0;
};

/// The last `capacity` values of one trace with their times (64-bit ms from the chart's time base, so
/// that a chart runs for as long as the process lives), in a
/// ring buffer. Appending is constant time; the oldest value goes once the ring is full. Each block
/// of kBlock slots, and each of kSuper slots, keeps its minimum and maximum so that a column or a
/// scale over many values costs little.
class TraceHistory {
 public:
  static constexpr std::size_t kBlock = 32;
  static constexpr std::size_t kSuper = 32 * kBlock;
  /// One hour at 20 values a second, with room to spare; rounded up to whole blocks.
  static constexpr std::size_t kDefaultCapacity = 80000;

  explicit TraceHistory(std::size_t capacity = kDefaultCapacity);

  /// Adds a value; a time before the last one is taken as the last (the ring stays in time order).
  void append(std::int64_t timeMs, float value);
  void clear();

  std::size_t size() const { return count_; }
  std::size_t capacity() const { return capacity_; }
  /// Values appended since construction or the last clear, including those the ring has dropped.
  std::uint64_t appended() const { return appended_; }
  /// Bytes held by the buffers (their allocated capacity).
  std::size_t bytes() const;

  /// Value and time by age: index 0 is the oldest held.
  std::int64_t timeAt(std::size_t i) const { return times_[physical(i)]; }
  float valueAt(std::size_t i) const { return values_[physical(i)]; }
  /// Index of the first value whose time is at or after t (size() when there is none).
  std::size_t lowerBound(std::int64_t t) const;
  /// The same, for a t after the time of index `from`, searched outwards from from + hint: walking
  /// a trace column by column with the last column's count as the hint reads a few neighbouring
  /// times instead of a binary search's far-flung ones.
  std::size_t lowerBoundFrom(std::size_t from, std::int64_t t, std::size_t hint = 1) const;
  /// Extremes, first and last of the values i0 .. i1-1.
  Column reduce(std::size_t i0, std::size_t i1) const;

 private:
  std::size_t physical(std::size_t i) const {
    const std::size_t p = head_ + i;
    return p >= capacity_ ? p - capacity_ : p;
  }
  void reducePhysical(std::size_t a, std::size_t b, float& lo, float& hi) const;
  template <typename T>
  void grow(std::vector<T>& v, std::size_t limit);
  void summarise(std::vector<float>& mins, std::vector<float>& maxs, std::size_t slot, std::size_t size,
                 std::size_t count);

  std::size_t capacity_;
  std::size_t head_ = 0;   // slot of the oldest value
  std::size_t count_ = 0;
  std::uint64_t appended_ = 0;
  std::vector<std::int64_t> times_;
  std::vector<float> values_;
  std::vector<float> blockMin_, blockMax_;
  std::vector<float> superMin_, superMax_;
};

/// Reduces the values with times in [t0, t1) to `columns` equal time columns.
void decimate(const TraceHistory& h, double t0, double t1, int columns, std::vector<Column>& out);

/// Time columns of equal width: column n holds the times start(n) <= t < start(n + 1).
struct ColumnGrid {
  double colMs = 1;
  std::int64_t start(std::int64_t n) const;
  std::int64_t columnOf(std::int64_t t) const;
};

/// Linear map of values onto pixel rows, held within the rows.
struct RowMap {
  double lo = 0, hi = 1;  // values at the bottom and top rows
  int bottom = 0, top = 0;
  int operator()(double v) const;
  double valueToRow(double v) const;
};

/// The rows, lo <= hi, that one trace covers in a pixel column; none when hi < lo.
struct Span {
  int lo = 0, hi = -1;
};

/// One trace's line over the columns first .. first + count - 1: per column one span from the
/// minimum to the maximum there, joined to the previous column's last value; a run of columns
/// without values between two with values takes the straight line between them. A column's span
/// depends only on the values up to its own end, so drawing columns again from the column of the
/// newest value drawn gives the same picture as drawing them all.
void columnSpans(const TraceHistory& h, const ColumnGrid& grid, std::int64_t first, int count, const RowMap& rows,
                 std::vector<Span>& out);

}  // namespace kit
