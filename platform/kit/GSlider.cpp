#include "platform/kit/GSlider.h"

#include "platform/kit/KitGeometry.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
constexpr double kThumbHalf = 6;  // half the thumb's length along the groove
const QColor kGroove(0xCF, 0xD8, 0xDC);
const QColor kFilled(0x1E, 0x88, 0xE5);
const QColor kFrame(0x54, 0x6E, 0x7A);
}  // namespace

double sliderValueAt(double pos, double p0, double p1) {
  const Range r{GSlider::kMinimum, GSlider::kMaximum};
  return clampToRange(pixelToValue(pos, r, p0, p1), r);
}

GSlider::GSlider(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), orientation_(orientation) {}

void GSlider::setOrientation(Qt::Orientation orientation) {
  orientation_ = orientation;
  update();
}

void GSlider::setValue(double value) {
  if (std::isnan(value)) return;
  value_ = clampToRange(value, {kMinimum, kMaximum});
  update();
}

double GSlider::pixelOfMinimum() const {
  return orientation_ == Qt::Vertical ? height() - 1 - kThumbHalf : kThumbHalf;
}

double GSlider::pixelOfMaximum() const {
  return orientation_ == Qt::Vertical ? kThumbHalf : width() - 1 - kThumbHalf;
}

QSize GSlider::sizeHint() const { return orientation_ == Qt::Vertical ? QSize(40, 200) : QSize(150, 25); }

void GSlider::userSet(QPointF pos) {
  const double along = orientation_ == Qt::Vertical ? pos.y() : pos.x();
  const double v = sliderValueAt(along, pixelOfMinimum(), pixelOfMaximum());
  if (v == value_) return;
  value_ = v;
  update();
  emit Change();
}

void GSlider::mousePressEvent(QMouseEvent* e) {
  pressed_ = e->button() == Qt::LeftButton;
  emit MouseDown();
  if (pressed_) userSet(e->position());
}

void GSlider::mouseMoveEvent(QMouseEvent* e) {
  if (pressed_) userSet(e->position());
}

void GSlider::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) pressed_ = false;
  emit MouseUp();
}

void GSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool vertical = orientation_ == Qt::Vertical;
  const double p0 = pixelOfMinimum(), p1 = pixelOfMaximum();
  const double at = valueToPixel(value_, {kMinimum, kMaximum}, p0, p1);
  const double cross = vertical ? width() / 2.0 : height() / 2.0;  // the groove's centre line
  const double thick = 4;
  const auto rectAlong = [&](double a, double b, double halfWidth) {
    return vertical ? QRectF(QPointF(cross - halfWidth, std::min(a, b)), QPointF(cross + halfWidth, std::max(a, b)))
                    : QRectF(QPointF(std::min(a, b), cross - halfWidth), QPointF(std::max(a, b), cross + halfWidth));
  };

  // Ticks every 10, on one side of the groove.
  p.setPen(QPen(kFrame, 1));
  const double base = cross + 9;
  const double room = (vertical ? width() : height()) - 1 - base;
  for (int i = 0; i <= 10 && room >= 2; ++i) {
    const double t = valueToPixel(i * 10.0, {kMinimum, kMaximum}, p0, p1);
    const double len = std::min(room, i % 5 == 0 ? 6.0 : 3.0);
    if (vertical) p.drawLine(QPointF(base, t), QPointF(base + len, t));
    else p.drawLine(QPointF(t, base), QPointF(t, base + len));
  }

  p.setPen(Qt::NoPen);
  p.setBrush(kGroove);
  p.drawRoundedRect(rectAlong(p0, p1, thick / 2), 2, 2);
  p.setBrush(kFilled);
  p.drawRoundedRect(rectAlong(p0, at, thick / 2), 2, 2);

  const QRectF thumb = rectAlong(at - kThumbHalf, at + kThumbHalf, 8);
  p.setPen(QPen(kFrame, 1));
  p.setBrush(pressed_ ? QColor(0xE3, 0xF2, 0xFD) : QColor(Qt::white));
  p.drawRoundedRect(thumb.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  p.setPen(QPen(kFilled, 2));
  if (vertical) p.drawLine(QPointF(thumb.left() + 3, at), QPointF(thumb.right() - 3, at));
  else p.drawLine(QPointF(at, thumb.top() + 3), QPointF(at, thumb.bottom() - 3));
}

}  // namespace kit
