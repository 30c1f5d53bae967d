/*
 * Paints the indicator as a rounded lamp whose fill, shading and outline come from the on or off
 * colour, and setValue repaints only when the state actually changes.
 */
#include "platform/kit/Toggle.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace kit {

Toggle::Toggle(QWidget* parent) : QWidget(parent) {}

QColor Toggle::onColour() { return {0xE5, 0x39, 0x35}; }
QColor Toggle::offColour() { return {0x2E, 0xA0, 0x43}; }

void Toggle::setValue(bool on) {
  if (on_ == on) return;
  on_ = on;
  update();
}

void Toggle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Inset by 0.75 so the antialiased one-pixel outline stays inside the widget.
  const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
  const QColor base = on_ ? onColour() : offColour();
  QLinearGradient shine(r.topLeft(), r.bottomLeft());  // a little depth, like a lamp
  shine.setColorAt(0, base.lighter(135));
  shine.setColorAt(0.55, base);
  shine.setColorAt(1, base.darker(115));
  p.setPen(QPen(base.darker(170), 1));
  p.setBrush(shine);
  // A third of the shorter side: at the 17 by 12 size hint, r is 15.5 by 10.5 and the radius 3.5.
  const double radius = std::min(r.width(), r.height()) / 3;
  p.drawRoundedRect(r, radius, radius);
}

}  // namespace kit
