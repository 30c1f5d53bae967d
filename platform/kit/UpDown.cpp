/*
 * Steps the number at the start of a buddy line edit and draws the two spin buttons. leadingNumber
 * reads the leading decimal, steppedValue rounds it and clamps the stepped result, and step writes
 * it back through num::Text and then signals. A press picks the half under the cursor, steps once
 * and starts a timer that keeps stepping while the button is held. An event filter on the buddy
 * keeps the buttons against its right edge.
 */
#include "platform/kit/UpDown.h"

#include "platform/runtime/NumberText.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
// The number at the start of a text: blanks, an optional sign, digits with one optional point.
double leadingNumber(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text.at(i) == ' ') ++i;
  QString digits;
  if (i < text.size() && (text.at(i) == '-' || text.at(i) == '+')) digits += text.at(i++);
  bool point = false, any = false;
  for (; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // isDigit alone also accepts other scripts' digits; the code check keeps only 0 to 9.
    if (c.isDigit() && c.unicode() < 128) {
      digits += c;
      any = true;
    } else if (c == '.' && !point) {
      digits += c;
      point = true;
    } else {
      break;
    }
  }
  // A bare sign or point, such as "-" or ".", gives 0.
  if (!any) return 0.0;
  const double v = digits.toDouble();
  return std::isfinite(v) ? v : 0.0;
}

// The number that a step by delta gives (halves to even in the default rounding mode).
double steppedValue(const QString& text, int delta, int minimum, int maximum) {
  // For example, "97.6" stepped by 5 in 0..100 rounds to 98, and 103 is clamped to 100.
  const double start = std::nearbyint(leadingNumber(text));
  return std::clamp(start + delta, double(minimum), double(maximum));
}
}  // namespace

QString steppedText(const QString& text, int delta, int minimum, int maximum) {
  return QString::fromStdString(num::Text(steppedValue(text, delta, minimum, maximum)));
}

UpDown::UpDown(QWidget* parent) : QWidget(parent) {
  repeat_.setInterval(80);
  connect(&repeat_, &QTimer::timeout, this, [this] {
    // mousePressEvent starts the timer at 400, so the first timeout sets it back to 80 for the
    // repeats that follow.
    repeat_.setInterval(80);
    if (held_) step(held_);
  });
}

UpDown::~UpDown() {
  if (buddy_) buddy_->removeEventFilter(this);
}

void UpDown::setBuddy(QLineEdit* box) {
  if (buddy_) buddy_->removeEventFilter(this);
  buddy_ = box;
  watched_ = box;
  if (buddy_) buddy_->installEventFilter(this);
  follow();
}

void UpDown::setRange(int minimum, int maximum) {
  min_ = std::min(minimum, maximum);
  max_ = std::max(minimum, maximum);
}

// A negative increment is taken as 0, and then no step changes the number.
void UpDown::setIncrement(int step) { step_ = std::max(0, step); }

void UpDown::stepUp() { step(+1); }
void UpDown::stepDown() { step(-1); }

void UpDown::step(int direction) {
  if (!buddy_) return;
  const QString old = buddy_->text();
  const double next = steppedValue(old, direction * step_, min_, max_);
  // The comparison is with the unrounded number, so "100.4" at maximum 100 is still rewritten as
  // "100".
  if (next == leadingNumber(old)) return;  // at a range end: nothing to write
  const QString text = QString::fromStdString(num::Text(next));
  buddy_->setText(text);
  emit Change();
  // A slot connected to Change may have deleted the box, and the QPointer is then null.
  if (buddy_) emit buddy_->textEdited(text);
}

void UpDown::follow() {
  // Stand against the box's right edge when both share a parent.
  if (!buddy_ || buddy_->parentWidget() != parentWidget()) return;
  const QRect g = buddy_->geometry();
  // At least 15 pixels wide, and as tall as the box.
  setGeometry(g.right() + 1, g.top(), std::max(15, sizeHint().width()), g.height());
}

bool UpDown::eventFilter(QObject* watched, QEvent* e) {
  if (watched == watched_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize)) follow();
  return QWidget::eventFilter(watched, e);
}

void UpDown::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  // The upper half steps up and the lower half steps down.
  held_ = e->position().y() < height() / 2.0 ? +1 : -1;
  update();
  step(held_);
  repeat_.start(400);  // first repeat after a pause, then quickly
}

void UpDown::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  held_ = 0;
  repeat_.stop();
  update();
}

void UpDown::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = width(), h = height(), half = h / 2.0;
  const QColor frame(0x78, 0x90, 0x9C), face(0xF5, 0xF7, 0xF8), pressed(0xCF, 0xD8, 0xDC);
  for (int part = 0; part < 2; ++part) {  // 0 upper, 1 lower
    const QRectF r(0.5, part == 0 ? 0.5 : half, w - 1, half - 0.5);
    p.setPen(QPen(frame, 1));
    p.setBrush((part == 0 ? held_ == 1 : held_ == -1) ? pressed : face);
    p.drawRect(r);
    // The triangle's half-width is 0.28 of the smaller of the width and the half height; dir makes
    // the upper one point up.
    const double a = std::min(w, half) * 0.28, cx = r.center().x(), cy = r.center().y();
    QPainterPath arrow;
    const double dir = part == 0 ? -1 : 1;
    arrow.moveTo(cx - a, cy - dir * a / 2);
    arrow.lineTo(cx + a, cy - dir * a / 2);
    arrow.lineTo(cx, cy + dir * a / 2);
    arrow.closeSubpath();
    p.fillPath(arrow, isEnabled() ? QColor(0x37, 0x47, 0x4F) : frame);
  }
}

}  // namespace kit
