// The strip chart's backing images: drawn whole only when the geometry changes; as time advances
// only the new columns, the time band and the legend are drawn again, and the widget scrolls its
// columns on screen by whole pixels.

#include "platform/kit/Strip.h"
#include "platform/kit/StripColours.h"

#include <QMetaObject>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kit {

RowMap Strip::Frame::rows(int axis) const {
  return {y[axis].lo, y[axis].hi, columns.bottom(), columns.top()};
}

qint64 Strip::Frame::tickAtOrAfter(qint64 ms) const {
  // The first whole step of local time.
  const qint64 from = ms + qint64(utcOffset) * 1000;
  qint64 q = from / tickStepMs;
  if (q * tickStepMs < from) ++q;
  return q * tickStepMs - qint64(utcOffset) * 1000;
}

bool Strip::Frame::tickIn(qint64 n, qint64 base, qint64* t) const {
  // The first tick at or after the column's start, if it lies before its end.
  const qint64 tick = tickAtOrAfter(base + grid.start(n));
  if (tick >= base + grid.start(n + 1)) return false;
  if (t) *t = tick;
  return true;
}

namespace {
qint64 floorMod(qint64 n, qint64 m) {
  const qint64 r = n % m;
  return r < 0 ? r + m : r;
}
}  // namespace

void Strip::invalidate() {
  cacheValid_ = false;
  update();
}

void Strip::scheduleSync() {
  if (mode_ != Mode::StripChart) {
    update();
    return;
  }
  // Values come in bursts (one per trace each period): bring the images up to date once for all.
  if (syncPending_ || !isVisible()) return;
  syncPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!syncPending_) return;
        const Frame f = makeFrame();
        if (changesUnseen(f)) {
          // The paint that uncovers them finds the images behind and brings them up to date.
          syncPending_ = false;
          return;
        }
        int shift = 0;
        QRegion changed = syncCache(&shift, &f);
        // The screen's columns move by as many pixels as the present did (updates still waiting
        // there move with them); then only what is new is painted.
        if (shift > 0) {
          scrollInView(-shift, painted_.columns);
          scrollInView(-shift, timeBand(painted_));
        }
        if (!changed.isEmpty()) update(changed);
      },
      Qt::QueuedConnection);
}

void Strip::hideEvent(QHideEvent* e) {
  // A hidden chart lets its pictures go (a window of charts shows one at a time); being shown
  // again draws them whole. A sync still queued would only draw them again.
  if (mode_ == Mode::StripChart) {
    cache_ = QImage();
    ring_ = QImage();
    cacheValid_ = false;
    syncPending_ = false;
  }
  QWidget::hideEvent(e);
}

bool Strip::needsSync() const {
  if (!cacheValid_ || syncPending_ || valuesAdded_ || legendChanged_ || devicePixelRatioF() != dpr_ ||
      cache_.size() != size() * dpr_)
    return true;
  // Time alone moves the chart once the present reaches a new column.
  return haveBase_ && painted_.grid.columnOf(clock_() - timeBase_) != painted_.newestCol;
}

bool Strip::sameGeometry(const Frame& a, const Frame& b) const {
  return a.layout.plot == b.layout.plot && a.layout.legend == b.layout.legend && a.y == b.y &&
         a.yKnown == b.yKnown && a.rightAxis == b.rightAxis && a.columns == b.columns &&
         a.grid.colMs == b.grid.colMs && a.utcOffset == b.utcOffset && a.tickStepMs == b.tickStepMs;
}

void Strip::scrollInView(int dx, const QRect& area) {
  // Qt moves pixels on the screen only where no other window overlaps what it moves, and paints
  // the rest again: with part of the chart covered, each part in view moves on its own.
  const QRegion seen = visibleRegion() & area;
  if (seen == QRegion(area)) return scroll(dx, 0, area);
  for (const QRect& part : seen) scroll(dx, 0, part);
}

bool Strip::changesUnseen(const Frame& f) const {
  // Only a move of the columns, a new column or a legend text can be left undrawn: anything that
  // changes the rest of the picture must reach what of it shows.
  if (!cacheValid_ || devicePixelRatioF() != dpr_ || cache_.size() != size() * dpr_ || !sameGeometry(f, painted_) ||
      f.newestCol < painted_.newestCol)
    return false;
  const QRegion seen = visibleRegion();
  if (seen.intersects(f.columns) || seen.intersects(timeBand(f))) return false;
  const bool legend = legendChanged_ || f.legendRects != painted_.legendRects;
  return !(legend && seen.intersects(f.layout.legend.toAlignedRect()));
}

