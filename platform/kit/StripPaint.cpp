// Painting of the Strip chart and the frame of geometry that painting and zooming share.

#include "platform/kit/Strip.h"
#include "platform/kit/StripColours.h"

#include <QDateTime>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit {

namespace {
const QColor kHandle(0x45, 0x5A, 0x64);

int yTickCount(double pixels, double textHeight) { return std::max(2, int(pixels / (textHeight * 2.2))); }

void drawArrowHead(QPainterPath& path, QPointF tip, QPointF dir) {
  const QPointF side(-dir.y(), dir.x());
  path.moveTo(tip);
  path.lineTo(tip - dir * 4.5 + side * 3.5);
  path.lineTo(tip - dir * 4.5 - side * 3.5);
  path.closeSubpath();
}
}  // namespace

// Measuring text shapes it, which costs more than the rest of a frame: each width is measured
// once for its text and kept until the text or the font changes.
void Strip::forgetTextWidths() {
  legendWidths_.fill(-1);
  fonts_.reset();
  timeTexts_.clear();
  labelWidths_.fill(LabelWidth{});
  timeLabelWidth_ = -1;
}

namespace {
QStaticText layOut(const QString& text, const QFont& font) {
  QStaticText t(text);
  t.setTextFormat(Qt::PlainText);
  t.prepare(QTransform(), font);
  return t;
}
}  // namespace

const QStaticText& Strip::legendLayout(int entry, double* width) const {
  double& w = legendWidths_[std::size_t(entry)];
  QStaticText& t = legendTexts_[std::size_t(entry)];
  if (w < 0) {
    t = layOut(legend_[entry].text, font());
    w = t.size().width();
  }
  if (width) *width = w;
  return t;
}

double Strip::legendWidth(int entry) const {
  double w = 0;
  legendLayout(entry, &w);
  return 22 + w;
}

const Strip::Fonts& Strip::fonts() const {
  if (!fonts_) {
    QFont tick = font();
    tick.setPointSizeF(std::max(6.0, font().pointSizeF() * 0.9));
    fonts_.emplace(Fonts{tick, QFontMetricsF(tick), QFontMetricsF(font()).height()});
  }
  return *fonts_;
}

namespace {
qint64 localSecond(qint64 ms, int utcOffset) {
  const qint64 local = ms + qint64(utcOffset) * 1000;
  return local >= 0 ? local / 1000 : -((999 - local) / 1000);
}
}  // namespace

const QStaticText& Strip::timeText(qint64 ms, const Frame& f) const {
  // The texts under the time axis come back as the chart scrolls: keep the last few hundred. The
  // format shows whole seconds at most, so a second of local time has one text.
  const qint64 key = localSecond(ms, f.utcOffset);
  auto it = timeTexts_.find(key);
  if (it == timeTexts_.end()) {
    if (timeTexts_.size() > 400) timeTexts_.clear();
    it = timeTexts_.insert(key, layOut(formatTime(ms, timeFormat_, f.utcOffset), f.tickFont));
  }
  return *it;
}

double Strip::widestLabel(int axis, const QFontMetricsF& fm, Range r, int maxTicks) const {
  LabelWidth& m = labelWidths_[std::size_t(axis)];
  if (m.width < 0 || m.range != r || m.ticks != maxTicks) {
    const double step = niceStep(r.span(), maxTicks);
    double w = 0;
    for (double v : niceTicks(r, maxTicks)) w = std::max(w, fm.horizontalAdvance(tickLabel(v, step)));
    m = {r, maxTicks, std::ceil(w)};
  }
  return m.width;
}

double Strip::timeLabelWidth(const QFontMetricsF& fm, qint64 ms, int utcOffset) const {
  const qint64 second = localSecond(ms, utcOffset);
  if (timeLabelWidth_ < 0 || second != timeLabelSecond_) {
    timeLabelSecond_ = second;
    timeLabelWidth_ = fm.horizontalAdvance(formatTime(ms, timeFormat_, utcOffset));
  }
  return timeLabelWidth_;
}

