/*
 * Implements the Strip chart's settings, its value and point intake, and its zoom dragging.
 * Setters check the trace, entry or label number, store the setting, then either invalidate the
 * backing images, queue a sync, or ask for a repaint. Strip-chart values go through addValue into
 * each trace's TraceHistory, timed in milliseconds after a base that the first value fixes;
 * several charts may hold one history. X-Y points go through plotPoint and pointsChanged, which
 * compares points on the event loop so a clear-and-replot burst repaints only what differs. A
 * press fixes a Frame and a handle, each move places the grabbed edge against that frame, and
 * release ends the drag.
 */
#include "platform/kit/Strip.h"

#include <QDateTime>
#include <QMouseEvent>

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
// Pixel distance from a zoom arrow within which a left press grabs it, passed to handleAt.
constexpr double kHandleRadius = 9;
// setVisibleRange and both kinds of zoom drag clamp coordinates to plus or minus this.
constexpr double kMaxCoordinate = 1e9;  // X-Y zoom stays well inside double's exact range
}  // namespace

QColor Strip::defaultColour(int index) {
  static const QColor palette[7] = {QColor(0xFF, 0x00, 0x00), QColor(0x00, 0x00, 0xFF), QColor(0x00, 0x80, 0x00),
                                    QColor(0xD0, 0x00, 0xD0), QColor(0x00, 0x00, 0x00), QColor(0xFF, 0x8C, 0x00),
                                    QColor(0x32, 0xCD, 0x32)};
  // Double modulo keeps negative indexes in 0 to 6: -1 % 7 is -1, plus 7 is 6, so index -1 gets
  // lime.
  return palette[((index % 7) + 7) % 7];
}

Strip::Strip(Mode mode, QWidget* parent)
    : QWidget(parent), mode_(mode), clock_([] { return QDateTime::currentMSecsSinceEpoch(); }) {
  for (int t = 0; t < kTraceCount; ++t) traces_[t].colour = defaultColour(t);
  // legend_[0] is unused, so entries 1 to 16 start on traces 0 to 15.
  for (int n = 1; n <= kLegendCount; ++n) legend_[n].trace = n - 1;
  setAttribute(Qt::WA_OpaquePaintEvent);  // also lets the widget scroll its pixels on screen
  forgetTextWidths();
}

void Strip::setAxisTitle(Axis axis, const QString& title) {
  // The bool indexes yAxes_: 0 for Y, 1 for Y2.
  if (axis == Axis::X) xTitle_ = title;
  else yAxes_[axis == Axis::Y2].title = title;
  invalidate();
}

QString Strip::axisTitle(Axis axis) const { return axis == Axis::X ? xTitle_ : yAxes_[axis == Axis::Y2].title; }

void Strip::setTraceColour(int trace, const QColor& colour) {
  if (!validTrace(trace)) return;
  traces_[trace].colour = colour;
  invalidate();
}

QColor Strip::traceColour(int trace) const { return validTrace(trace) ? traces_[trace].colour : QColor(); }

void Strip::setTraceAxis(int trace, Axis axis) {
  if (!validTrace(trace) || axis == Axis::X) return;
  // Stored as 0 (left) or 1 (right), the index into yAxes_ and Frame::y.
  traces_[trace].axis = axis == Axis::Y2;
  invalidate();
}

void Strip::setYRange(Axis axis, double lo, double hi) {
  // X, non-finite ends and zero-width ranges are ignored; a reversed pair is ordered, so (10, 2)
  // becomes {2, 10}.
  if (axis == Axis::X || !std::isfinite(lo) || !std::isfinite(hi) || lo == hi) return;
  YAxis& a = yAxes_[axis == Axis::Y2];
  // Marks the axis fixed so the scale no longer follows the values shown.
  a.fixed = true;
  a.range = {std::min(lo, hi), std::max(lo, hi)};
  invalidate();
}

// Builds a whole frame, so an axis without a fixed range reports the scale it would show now.
Range Strip::yRange(Axis axis) const { return axis == Axis::X ? Range{} : makeFrame().y[axis == Axis::Y2]; }

void Strip::setClock(Clock clock) {
  // An empty function is ignored, so clock_ can always be called.
  if (clock) clock_ = std::move(clock);
}

