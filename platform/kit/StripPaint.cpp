// Painting of the Strip chart and the frame of geometry that painting and zooming share.

#include "platform/kit/Strip.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit {

namespace {
const QColor kBackground(0xFA, 0xFA, 0xFA);
const QColor kGrid(0xE3, 0xE7, 0xEA);
const QColor kFrameColour(0x90, 0xA4, 0xAE);
const QColor kText(0x26, 0x32, 0x38);
const QColor kHandle(0x45, 0x5A, 0x64);

int yTickCount(double pixels, double textHeight) { return std::max(2, int(pixels / (textHeight * 2.2))); }

double widestLabel(const QFontMetricsF& fm, Range r, int maxTicks) {
  const double step = niceStep(r.span(), maxTicks);
  double w = 0;
  for (double v : niceTicks(r, maxTicks)) w = std::max(w, fm.horizontalAdvance(tickLabel(v, step)));
  return std::ceil(w);
}

void drawArrowHead(QPainterPath& path, QPointF tip, QPointF dir) {
  const QPointF side(-dir.y(), dir.x());
  path.moveTo(tip);
  path.lineTo(tip - dir * 4.5 + side * 3.5);
  path.lineTo(tip - dir * 4.5 - side * 3.5);
  path.closeSubpath();
}
}  // namespace

Range Strip::autoRange(int axis, const Range& x) const {
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const Trace& t : traces_) {
    if (!t.visible || t.axis != axis) continue;
    if (mode_ == Mode::StripChart) {
      const TraceHistory& h = t.history;
      if (h.size() == 0) continue;
      const double limit = std::numeric_limits<std::int32_t>::max();
      const auto from = std::int32_t(std::clamp(std::ceil(x.lo), -limit, limit));
      const auto to = std::int32_t(std::clamp(std::floor(x.hi) + 1, -limit, limit));
      const Column c = h.reduce(h.lowerBound(from), h.lowerBound(to));
      if (c.empty) continue;
      lo = std::min(lo, double(c.min));
      hi = std::max(hi, double(c.max));
    } else {
      for (const QPointF& pt : t.points) {
        lo = std::min(lo, pt.y());
        hi = std::max(hi, pt.y());
      }
    }
  }
  if (lo > hi) return niceRange(0.0, 1.0, 5);
  return niceRange(lo, hi, 8);
}

Strip::Frame Strip::makeFrame() const {
  Frame f;
  f.tickFont = font();
  f.tickFont.setPointSizeF(std::max(6.0, font().pointSizeF() * 0.9));
  const QFontMetricsF fm(f.tickFont);
  f.textHeight = fm.height();

  if (mode_ == Mode::StripChart) {
    f.nowMs = clock_();
    const double now = haveBase_ ? double(f.nowMs - timeBase_) : 0.0;
    f.x = {now - double(timeSpanMs_), now};
  } else {
    f.x = xRange_;
  }
  for (int a = 0; a < 2; ++a) f.y[a] = yAxes_[a].fixed ? yAxes_[a].range : autoRange(a, f.x);
  f.rightAxis = usesRightAxis();

  const QFontMetricsF lfm(font());
  std::vector<double> widths;
  for (int n = 1; n <= kLegendCount; ++n) {
    if (legend_[n].text.isEmpty()) continue;
    f.legendEntries.push_back(n);
    widths.push_back(22 + lfm.horizontalAdvance(legend_[n].text));
  }
  double legendHeight = 0;
  f.legendRects = flowLegend(widths, QRectF(8, 4, std::max(1, width() - 16), 0), lfm.height() + 4, &legendHeight);
  if (legendHeight > 0) legendHeight += 4;

  const int ticks = yTickCount(height() - legendHeight - 5 * f.textHeight, f.textHeight);
  StripLayoutInput in;
  in.size = size();
  in.textHeight = f.textHeight;
  in.leftLabelWidth = widestLabel(fm, f.y[0], ticks);
  in.rightAxis = f.rightAxis;
  in.rightLabelWidth = f.rightAxis ? widestLabel(fm, f.y[1], ticks) : 0;
  in.legendHeight = legendHeight;
  f.layout = stripLayout(in);
  return f;
}

