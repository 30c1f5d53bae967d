// The strip chart's pictures on fixed data sets, compared pixel for pixel with pictures kept in
// tests/kit/pictures: any change to how the chart stores its values or brings its picture up to
// date must leave every pixel as it was. Each data set is drawn step by step (as a window's paints
// bring it up to date) and in one paint at the end. With STRIP_PICTURES_OUT set to a folder the
// suite writes its pictures there instead of comparing (how the kept pictures were made).

#include "platform/kit/Strip.h"

#include "tests/kit/KitTestUtil.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QImage>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

using kit::Strip;

namespace {

struct DataSet {
  const char* name;
  QSize size;
  double span;      // seconds shown
  int steps;        // updates, 50 ms apart
  int hold;         // updates that repeat each value, as between two reads of a measurement
  bool fixed;       // fixed scales, or scales that follow the values
  bool hideRight;   // the right axis's trace hidden, as with the tach input off
  int paintEvery;   // updates between two paints of the chart drawn step by step
  qint64 startMs;   // the clock at the first update
};

qint64 at(int h, int m, int s) { return QDateTime(QDate(2024, 3, 5), QTime(h, m, s)).toMSecsSinceEpoch(); }

// Charts as the graph window designs them: temperatures on the left, a fan speed on the right.
void design(Strip& s, const DataSet& d, qint64* now) {
  s.setClock([now] { return *now; });
  s.resize(d.size);
  s.setTimeSpan(d.span);
  s.setAxisTitle(Strip::Axis::Y, "Temperature (°C)");
  s.setAxisTitle(Strip::Axis::Y2, "Fan Speed (RPM)");
  s.setTraceAxis(4, Strip::Axis::Y2);
  s.setLegendTrace(6, 4);
  s.setTimeFormat("%H %M %S");
  if (d.fixed) {
    s.setYRange(Strip::Axis::Y, -20, 120);
    s.setYRange(Strip::Axis::Y2, 0, 5000);
  }
}

// Values that jump, a wave, a value that never changes, and a fan speed; each held for d.hold
// updates. Every chart given receives the same values at the same time.
void feed(const DataSet& d, qint64* now, std::initializer_list<Strip*> charts, const std::function<void(int)>& after) {
  std::uint32_t seed = 2024;
  const auto random = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  double jump = 0, wave = 0, fan = 0;
  for (int i = 0; i < d.steps; ++i) {
    *now += 50;
    if (i % d.hold == 0) {
      jump = double(random() % 100) + 0.25;
      wave = 40 + 20 * std::sin(i / 40.0);
      fan = 2000 + random() % 800;
    }
    for (Strip* s : charts) {
      s->addValue(0, jump);
      s->addValue(1, wave);
      s->addValue(2, 21.5);
      s->addValue(4, fan);
      s->setTraceVisible(4, !d.hideRight);
      s->setLegendText(1, QStringLiteral("Remote = %1°C").arg(jump));
      s->setLegendText(3, "PECI = 21.5°C");
      s->setLegendText(6, d.hideRight ? QStringLiteral("Tach2 is disabled") : QStringLiteral("Tach2 = %1 RPM").arg(fan));
    }
    after(i);
  }
}

const DataSet kDataSets[] = {
    // The graph window's chart: the default minute, values read every 0.45 s and drawn every 50 ms.
    {"minute", {689, 457}, 60, 1500, 9, false, false, 1, at(23, 59, 10)},
    // The same with the tach input off, fixed scales and paints that come less often.
    {"minute_fixed_tach_off", {689, 457}, 60, 1300, 9, true, true, 4, at(12, 0, 0)},
    // Columns narrower than the update period: runs of equal values joined across empty columns.
    {"ten_seconds", {640, 400}, 10, 600, 6, false, false, 1, at(8, 30, 0)},
    // Every value new, as a chart fed faster than its measurement changes never is.
    {"one_second_every_value", {640, 400}, 1, 200, 1, false, false, 1, at(8, 30, 0)},
    // An hour shown, forty minutes held, long runs of equal values.
    {"hour", {800, 500}, 3600, 48000, 40, false, false, 97, at(22, 50, 0)},
};

QImage reference(const char* name) { return QImage(QStringLiteral(KIT_PICTURE_DIR "/strip_%1.png").arg(name)); }

}  // namespace

class StripPicture : public ::testing::TestWithParam<DataSet> {};

TEST_P(StripPicture, StepByStepAndWholeDrawWhatTheKeptPictureShows) {
  const DataSet& d = GetParam();
  qint64 now = d.startMs;
  Strip stepwise(Strip::Mode::StripChart), whole(Strip::Mode::StripChart), other(Strip::Mode::StripChart);
  design(stepwise, d, &now);
  design(whole, d, &now);
  design(other, d, &now);
#ifndef STRIP_PICTURES_WITHOUT_SHARING
  // The chart drawn whole shares its histories with another chart that receives the same values,
  // as the graph window's charts do.
  for (int t : {0, 1, 2, 4}) whole.shareTrace(t, other, t);
#endif
  feed(d, &now, {&other, &stepwise, &whole}, [&](int i) {
    if (i % d.paintEvery == 0) stepwise.grab();
  });
  const QImage a = stepwise.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage b = whole.grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (const QByteArray out = qgetenv("STRIP_PICTURES_OUT"); !out.isEmpty()) {
    QDir().mkpath(QString::fromLocal8Bit(out));
    b.save(QString::fromLocal8Bit(out) + QStringLiteral("/strip_%1.png").arg(d.name));
    GTEST_SKIP() << "pictures written";
  }
  const QImage kept = reference(d.name).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(kept.isNull()) << d.name;
  const int stepDiff = kittest::differingPixels(a, kept), wholeDiff = kittest::differingPixels(b, kept);
  EXPECT_EQ(stepDiff, 0);
  EXPECT_EQ(wholeDiff, 0);
  if (stepDiff || wholeDiff) {
    QDir().mkpath(KIT_PNG_DIR);
    a.save(QStringLiteral(KIT_PNG_DIR "/picture_%1_stepwise.png").arg(d.name));
    b.save(QStringLiteral(KIT_PNG_DIR "/picture_%1_whole.png").arg(d.name));
  }
}

INSTANTIATE_TEST_SUITE_P(DataSets, StripPicture, ::testing::ValuesIn(kDataSets),
                         [](const ::testing::TestParamInfo<DataSet>& info) { return std::string(info.param.name); });
