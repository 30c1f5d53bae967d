/*
 * Draws and drives a slider whose value runs from kMinimum to kMaximum, either vertical or
 * horizontal. The pixels of the two ends are inset by half a thumb, so the thumb never leaves the
 * widget. Mouse presses and drags map a position back to a clamped value through sliderValueAt,
 * and Change is emitted only when the value moves. Painting picks a label step from the space
 * available and places the groove from it. It then draws ticks at 0, 10, … 100 with numbers on
 * multiples of the step, the groove, its filled part up to the value, and the thumb.
 */
#include "platform/kit/GSlider.h"

#include "platform/kit/KitGeometry.h"
#include "platform/runtime/NumberText.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
constexpr double kThumbHalf = 6;   // half the thumb's length along the groove
constexpr double kThumbAcross = 8;  // half the thumb's extent across it, when there is room
constexpr double kTickLength = 6, kGap = 2, kLabelSpacing = 4;
const QColor kGroove(0xCF, 0xD8, 0xDC);
const QColor kFilled(0x1E, 0x88, 0xE5);
const QColor kFrame(0x54, 0x6E, 0x7A);
}  // namespace

double sliderValueAt(double pos, double p0, double p1) {
  // The clamp keeps the result inside the range even for positions past either end.
  const Range r{GSlider::kMinimum, GSlider::kMaximum};
  return clampToRange(pixelToValue(pos, r, p0, p1), r);
}

int sliderLabelStep(double pixelsPer10, double extent) {
  // pixelsPer10 * step / 10 is the distance between labels. The smallest step whose distance fits
  // one label plus kLabelSpacing wins. With 19 pixels per 10 and a label extent of 30: step 10
  // gives 19, step 20 gives 38 >= 34, so 20. 0 means no step fits.
  for (int step : {10, 20, 50, 100}) {
    if (pixelsPer10 * step / 10 >= extent + kLabelSpacing) return step;
  }
  return 0;
}

GSlider::GSlider(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), orientation_(orientation) {}

void GSlider::setOrientation(Qt::Orientation orientation) {
  if (orientation_ == orientation) return;
  orientation_ = orientation;
  update();
}

void GSlider::setValue(double value) {
  // NaN is ignored, leaving the value unchanged.
  if (std::isnan(value)) return;
  const double v = clampToRange(value, {kMinimum, kMaximum});
  // Repaints only on a real change; setValue never emits Change, so a value set by the program
  // does not come back as a user change.
  if (v == value_) return;
  value_ = v;
  update();
}

double GSlider::pixelOfMinimum() const {
  // Vertical sliders grow upward: the minimum sits half a thumb above the bottom pixel row, the
  // maximum half a thumb below the top.
  return orientation_ == Qt::Vertical ? height() - 1 - kThumbHalf : kThumbHalf;
}

double GSlider::pixelOfMaximum() const {
  return orientation_ == Qt::Vertical ? kThumbHalf : width() - 1 - kThumbHalf;
}

QFont GSlider::scaleFont() const {
  QFont f = font();
  // Scale text is 80% of the widget's font but never under 6 points; a 10-point font gives 8
  // points, a 7-point one gives 6.
  f.setPointSizeF(std::max(6.0, font().pointSizeF() * 0.8));
  return f;
}

// Vertical: numbers right of the ticks, the group centred across the width. Horizontal: numbers
// under the ticks, the thumb made flatter when the height asks for it.
double GSlider::thumbHalfAcross() const {
  if (orientation_ == Qt::Vertical) return kThumbAcross;
  const QFontMetricsF fm(scaleFont());
  // The room is halved because the thumb spans twice its half. With height 30 and cap height 7:
  // (30 - 2 - 3 - 7 - 1) / 2 = 8.5, so the full 8 is kept. Under 5 the thumb also keeps 8, and the
  // group test in labelStep then always finds the labels too tall.
  const double room = (height() - kGap - kTickLength / 2 - fm.capHeight() - 1) / 2;
  return room >= 5 ? std::min(kThumbAcross, room) : kThumbAcross;
}

int GSlider::labelStep() const {
  const QFontMetricsF fm(scaleFont());
  const double along = std::fabs(pixelOfMaximum() - pixelOfMinimum());
  if (orientation_ == Qt::Vertical) {
    // Vertically the group is the full thumb, a gap, the tick, a gap and the widest label "100";
    // along the groove each label needs only its cap height.
    const double group = 2 * kThumbAcross + kGap + kTickLength + kGap + fm.horizontalAdvance(QStringLiteral("100"));
    if (group > width()) return 0;
    return sliderLabelStep(along / 10, fm.capHeight());
  }
  // Horizontal labels stand under half-length ticks, so across they need the thumb, a gap, half a
  // tick and a cap height; along the groove each label needs the width of "100".
  const double group = 2 * thumbHalfAcross() + kGap + kTickLength / 2 + fm.capHeight();
  if (group > height() || thumbHalfAcross() < 5) return 0;
  return sliderLabelStep(along / 10, fm.horizontalAdvance(QStringLiteral("100")));
}

