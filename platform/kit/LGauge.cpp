#include "platform/kit/LGauge.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
const QColor kSliderColour[5] = {{}, {}, QColor(0x15, 0x65, 0xC0), QColor(0xE6, 0x6A, 0x00), QColor(0xC6, 0x28, 0x28)};
const QColor kReadingFill(0x4D, 0xB6, 0xAC);
const QColor kTubeFill(0xEC, 0xEF, 0xF1);
const QColor kFrame(0x60, 0x7D, 0x8B);
const QColor kText(0x26, 0x32, 0x38);
constexpr double kGrabRadius = 7;

QFont tickFont(const QFont& base) {
  QFont f = base;
  f.setPointSizeF(std::max(6.0, base.pointSizeF() * 0.85));
  return f;
}

int maxTicksFor(double pixels, double textHeight) { return std::max(2, int(pixels / (textHeight * 1.8))); }
}  // namespace

LGauge::LGauge(QWidget* parent) : QWidget(parent) {}

void LGauge::setRange(double minimum, double maximum) {
  if (!std::isfinite(minimum) || !std::isfinite(maximum)) return;
  if (maximum < minimum) std::swap(minimum, maximum);
  scale_ = {minimum, maximum};
  update();
}

void LGauge::setSliders(const QList<int>& numbers) {
  for (int n = kFirstSlider; n <= kLastSlider; ++n) present_[n] = numbers.contains(n);
  update();
}

bool LGauge::hasSlider(int number) const {
  return number >= kFirstSlider && number <= kLastSlider && present_[number];
}

void LGauge::selectNeedle(int number) { selected_ = number; }

void LGauge::setValue(int value) { setSelected(double(value)); }
void LGauge::setValue(float value) { setSelected(double(value)); }

void LGauge::setSelected(double value) {
  if (selected_ != kReadingNeedle && !hasSlider(selected_)) return;
  values_[selected_] = value;
  update();
}

double LGauge::value() const {
  if (selected_ != kReadingNeedle && !hasSlider(selected_)) return 0.0;
  return values_[selected_];
}

void LGauge::setCaption(const QString& text) {
  caption_ = text;
  update();
}

void LGauge::setCaptionPosition(CaptionPosition position) {
  captionPosition_ = position;
  update();
}

double LGauge::labelWidth() const {
  const QFontMetricsF fm(tickFont(font()));
  const GaugeLayout rough = gaugeLayout(size(), 0, fm.height(), captionPosition_ == CaptionPosition::Above);
  const double step = niceStep(scale_.span(), maxTicksFor(rough.scaleBottom - rough.scaleTop, fm.height()));
  double w = 0;
  for (double v : niceTicks(scale_, maxTicksFor(rough.scaleBottom - rough.scaleTop, fm.height()))) {
    w = std::max(w, fm.horizontalAdvance(tickLabel(v, step)));
  }
  return std::ceil(w);
}

GaugeLayout LGauge::currentLayout() const {
  const QFontMetricsF fm(tickFont(font()));
  return gaugeLayout(size(), labelWidth(), fm.height(), captionPosition_ == CaptionPosition::Above);
}

double LGauge::needlePixel(int number) const {
  const GaugeLayout g = currentLayout();
  const int n = std::clamp(number, 1, kLastSlider);
  return pinnedPixel(values_[n], scale_, g.scaleBottom, g.scaleTop);
}

int LGauge::sliderAt(QPointF pos) const {
  const GaugeLayout g = currentLayout();
  if (pos.x() < g.tube.left() - 2 || pos.x() > g.markerRight + 4) return 0;
  int best = 0;
  double bestDist = kGrabRadius;
  for (int n = kFirstSlider; n <= kLastSlider; ++n) {  // a later slider is drawn on top and wins a tie
    if (!present_[n]) continue;
    const double d = std::fabs(pos.y() - needlePixel(n));
    if (d <= bestDist) {
      best = n;
      bestDist = d;
    }
  }
  return best;
}

void LGauge::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  dragging_ = sliderAt(e->position());
  moved_ = false;
  grabOffset_ = dragging_ ? needlePixel(dragging_) - e->position().y() : 0;
}