QRegion Strip::syncCache(int* shift, const Frame* made) {
  if (shift) *shift = 0;
  syncPending_ = false;
  ++syncs_;
  const Frame f = made ? *made : makeFrame();
  const qreal dpr = devicePixelRatioF();
  QRegion changed;
  const qint64 moved = f.newestCol - painted_.newestCol;
  if (!cacheValid_ || dpr != dpr_ || cache_.size() != size() * dpr || !sameGeometry(f, painted_) || moved < 0 ||
      moved >= f.columns.width()) {
    dpr_ = dpr;
    paintWhole(f);
    changed = rect();
  } else {
    if (legendChanged_ || f.legendRects != painted_.legendRects) changed += updateLegend(f);
    // The oldest column that changed: the one that held a trace's newest value at the last sync.
    qint64 from = f.newestCol + 1;
    for (int t = 0; t < kTraceCount; ++t) {
      const Trace& tr = traces_[t];
      if (!tr.visible || tr.history->appended() == paintedCount_[t]) continue;
      from = std::min(from, paintedCount_[t] ? f.grid.columnOf(paintedLast_[t] - timeBase_) : f.firstCol());
    }
    if (moved > 0) {
      // The new columns take the ring slots of those that left on the left.
      from = std::min(from, painted_.newestCol + 1);
      if (shift) {
        // The screen moves the band with the columns.
        *shift = int(moved);
        changed += scrollTimeBand(f, int(moved));
      } else {
        scrollTimeBand(f, int(moved));
        changed += timeBand(f);
        changed += f.columns;
      }
    }
    from = std::max(from, f.firstCol());
    if (from <= f.newestCol) {
      // Columns already on screen are drawn again when a trace's newest value lay there; most
      // often the value repeated and they come out as they were, and need no paint.
      const qint64 redrawn = std::min(f.newestCol, painted_.newestCol);
      const std::vector<QRgb> before = ringColumns(from, redrawn);
      paintColumns(f, from, f.newestCol);
      const qint64 first = from + firstChangedColumn(before, from, redrawn);
      if (first <= f.newestCol)
        changed += QRect(f.pixelOf(first), f.columns.top(), int(f.newestCol - first + 1), f.columns.height());
    }
  }
  painted_ = f;
  legendChanged_ = false;
  legendTextChanged_.fill(false);
  valuesAdded_ = false;
  for (int t = 0; t < kTraceCount; ++t) {
    const TraceHistory& h = *traces_[t].history;
    paintedCount_[t] = h.appended();
    paintedLast_[t] = h.size() ? h.timeAt(h.size() - 1) : 0;
  }
  return changed;
}

void Strip::paintWhole(const Frame& f) {
  ++fullRepaints_;
  cacheValid_ = true;
  const QSize pixels = size() * dpr_;
  if (cache_.size() != pixels) cache_ = QImage(pixels, QImage::Format_RGB32);
  cache_.setDevicePixelRatio(dpr_);
  // The ring: a whole number of its pixels per column, its rows at the screen's density.
  ringScale_ = std::max(1, int(std::ceil(dpr_ - 1e-6)));
  const QSize ringPixels(f.columns.width() * ringScale_, std::max(1, int(std::lround(f.columns.height() * dpr_))));
  if (ring_.size() != ringPixels) ring_ = QImage(ringPixels, QImage::Format_RGB32);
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
  paintTimeBand(f, timeBand(f));
  paintColumns(f, f.firstCol(), f.newestCol);
}

QRect Strip::timeBand(const Frame& f) const {
  return stripTimeBand({f.columns, f.layout.plot}, width(), f.textHeight, f.rightAxis);
}

QRegion Strip::paintTimeBand(const Frame& f, const QRegion& area) {
  const QRegion r = area & timeBand(f);
  if (r.isEmpty()) return r;
  QPainter p(&cache_);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Part by part, each under a plain clip: the parts lie at both ends of the band when it moved,
  // and each draws only the marks and texts that meet it, not every text between them.
  for (const QRect& part : r) {
    p.setClipRect(part);
    p.fillRect(part, kBackground);
    paintTimeAxis(p, f, part);
  }
  return r;
}

