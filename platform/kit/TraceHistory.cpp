#include "platform/kit/TraceHistory.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace kit {

TraceHistory::TraceHistory(std::size_t capacity)
    : capacity_(std::max<std::size_t>(kBlock, (capacity + kBlock - 1) / kBlock * kBlock)),
      slots_(std::min(capacity_, kFirstSlots)) {}

void TraceHistory::reshape(std::size_t slots) {
  // Only while the ring has not overwritten itself: the oldest value then starts a block.
  struct Held {
    std::int64_t time;
    float value;
    bool run;
  };
  std::vector<Held> held(count_);
  for (std::size_t i = 0; i < count_; ++i) held[i] = {timeAt(i), valueAt(i), runBefore(i)};
  std::vector<std::uint16_t> appends(slots / kBlock);
  for (std::size_t b = 0; b * kBlock < count_; ++b) appends[b] = blockAppends_[physical(b * kBlock) / kBlock];

  slots_ = slots;
  head_ = 0;
  times_ = std::vector<std::uint32_t>(slots);
  values_ = std::vector<float>(slots);
  blockBase_ = std::vector<std::int64_t>(slots / kBlock);
  blockAppends_ = std::move(appends);
  blockMin_ = std::vector<float>(slots / kBlock);
  blockMax_ = std::vector<float>(slots / kBlock);
  superMin_ = std::vector<float>((slots + kSuper - 1) / kSuper);
  superMax_ = std::vector<float>(superMin_.size());
  far_.clear();
  for (std::size_t p = 0; p < held.size(); ++p) {
    if (p % kBlock == 0) blockBase_[p / kBlock] = held[p].time;
    values_[p] = held[p].value;
    setTime(p, held[p].time, held[p].run);
    summarise(values_, blockMin_, blockMax_, p, kBlock);
    summarise(values_, superMin_, superMax_, p, kSuper);
  }
}

std::int64_t TraceHistory::baseOfSlot(std::size_t p) const {
  if (count_ == slots_ && head_ % kBlock != 0 && p >= head_ && p / kBlock == head_ / kBlock) return headBase_;
  return blockBase_[p / kBlock];
}

std::int64_t TraceHistory::timeOfSlot(std::size_t p) const {
  const std::uint32_t offset = times_[p] & ~kRunBit;
  if (offset == kFar) {
    for (const auto& [slot, t] : far_)
      if (slot == p) return t;
  }
  return baseOfSlot(p) + offset;
}

void TraceHistory::setTime(std::size_t p, std::int64_t t, bool run) {
  const std::uint32_t bit = run ? kRunBit : 0;
  const std::int64_t offset = t - baseOfSlot(p);  // never negative: times only grow
  auto it = std::find_if(far_.begin(), far_.end(), [p](const auto& f) { return f.first == p; });
  if (offset < kFar) {
    times_[p] = std::uint32_t(offset) | bit;
    if (it != far_.end()) far_.erase(it);
    return;
  }
  times_[p] = kFar | bit;
  if (it != far_.end()) it->second = t;
  else far_.emplace_back(p, t);
}

void TraceHistory::append(std::int64_t timeMs, float value) {
  ++appended_;
  bool run = false;
  if (count_ > 0) {
    const std::size_t last = physical(count_ - 1);
    const std::int64_t lastTime = timeOfSlot(last);
    timeMs = std::max(timeMs, lastTime);
    run = value == values_[last] && timeMs - lastTime <= kRunStep;
    if (run && count_ >= 2 && (times_[last] & kRunBit)) {
      setTime(last, timeMs, true);  // the run's last value moves on; the one before it is left out
      countAppend(physical(count_ - 2));
      return;
    }
  }
  if (times_.empty()) reshape(slots_);
  else if (count_ == slots_ && slots_ < capacity_) reshape(std::min(capacity_, 2 * slots_));
  std::size_t slot;
  if (count_ < slots_) {
    slot = physical(count_++);
    if (slot % kBlock == 0) {
      blockBase_[slot / kBlock] = timeMs;
      blockAppends_[slot / kBlock] = 0;
    }
  } else {
    overwriting_ = true;
    slot = head_;
    head_ = head_ + 1 == slots_ ? 0 : head_ + 1;
    if (slot % kBlock == 0) {
      // The block's other slots keep their older values, measured from the base they had.
      headBase_ = blockBase_[slot / kBlock];
      blockBase_[slot / kBlock] = timeMs;
    }
  }
  values_[slot] = value;
  setTime(slot, timeMs, run);
  // A block or superblock starts afresh with its first slot, holding the newest values.
  summarise(values_, blockMin_, blockMax_, slot, kBlock);
  summarise(values_, superMin_, superMax_, slot, kSuper);
  countAppend(slot);
  dropOldBlocks();
}

