/*
 * Stateless geometry for the kit's widgets: nice tick steps and ranges, value-to-pixel maps,
 * time-axis ticks and labels, edge-drag zooming, and the gauge and strip-chart layouts. Widgets
 * call these on each paint or mouse event with their current size and font metrics. Non-finite or
 * reversed input gets a default or swapped ends. The 1e-9 tolerances keep a value that lies a
 * rounding error off a step boundary on that boundary.
 */
#include "platform/kit/KitGeometry.h"

#include "platform/runtime/NumberText.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace kit {

// Takes the first of 1, 2 or 5 times the power of ten below span/maxTicks that reaches
// span/maxTicks, else 10 times it. Example: span 100 with maxTicks 6 gives raw 16.7 and mag 10; 10
// falls short, so 20 is taken.
double niceStep(double span, int maxTicks) {
  if (!(span > 0) || !std::isfinite(span)) return 1.0;
  const double raw = span / std::max(1, maxTicks);
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0}) {
    if (m * mag >= raw * (1 - 1e-9)) return m * mag;
  }
  return 10.0 * mag;
}

std::vector<double> niceTicks(Range r, int maxTicks) {
  std::vector<double> ticks;
  if (!std::isfinite(r.lo) || !std::isfinite(r.hi)) return ticks;
  if (r.hi < r.lo) std::swap(r.lo, r.hi);
  const double step = niceStep(r.span(), maxTicks);
  // Index of the first step multiple at or above lo. Example: r = {-3, 47} with maxTicks 5 gives
  // step 10 and ticks 0 to 40; 50 passes hi and ends the loop.
  const double first = std::ceil(r.lo / step - 1e-9);
  for (int i = 0; i <= maxTicks + 2; ++i) {
    double v = (first + i) * step;
    if (v > r.hi + step * 1e-9) break;
    if (std::fabs(v) < step * 1e-9) v = 0.0;  // no "-0" from rounding
    ticks.push_back(v);
  }
  return ticks;
}

Range niceRange(double lo, double hi, int maxTicks) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return {0.0, 1.0};
  if (hi < lo) std::swap(lo, hi);
  // An empty span widens by 10% of the value on each side, or by 1 around zero. Example: lo = hi =
  // 0 with maxTicks 5 becomes -1..1, with step 0.5.
  if (hi == lo) {
    const double d = lo == 0 ? 1.0 : std::fabs(lo) * 0.1;
    lo -= d;
    hi += d;
  }
  const double step = niceStep(hi - lo, maxTicks);
  return {std::floor(lo / step + 1e-9) * step, std::ceil(hi / step - 1e-9) * step};
}

QString tickLabel(double value, double step) {
  int decimals = 0;
  const double s = std::fabs(step);
  // Finds the fewest decimals, up to 6, that make the step whole: 0.25 needs 2, since 25 is whole.
  while (decimals < 6) {
    const double scaled = s * std::pow(10.0, decimals);
    if (std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled)) break;
    ++decimals;
  }
  // Taken to the step's decimals first, so that sums like 3 x 0.1 read as the tick they are.
  const double v = num::RoundDecimals(value, decimals);
  return QString::fromStdString(num::Text(v == 0.0 ? 0.0 : v));  // never "-0"
}

double valueToPixel(double v, Range r, double p0, double p1) {
  // A zero span puts every value at p0 instead of dividing by zero.
  if (r.span() == 0) return p0;
  return p0 + (v - r.lo) / r.span() * (p1 - p0);
}

double pixelToValue(double p, Range r, double p0, double p1) {
  if (p1 == p0) return r.lo;
  return r.lo + (p - p0) / (p1 - p0) * r.span();
}

double clampToRange(double v, Range r) {
  const double lo = std::min(r.lo, r.hi);
  const double hi = std::max(r.lo, r.hi);
  // std::clamp would pass NaN through unchanged, so NaN is sent to the low end here.
  if (std::isnan(v)) return lo;
  return std::clamp(v, lo, hi);
}

double pinnedPixel(double v, Range r, double p0, double p1) {
  return valueToPixel(clampToRange(v, r), r, p0, p1);
}