QRegion Strip::scrollTimeBand(const Frame& f, int moved) {
  const QRect band = timeBand(f);
  const int scale = int(dpr_);
  if (scale != dpr_ || moved >= band.width()) return paintTimeBand(f, band);
  // Move the band's pixels left; the frame is the one painted, so the marks and texts are where
  // drawing them again would put them (a whole number of pixels moves no text's fraction).
  const int left = band.left() * scale, keep = (band.width() - moved) * scale, step = moved * scale;
  for (int y = band.top() * scale; y <= band.bottom() * scale + scale - 1; ++y) {
    auto* line = reinterpret_cast<QRgb*>(cache_.scanLine(y)) + left;
    std::memmove(line, line + step, std::size_t(keep) * sizeof(QRgb));
  }
  // What moving cannot give: the new columns' marks and the band beyond them on the right, the
  // band's first pixel (under no column, where a mark may have moved), and the texts that start or
  // stop fitting the band.
  QRegion wrong(QRect(QPoint(f.columns.right() - moved + 1, band.top()), band.bottomRight()));
  wrong += QRect(band.left(), band.top(), 1, band.height());
  const qint64 base = haveBase_ ? timeBase_ : f.nowMs;
  const qint64 oldNewest = f.newestCol - moved;  // the painted frame's present
  f.forEachTick(base, f.firstCol() - moved, f.newestCol, [&](qint64 n, qint64 t) {
    const double tw = timeText(t, f).size().width();
    const double tx = f.pixelOf(n) + 0.5 - tw / 2;
    const auto fits = [&](double x) { return fitsTimeBand(x, tw, band); };
    const bool now = n >= f.firstCol() && fits(tx), before = n <= oldNewest && fits(tx + moved);
    if (now != before) wrong += QRect(int(std::floor(tx)) - 2, band.top(), int(std::ceil(tw)) + 5, band.height()) & band;
  });
  return paintTimeBand(f, wrong);
}

QRegion Strip::updateLegend(const Frame& f) {
  if (f.legendEntries != painted_.legendEntries) return paintLegendBand(f);
  // The same entries: each whose text or place changed, where it was and where it is (a pen's
  // round cap and a text's edge stay within a few pixels of the entry's box).
  QRegion wrong;
  for (std::size_t i = 0; i < f.legendEntries.size(); ++i) {
    const QRectF& now = f.legendRects[i];
    const QRectF& before = painted_.legendRects[i];
    if (!legendTextChanged_[std::size_t(f.legendEntries[i])] && now == before) continue;
    wrong += now.toAlignedRect().adjusted(-3, -3, 3, 3);
    wrong += before.toAlignedRect().adjusted(-3, -3, 3, 3);
  }
  // One rectangle round them all: a plain clip draws faster than a region's, and drawing a
  // little more than changed draws the same.
  return paintLegendBand(f, wrong.boundingRect());
}

