// The strip chart's backing image: drawn whole only when its geometry changes, otherwise scrolled
// by whole columns with only the changed columns, the time band and the legend drawn again.

#include "platform/kit/Strip.h"
#include "platform/kit/StripColours.h"

#include <QMetaObject>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace kit {

RowMap Strip::Frame::rows(int axis) const {
  return {y[axis].lo, y[axis].hi, columns.bottom(), columns.top()};
}

bool Strip::Frame::tickIn(qint64 n, qint64 base, qint64* t) const {
  // The first whole step of local time at or after the column's start, if it lies before its end.
  const qint64 from = base + grid.start(n) + qint64(utcOffset) * 1000;
  qint64 q = from / tickStepMs;
  if (q * tickStepMs < from) ++q;
  const qint64 tick = q * tickStepMs - qint64(utcOffset) * 1000;
  if (tick >= base + grid.start(n + 1)) return false;
  if (t) *t = tick;
  return true;
}

void Strip::invalidate() {
  cacheValid_ = false;
  update();
}

void Strip::scheduleSync() {
  if (mode_ != Mode::StripChart) {
    update();
    return;
  }
  // Values come in bursts (one per trace each period): bring the image up to date once for all.
  if (syncPending_ || !isVisible()) return;
  syncPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!syncPending_) return;
        const QRegion changed = syncCache();
        if (!changed.isEmpty()) update(changed);
      },
      Qt::QueuedConnection);
}

bool Strip::sameGeometry(const Frame& a, const Frame& b) const {
  return a.layout.plot == b.layout.plot && a.layout.legend == b.layout.legend && a.y == b.y &&
         a.yKnown == b.yKnown && a.rightAxis == b.rightAxis && a.columns == b.columns &&
         a.grid.colMs == b.grid.colMs && a.utcOffset == b.utcOffset && a.tickStepMs == b.tickStepMs &&
         cache_.size() == size();
}

QRegion Strip::syncCache() {
  syncPending_ = false;
  const Frame f = makeFrame();
  QRegion changed;
  const qint64 shift = f.newestCol - painted_.newestCol;
  if (!cacheValid_ || !sameGeometry(f, painted_) || shift < 0 || shift >= f.columns.width()) {
    paintWhole(f);
    changed = rect();
  } else {
    if (legendChanged_ || f.legendRects != painted_.legendRects) changed += paintLegendBand(f);
    // The oldest column that changed: the one that held a trace's newest value at the last sync.
    qint64 from = f.newestCol + 1;
    for (int t = 0; t < kTraceCount; ++t) {
      const Trace& tr = traces_[t];
      if (!tr.visible || tr.history.appended() == paintedCount_[t]) continue;
      from = std::min(from, paintedCount_[t] ? f.grid.columnOf(paintedLast_[t]) : f.firstCol());
    }
    if (shift > 0) {
      // Scroll the columns left by whole pixels; the new ones on the right are drawn below.
      const QRect& c = f.columns;
      for (int y = c.top(); y <= c.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(cache_.scanLine(y));
        std::memmove(line + c.left(), line + c.left() + shift, std::size_t(c.width() - shift) * sizeof(QRgb));
      }
      from = std::min(from, painted_.newestCol + 1);
      changed += c;
      changed += paintTimeBand(f);
    }
    from = std::max(from, f.firstCol());
    if (from <= f.newestCol) {
      paintColumns(f, from, f.newestCol);
      changed += QRect(f.pixelOf(from), f.columns.top(), int(f.newestCol - from + 1), f.columns.height());
    }
  }
  painted_ = f;
  legendChanged_ = false;
  for (int t = 0; t < kTraceCount; ++t) {
    const TraceHistory& h = traces_[t].history;
    paintedCount_[t] = h.appended();
    paintedLast_[t] = h.size() ? h.timeAt(h.size() - 1) : 0;
  }
  return changed;
}