void Strip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const Frame f = makeFrame();
  p.fillRect(rect(), kBackground);
  p.fillRect(f.layout.plot, Qt::white);
  paintAxes(p, f);
  p.save();
  p.setClipRect(f.layout.plot.adjusted(-1, -1, 1, 1));
  if (mode_ == Mode::StripChart) paintStripTraces(p, f);
  else paintXYChannels(p, f);
  p.restore();
  p.setPen(QPen(kFrameColour, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(f.layout.plot);
  paintLegend(p, f);
  paintHandles(p, f);

  // Text labels, placed by fractions of the chart's plotting area so that they never sit on the
  // axes' numbers; the point given is the text's top left.
  QFont lf = font();
  lf.setPointSizeF(std::max(6.0, font().pointSizeF() * 0.9));
  p.setFont(lf);
  const QFontMetricsF lfm(lf);
  const QRectF& area = f.layout.plot;
  for (const Label& l : labels_) {
    if (l.text.isEmpty()) continue;
    p.setPen(l.colour);
    p.drawText(QPointF(area.left() + l.x * area.width(), area.top() + l.y * area.height() + lfm.ascent()), l.text);
  }
}

void Strip::paintAxes(QPainter& p, const Frame& f) const {
  const QRectF& plot = f.layout.plot;
  const QFontMetricsF fm(f.tickFont);
  p.setFont(f.tickFont);
  const int yTicks = yTickCount(height() - f.layout.legend.height() - 5 * f.textHeight, f.textHeight);

  for (int a = 0; a < (f.rightAxis ? 2 : 1); ++a) {
    const double step = niceStep(f.y[a].span(), yTicks);
    for (double v : niceTicks(f.y[a], yTicks)) {
      const double y = std::round(valueToPixel(v, f.y[a], plot.bottom(), plot.top())) + 0.5;
      if (a == 0) {
        p.setPen(QPen(kGrid, 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
      }
      p.setPen(QPen(kFrameColour, 1));
      const double x = a == 0 ? plot.left() : plot.right();
      p.drawLine(QPointF(x, y), QPointF(a == 0 ? x - 5 : x + 5, y));
      p.setPen(kText);
      const QString text = tickLabel(v, step);
      const double tw = fm.horizontalAdvance(text);
      p.drawText(QPointF(a == 0 ? x - 8 - tw : x + 8, y + fm.ascent() / 2 - 1), text);
    }
  }

  // X axis: time of day on a strip chart, values on an X-Y plot.
  const double labelY = plot.bottom() + 7 + fm.ascent();
  // One X tick: grid line, tick mark and its label centred under it.
  auto xTick = [&](double pixel, const QString& text) {
    const double x = std::round(pixel) + 0.5;
    p.setPen(QPen(kGrid, 1));
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    p.setPen(QPen(kFrameColour, 1));
    p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 5));
    p.setPen(kText);
    p.drawText(QPointF(x - fm.horizontalAdvance(text) / 2, labelY), text);
  };
  if (mode_ == Mode::StripChart) {
    const qint64 base = haveBase_ ? timeBase_ : f.nowMs;
    const qint64 lo = base + qint64(std::floor(f.x.lo)), hi = base + qint64(std::ceil(f.x.hi));
    const double labelW = fm.horizontalAdvance(formatTime(hi, timeFormat_));
    const int maxTicks = std::max(1, int(plot.width() / (labelW + 24)));
    const int offset = QDateTime::fromMSecsSinceEpoch(hi).offsetFromUtc();
    for (qint64 t : timeTicks(lo, hi, maxTicks, offset).ticks) {
      xTick(valueToPixel(double(t - base), f.x, plot.left(), plot.right()), formatTime(t, timeFormat_));
    }
  } else {
    const double labelW =
        std::max(fm.horizontalAdvance(tickLabel(f.x.lo, 1)), fm.horizontalAdvance(tickLabel(f.x.hi, 1)));
    const int maxTicks = std::max(2, int(plot.width() / (labelW + 30)));
    const double step = niceStep(f.x.span(), maxTicks);
    for (double v : niceTicks(f.x, maxTicks)) {
      xTick(valueToPixel(v, f.x, plot.left(), plot.right()), tickLabel(v, step));
    }
  }

  // Titles: Y titles turned along their axes, the X title centred under the tick labels.
  p.setFont(font());
  p.setPen(kText);
  const QFontMetricsF tfm(font());
  for (int a = 0; a < (f.rightAxis ? 2 : 1); ++a) {
    p.save();
    p.translate(a == 0 ? f.layout.leftTitleX : f.layout.rightTitleX, plot.center().y());
    p.rotate(a == 0 ? -90 : 90);
    p.drawText(QRectF(-plot.height() / 2, -tfm.height() / 2, plot.height(), tfm.height()), Qt::AlignCenter,
               yAxes_[a].title);
    p.restore();
  }
  p.drawText(QRectF(plot.left() + 20, f.layout.xTitleY - tfm.height() / 2, plot.width() - 40, tfm.height()),
             Qt::AlignCenter, xTitle_);
}

void Strip::paintStripTraces(QPainter& p, const Frame& f) {
  const QRectF& plot = f.layout.plot;
  const int cols = std::max(1, int(plot.width()));
  const double colWidth = plot.width() / cols;
  QPolygonF line;
  for (const Trace& t : traces_) {
    if (!t.visible || t.history.size() == 0) continue;
    decimate(t.history, f.x.lo, f.x.hi + 1, cols, columns_);
    const Range& yr = f.y[t.axis];
    const auto py = [&](float v) { return valueToPixel(v, yr, plot.bottom(), plot.top()); };
    line.clear();
    for (int c = 0; c < cols; ++c) {
      const Column& col = columns_[c];
      if (col.empty) continue;
      const double x = plot.left() + (c + 0.5) * colWidth;
      if (col.min == col.max) {
        line << QPointF(x, py(col.first));
      } else {  // the column's whole spread, entered and left at its first and last value
        line << QPointF(x, py(col.first)) << QPointF(x, py(col.min)) << QPointF(x, py(col.max))
             << QPointF(x, py(col.last));
      }
    }
    // A one-pixel pen takes the painter's fast line path; a wider pen strokes the dense min-max
    // zigzag as a filled outline, several times slower over a long history.
    p.setPen(QPen(t.colour, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    if (line.size() == 1) p.drawPoint(line.front());
    else p.drawPolyline(line);
  }
}

void Strip::paintXYChannels(QPainter& p, const Frame& f) const {
  const QRectF& plot = f.layout.plot;
  QPolygonF line;
  for (const Trace& t : traces_) {
    if (!t.visible || t.points.isEmpty()) continue;
    const Range& yr = f.y[t.axis];
    line.clear();
    for (const QPointF& pt : t.points) {
      line << QPointF(valueToPixel(pt.x(), f.x, plot.left(), plot.right()),
                      valueToPixel(pt.y(), yr, plot.bottom(), plot.top()));
    }
    switch (t.style) {
      case PlotStyle::Curve:
        p.setPen(QPen(t.colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (line.size() == 1) p.drawPoint(line.front());
        else p.drawPolyline(line);
        break;
      case PlotStyle::Steps:
        p.setPen(QPen(t.colour, 1.6, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
        p.drawPolyline(line);
        break;
      case PlotStyle::Points:
        p.setPen(QPen(t.colour.darker(150), 1));
        p.setBrush(t.colour);
        for (const QPointF& pt : line) p.drawEllipse(pt, 4, 4);
        p.setBrush(Qt::NoBrush);
        break;
    }
  }
}

void Strip::paintLegend(QPainter& p, const Frame& f) const {
  p.setFont(font());
  const QFontMetricsF fm(font());
  for (std::size_t i = 0; i < f.legendEntries.size(); ++i) {
    const LegendEntry& e = legend_[f.legendEntries[i]];
    const QRectF& r = f.legendRects[i];
    const Trace& t = traces_[e.trace];
    QColor c = t.colour;
    if (!t.visible) c.setAlpha(70);  // a hidden trace keeps its entry, dimmed
    p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(r.left() + 2, r.center().y()), QPointF(r.left() + 16, r.center().y()));
    p.setPen(kText);
    p.drawText(QPointF(r.left() + 22, r.center().y() + fm.ascent() / 2 - 1), e.text);
  }
}

void Strip::paintHandles(QPainter& p, const Frame& f) const {
  QPainterPath path;
  p.setPen(QPen(kHandle, 1.4));
  for (int i = 0; i < kZoomHandleCount; ++i) {
    const auto h = ZoomHandle(i);
    if (!handleEnabled(h)) continue;
    const QPointF c = f.layout.handles[i];
    const bool horizontal = h == ZoomHandle::XLow || h == ZoomHandle::XHigh;
    const QPointF dir = horizontal ? QPointF(1, 0) : QPointF(0, 1);
    p.drawLine(c - dir * 4, c + dir * 4);
    drawArrowHead(path, c + dir * 8, dir);
    drawArrowHead(path, c - dir * 8, -dir);
  }
  p.fillPath(path, kHandle);
}

}  // namespace kit