double GSlider::grooveCentre() const {
  // With labels the groove sits near the top edge, just far enough for the whole thumb to stay
  // inside, leaving the rest of the height for ticks and numbers; without labels it is centred.
  if (orientation_ == Qt::Horizontal) return labelStep() ? thumbHalfAcross() + 0.5 : height() / 2.0;
  if (!labelStep()) return width() / 2.0;
  const QFontMetricsF fm(scaleFont());
  const double group = 2 * kThumbAcross + kGap + kTickLength + kGap + fm.horizontalAdvance(QStringLiteral("100"));
  // Centres the whole group across the width, then steps in half a thumb to reach the groove line.
  return (width() - group) / 2 + kThumbAcross;
}

QSize GSlider::sizeHint() const { return orientation_ == Qt::Vertical ? QSize(40, 200) : QSize(150, 25); }

void GSlider::userSet(QPointF pos) {
  const double along = orientation_ == Qt::Vertical ? pos.y() : pos.x();
  // Positions past either end clamp, so dragging beyond the slider holds the value at kMinimum or
  // kMaximum.
  const double v = sliderValueAt(along, pixelOfMinimum(), pixelOfMaximum());
  if (v == value_) return;
  value_ = v;
  update();
  emit Change();
}

void GSlider::mousePressEvent(QMouseEvent* e) {
  // MouseDown is emitted for every button, but only the left button starts a drag and sets the
  // value at once.
  pressed_ = e->button() == Qt::LeftButton;
  emit MouseDown();
  if (pressed_) userSet(e->position());
}

void GSlider::mouseMoveEvent(QMouseEvent* e) {
  if (pressed_) userSet(e->position());
}

void GSlider::mouseReleaseEvent(QMouseEvent* e) {
  // MouseUp is emitted for any release, while a drag ends only when the left button is released.
  if (e->button() == Qt::LeftButton) pressed_ = false;
  emit MouseUp();
}

void GSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool vertical = orientation_ == Qt::Vertical;
  const double p0 = pixelOfMinimum(), p1 = pixelOfMaximum();
  const double at = valueToPixel(value_, {kMinimum, kMaximum}, p0, p1);
  const double cross = grooveCentre();
  const double across = thumbHalfAcross();
  const double thick = 4;
  const auto rectAlong = [&](double a, double b, double halfWidth) {
    return vertical ? QRectF(QPointF(cross - halfWidth, std::min(a, b)), QPointF(cross + halfWidth, std::max(a, b)))
                    : QRectF(QPointF(std::min(a, b), cross - halfWidth), QPointF(std::max(a, b), cross + halfWidth));
  };

  // Ticks every 10 on one side of the groove, numbers beyond them.
  const int step = labelStep();
  const QFont sf = scaleFont();
  const QFontMetricsF fm(sf);
  p.setFont(sf);
  // Ticks start one pixel beyond the thumb's far side, so the thumb never covers them.
  const double base = cross + across + 1;
  const double room = (vertical ? width() : height()) - 1 - base;
  // Horizontal sliders with labels use half-length ticks, matching the room labelStep reserved;
  // with under 2 pixels of room no ticks are drawn.
  const double tickMax = step && !vertical ? kTickLength / 2 : kTickLength;
  for (int i = 0; i <= 10 && room >= 2; ++i) {
    const double t = valueToPixel(i * 10.0, {kMinimum, kMaximum}, p0, p1);
    // Ticks at 0, 50 and 100 are full length and the others are half; none runs past the widget's
    // edge.
    const double len = std::min({room, tickMax, i % 5 == 0 ? tickMax : tickMax / 2});
    p.setPen(QPen(kFrame, 1));
    if (vertical) p.drawLine(QPointF(base, t), QPointF(base + len, t));
    else p.drawLine(QPointF(t, base), QPointF(t, base + len));
    if (!step || (i * 10) % step != 0) continue;
    const QString text = QString::fromStdString(num::Text(double(i * 10)));
    const double tw = fm.horizontalAdvance(text);
    p.setPen(kFrame.darker(130));
    if (vertical) {
      p.drawText(QPointF(base + kTickLength + kGap, t + fm.capHeight() / 2), text);
    } else {
      // Each label is centred on its tick but clamped inside the widget, so "0" and "100" do not
      // spill over the ends.
      const double x = std::clamp(t - tw / 2, 0.0, width() - tw);
      p.drawText(QPointF(x, base + tickMax + fm.capHeight() + 0.5), text);
    }
  }

  p.setPen(Qt::NoPen);
  p.setBrush(kGroove);
  p.drawRoundedRect(rectAlong(p0, p1, thick / 2), 2, 2);
  p.setBrush(kFilled);
  // The filled part runs from the minimum end to the value and is drawn over the groove.
  p.drawRoundedRect(rectAlong(p0, at, thick / 2), 2, 2);

  const QRectF thumb = rectAlong(at - kThumbHalf, at + kThumbHalf, across);
  p.setPen(QPen(kFrame, 1));
  p.setBrush(pressed_ ? QColor(0xE3, 0xF2, 0xFD) : QColor(Qt::white));
  p.drawRoundedRect(thumb.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  p.setPen(QPen(kFilled, 2));
  if (vertical) p.drawLine(QPointF(thumb.left() + 3, at), QPointF(thumb.right() - 3, at));
  else p.drawLine(QPointF(at, thumb.top() + 3), QPointF(at, thumb.bottom() - 3));
}

}  // namespace kit
