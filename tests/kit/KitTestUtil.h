#pragma once
// Small helpers shared by the kit's suites: user drags and colour counts in a grabbed image.

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstdlib>

namespace kittest {

// Press at `from`, move in a few steps to `to`, release there: what a user's drag sends.
inline void drag(QWidget* w, QPoint from, QPoint to, int steps = 4) {
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
  for (int i = 1; i <= steps; ++i) QTest::mouseMove(w, from + (to - from) * i / steps);
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
}

// Counts the paint events that reach a widget.
struct PaintCounter : QObject {
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
  int count = 0;
};

// Pixels within `tolerance` per channel of the colour.
inline int countColour(const QImage& image, QColor c, int tolerance = 40) {
  const QImage img = image.convertToFormat(QImage::Format_RGB32);
  int n = 0;
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = line[x];
      if (std::abs(qRed(p) - c.red()) <= tolerance && std::abs(qGreen(p) - c.green()) <= tolerance &&
          std::abs(qBlue(p) - c.blue()) <= tolerance)
        ++n;
    }
  }
  return n;
}

// Pixels that differ between two images (-1 when their sizes differ).
inline int differingPixels(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  if (x.size() != y.size()) return -1;
  int n = 0;
  for (int r = 0; r < x.height(); ++r) {
    for (int c = 0; c < x.width(); ++c) n += x.pixel(c, r) != y.pixel(c, r);
  }
  return n;
}

}  // namespace kittest