void Strip::paintWhole(const Frame& f) {
  ++fullRepaints_;
  cacheValid_ = true;
  if (cache_.size() != size()) cache_ = QImage(size(), QImage::Format_RGB32);
  cache_.fill(kBackground);
  {
    QPainter p(&cache_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintAxes(p, f);
    paintTitles(p, f);
    paintLegend(p, f);
    paintHandles(p, f);
    p.fillRect(f.columns.adjusted(-1, -1, 1, 1), kFrameColour);  // the frame, one pixel round
  }
  paintTimeBand(f);
  paintColumns(f, f.firstCol(), f.newestCol);
}

QRect Strip::paintTimeBand(const Frame& f) {
  const QFontMetricsF fm(f.tickFont);
  const QRect band(QPoint(f.columns.left() - 1, f.columns.bottom() + 2),
                   QPoint(width() - 1, f.columns.bottom() + 9 + int(std::ceil(fm.height()))));
  QPainter p(&cache_);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setClipRect(band);
  p.fillRect(band, kBackground);
  paintTimeAxis(p, f);
  return band;
}

QRect Strip::paintLegendBand(const Frame& f) {
  const QRect band = f.layout.legend.toAlignedRect() & QRect(0, 0, width(), f.columns.top() - 1);
  QPainter p(&cache_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setClipRect(band);
  p.fillRect(band, kBackground);
  paintLegend(p, f);
  return band;
}

void Strip::paintColumns(const Frame& f, qint64 from, qint64 to) {
  const QRect& c = f.columns;
  const int x0 = f.pixelOf(from), count = int(to - from + 1);
  if (count <= 0) return;
  const qint64 base = haveBase_ ? timeBase_ : f.nowMs;

  // Background: white, the left axis's grid rows and a grid column under every time tick.
  const QRgb white = qRgb(255, 255, 255), grid = kGrid.rgb();
  std::vector<bool> tickColumn(std::size_t(count), false);
  for (int i = 0; i < count; ++i) tickColumn[std::size_t(i)] = f.tickIn(from + i, base);
  std::vector<bool> gridRow(std::size_t(c.height()), false);
  if (f.yKnown[0]) {
    const RowMap rows = f.rows(0);
    for (double v : niceTicks(f.y[0], f.yTicks)) gridRow[std::size_t(rows(v) - c.top())] = true;
  }
  for (int y = c.top(); y <= c.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(cache_.scanLine(y)) + x0;
    std::fill(line, line + count, gridRow[std::size_t(y - c.top())] ? grid : white);
    for (int i = 0; i < count; ++i) {
      if (tickColumn[std::size_t(i)]) line[i] = grid;
    }
  }

  // Each trace's span per column; a later trace lies over an earlier one, so draw from the last
  // and leave the rows already covered: no pixel is written twice, whatever the values.
  std::vector<int> order;
  std::vector<std::vector<Span>> spans;
  for (int t = 0; t < kTraceCount; ++t) {
    const Trace& tr = traces_[t];
    if (!tr.visible || tr.history.size() == 0) continue;
    order.push_back(t);
    spans.emplace_back();
    columnSpans(tr.history, f.grid, from, count, f.rows(tr.axis), spans.back());
  }
  if (order.empty()) return;
  const int stride = int(cache_.bytesPerLine() / sizeof(QRgb));
  auto* bits = reinterpret_cast<QRgb*>(cache_.bits());
  std::vector<std::pair<int, int>> covered;  // sorted, disjoint row intervals
  for (int i = 0; i < count; ++i) {
    covered.clear();
    QRgb* column = bits + x0 + i;
    for (std::size_t k = order.size(); k-- > 0;) {
      const Span s = spans[k][std::size_t(i)];
      if (s.hi < s.lo) continue;
      const QRgb colour = traces_[order[k]].colour.rgb();
      int row = s.lo;
      for (const auto& [lo, hi] : covered) {
        if (hi < row) continue;
        if (lo > s.hi) break;
        for (int y = row; y < lo; ++y) column[y * stride] = colour;
        row = std::max(row, hi + 1);
      }
      for (int y = row; y <= s.hi; ++y) column[y * stride] = colour;
      covered.emplace_back(s.lo, s.hi);
      std::sort(covered.begin(), covered.end());
      std::size_t w = 0;  // merge overlapping intervals
      for (std::size_t r = 1; r < covered.size(); ++r) {
        if (covered[r].first <= covered[w].second + 1) covered[w].second = std::max(covered[w].second, covered[r].second);
        else covered[++w] = covered[r];
      }
      covered.resize(w + 1);
    }
  }
}

}  // namespace kit