void TraceHistory::countAppend(std::size_t slot) {
  std::uint16_t& n = blockAppends_[slot / kBlock];
  if (n == std::numeric_limits<std::uint16_t>::max()) return;  // counts too few: blocks only stay longer
  ++n;
  ++heldAppends_;
}

void TraceHistory::dropOldBlocks() {
  // The oldest block goes once the blocks after it stand for the newest `capacity` values: no
  // chart could show it then, as none could once the ring of single values moved past it.
  if (overwriting_) return;
  while (head_ % kBlock == 0 && count_ > kBlock && heldAppends_ - blockAppends_[head_ / kBlock] >= capacity_) {
    heldAppends_ -= blockAppends_[head_ / kBlock];
    head_ = physical(kBlock);
    count_ -= kBlock;
  }
}

void TraceHistory::summarise(const std::vector<float>& values, std::vector<float>& mins, std::vector<float>& maxs,
                             std::size_t slot, std::size_t size) {
  const std::size_t b = slot / size;
  const float value = values[slot];
  if (slot % size == 0) {
    mins[b] = maxs[b] = value;
  } else {
    mins[b] = std::min(mins[b], value);
    maxs[b] = std::max(maxs[b], value);
  }
}

void TraceHistory::clear() {
  head_ = count_ = 0;
  appended_ = heldAppends_ = 0;
  overwriting_ = false;
  slots_ = std::min(capacity_, kFirstSlots);
  // Swapped with empty ones: the buffers' memory goes too.
  const auto release = [](auto& v) { std::remove_reference_t<decltype(v)>().swap(v); };
  release(times_);
  release(values_);
  release(blockBase_);
  release(blockAppends_);
  release(far_);
  release(blockMin_);
  release(blockMax_);
  release(superMin_);
  release(superMax_);
}

std::size_t TraceHistory::bytes() const {
  return times_.capacity() * sizeof(std::uint32_t) + values_.capacity() * sizeof(float) +
         blockBase_.capacity() * sizeof(std::int64_t) + blockAppends_.capacity() * sizeof(std::uint16_t) +
         far_.capacity() * sizeof(far_[0]) +
         (blockMin_.capacity() + blockMax_.capacity() + superMin_.capacity() + superMax_.capacity()) * sizeof(float);
}

std::size_t TraceHistory::lowerBound(std::int64_t t) const {
  std::size_t lo = 0, hi = count_;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (timeAt(mid) < t) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

std::size_t TraceHistory::lowerBoundFrom(std::size_t from, std::int64_t t, std::size_t hint) const {
  // Bracket the answer by steps doubling away from the guess, then halve the bracket.
  if (from >= count_) return count_;
  const std::size_t guess = std::min(count_, from + std::max<std::size_t>(1, hint));
  std::size_t lo = from, hi = guess, step = 1;
  if (guess < count_ && timeAt(guess) < t) {
    lo = guess;
    while (lo + step < count_ && timeAt(lo + step) < t) {
      lo += step;
      step *= 2;
    }
    hi = std::min(count_, lo + step);
  } else {
    while (hi - from > step && timeAt(hi - step) >= t) {
      hi -= step;
      step *= 2;
    }
    lo = hi - from > step ? hi - step : from;
  }
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (timeAt(mid) < t) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

void TraceHistory::reducePhysical(std::size_t a, std::size_t b, float& lo, float& hi) const {
  // While the ring is full, the block and the superblock holding head_ mix the newest and the
  // oldest values, and their summaries cover only the newest. No range reads them whole: a range
  // runs from a slot at or after head_ to the end, or from slot 0 to one before head_.
  // Single values up to a block boundary, whole blocks and superblocks, single values after.
  float l = lo, h = hi;
  const auto singles = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      l = std::min(l, values_[i]);
      h = std::max(h, values_[i]);
    }
  };
  std::size_t p = std::min(b, (a + kBlock - 1) / kBlock * kBlock);
  singles(a, p);
  while (p + kBlock <= b) {
    if (p % kSuper == 0 && p + kSuper <= b) {
      l = std::min(l, superMin_[p / kSuper]);
      h = std::max(h, superMax_[p / kSuper]);
      p += kSuper;
    } else {
      l = std::min(l, blockMin_[p / kBlock]);
      h = std::max(h, blockMax_[p / kBlock]);
      p += kBlock;
    }
  }
  singles(p, b);
  lo = l;
  hi = h;
}

