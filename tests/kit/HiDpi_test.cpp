// The strip chart on a screen of twice the pixel density: its picture has the screen's pixels,
// and drawing it step by step, on screen too, gives what drawing it whole gives.

#include "platform/kit/Strip.h"

#include "tests/kit/KitTestUtil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QDateTime>

#include <cmath>

using kit::Strip;
using kittest::differingPixels;

namespace {
struct Charts {
  explicit Charts(qint64* now) {
    for (Strip* s : {&a, &b}) {
      s->setClock([now] { return *now; });
      s->resize(500, 320);
      s->setAxisTitle(Strip::Axis::Y, "Temperature (°C)");
      s->setYRange(Strip::Axis::Y, 0, 100);
      s->setLegendText(1, "Remote");
    }
  }
  Strip a{Strip::Mode::StripChart}, b{Strip::Mode::StripChart};
};
}  // namespace

TEST(StripHiDpi, ThePictureHasTheScreensPixelsAndThinLines) {
  ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
  qint64 now = QDateTime(QDate(2024, 3, 5), QTime(12, 0)).toMSecsSinceEpoch();
  Charts c(&now);
  for (int i = 0; i < 600; ++i) {
    now += 50;
    c.b.addValue(0, 50);  // a flat line
  }
  const QImage img = c.b.grab().toImage();
  EXPECT_EQ(img.size(), QSize(1000, 640));
  // One column in the middle of the line: the line is one screen pixel high, not two.
  const QRect plot = c.b.currentLayout().plot.toRect();
  const int x = 2 * (plot.right() - 20);
  int red = 0;
  for (int y = 0; y < img.height(); ++y) red += img.pixel(x, y) == qRgb(255, 0, 0);
  EXPECT_EQ(red, 1);
}

TEST(StripHiDpi, StepByStepOnScreenAndInTheImageEqualsWhole) {
  qint64 now = QDateTime(QDate(2024, 3, 5), QTime(23, 59, 40)).toMSecsSinceEpoch();
  Charts c(&now);
  c.a.show();
  QApplication::processEvents();
  std::uint32_t seed = 5;
  for (int i = 0; i < 500; ++i) {
    now += 50;
    seed = seed * 1664525u + 1013904223u;
    for (Strip* s : {&c.a, &c.b}) {
      s->addValue(0, (seed >> 8) % 100);
      s->addValue(1, 40 + 20 * std::sin(i / 30.0));
    }
    QApplication::processEvents();
  }
  QApplication::processEvents();
  const QImage full = c.b.grab().toImage();
  EXPECT_EQ(differingPixels(c.a.grab().toImage(), full), 0);
  const QImage screen = *static_cast<QImage*>(c.a.backingStore()->paintDevice());
  EXPECT_EQ(differingPixels(screen.copy(QRect(QPoint(0, 0), full.size())), full), 0);
  EXPECT_EQ(c.a.fullRepaints(), 2u);  // shown empty, then drawn against the first value's time
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
