#pragma once
// A strip chart trace's bounded history and its reduction to one minimum and maximum per pixel column.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kit {

/// What one pixel column of a trace shows: the extremes and the first and last value in it.
struct Column {
  bool empty = true;
  float min = 0, max = 0, first = 0, last = 0;
};

/// The last `capacity` values of one trace with their times (64-bit ms, so that a chart runs for as long
/// as the process lives), in a ring buffer. Appending is constant time; the oldest value goes once the
/// ring is full. Each block of kBlock slots, and each of kSuper slots, keeps its minimum and maximum so
/// that a column or a scale over many values costs little.
///
/// Two things keep it small. A time is held in 32 bits as its distance from the time of its block's
/// first slot (a time too far from it for 31 bits goes to a side list). A run of equal values that
/// come at most kRunStep apart is held as its first and its last value: a chart draws the same
/// line through a run either way, and every stretch of a run at least kRunStep long holds one of
/// its values (which valuesIn() relies on). So the ring stands for at least its capacity of the
/// newest values.
///
/// It stands for little more: a block whose values all came before the newest `capacity` appended
/// is let go, so a trace whose values repeat shows as much past as one whose values never do, and
/// the ring's buffers grow (by doubling, up to the capacity) only as far as the values held need.
class TraceHistory {
 public:
  static constexpr std::size_t kBlock = 32;
  static constexpr std::size_t kSuper = 32 * kBlock;
  /// One hour at 20 values a second, with room to spare; rounded up to whole blocks.
  static constexpr std::size_t kDefaultCapacity = 80000;
  /// Longest step between two equal values that still joins them into one run.
  static constexpr std::int64_t kRunStep = 500;

  explicit TraceHistory(std::size_t capacity = kDefaultCapacity);

  /// Adds a value; a time before the last one is taken as the last (the ring stays in time order).
  void append(std::int64_t timeMs, float value);
  void clear();

  /// Values held as they are stored (a run of equal values counts its two ends).
  std::size_t size() const { return count_; }
  std::size_t capacity() const { return capacity_; }
  /// Values appended since construction or the last clear, including those the ring has dropped.
  std::uint64_t appended() const { return appended_; }
  /// How many of the newest values appended the history stands for, at most its capacity.
  std::size_t values() const { return appended_ < capacity_ ? std::size_t(appended_) : capacity_; }
  /// Bytes held by the buffers (their allocated capacity).
  std::size_t bytes() const;

  /// Value and time by age: index 0 is the oldest held.
  std::int64_t timeAt(std::size_t i) const { return timeOfSlot(physical(i)); }
  float valueAt(std::size_t i) const { return values_[physical(i)]; }
  /// Whether values i - 1 and i are the ends of a run of equal values (values between them may
  /// have been left out).
  bool runBefore(std::size_t i) const { return i > 0 && i < count_ && (times_[physical(i)] & kRunBit) != 0; }
  /// Index of the first value whose time is at or after t (size() when there is none).
  std::size_t lowerBound(std::int64_t t) const;
  /// The same, for a t after the time of index `from`, searched outwards from from + hint: walking
  /// a trace column by column with the last column's count as the hint reads a few neighbouring
  /// times instead of a binary search's far-flung ones.
  std::size_t lowerBoundFrom(std::size_t from, std::int64_t t, std::size_t hint = 1) const;
  /// Extremes, first and last of the values i0 .. i1-1.
  Column reduce(std::size_t i0, std::size_t i1) const;
  /// Extremes of the values appended with times in [t0, t1), for t1 - t0 >= kRunStep: the values
  /// held there and a run that covers the whole stretch.
  Column valuesIn(std::int64_t t0, std::int64_t t1) const;

 private:
  static constexpr std::uint32_t kRunBit = 0x80000000u;
  static constexpr std::uint32_t kFar = 0x7FFFFFFFu;  // the time is in far_

  std::size_t physical(std::size_t i) const {
    const std::size_t p = head_ + i;
    return p >= slots_ ? p - slots_ : p;
  }
  std::int64_t timeOfSlot(std::size_t p) const;
  std::int64_t baseOfSlot(std::size_t p) const;
  void setTime(std::size_t p, std::int64_t t, bool run);
  void reducePhysical(std::size_t a, std::size_t b, float& lo, float& hi) const;
  void reshape(std::size_t slots);
  void countAppend(std::size_t slot);
  void dropOldBlocks();
  static void summarise(const std::vector<float>& values, std::vector<float>& mins, std::vector<float>& maxs,
                        std::size_t slot, std::size_t size);

  /// Slots the buffers start with; they double as the held values need, up to the capacity.
  static constexpr std::size_t kFirstSlots = kSuper;

  std::size_t capacity_;
  std::size_t slots_;      // the ring's present size: a whole number of blocks, at most capacity_
  std::size_t head_ = 0;   // slot of the oldest value
  std::size_t count_ = 0;
  std::uint64_t appended_ = 0;
  std::vector<std::uint32_t> times_;     // ms after the block's base, and the run bit
  std::vector<float> values_;
  std::vector<std::int64_t> blockBase_;  // time of each block's first slot
  // Values appended that each block stands for (a run's left-out values count with its first end),
  // saturating; and their sum over the blocks held. Counted until the ring first overwrites itself.
  std::vector<std::uint16_t> blockAppends_;
  std::uint64_t heldAppends_ = 0;
  bool overwriting_ = false;
  // While the ring is full and its head is inside a block, the block's slots from the head on
  // still hold older values, measured from the base the block had before.
  std::int64_t headBase_ = 0;
  std::vector<std::pair<std::size_t, std::int64_t>> far_;  // slots whose time did not fit
  std::vector<float> blockMin_, blockMax_;
  std::vector<float> superMin_, superMax_;
};

/// Reduces the stored values with times in [t0, t1) to `columns` equal time columns.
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
/// newest value drawn gives the same picture as drawing them all. The columns must reach the newest
/// value's (a run of equal values is drawn from its two ends). The history's times are `origin` plus
/// the grid's.
void columnSpans(const TraceHistory& h, std::int64_t origin, const ColumnGrid& grid, std::int64_t first, int count,
                 const RowMap& rows, std::vector<Span>& out);

}  // namespace kit
