#pragma once

#include "platform/kit/KitGeometry.h"
#include "platform/kit/TraceHistory.h"

#include <QColor>
#include <QPointF>
#include <QString>
#include <QVector>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

namespace kit {

/// Chart in one of two modes.
///
/// Strip chart: traces numbered from 0 receive values at the current time of the chart's clock;
/// the time axis ends at the present and scrolls. Each trace keeps a fixed history (an hour and
/// more at 20 values a second), so memory stays bounded however long the run; painting reduces the
/// history to one minimum and maximum per pixel column. Legend entries, numbered from 1, show a
/// text that the program sets, next to the colour of their trace.
///
/// X-Y plot: 20 channels of points, each joined to its channel's previous point in the order
/// added, in the channel's colour and style; text labels placed at fractions of the width and
/// height of the chart's plotting area; a visible X range given as its right end and width.
///
/// The user zooms by dragging the arrows at the ends of the axes; the program reads the result.
class Strip : public QWidget {
  Q_OBJECT

 public:
  enum class Mode { StripChart, XYPlot };
  enum class Axis { X, Y, Y2 };  // X is the time axis of a strip chart; Y2 is drawn on the right
  enum class PlotStyle { Curve, Points, Steps };
  using Clock = std::function<qint64()>;  // ms since the epoch

  static constexpr int kTraceCount = 20;    // traces of a strip chart, channels of an X-Y plot
  static constexpr int kLegendCount = 16;   // legend entries 1 to 16
  static constexpr int kLabelCount = 16;    // text labels 0 to 15
  static constexpr int kMaxPoints = 65536;  // per X-Y channel; further points are dropped
  static constexpr double kMinTimeSpan = 1.0, kMaxTimeSpan = 86400.0;  // seconds

  explicit Strip(Mode mode = Mode::StripChart, QWidget* parent = nullptr);

  Mode mode() const { return mode_; }

  // Design: titles, colours, axes, styles.
  void setAxisTitle(Axis axis, const QString& title);
  QString axisTitle(Axis axis) const;
  /// Default colours repeat every seven: red, blue, green, magenta, black, orange, lime.
  static QColor defaultColour(int index);
  void setTraceColour(int trace, const QColor& colour);
  QColor traceColour(int trace) const;
  /// The Y axis (Y or Y2) against which a trace or channel is drawn; Y by default.
  void setTraceAxis(int trace, Axis axis);
  /// A fixed Y range; without one the axis follows the values shown.
  void setYRange(Axis axis, double lo, double hi);
  /// The range that a Y axis shows now.
  Range yRange(Axis axis) const;

  // Strip chart.
  void setClock(Clock clock);
  /// Appends a value to a trace at the clock's current time; hidden traces receive values too.
  void addValue(int trace, double value);
  void setLegendText(int entry, const QString& text);
  QString legendText(int entry) const;
  /// The trace whose colour a legend entry shows; entry n shows trace n - 1 by default.
  void setLegendTrace(int entry, int trace);
  void setTraceVisible(int trace, bool visible);
  bool isTraceVisible(int trace) const;
  /// Number of values that a trace holds.
  std::size_t traceSize(int trace) const;
  /// The newest value of a trace (0 when it holds none).
  double lastValue(int trace) const;
  /// Bytes held by all traces' histories.
  std::size_t historyBytes() const;
  /// Width of the time axis in seconds (60 by default).
  void setTimeSpan(double seconds);
  double timeSpan() const { return timeSpanMs_ / 1000.0; }
  /// Tick label format; %H, %M, %S are hours, minutes, seconds.
  void setTimeFormat(const QString& format);

  // X-Y plot.
  /// Removes every point from every channel.
  void clear();
  void plotPoint(int channel, double x, double y);
  QVector<QPointF> points(int channel) const;
  void setChannelStyle(int channel, PlotStyle style);
  void setVisibleRange(double right, double width);
  double visibleRight() const { return xRange_.hi; }
  double visibleWidth() const { return xRange_.span(); }
  /// A text label's design: text, top-left corner as fractions of the plotting area, colour.
  void setLabel(int index, const QString& text, double xFraction, double yFraction,
                const QColor& colour = QColor(0x21, 0x21, 0x21));
  void setLabelText(int index, const QString& text);
  QString labelText(int index) const;

  /// Where the plot and the zoom arrows are at the current size and contents.
  StripLayout currentLayout() const;
  bool handleEnabled(ZoomHandle handle) const;

  QSize sizeHint() const override { return {640, 420}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  struct Trace {
    QColor colour;
    int axis = 0;  // 0 left, 1 right
    bool visible = true;
    PlotStyle style = PlotStyle::Curve;
    TraceHistory history;  // allocates on its first value
    QVector<QPointF> points;
  };
  struct Label {
    QString text;
    double x = 0, y = 0;
    QColor colour;
  };
  struct LegendEntry {
    QString text;
    int trace = 0;
  };
  struct YAxis {
    QString title;
    bool fixed = false;
    Range range{0.0, 1.0};
  };
  /// Everything a paint or a hit test needs, worked out once.
  struct Frame {
    StripLayout layout;
    Range x;         // ms relative to the time base (strip chart) or X values
    qint64 nowMs = 0;
    std::array<Range, 2> y;
    bool rightAxis = false;
    QFont tickFont;
    double textHeight = 12;
    std::vector<int> legendEntries;  // numbers of the entries drawn
    std::vector<QRectF> legendRects;
  };

  Frame makeFrame() const;
  Range autoRange(int axis, const Range& x) const;
  bool usesRightAxis() const;
  static bool validTrace(int t) { return t >= 0 && t < kTraceCount; }
  void paintLegend(QPainter& p, const Frame& f) const;
  void paintAxes(QPainter& p, const Frame& f) const;
  void paintStripTraces(QPainter& p, const Frame& f);
  void paintXYChannels(QPainter& p, const Frame& f) const;
  void paintHandles(QPainter& p, const Frame& f) const;

  Mode mode_;
  Clock clock_;
  std::array<Trace, kTraceCount> traces_;
  std::array<LegendEntry, kLegendCount + 1> legend_;  // index = entry number; 0 unused
  std::array<Label, kLabelCount> labels_;
  std::array<YAxis, 2> yAxes_;
  QString xTitle_;
  QString timeFormat_ = QStringLiteral("%H %M %S");
  qint64 timeSpanMs_ = 60000;
  qint64 timeBase_ = 0;  // clock time of the first value; history times are ms after it
  bool haveBase_ = false;
  Range xRange_{0.0, 100.0};

  ZoomHandle dragHandle_ = ZoomHandle::None;
  QPointF dragStart_;
  Frame dragFrame_;
  std::vector<Column> columns_;  // reused by every paint
};

}  // namespace kit
