/*
 * Draws a vertical gauge: a reading shown as a filled tube with a needle head beside a numbered
 * scale, and limit sliders shown as coloured triangles in lanes right of the tube, which the user
 * drags with the left button. No geometry is cached; currentLayout rebuilds it from size, font,
 * caption position and slider count on every paint, hit test and move. selectNeedle chooses which
 * slot of values_ setValue and value act on. Tooltips show a slider's role text, and LimitDragged
 * is emitted only when a drag ends after moving.
 */
#include "platform/kit/LGauge.h"

#include "platform/runtime/NumberText.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kit {

namespace {
// Fallback colours by slider number, used when a slider's role has no valid colour.
const QColor kSliderColour[5] = {{}, {}, QColor(0x15, 0x65, 0xC0), QColor(0xE6, 0x6A, 0x00), QColor(0xC6, 0x28, 0x28)};
const QColor kReadingFill(0x4D, 0xB6, 0xAC);
const QColor kTubeFill(0xEC, 0xEF, 0xF1);
const QColor kFrame(0x60, 0x7D, 0x8B);
const QColor kText(0x26, 0x32, 0x38);
constexpr double kGrabRadius = 7;
constexpr double kMarkerHalf = 5.5;  // half the height of a slider's triangle

// Scale numbers are drawn at 85% of the widget font, never below 6 pt.
QFont tickFont(const QFont& base) {
  QFont f = base;
  f.setPointSizeF(std::max(6.0, base.pointSizeF() * 0.85));
  return f;
}

// One tick per 1.8 text heights of scale, at least 2: 180 px of scale at 10 px text gives 10.
int maxTicksFor(double pixels, double textHeight) { return std::max(2, int(pixels / (textHeight * 1.8))); }
}  // namespace

LGauge::LGauge(QWidget* parent) : QWidget(parent) {}

void LGauge::setRange(double minimum, double maximum) {
  if (!std::isfinite(minimum) || !std::isfinite(maximum)) return;
  if (maximum < minimum) std::swap(minimum, maximum);
  if (scale_ == Range{minimum, maximum}) return;
  scale_ = {minimum, maximum};
  update();
}

void LGauge::setSliders(const QList<int>& numbers) {
  // A number in range is present only if it is listed; numbers outside kFirstSlider..kLastSlider
  // are ignored.
  for (int n = kFirstSlider; n <= kLastSlider; ++n) present_[n] = numbers.contains(n);
  update();
}

bool LGauge::hasSlider(int number) const {
  return number >= kFirstSlider && number <= kLastSlider && present_[number];
}

void LGauge::selectNeedle(int number) { selected_ = number; }

void LGauge::setValue(double value) {
  // Only the reading or a present slider can be set; otherwise the call is dropped.
  if (selected_ != kReadingNeedle && !hasSlider(selected_)) return;
  if (values_[selected_] == value) return;  // the timer sets the same reading again and again
  values_[selected_] = value;
  update();
}

void LGauge::setSliderRole(int number, const QColor& colour, const QString& role, const QString& unit) {
  if (number < kFirstSlider || number > kLastSlider) return;
  roles_[number] = {colour, role, unit};
  update();
}

QString LGauge::sliderText(int number) const {
  // Returns empty text when the number is out of range or has no role, and event() then shows no
  // slider tooltip.
  if (number < kFirstSlider || number > kLastSlider || roles_[number].role.isEmpty()) return {};
  const double v = values_[number];
  // A value set in single precision reads as its single-precision text (1.1, not 1.10000002384186).
  const std::string text = double(float(v)) == v ? num::Text(float(v)) : num::Text(v);
  QString out = roles_[number].role + ' ' + QString::fromStdString(text);
  if (!roles_[number].unit.isEmpty()) out += ' ' + roles_[number].unit;
  return out;
}

double LGauge::value() const {
  if (selected_ != kReadingNeedle && !hasSlider(selected_)) return 0.0;
  return values_[selected_];
}

void LGauge::setCaption(const QString& text) {
  if (caption_ == text) return;
  caption_ = text;
  update();
}

void LGauge::setCaptionPosition(CaptionPosition position) {
  if (captionPosition_ == position) return;
  captionPosition_ = position;
  update();
}

// Label width depends on tick count, which depends on scale height, so a rough layout with label
// width 0 breaks the loop. Its scaleTop and scaleBottom depend only on height, text height and
// caption side, so paintEvent gets the same maxTicks and the same labels.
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

int LGauge::sliderCount() const { return int(std::count(present_.begin() + kFirstSlider, present_.end(), true)); }

GaugeLayout LGauge::currentLayout() const {
  const QFontMetricsF fm(tickFont(font()));
  return gaugeLayout(size(), labelWidth(), fm.height(), captionPosition_ == CaptionPosition::Above, sliderCount());
}

// Sorts present sliders by pixel, stable so equal rows keep number order, then gives each the
// lowest lane not held by an earlier slider within 2 * kMarkerHalf + 1 = 12 px of it. Example: two
// sliders at one value get lanes 0 and 1, with the lower number in lane 0.
std::array<int, 5> LGauge::lanes(const GaugeLayout& g) const {
  std::array<int, 5> lane{};
  std::vector<int> order;
  for (int n = kFirstSlider; n <= kLastSlider; ++n) {
    if (present_[n]) order.push_back(n);
  }
  const auto py = [&](int n) { return pinnedPixel(values_[n], scale_, g.scaleBottom, g.scaleTop); };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return py(a) < py(b); });
  for (std::size_t i = 0; i < order.size(); ++i) {
    std::array<bool, 5> taken{};
    for (std::size_t j = 0; j < i; ++j) {
      if (std::fabs(py(order[i]) - py(order[j])) < 2 * kMarkerHalf + 1) taken[lane[order[j]]] = true;
    }
    while (taken[lane[order[i]]]) ++lane[order[i]];
  }
  return lane;
}

