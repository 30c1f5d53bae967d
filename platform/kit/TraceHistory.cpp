#include "platform/kit/TraceHistory.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit {

TraceHistory::TraceHistory(std::size_t capacity)
    : capacity_(std::max<std::size_t>(kBlock, (capacity + kBlock - 1) / kBlock * kBlock)) {}

template <typename T>
void TraceHistory::grow(std::vector<T>& v, std::size_t limit) {
  // Grow by doubling, but never past the ring's size: the memory stays bounded.
  if (v.size() == v.capacity()) v.reserve(std::min(limit, std::max<std::size_t>(256, v.capacity() * 2)));
}

void TraceHistory::append(std::int32_t timeMs, float value) {
  if (count_ > 0) timeMs = std::max(timeMs, timeAt(count_ - 1));
  std::size_t slot;
  if (count_ < capacity_) {
    slot = count_++;
    grow(times_, capacity_);
    grow(values_, capacity_);
    times_.push_back(timeMs);
    values_.push_back(value);
    if (slot % kBlock == 0) {
      grow(blockMin_, capacity_ / kBlock);
      grow(blockMax_, capacity_ / kBlock);
      blockMin_.push_back(value);
      blockMax_.push_back(value);
      return;
    }
  } else {
    slot = head_;
    head_ = head_ + 1 == capacity_ ? 0 : head_ + 1;
    times_[slot] = timeMs;
    values_[slot] = value;
    if (slot % kBlock == 0) {  // the block starts afresh with the newest values
      blockMin_[slot / kBlock] = value;
      blockMax_[slot / kBlock] = value;
      return;
    }
  }
  const std::size_t b = slot / kBlock;
  blockMin_[b] = std::min(blockMin_[b], value);
  blockMax_[b] = std::max(blockMax_[b], value);
}

void TraceHistory::clear() {
  head_ = count_ = 0;
  times_.clear();
  values_.clear();
  blockMin_.clear();
  blockMax_.clear();
}

std::size_t TraceHistory::bytes() const {
  return times_.capacity() * sizeof(std::int32_t) + values_.capacity() * sizeof(float) +
         (blockMin_.capacity() + blockMax_.capacity()) * sizeof(float);
}

std::size_t TraceHistory::lowerBound(std::int32_t t) const {
  std::size_t lo = 0, hi = count_;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (timeAt(mid) < t) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

void TraceHistory::reducePhysical(std::size_t a, std::size_t b, float& lo, float& hi) const {
  // While the ring is full, the block holding head_ mixes the newest and the oldest values and its
  // summary covers only the newest: read it value by value.
  const bool mixed = count_ == capacity_ && head_ % kBlock != 0;
  const std::size_t mixedBlock = head_ / kBlock;
  std::size_t p = a;
  while (p < b) {
    if (p % kBlock == 0 && p + kBlock <= b && !(mixed && p / kBlock == mixedBlock)) {
      lo = std::min(lo, blockMin_[p / kBlock]);
      hi = std::max(hi, blockMax_[p / kBlock]);
      p += kBlock;
    } else {
      lo = std::min(lo, values_[p]);
      hi = std::max(hi, values_[p]);
      ++p;
    }
  }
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
  if (a + n <= capacity_) {
    reducePhysical(a, a + n, lo, hi);
  } else {
    reducePhysical(a, capacity_, lo, hi);
    reducePhysical(0, a + n - capacity_, lo, hi);
  }
  c.min = lo;
  c.max = hi;
  return c;
}

void decimate(const TraceHistory& h, double t0, double t1, int columns, std::vector<Column>& out) {
  out.assign(std::max(0, columns), Column{});
  if (columns <= 0 || !(t1 > t0) || h.size() == 0) return;
  const auto boundary = [&](int c) {
    const double t = std::ceil(t0 + (t1 - t0) * c / columns);
    const double limit = std::numeric_limits<std::int32_t>::max();
    return h.lowerBound(std::int32_t(std::clamp(t, -limit, limit)));
  };
  std::size_t i0 = boundary(0);
  for (int c = 0; c < columns; ++c) {
    const std::size_t i1 = boundary(c + 1);
    out[c] = h.reduce(i0, i1);
    i0 = i1;
  }
}

}  // namespace kit