TimeTicks timeTicks(qint64 loMs, qint64 hiMs, int maxTicks, int utcOffsetSeconds) {
  static constexpr qint64 kSteps[] = {1,   2,   5,    10,   15,   30,    60,    120,   300,  600,
                                      900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
  TimeTicks out;
  const qint64 span = hiMs - loMs;
  if (span <= 0 || maxTicks < 1) return out;
  // Picks the smallest step in kSteps, in seconds, that gives at most maxTicks intervals. Example:
  // a one-hour span with maxTicks 6 first fits at 600 s.
  qint64 step = 0;
  for (qint64 s : kSteps) {
    if (span / (s * 1000) <= maxTicks) {
      step = s * 1000;
      break;
    }
  }
  // Beyond a day per tick the step is whole days. Example: 30 days over 5 ticks is 6 days each,
  // plus one, so 7-day steps.
  if (step == 0) {
    const qint64 day = 86400 * 1000LL;
    step = ((span / maxTicks) / day + 1) * day;
  }
  out.stepMs = step;
  // Multiples are taken in local time and then shifted back to UTC ms, so hourly ticks fall on
  // local whole hours.
  const qint64 off = qint64(utcOffsetSeconds) * 1000;
  const qint64 local = loMs + off;
  // Division truncates towards zero, so for a negative local the product is already at or after
  // it; only positive values with a remainder need the extra step.
  qint64 first = local / step * step;  // round towards the first multiple at or after lo
  if (first < local) first += step;
  for (qint64 t = first - off; t <= hiMs; t += step) out.ticks.push_back(t);
  return out;
}

QString formatTime(qint64 msSinceEpoch, const QString& format) {
  return formatTime(msSinceEpoch, format, QDateTime::fromMSecsSinceEpoch(msSinceEpoch).offsetFromUtc());
}

QString formatTime(qint64 msSinceEpoch, const QString& format, int utcOffsetSeconds) {
  constexpr qint64 kDay = 86400000;
  const qint64 local = msSinceEpoch + qint64(utcOffsetSeconds) * 1000;
  // C++ % keeps a negative sign, so the second % brings instants before the epoch into 0..kDay-1.
  const QTime t = QTime::fromMSecsSinceStartOfDay(int(((local % kDay) + kDay) % kDay));
  QString out;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c != '%' || i + 1 == format.size()) {
      out += c;
      continue;
    }
    const QChar k = format.at(++i);
    if (k == 'H') out += QString::asprintf("%02d", t.hour());
    else if (k == 'M') out += QString::asprintf("%02d", t.minute());
    else if (k == 'S') out += QString::asprintf("%02d", t.second());
    else if (k == '%') out += '%';
    else out += QString('%') + k;
  }
  return out;
}

Range dragEdge(Range r, RangeEdge edge, double newValue, double minSpan, double maxSpan) {
  if (!std::isfinite(newValue)) return r;
  if (r.hi < r.lo) std::swap(r.lo, r.hi);
  // std::clamp needs minSpan <= maxSpan. Example: r = {0, 100} with the High edge dragged to 5 and
  // minSpan 10 gives hi = 10.
  if (edge == RangeEdge::Low) {
    r.lo = std::clamp(newValue, r.hi - maxSpan, r.hi - minSpan);
  } else {
    r.hi = std::clamp(newValue, r.lo + minSpan, r.lo + maxSpan);
  }
  return r;
}

GaugeLayout gaugeLayout(QSizeF size, double labelWidth, double textHeight, bool captionAbove, int lanes) {
  constexpr double kMargin = 3, kGap = 3, kTick = 5;
  const double kMarker = kGaugeLaneWidth * std::max(1, lanes);
  const double w = size.width(), h = size.height();
  const double captionH = textHeight + 4;
  // Tube width is 16% of the widget width, held to 8..16 px: 60 px gives 9.6.
  const double tubeW = std::clamp(w * 0.16, 8.0, 16.0);
  const double group = labelWidth + kGap + kTick + tubeW + kMarker + 2;
  // The whole group is centred, but it never starts inside the margin.
  const double left = std::max(kMargin, (w - group) / 2);

  GaugeLayout g;
  g.labelRight = left + labelWidth;
  const double tubeLeft = g.labelRight + kGap + kTick;
  const double top = kMargin + (captionAbove ? captionH : 0);
  const double bottom = h - kMargin - (captionAbove ? 0 : captionH);
  g.scaleTop = top + textHeight / 2 + 2;
  // Keeps the scale at least 1 px tall, so pixelToValue never meets equal ends.
  g.scaleBottom = std::max(g.scaleTop + 1, bottom - textHeight / 2 - 2);
  g.tube = QRectF(tubeLeft, g.scaleTop - 3, tubeW, g.scaleBottom - g.scaleTop + 6);
  g.markerLeft = tubeLeft + tubeW;
  g.markerRight = g.markerLeft + kMarker + 2;
  g.caption = QRectF(0, captionAbove ? kMargin : bottom, w, captionH);
  return g;
}