double LGauge::markerCentreX(const GaugeLayout& g, int lane) const {
  // The +1 matches the triangle's tip in paintEvent, so lane 0's centre is half a lane right of
  // markerLeft + 1.
  return g.markerLeft + 1 + (lane + 0.5) * kGaugeLaneWidth;
}

QPointF LGauge::sliderMarker(int number) const {
  if (!hasSlider(number)) return {};
  const GaugeLayout g = currentLayout();
  return {markerCentreX(g, lanes(g)[number]), needlePixel(number)};
}

double LGauge::needlePixel(int number) const {
  const GaugeLayout g = currentLayout();
  const int n = std::clamp(number, 1, kLastSlider);
  return pinnedPixel(values_[n], scale_, g.scaleBottom, g.scaleTop);
}

int LGauge::sliderAt(QPointF pos) const {
  const GaugeLayout g = currentLayout();
  // Outside a strip from 2 px left of the tube to 4 px past the markers nothing is hit, and 0
  // means no slider.
  if (pos.x() < g.tube.left() - 2 || pos.x() > g.markerRight + 4) return 0;
  const std::array<int, 5> lane = lanes(g);
  // The marker under the pointer wins; elsewhere the slider nearest along the scale, and of
  // sliders at one row the one whose marker is nearest across.
  int best = 0;
  double bestDy = 0, bestDx = 0;
  for (int n = kFirstSlider; n <= kLastSlider; ++n) {
    if (!present_[n]) continue;
    const double dy = std::fabs(pos.y() - needlePixel(n));
    const double dx = std::fabs(pos.x() - markerCentreX(g, lane[n]));
    if (dx <= kGaugeLaneWidth / 2 && dy <= kMarkerHalf) return n;
    if (dy > kGrabRadius) continue;
    // A slider more than half a pixel nearer along the scale replaces the best; within half a
    // pixel, the one nearer across wins. Sliders more than kGrabRadius = 7 px away vertically
    // never count.
    if (best == 0 || dy < bestDy - 0.5 || (dy <= bestDy + 0.5 && dx < bestDx)) {
      best = n;
      bestDy = dy;
      bestDx = dx;
    }
  }
  return best;
}

bool LGauge::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    // Without a slider's text the event goes to QWidget's own handling.
    const QString text = sliderText(sliderAt(help->pos()));
    if (!text.isEmpty()) {
      QToolTip::showText(help->globalPos(), text, this);
      return true;
    }
  }
  return QWidget::event(e);
}

void LGauge::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  dragging_ = sliderAt(e->position());
  moved_ = false;
  // grabOffset_ keeps the gap between the needle and the press point, so a drag started a few
  // pixels off the marker moves it without a jump.
  grabOffset_ = dragging_ ? needlePixel(dragging_) - e->position().y() : 0;
}

void LGauge::mouseMoveEvent(QMouseEvent* e) {
  // No button check is needed here: dragging_ is nonzero only between a left press on a slider and
  // its release.
  if (!dragging_) return;
  const GaugeLayout g = currentLayout();
  const double v = pixelToValue(e->position().y() + grabOffset_, scale_, g.scaleBottom, g.scaleTop);
  values_[dragging_] = clampToRange(v, scale_);  // a drag never leaves the scale
  moved_ = true;
  update();
}

void LGauge::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !dragging_) return;
  // moved_ is read before the reset, so a click without motion emits nothing.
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
  const GaugeLayout g = currentLayout();
  const auto py = [&](double v) { return pinnedPixel(v, scale_, g.scaleBottom, g.scaleTop); };

  // Scale: major ticks with labels, minor ticks halfway.
  const int maxTicks = maxTicksFor(g.scaleBottom - g.scaleTop, fm.height());
  const double step = niceStep(scale_.span(), maxTicks);
  p.setFont(tf);
  p.setPen(QPen(kFrame, 1));
  // Minor ticks go every half step from the first half-step multiple at or above lo; the loop
  // bound caps their count at 2 * maxTicks + 5.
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
  // A reading outside the scale pins the fill and the needle to the scale's end.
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

  // Limit sliders: a coloured line across the tube and a triangle in the slider's lane right of
  // it; hollow when the value lies outside the scale and the slider is pinned at its end.
  const std::array<int, 5> lane = lanes(g);
  for (int n = kFirstSlider; n <= kLastSlider; ++n) {
    if (!present_[n]) continue;
    const QColor colour = roles_[n].colour.isValid() ? roles_[n].colour : kSliderColour[n];
    const double y = py(values_[n]);
    // This is also true for NaN, since both comparisons fail.
    const bool pinned = !(values_[n] >= scale_.lo && values_[n] <= scale_.hi);
    // The triangle's tip sits at its lane's left edge; markerCentreX puts the hit-test centre half
    // a lane to the right of it.
    const double tip = g.markerLeft + 1 + lane[n] * kGaugeLaneWidth;
    p.setPen(QPen(colour, 1.5));
    p.drawLine(QPointF(g.tube.left() + 1, y), QPointF(tip, y));
    QPainterPath tri;
    tri.moveTo(tip, y);
    tri.lineTo(tip + kGaugeLaneWidth, y - kMarkerHalf);
    tri.lineTo(tip + kGaugeLaneWidth, y + kMarkerHalf);
    tri.closeSubpath();
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(pinned ? QBrush(Qt::white) : QBrush(colour));
    p.drawPath(tri);
  }

  p.setFont(font());
  p.setPen(kText);
  p.drawText(g.caption, Qt::AlignCenter, caption_);
}

}  // namespace kit