void Strip::addValue(int trace, double value) {
  if (!validTrace(trace) || std::isnan(value)) return;  // a NaN would poison the column extremes
  // Read before the base is set, so the first value ever added lies 0 ms after the base.
  const qint64 now = clock_();
  if (!haveBase_) {
    timeBase_ = now;
    haveBase_ = true;
    cacheValid_ = false;  // the time axis was drawn against the clock until now
  }
  Trace& t = traces_[trace];
  // added counts this chart's calls; the value is stored only when no sharing chart has stored it
  // yet. If chart A has added 6 values and chart B, sharing after A's fifth, now adds its sixth,
  // B's added (5) is below appended (6), so nothing is stored and added becomes 6.
  if (t.added++ >= t.history->appended()) t.history->append(now, float(value));  // else a sharer stored it
  valuesAdded_ = true;
  // Drawing is left to a queued sync, not done here.
  scheduleSync();
}

void Strip::setLegendText(int entry, const QString& text) {
  // Unchanged text returns early, so nothing is redrawn.
  if (entry < 1 || entry > kLegendCount || legend_[entry].text == text) return;
  legend_[entry].text = text;
  // -1 marks the width as not laid out, so the next measurement does it again.
  legendWidths_[std::size_t(entry)] = -1;
  legendChanged_ = true;
  legendTextChanged_[std::size_t(entry)] = true;
  scheduleSync();
}

QString Strip::legendText(int entry) const {
  return entry >= 1 && entry <= kLegendCount ? legend_[entry].text : QString();
}

void Strip::setLegendTrace(int entry, int trace) {
  if (entry < 1 || entry > kLegendCount || !validTrace(trace)) return;
  legend_[entry].trace = trace;
  invalidate();
}

void Strip::setTraceVisible(int trace, bool visible) {
  if (!validTrace(trace) || traces_[trace].visible == visible) return;
  traces_[trace].visible = visible;
  invalidate();
}

bool Strip::isTraceVisible(int trace) const { return validTrace(trace) && traces_[trace].visible; }

std::size_t Strip::traceSize(int trace) const {
  if (!validTrace(trace)) return 0;
  // A strip chart counts its history's values; an X-Y plot counts its points.
  return mode_ == Mode::StripChart ? traces_[trace].history->values() : std::size_t(traces_[trace].points.size());
}

double Strip::lastValue(int trace) const {
  if (!validTrace(trace) || traces_[trace].history->size() == 0) return 0.0;
  const TraceHistory& h = *traces_[trace].history;
  return h.valueAt(h.size() - 1);
}

std::size_t Strip::historyBytes() const {
  std::size_t bytes = 0;
  // A lent history counts 0 here because the lending chart counts it; X-Y points count by their
  // capacity.
  for (const Trace& t : traces_)
    bytes += (t.lent ? 0 : t.history->bytes()) + std::size_t(t.points.capacity()) * sizeof(QPointF);
  return bytes;
}

void Strip::shareTrace(int trace, Strip& from, int fromTrace) {
  // Only sharing a trace with itself is refused; another trace of the same chart may be shared.
  if (!validTrace(trace) || !validTrace(fromTrace) || (&from == this && trace == fromTrace)) return;
  Trace& t = traces_[trace];
  t.history = from.traces_[fromTrace].history;
  // Setting added to the history's count makes this chart's next value be stored only if the other
  // chart has not already stored it.
  t.added = t.history->appended();
  t.lent = true;
  invalidate();
}

void Strip::setTimeSpan(double seconds) {
  if (!std::isfinite(seconds)) return;
  // Clamped to 1 to 86400 seconds before conversion, so 0.5 gives 1000 ms.
  timeSpanMs_ = qint64(std::clamp(seconds, kMinTimeSpan, kMaxTimeSpan) * 1000.0);
  invalidate();
}

void Strip::setTimeFormat(const QString& format) {
  timeFormat_ = format;
  forgetTextWidths();
  invalidate();
}

void Strip::clear() {
  // The repaint is decided later by pointsChanged, so clearing and plotting the same points again
  // shows no change.
  for (Trace& t : traces_) t.points.clear();
  pointsChanged();
}

void Strip::plotPoint(int channel, double x, double y) {
  // Channels already holding kMaxPoints points, and points with a non-finite coordinate, are
  // dropped.
  if (!validTrace(channel) || traces_[channel].points.size() >= kMaxPoints) return;
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  traces_[channel].points.append(QPointF(x, y));
  pointsChanged();
}