Column TraceHistory::reduce(std::size_t i0, std::size_t i1) const {
  Column c;
  i1 = std::min(i1, count_);
  if (i0 >= i1) return c;
  c.empty = false;
  c.first = valueAt(i0);
  c.last = valueAt(i1 - 1);
  float lo = std::numeric_limits<float>::infinity(), hi = -lo;
  const std::size_t a = physical(i0), n = i1 - i0;
  if (a + n <= slots_) {
    reducePhysical(a, a + n, lo, hi);
  } else {
    reducePhysical(a, slots_, lo, hi);
    reducePhysical(0, a + n - slots_, lo, hi);
  }
  c.min = lo;
  c.max = hi;
  return c;
}

Column TraceHistory::valuesIn(std::int64_t t0, std::int64_t t1) const {
  const std::size_t i = lowerBound(t0);
  Column c = reduce(i, lowerBound(t1));
  if (c.empty && runBefore(i)) {
    // A run passes over the whole stretch: one of the values left out of it lies there.
    const float v = valueAt(i);
    c = {false, v, v, v, v};
  }
  return c;
}

void decimate(const TraceHistory& h, double t0, double t1, int columns, std::vector<Column>& out) {
  out.assign(std::max(0, columns), Column{});
  if (columns <= 0 || !(t1 > t0) || h.size() == 0) return;
  const auto boundary = [&](int c) {
    const double t = std::ceil(t0 + (t1 - t0) * c / columns);
    const double limit = 9e18;  // inside int64
    return h.lowerBound(std::int64_t(std::clamp(t, -limit, limit)));
  };
  std::size_t i0 = boundary(0);
  for (int c = 0; c < columns; ++c) {
    const std::size_t i1 = boundary(c + 1);
    out[c] = h.reduce(i0, i1);
    i0 = i1;
  }
}

std::int64_t ColumnGrid::start(std::int64_t n) const { return std::int64_t(std::ceil(double(n) * colMs)); }

std::int64_t ColumnGrid::columnOf(std::int64_t t) const {
  auto n = std::int64_t(std::floor(double(t) / colMs));
  while (start(n + 1) <= t) ++n;  // the boundaries decide, not the division's rounding
  while (start(n) > t) --n;
  return n;
}

int RowMap::operator()(double v) const {
  const double r = std::round(valueToRow(v));
  return int(std::clamp(r, double(std::min(top, bottom)), double(std::max(top, bottom))));
}

double RowMap::valueToRow(double v) const {
  if (hi == lo) return bottom;
  return bottom + (v - lo) / (hi - lo) * (top - bottom);
}

void columnSpans(const TraceHistory& h, std::int64_t origin, const ColumnGrid& grid, std::int64_t first, int count,
                 const RowMap& rows, std::vector<Span>& out) {
  out.assign(std::max(0, count), Span{});
  if (count <= 0 || h.size() == 0) return;
  const auto spanOf = [&](double a, double b) {
    const int ra = rows(a), rb = rows(b);
    return Span{std::min(ra, rb), std::max(ra, rb)};
  };
  std::size_t i = h.lowerBound(grid.start(first) + origin);
  bool havePrev = i > 0;  // the line comes in from the last value before the first column
  std::int64_t prevCol = havePrev ? grid.columnOf(h.timeAt(i - 1) - origin) : 0;
  double prevVal = havePrev ? h.valueAt(i - 1) : 0.0;
  std::size_t perColumn = 1;  // values in the last column with values
  for (int c = 0; c < count && i < h.size(); ++c) {
    const std::int64_t n = first + c;
    const std::int64_t end = grid.start(n + 1) + origin;
    if (h.timeAt(i) >= end) continue;  // no value here (yet)
    std::size_t j = i + 1;
    if (j < h.size() && h.timeAt(j) < end) j = h.lowerBoundFrom(j, end, perColumn);
    perColumn = j - i;
    const Column col = h.reduce(i, j);
    double enter = col.first;
    if (havePrev) {
      // Columns since the previous value take the straight line to this one; each spans from the
      // line's value at the column before to its value at its own.
      const auto at = [&](std::int64_t k) {
        return prevVal + (double(col.first) - prevVal) * double(k - prevCol) / double(n - prevCol);
      };
      for (std::int64_t k = std::max(prevCol + 1, first); k < n; ++k) out[std::size_t(k - first)] = spanOf(at(k - 1), at(k));
      enter = at(n - 1);
    }
    Span s = spanOf(col.min, col.max);
    const int re = rows(enter);
    s.lo = std::min(s.lo, re);
    s.hi = std::max(s.hi, re);
    out[std::size_t(c)] = s;
    havePrev = true;
    prevCol = n;
    prevVal = col.last;
    i = j;
  }
}

}  // namespace kit