void LGauge::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  const GaugeLayout g = currentLayout();
  const double v = pixelToValue(e->position().y() + grabOffset_, scale_, g.scaleBottom, g.scaleTop);
  values_[dragging_] = clampToRange(v, scale_);  // a drag never leaves the scale
  moved_ = true;
  update();
}

void LGauge::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !dragging_) return;
  const bool finished = moved_;
  dragging_ = 0;
  moved_ = false;
  if (finished) emit LimitDragged();
}

void LGauge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFont tf = tickFont(font());
  const QFontMetricsF fm(tf);
  const GaugeLayout g = gaugeLayout(size(), labelWidth(), fm.height(), captionPosition_ == CaptionPosition::Above);
  const auto py = [&](double v) { return pinnedPixel(v, scale_, g.scaleBottom, g.scaleTop); };

  // Scale: major ticks with labels, minor ticks halfway.
  const int maxTicks = maxTicksFor(g.scaleBottom - g.scaleTop, fm.height());
  const double step = niceStep(scale_.span(), maxTicks);
  p.setFont(tf);
  p.setPen(QPen(kFrame, 1));
  const double half = step / 2, firstMinor = std::ceil(scale_.lo / half - 1e-9);
  for (int i = 0; i <= 2 * maxTicks + 4; ++i) {
    const double m = (firstMinor + i) * half;
    if (m > scale_.hi + half * 1e-9) break;
    p.drawLine(QPointF(g.tube.left() - 3, py(m)), QPointF(g.tube.left(), py(m)));
  }
  for (double v : niceTicks(scale_, maxTicks)) {
    const double y = py(v);
    p.setPen(QPen(kFrame, 1));
    p.drawLine(QPointF(g.tube.left() - 6, y), QPointF(g.tube.left(), y));
    p.setPen(kText);
    const QRectF box(g.labelRight - 60, y - fm.height() / 2, 60, fm.height());
    p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, tickLabel(v, step));
  }

  // Tube, filled from the scale's bottom up to the reading.
  p.setPen(QPen(kFrame, 1));
  p.setBrush(kTubeFill);
  p.drawRoundedRect(g.tube, 3, 3);
  const double reading = py(values_[kReadingNeedle]);
  const QRectF fill(QPointF(g.tube.left() + 2, reading), QPointF(g.tube.right() - 2, g.scaleBottom));
  p.setPen(Qt::NoPen);
  p.setBrush(kReadingFill);
  p.drawRect(fill);
  p.setPen(QPen(Qt::black, 2));
  p.drawLine(QPointF(g.tube.left() - 1, reading), QPointF(g.tube.right() + 1, reading));
  QPainterPath pointer;  // the needle's head, left of the tube
  pointer.moveTo(g.tube.left() - 1, reading);
  pointer.lineTo(g.tube.left() - 7, reading - 4);
  pointer.lineTo(g.tube.left() - 7, reading + 4);
  pointer.closeSubpath();
  p.fillPath(pointer, Qt::black);

  // Limit sliders: a coloured line across the tube and a triangle right of it; hollow when the
  // value lies outside the scale and the slider is pinned at its end.
  for (int n = kFirstSlider; n <= kLastSlider; ++n) {
    if (!present_[n]) continue;
    const double y = py(values_[n]);
    const bool pinned = !(values_[n] >= scale_.lo && values_[n] <= scale_.hi);
    p.setPen(QPen(kSliderColour[n], 1.5));
    p.drawLine(QPointF(g.tube.left() + 1, y), QPointF(g.tube.right(), y));
    QPainterPath tri;
    tri.moveTo(g.markerLeft + 1, y);
    tri.lineTo(g.markerRight, y - 5.5);
    tri.lineTo(g.markerRight, y + 5.5);
    tri.closeSubpath();
    p.setPen(QPen(kSliderColour[n].darker(140), 1));
    p.setBrush(pinned ? QBrush(Qt::white) : QBrush(kSliderColour[n]));
    p.drawPath(tri);
  }

  p.setFont(font());
  p.setPen(kText);
  p.drawText(g.caption, Qt::AlignCenter, caption_);
}

}  // namespace kit