// A program that redraws by clearing and plotting everything again usually plots what it plotted
// before: the points are compared once the program is done, and the chart is repainted only when
// they differ from what it last showed, and only where the channels that differ were and are,
// while the axes place points where the last paint placed them.
void Strip::pointsChanged() {
  // One check per burst: further calls before it runs only add to what it will compare.
  if (pointsCheckQueued_) return;
  pointsCheckQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        pointsCheckQueued_ = false;
        const Frame f = makeFrame();
        // A partial repaint is valid only when the last paint used the same plot rectangle and the
        // same axis ranges; otherwise everything moves.
        const bool samePlaces = xyPainted_ && xyPainted_->layout.plot == f.layout.plot && xyPainted_->x == f.x &&
                                xyPainted_->y == f.y;
        // Channels are drawn clipped to the frame's outer pixels.
        const QRectF clip = f.layout.plot.adjusted(-1, -1, 1, 1);
        bool same = true;
        QRegion wrong;
        for (int c = 0; c < kTraceCount; ++c) {
          // QVector equality compares the points in order, so a reordered channel counts as
          // changed.
          if (shownPoints_[c] == traces_[c].points) continue;
          same = false;
          if (samePlaces)
            for (const QVector<QPointF>* points : {&shownPoints_[c], &traces_[c].points})
              wrong += (xyChannelBounds(f, c, *points) & clip).toAlignedRect();
          shownPoints_[c] = traces_[c].points;
        }
        if (same) return;
        if (samePlaces) update(wrong);
        else update();
      },
      Qt::QueuedConnection);
}

QPointF Strip::xyPixel(const Frame& f, int axis, const QPointF& point) {
  const QRectF& plot = f.layout.plot;
  return {valueToPixel(point.x(), f.x, plot.left(), plot.right()),
          valueToPixel(point.y(), f.y[axis], plot.bottom(), plot.top())};
}

QRectF Strip::xyChannelBounds(const Frame& f, int channel, const QVector<QPointF>& points) const {
  if (points.isEmpty()) return {};
  const int axis = traces_[channel].axis;
  // Infinite starts make the first point set all four edges.
  double left = HUGE_VAL, right = -HUGE_VAL, top = HUGE_VAL, bottom = -HUGE_VAL;
  for (const QPointF& point : points) {
    const QPointF at = xyPixel(f, axis, point);
    left = std::min(left, at.x());
    right = std::max(right, at.x());
    top = std::min(top, at.y());
    bottom = std::max(bottom, at.y());
  }
  // The widest reach of any style past its points: a marker's radius and rim, a pen's half width
  // or miter, and a pixel of antialiasing.
  constexpr double kReach = 6;
  return QRectF(QPointF(left - kReach, top - kReach), QPointF(right + kReach, bottom + kReach));
}

QVector<QPointF> Strip::points(int channel) const {
  return validTrace(channel) ? traces_[channel].points : QVector<QPointF>();
}

void Strip::setChannelStyle(int channel, PlotStyle style) {
  if (!validTrace(channel)) return;
  traces_[channel].style = style;
  update();
}

void Strip::setVisibleRange(double right, double width) {
  // Non-finite values and widths at or below zero are ignored; right 50 with width 20 gives {30,
  // 50}.
  if (!std::isfinite(right) || !std::isfinite(width) || width <= 0) return;
  right = std::clamp(right, -kMaxCoordinate, kMaxCoordinate);
  width = std::min(width, kMaxCoordinate);
  xRange_ = {right - width, right};
  update();
}

void Strip::setLabel(int index, const QString& text, double xFraction, double yFraction, const QColor& colour) {
  if (index < 0 || index >= kLabelCount) return;
  labels_[index] = {text, xFraction, yFraction, colour};
  // The backing images are left as they are.
  update();  // labels lie over the picture, outside the backing image
}

void Strip::setLabelText(int index, const QString& text) {
  if (index < 0 || index >= kLabelCount || labels_[index].text == text) return;
  labels_[index].text = text;
  update();
}

QString Strip::labelText(int index) const {
  return index >= 0 && index < kLabelCount ? labels_[index].text : QString();
}