std::optional<Range> Strip::autoRange(int axis, const Range& x) const {
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const Trace& t : traces_) {
    if (!t.visible || t.axis != axis) continue;
    if (mode_ == Mode::StripChart) {
      const TraceHistory& h = *t.history;
      if (h.size() == 0) continue;
      const qint64 base = haveBase_ ? timeBase_ : 0;
      const Column c = h.valuesIn(qint64(std::ceil(x.lo)) + base, qint64(std::ceil(x.hi)) + base);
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
  if (lo > hi) return std::nullopt;
  return niceRange(lo, hi, 8);
}

Strip::Frame Strip::makeFrame() const {
  Frame f;
  f.tickFont = fonts().tick;
  const QFontMetricsF& fm = fonts().tickMetrics;
  f.textHeight = fm.height();

  if (mode_ == Mode::StripChart) {
    f.nowMs = clock_();
    const double now = haveBase_ ? double(f.nowMs - timeBase_) : 0.0;
    f.x = {now - double(timeSpanMs_), now};
  } else {
    f.x = xRange_;
  }
  f.rightAxis = usesRightAxis();

  std::vector<double> widths;
  for (int n = 1; n <= kLegendCount; ++n) {
    if (legend_[n].text.isEmpty()) continue;
    f.legendEntries.push_back(n);
    widths.push_back(legendWidth(n));
  }
  double legendHeight = 0;
  f.legendRects = flowLegend(widths, QRectF(8, 4, std::max(1, width() - 16), 0), fonts().legendLine + 4, &legendHeight);
  if (legendHeight > 0) legendHeight += 4;

  // The Y scales follow the values shown, and which values a strip chart shows depends on where
  // its columns fall: a second pass settles both.
  const int ticks = f.yTicks = yTickCount(height() - legendHeight - 5 * f.textHeight, f.textHeight);
  for (int pass = 0; pass < (mode_ == Mode::StripChart ? 2 : 1); ++pass) {
    for (int a = 0; a < 2; ++a) {
      if (yAxes_[a].fixed) {
        f.y[a] = yAxes_[a].range;
        f.yKnown[a] = true;
        continue;
      }
      if (const std::optional<Range> r = autoRange(a, f.x)) lastAuto_[a] = r;
      f.yKnown[a] = lastAuto_[a].has_value();  // an axis without values keeps its last scale
      f.y[a] = lastAuto_[a].value_or(Range{0.0, 1.0});
    }
    StripLayoutInput in;
    in.size = size();
    in.textHeight = f.textHeight;
    in.leftLabelWidth = f.yKnown[0] ? widestLabel(0, fm, f.y[0], ticks) : 0;
    in.rightAxis = f.rightAxis;
    in.rightLabelWidth = f.rightAxis && f.yKnown[1] ? widestLabel(1, fm, f.y[1], ticks) : 0;
    in.legendHeight = legendHeight;
    f.layout = stripLayout(in);
    if (mode_ == Mode::StripChart) placeColumns(f);
  }
  return f;
}

void Strip::placeColumns(Frame& f) const {
  // Whole pixels: a one-pixel frame and inside it the columns, one per time slice.
  const StripColumns c = stripColumns(f.layout.plot);
  f.columns = c.columns;
  f.layout.plot = c.plot;
  f.grid.colMs = double(timeSpanMs_) / f.columns.width();
  f.newestCol = f.grid.columnOf(haveBase_ ? f.nowMs - timeBase_ : 0);
  f.x = {double(f.grid.start(f.firstCol())), double(f.grid.start(f.newestCol + 1))};

  const qint64 base = haveBase_ ? timeBase_ : f.nowMs;
  const QFontMetricsF& fm = fonts().tickMetrics;
  const qint64 hi = base + qint64(f.x.hi);
  f.utcOffset = utcOffsetAt(hi);
  const double labelW = timeLabelWidth(fm, hi, f.utcOffset);
  const int maxTicks = std::max(1, int(f.columns.width() / (labelW + 24)));
  f.tickStepMs = timeTicks(base + qint64(f.x.lo), hi, maxTicks, f.utcOffset).stepMs;
}

void Strip::paintEvent(QPaintEvent* e) {
  if (mode_ == Mode::StripChart) {
    // A paint that follows the event loop's sync finds the images up to date and only copies. When
    // only the clock has moved on since, the screen keeps the picture of the last sync a moment
    // longer: the queued sync scrolls it, where syncing here would copy every column again.
    QRegion changed;
    if (needsSync()) {
      const bool timeOnly = cacheValid_ && !valuesAdded_ && !legendChanged_ && !syncPending_ &&
                            devicePixelRatioF() == dpr_ && cache_.size() == size() * dpr_;
      if (timeOnly && isVisible()) scheduleSync();
      else changed = syncCache();
    }
    QPainter p(this);
    const QRegion region = e->region();
    // Each copy clipped to its own rectangle: a plain clip lets the painter copy line by line
    // instead of blending through the region's spans.
    for (const QRect& r : region - painted_.columns) {
      p.setClipRect(r);
      p.drawImage(QRectF(r), cache_, QRectF(QPointF(r.topLeft()) * dpr_, QSizeF(r.size()) * dpr_));
    }
    for (const QRect& r : region & painted_.columns) {
      p.setClipRect(r);
      drawColumns(p, r);
    }
    p.setClipping(false);
    paintLabels(p);
    const QRegion missed = changed - region;  // drawn into the images outside this paint
    if (!missed.isEmpty()) update(missed);
    return;
  }
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const Frame f = makeFrame();
  xyPainted_ = f;
  // A paint that stays inside the plot, clear of its frame (points that moved), draws only what
  // lies there: the grid, the label grounds, the channels and the labels.
  const bool inside = f.layout.plot.adjusted(1, 1, -1, -1).contains(QRectF(e->region().boundingRect()));
  if (!inside) p.fillRect(rect(), kBackground);
  p.fillRect(f.layout.plot, Qt::white);
  paintAxes(p, f, inside);
  paintLabelGrounds(p, f);
  p.save();
  p.setClipRect(f.layout.plot.adjusted(-1, -1, 1, 1));
  paintXYChannels(p, f);
  p.restore();
  if (!inside) {
    p.setPen(QPen(kFrameColour, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(f.layout.plot);
    paintTitles(p, f);
    paintLegend(p, f);
    paintHandles(p, f);
  }
  paintLabels(p);
}

QFont xyLabelFont(const QFont& base, double chartHeight) {
  // The largest size up to the chart's own whose line, with a pixel to spare for the edges of
  // accents and descenders, fits one label row, 0.03 of the height.
  QFont f = base;
  const double row = 0.03 * chartHeight - 1;
  int px = std::max(1, int(std::min(QFontMetricsF(base).height(), row)));
  for (f.setPixelSize(px); px > 1 && QFontMetricsF(f).height() > row; f.setPixelSize(--px)) {
  }
  return f;
}

QPointF Strip::labelPosition(int index) const {
  if (index < 0 || index >= kLabelCount) return {};
  return labelPosition(labels_[index], currentLayout().plot.left());
}

QPointF Strip::labelPosition(const Label& l, double plotLeft) const {
  // At fractions of the chart's width and height, but never left of the plot, where the axis numbers
  // stand.
  return {std::max(l.x * width(), plotLeft + kLabelGap), l.y * height()};
}

void Strip::paintLabelGrounds(QPainter& p, const Frame& f) const {
  // Grid lines stop short of a label's text, so that none reads as striking it through; the
  // channels are drawn after, over the ground, as over the rest of the plot.
  const QFontMetricsF lfm(xyLabelFont(font(), height()));
  const QRect plot = f.layout.plot.toAlignedRect();
  for (const Label& l : labels_) {
    if (l.text.isEmpty()) continue;
    const QRectF text(labelPosition(l, f.layout.plot.left()), QSizeF(lfm.horizontalAdvance(l.text), lfm.height()));
    p.fillRect(text.adjusted(-2, -1, 2, 1).toAlignedRect() & plot, Qt::white);
  }
}

void Strip::paintLabels(QPainter& p) const {
  if (std::all_of(labels_.begin(), labels_.end(), [](const Label& l) { return l.text.isEmpty(); })) return;
  p.setRenderHint(QPainter::TextAntialiasing);
  const QFont lf = xyLabelFont(font(), height());
  p.setFont(lf);
  const QFontMetricsF lfm(lf);
  const double plotLeft = currentLayout().plot.left();
  for (const Label& l : labels_) {
    if (l.text.isEmpty()) continue;
    p.setPen(l.colour);
    p.drawText(labelPosition(l, plotLeft) + QPointF(0, lfm.ascent()), l.text);
  }
}

void Strip::paintAxes(QPainter& p, const Frame& f, bool gridOnly) const {
  const QRectF& plot = f.layout.plot;
  const QFontMetricsF fm(f.tickFont);
  p.setFont(f.tickFont);
  const int yTicks = f.yTicks;

  for (int a = 0; a < (f.rightAxis ? 2 : 1); ++a) {
    if (!f.yKnown[a]) continue;  // no scale yet: no numbers rather than a made-up range
    const double step = niceStep(f.y[a].span(), yTicks);
    for (double v : niceTicks(f.y[a], yTicks)) {
      const double y = yTickRow(v, f.y[a], plot);
      if (a == 0 && mode_ == Mode::XYPlot) {  // a strip chart's columns draw their own grid
        p.setPen(QPen(kGrid, 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
      }
      if (gridOnly) continue;
      p.setPen(QPen(kFrameColour, 1));
      const double x = a == 0 ? plot.left() : plot.right();
      p.drawLine(QPointF(x, y), QPointF(a == 0 ? x - kAxisTick : x + kAxisTick, y));
      p.setPen(kText);
      const QString text = tickLabel(v, step);
      p.drawText(yTickNumber(plot, a, y, fm.horizontalAdvance(text), fm.ascent(), fm.descent()).baseline, text);
    }
  }

  if (mode_ == Mode::StripChart) return;  // its time axis has a band of its own

  // X axis of an X-Y plot: grid line, tick mark and the value centred under each tick.
  const double labelY = plot.bottom() + 7 + fm.ascent();
  const double labelW =
      std::max(fm.horizontalAdvance(tickLabel(f.x.lo, 1)), fm.horizontalAdvance(tickLabel(f.x.hi, 1)));
  const int maxTicks = std::max(2, int(plot.width() / (labelW + 30)));
  const double step = niceStep(f.x.span(), maxTicks);
  for (double v : niceTicks(f.x, maxTicks)) {
    const double x = std::round(valueToPixel(v, f.x, plot.left(), plot.right())) + 0.5;
    p.setPen(QPen(kGrid, 1));
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    if (gridOnly) continue;
    p.setPen(QPen(kFrameColour, 1));
    p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 5));
    p.setPen(kText);
    const QString text = tickLabel(v, step);
    p.drawText(QPointF(x - fm.horizontalAdvance(text) / 2, labelY), text);
  }
}

int Strip::utcOffsetAt(qint64 msSinceEpoch) const {
  const qint64 quarter = msSinceEpoch / (15 * 60 * 1000);
  if (quarter != offsetQuarter_) {
    offsetQuarter_ = quarter;
    offset_ = QDateTime::fromMSecsSinceEpoch(quarter * 15 * 60 * 1000).offsetFromUtc();
  }
  return offset_;
}

void Strip::paintTimeAxis(QPainter& p, const Frame& f, const QRect& area) const {
  // Tick marks under the columns that hold a whole step of local time, each with its time centred
  // under it when the text fits the time band. Only what meets the area is drawn (a text's pixels
  // stay within a pixel or two of its box).
  const QFontMetricsF& fm = fonts().tickMetrics;
  const QRect band = timeBand(f);
  p.setFont(f.tickFont);
  const int markTop = f.columns.bottom() + 2;
  const double labelY = f.columns.bottom() + 8 + fm.ascent();
  const qint64 base = haveBase_ ? timeBase_ : f.nowMs;
  f.forEachTick(base, f.firstCol(), f.newestCol, [&](qint64 n, qint64 t) {
    const int x = f.pixelOf(n);
    if (x >= area.left() && x <= area.right()) p.fillRect(QRect(x, markTop, 1, 5), kFrameColour);
    const QStaticText& text = timeText(t, f);
    const double tw = text.size().width();
    const double tx = x + 0.5 - tw / 2;
    if (!fitsTimeBand(tx, tw, band)) return;
    if (tx + tw + 3 < area.left() || tx - 3 > area.right() + 1) return;
    p.setPen(kText);
    p.drawStaticText(QPointF(tx, labelY - fm.ascent()), text);
  });
}

void Strip::paintTitles(QPainter& p, const Frame& f) const {
  // Y titles turned along their axes, the X title centred under the tick labels.
  const QRectF& plot = f.layout.plot;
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

void Strip::paintXYChannels(QPainter& p, const Frame& f) const {
  QPolygonF line;
  for (const Trace& t : traces_) {
    if (!t.visible || t.points.isEmpty()) continue;
    line.clear();
    for (const QPointF& pt : t.points) line << xyPixel(f, t.axis, pt);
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
    p.drawStaticText(QPointF(r.left() + 22, r.center().y() + fm.ascent() / 2 - 1 - fm.ascent()),
                     legendLayout(f.legendEntries[i], nullptr));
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