StripLayout stripLayout(const StripLayoutInput& in) {
  constexpr double kMargin = 4, kTick = kAxisTick, kGap = kAxisGap;
  const double w = in.size.width(), h = in.size.height(), th = in.textHeight;
  const double titleCol = th + 6;
  const double xRow = std::max(th, 12.0) + 4;

  StripLayout s;
  double left = kMargin + titleCol + in.leftLabelWidth + kGap + kTick;
  double right = in.rightAxis ? w - kMargin - titleCol - in.rightLabelWidth - kGap - kTick
                              : w - kMargin - std::max(th * 2.5, 28.0);
  double top = kMargin + in.legendHeight + th / 2 + 4;
  double bottom = h - kMargin - xRow - (th + kTick + 4);
  // A tiny widget still gets a plot at least 1 px wide and 1 px tall.
  if (right < left + 1) right = left + 1;
  if (bottom < top + 1) bottom = top + 1;
  s.plot = QRectF(QPointF(left, top), QPointF(right, bottom));
  s.legend = QRectF(kMargin, kMargin, std::max(1.0, w - 2 * kMargin), in.legendHeight);
  s.leftTitleX = kMargin + titleCol / 2;
  s.rightTitleX = w - kMargin - titleCol / 2;
  s.xTitleY = h - kMargin - xRow / 2;

  const double inset = 8;
  s.handles[int(ZoomHandle::XLow)] = QPointF(left + inset, s.xTitleY);
  s.handles[int(ZoomHandle::XHigh)] = QPointF(right - inset, s.xTitleY);
  s.handles[int(ZoomHandle::Y0Low)] = QPointF(s.leftTitleX, bottom - inset);
  s.handles[int(ZoomHandle::Y0High)] = QPointF(s.leftTitleX, top + inset);
  s.handles[int(ZoomHandle::Y1Low)] = QPointF(s.rightTitleX, bottom - inset);
  s.handles[int(ZoomHandle::Y1High)] = QPointF(s.rightTitleX, top + inset);
  return s;
}

double yTickRow(double v, Range r, const QRectF& plot) {
  // Rounds to a whole row and adds 0.5, so a 1-px line lies on a pixel centre; larger values go
  // up.
  return std::round(valueToPixel(v, r, plot.bottom(), plot.top())) + 0.5;
}

TextPlace yTickNumber(const QRectF& plot, int axis, double y, double textWidth, double ascent, double descent) {
  const double x = axis == 0 ? plot.left() - kAxisTick - kAxisGap - textWidth : plot.right() + kAxisTick + kAxisGap;
  // Dropping the baseline by half the ascent centres the digits on the row.
  const QPointF baseline(x, y + ascent / 2 - 1);
  return {baseline, QRectF(x, baseline.y() - ascent, textWidth, ascent + descent)};
}

StripColumns stripColumns(const QRectF& plot) {
  const int left = int(std::ceil(plot.left())), right = int(std::floor(plot.right()));
  const int top = int(std::ceil(plot.top())), bottom = int(std::floor(plot.bottom()));
  StripColumns c;
  c.columns = QRect(QPoint(left + 1, top + 1), QPoint(std::max(left + 1, right - 1), std::max(top + 1, bottom - 1)));
  // QRect width counts both end pixels, so one less makes the plot end on columns.right() and
  // columns.bottom().
  c.plot = QRectF(c.columns.left(), c.columns.top(), c.columns.width() - 1, c.columns.height() - 1);
  return c;
}

QRect stripTimeBand(const StripColumns& c, int width, double textHeight, bool rightAxis) {
  // The right axis's lowest number stands half below the plot, in the band's rows: the band ends
  // before the column where that axis's numbers start.
  const double numbers = yTickNumber(c.plot, 1, 0, 0, 0, 0).box.left();
  // With zero width and zero row, the call gives just plot.right() + kAxisTick + kAxisGap, where
  // the right axis's numbers start; the band stops one pixel before that.
  const int right = rightAxis ? int(std::floor(numbers)) - 1 : width - 1;
  // The band starts one column left of the columns and two rows below them, and is 8 px plus the
  // text height tall.
  return {QPoint(c.columns.left() - 1, c.columns.bottom() + 2),
          QPoint(std::min(right, width - 1), c.columns.bottom() + 9 + int(std::ceil(textHeight)))};
}

bool fitsTimeBand(double x, double w, const QRect& band) { return x >= band.left() && x + w <= band.right() + 1; }

ZoomHandle handleAt(const StripLayout& layout, QPointF pos, const std::array<bool, kZoomHandleCount>& enabled,
                    double radius) {
  ZoomHandle best = ZoomHandle::None;
  double bestDist = 0;
  for (int i = 0; i < kZoomHandleCount; ++i) {
    if (!enabled[i]) continue;
    const QPointF d = pos - layout.handles[i];
    // A square test within radius comes first. Among the hits the smaller squared distance wins,
    // and on a tie the lower index stays.
    if (std::fabs(d.x()) > radius || std::fabs(d.y()) > radius) continue;
    const double dist = d.x() * d.x() + d.y() * d.y();
    if (best == ZoomHandle::None || dist < bestDist) {
      best = ZoomHandle(i);
      bestDist = dist;
    }
  }
  return best;
}

std::vector<QRectF> flowLegend(const std::vector<double>& widths, QRectF area, double rowHeight,
                               double* totalHeight) {
  constexpr double kSpacing = 14;
  std::vector<QRectF> out;
  double x = area.left(), y = area.top();
  int rows = widths.empty() ? 0 : 1;
  for (double w : widths) {
    // A row breaks only after its first entry, so an entry wider than the area stands alone on its
    // row and overruns the right edge.
    if (x > area.left() && x + w > area.right()) {
      x = area.left();
      y += rowHeight;
      ++rows;
    }
    out.emplace_back(x, y, w, rowHeight);
    x += w + kSpacing;
  }
  // Total height is 0 for an empty list.
  if (totalHeight) *totalHeight = rows * rowHeight;
  return out;
}

}  // namespace kit