bool Strip::usesRightAxis() const {
  // The right axis counts as used when titled or when any trace, even a hidden one, is assigned to
  // it.
  if (!yAxes_[1].title.isEmpty()) return true;
  return std::any_of(traces_.begin(), traces_.end(), [](const Trace& t) { return t.axis == 1; });
}

bool Strip::handleEnabled(ZoomHandle handle) const {
  switch (handle) {
    case ZoomHandle::XLow: case ZoomHandle::Y0Low: case ZoomHandle::Y0High: return true;
    case ZoomHandle::XHigh: return mode_ == Mode::XYPlot;  // a strip chart always ends at the present
    case ZoomHandle::Y1Low: case ZoomHandle::Y1High: return usesRightAxis();
    default: return false;
  }
}

void Strip::changeEvent(QEvent* e) {
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
    forgetTextWidths();
    invalidate();
  }
  QWidget::changeEvent(e);
}

StripLayout Strip::currentLayout() const { return makeFrame().layout; }

void Strip::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  dragFrame_ = makeFrame();
  std::array<bool, kZoomHandleCount> enabled{};
  // Enabled handles are worked out at the press, so only arrows shown then can be grabbed.
  for (int i = 0; i < kZoomHandleCount; ++i) enabled[i] = handleEnabled(ZoomHandle(i));
  // A press that misses every arrow leaves None, and moves then do nothing.
  dragHandle_ = handleAt(dragFrame_.layout, e->position(), enabled, kHandleRadius);
  dragStart_ = e->position();
}

void Strip::mouseMoveEvent(QMouseEvent* e) {
  if (dragHandle_ == ZoomHandle::None) return;
  // The arrow carries its edge along: the edge moves by as many pixels as the pointer.
  const Frame& f = dragFrame_;
  const QRectF& plot = f.layout.plot;
  // The offset is measured from the press against the frame saved then, so each move sets the edge
  // afresh instead of adding up steps.
  const QPointF d = e->position() - dragStart_;
  const bool xHandle = dragHandle_ == ZoomHandle::XLow || dragHandle_ == ZoomHandle::XHigh;
  const bool low =
      dragHandle_ == ZoomHandle::XLow || dragHandle_ == ZoomHandle::Y0Low || dragHandle_ == ZoomHandle::Y1Low;
  const RangeEdge edge = low ? RangeEdge::Low : RangeEdge::High;
  if (xHandle) {
    const double edgePixel = (low ? plot.left() : plot.right()) + d.x();
    const double v = pixelToValue(edgePixel, f.x, plot.left(), plot.right());
    if (mode_ == Mode::StripChart) {
      // A strip chart keeps ending at the present, so only its span changes, limited to the
      // time-span bounds in ms.
      const Range r = dragEdge(f.x, edge, v, kMinTimeSpan * 1000, kMaxTimeSpan * 1000);
      timeSpanMs_ = qint64(std::llround(r.span()));
    } else {
      // The X-Y zoom is bounded by a hundredth to a hundred times the span at the press: a span of
      // 100 allows 1 to 10000.
      Range r = dragEdge(f.x, edge, v, f.x.span() / 100, f.x.span() * 100);
      r.lo = std::clamp(r.lo, -kMaxCoordinate, kMaxCoordinate);
      // hi stays at least 1e-9 above lo after clamping, so the range never collapses.
      r.hi = std::clamp(r.hi, r.lo + 1e-9, kMaxCoordinate);
      xRange_ = r;
    }
  } else {
    const int a = dragHandle_ == ZoomHandle::Y1Low || dragHandle_ == ZoomHandle::Y1High;
    const Range start = f.y[a];
    // Y pixels grow downward, so the low edge starts at the plot's bottom.
    const double edgePixel = (low ? plot.bottom() : plot.top()) + d.y();
    const double v = pixelToValue(edgePixel, start, plot.bottom(), plot.top());
    Range r = dragEdge(start, edge, std::clamp(v, -kMaxCoordinate, kMaxCoordinate), start.span() / 100,
                       start.span() * 100);
    // A dragged Y axis becomes fixed, so the autoscale no longer overrides the user's range.
    yAxes_[a].fixed = true;
    yAxes_[a].range = r;
  }
  invalidate();
}

void Strip::mouseReleaseEvent(QMouseEvent* e) {
  // Only the left button ends a drag; releasing another button leaves it going.
  if (e->button() == Qt::LeftButton) dragHandle_ = ZoomHandle::None;
}

}  // namespace kit