QRegion Strip::paintLegendBand(const Frame& f, const QRegion& area) {
  const QRegion band = area & (f.layout.legend.toAlignedRect() & QRect(0, 0, width(), f.columns.top() - 1));
  if (band.isEmpty()) return band;
  QPainter p(&cache_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setClipRegion(band);
  for (const QRect& r : band) p.fillRect(r, kBackground);
  paintLegend(p, f);
  return band;
}

std::vector<QRgb> Strip::ringColumns(qint64 from, qint64 to) const {
  std::vector<QRgb> pixels;
  if (to < from) return pixels;
  const int slotCount = ring_.width() / ringScale_, rowCount = ring_.height(), scale = ringScale_;
  pixels.reserve(std::size_t(to - from + 1) * std::size_t(rowCount * scale));
  for (qint64 n = from; n <= to; ++n) {
    const int x = int(floorMod(n, slotCount)) * scale;
    for (int y = 0; y < rowCount; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(ring_.constScanLine(y)) + x;
      pixels.insert(pixels.end(), line, line + scale);
    }
  }
  return pixels;
}

qint64 Strip::firstChangedColumn(const std::vector<QRgb>& before, qint64 from, qint64 to) const {
  const std::vector<QRgb> after = ringColumns(from, to);
  const std::size_t column = std::size_t(ring_.height() * ringScale_);
  qint64 n = 0;
  while (n <= to - from && std::equal(after.begin() + std::ptrdiff_t(n * column),
                                      after.begin() + std::ptrdiff_t((n + 1) * column),
                                      before.begin() + std::ptrdiff_t(n * column)))
    ++n;
  return n;
}

void Strip::drawColumns(QPainter& p, const QRect& r) const {
  // Column n lies in ring slot n modulo the column count: at most two copies per rectangle.
  const Frame& f = painted_;
  const qint64 count = f.columns.width();
  const double rowScale = double(ring_.height()) / f.columns.height();
  const double top = (r.top() - f.columns.top()) * rowScale, rows = r.height() * rowScale;
  for (int x = r.left(); x <= r.right();) {
    const qint64 slot = floorMod(f.firstCol() + (x - f.columns.left()), count);
    const int n = int(std::min<qint64>(r.right() - x + 1, count - slot));
    p.drawImage(QRectF(x, r.top(), n, r.height()), ring_,
                QRectF(double(slot * ringScale_), top, double(n * ringScale_), rows));
    x += n;
  }
}

void Strip::paintColumns(const Frame& f, qint64 from, qint64 to) {
  const QRect& c = f.columns;
  const int count = int(to - from + 1), slotCount = c.width(), scale = ringScale_, rowCount = ring_.height();
  if (count <= 0 || slotCount <= 0) return;
  const qint64 base = haveBase_ ? timeBase_ : f.nowMs;
  const int stride = int(ring_.bytesPerLine() / sizeof(QRgb));
  auto* bits = reinterpret_cast<QRgb*>(ring_.bits());
  const auto slotOf = [&](int i) { return int(floorMod(from + i, slotCount)); };

  // Background: white, the left axis's grid rows and a grid column under every time tick. A grid
  // row is as high as a pixel of the widget, at the tick mark beside it.
  const QRgb white = qRgb(255, 255, 255), grid = kGrid.rgb();
  std::vector<QRgb> rowColour(std::size_t(rowCount), white);
  if (f.yKnown[0]) {
    const RowMap rows = f.rows(0);
    for (double v : niceTicks(f.y[0], f.yTicks)) {
      const int r = rows(v) - c.top();
      const int y0 = int(std::floor(r * dpr_ + 1e-9)), y1 = std::min(rowCount, int(std::floor((r + 1) * dpr_ + 1e-9)));
      for (int y = std::max(0, y0); y < y1; ++y) rowColour[std::size_t(y)] = grid;
    }
  }
  std::vector<int> tickSlots;
  f.forEachTick(base, from, to, [&](qint64 n, qint64) { tickSlots.push_back(slotOf(int(n - from))); });
  for (int i = 0; i < count;) {  // runs of neighbouring slotCount, row by row
    const int first = slotOf(i), n = std::min(count - i, slotCount - first);
    for (int y = 0; y < rowCount; ++y) {
      QRgb* line = bits + std::ptrdiff_t(y) * stride + first * scale;
      std::fill(line, line + n * scale, rowColour[std::size_t(y)]);
    }
    i += n;
  }
  for (int slot : tickSlots) {
    for (int y = 0; y < rowCount; ++y) std::fill_n(bits + std::ptrdiff_t(y) * stride + slot * scale, scale, grid);
  }

  // Each trace's span per column; a later trace lies over an earlier one, so draw from the last
  // and leave the rows already covered: no pixel is written twice, whatever the values.
  std::vector<int> order;
  std::vector<std::vector<Span>> spans;
  for (int t = 0; t < kTraceCount; ++t) {
    const Trace& tr = traces_[t];
    if (!tr.visible || tr.history->size() == 0) continue;
    order.push_back(t);
    spans.emplace_back();
    const RowMap rows{f.y[tr.axis].lo, f.y[tr.axis].hi, rowCount - 1, 0};
    columnSpans(*tr.history, base, f.grid, from, count, rows, spans.back());
  }
  if (order.empty()) return;
  std::vector<std::pair<int, int>> covered;  // sorted, disjoint row intervals
  for (int i = 0; i < count; ++i) {
    covered.clear();
    QRgb* column = bits + slotOf(i) * scale;
    for (std::size_t k = order.size(); k-- > 0;) {
      const Span s = spans[k][std::size_t(i)];
      if (s.hi < s.lo) continue;
      const QRgb colour = traces_[order[k]].colour.rgb();
      const auto paint = [&](int lo, int hi) {
        QRgb* px = column + std::ptrdiff_t(lo) * stride;
        if (scale == 1) {
          for (int y = lo; y <= hi; ++y, px += stride) *px = colour;
        } else {
          for (int y = lo; y <= hi; ++y, px += stride) std::fill_n(px, scale, colour);
        }
      };
      int row = s.lo;
      for (const auto& [lo, hi] : covered) {
        if (hi < row) continue;
        if (lo > s.hi) break;
        paint(row, lo - 1);
        row = std::max(row, hi + 1);
      }
      paint(row, s.hi);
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
