#pragma once

#include "platform/kit/KitGeometry.h"
#include "platform/kit/TraceHistory.h"

#include <QColor>
#include <QFontMetricsF>
#include <QImage>
#include <QHash>
#include <QPointF>
#include <QStaticText>
#include <QString>
#include <QVector>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit {

/// Chart in one of two modes.
///
/// Strip chart: traces numbered from 0 receive values at the current time of the chart's clock;
/// the time axis ends at the present and scrolls. Times are kept in 64 bits, so the chart runs for
/// as long as the process lives. Each trace keeps a fixed history (an hour and more at 20 values a
/// second, far more when values repeat), so memory stays bounded however long the run; charts that
/// show the same quantity can share one history. Each pixel column shows one line from a
/// trace's minimum to its maximum there, whatever the data. The chart keeps its picture in a
/// backing image: as time advances it scrolls the image and the time texts under it by whole
/// columns and draws only the new ones; a legend text change redraws only the entries it changes
/// or moves; the size, the zoom, a scale or a trace's visibility redraw it whole. A hidden chart
/// lets its images go; a chart that other windows cover wherever time and values would change it
/// leaves the drawing to the paint that uncovers it. Legend entries, numbered from 1, show a text
/// that the program sets, next to the colour of their trace. A Y axis whose traces are all hidden
/// keeps its title and the last scale it showed (no numbers while it has never had one).
///
/// X-Y plot: 20 channels of points, each joined to its channel's previous point in the order
/// added, in the channel's colour and style; text labels placed at fractions of the chart's width
/// and height, in a font whose line fits 0.03 of the height; a visible X range given as its right
/// end and width. Points plotted again as they were repaint nothing; points that moved repaint
/// where their channel was and is, while the axes stay.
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
  static constexpr double kLabelGap = 4.0;  // pixels between the plot's left edge and a label moved there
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
  /// Number of values that a trace holds (repeated values count each time, up to the history's size).
  std::size_t traceSize(int trace) const;
  /// The newest value of a trace (0 when it holds none).
  double lastValue(int trace) const;
  /// Bytes held by all traces' histories; a history that charts share counts in the chart that
  /// lent it.
  std::size_t historyBytes() const;
  /// Makes a trace show the history of another chart's trace, stored once for both: each chart
  /// still adds every value to its own trace, and the first of them to add a given value stores
  /// it (so both must receive the same values). Values the trace held before are let go.
  void shareTrace(int trace, Strip& from, int fromTrace);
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
  /// A text label's design: text, top-left corner as fractions of the chart's width and height, colour.
  void setLabel(int index, const QString& text, double xFraction, double yFraction,
                const QColor& colour = QColor(0x21, 0x21, 0x21));
  void setLabelText(int index, const QString& text);
  QString labelText(int index) const;
  /// Where a label's text starts (its top left) at the current size: at its fractions of the
  /// chart, moved right of the axis numbers when they would meet.
  QPointF labelPosition(int index) const;

  /// Where the plot and the zoom arrows are at the current size and contents.
  StripLayout currentLayout() const;
  bool handleEnabled(ZoomHandle handle) const;

  QSize sizeHint() const override { return {640, 420}; }
  /// Bytes held by the strip chart's backing images (none while it is hidden).
  std::size_t imageBytes() const { return std::size_t(cache_.sizeInBytes() + ring_.sizeInBytes()); }
  /// How often the strip chart has drawn its picture whole (the rest are partial updates).
  std::uint64_t fullRepaints() const { return fullRepaints_; }
  /// How often the strip chart has brought its backing images up to date, whole or in part.
  std::uint64_t syncs() const { return syncs_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  struct Trace {
    QColor colour;
    int axis = 0;  // 0 left, 1 right
    bool visible = true;
    PlotStyle style = PlotStyle::Curve;
    std::shared_ptr<TraceHistory> history = std::make_shared<TraceHistory>();  // allocates on its first value
    std::uint64_t added = 0;  // values this chart added; behind the history's count when another chart stored them
    bool lent = false;        // the history is another chart's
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
    StripLayout layout;  // on a strip chart the plot's corners are the centres of its outer pixels
    Range x;             // ms relative to the time base (strip chart) or X values
    qint64 nowMs = 0;
    std::array<Range, 2> y;
    std::array<bool, 2> yKnown{};  // false: the axis has never shown a scale, so no numbers
    bool rightAxis = false;
    int yTicks = 2;  // the most Y ticks that fit
    QFont tickFont;
    double textHeight = 12;
    std::vector<int> legendEntries;  // numbers of the entries drawn
    std::vector<QRectF> legendRects;
    // Strip chart: pixel columns of time; column n holds the times from colStart(n) on.
    QRect columns;         // the pixels of the plot's columns, inside its frame
    ColumnGrid grid;
    qint64 newestCol = 0;  // the column of the present, drawn rightmost
    int utcOffset = 0;
    qint64 tickStepMs = 1000;
    qint64 firstCol() const { return newestCol - columns.width() + 1; }
    int pixelOf(qint64 col) const { return columns.left() + int(col - firstCol()); }
    RowMap rows(int axis) const;
    /// Whether a time tick falls in column n, and its time.
    bool tickIn(qint64 n, qint64 base, qint64* t = nullptr) const;
    /// The first time tick at or after a clock time.
    qint64 tickAtOrAfter(qint64 ms) const;
    /// Calls fn(n, t) for each column n from `from` to `to` in which a time tick falls, with its
    /// time: what asking tickIn of each column finds, without asking each.
    template <typename F>
    void forEachTick(qint64 base, qint64 from, qint64 to, F&& fn) const {
      for (qint64 n = from; n <= to;) {
        const qint64 t = tickAtOrAfter(base + grid.start(n));
        const qint64 c = grid.columnOf(t - base);
        if (c > to) break;
        fn(c, t);
        n = c + 1;
      }
    }
  };

  Frame makeFrame() const;
  void placeColumns(Frame& f) const;
  std::optional<Range> autoRange(int axis, const Range& x) const;
  bool usesRightAxis() const;
  static bool validTrace(int t) { return t >= 0 && t < kTraceCount; }
  void paintLegend(QPainter& p, const Frame& f) const;
  /// The axes' grid lines (X-Y plot), tick marks and numbers; with gridOnly the grid lines alone.
  void paintAxes(QPainter& p, const Frame& f, bool gridOnly = false) const;
  /// The time axis's marks and texts that meet `area`.
  void paintTimeAxis(QPainter& p, const Frame& f, const QRect& area) const;
  void paintTitles(QPainter& p, const Frame& f) const;
  void paintXYChannels(QPainter& p, const Frame& f) const;
  void paintHandles(QPainter& p, const Frame& f) const;
  void paintLabels(QPainter& p) const;
  void paintLabelGrounds(QPainter& p, const Frame& f) const;
  /// Queues a repaint for when the X-Y points differ from those last shown.
  void pointsChanged();
  /// Where an X-Y point against a Y axis (0 left, 1 right) is drawn.
  static QPointF xyPixel(const Frame& f, int axis, const QPointF& point);
  /// The pixels that a channel's points, drawn in any style, may touch.
  QRectF xyChannelBounds(const Frame& f, int channel, const QVector<QPointF>& points) const;
  QPointF labelPosition(const Label& label, double plotLeft) const;

  // The strip chart's backing images (StripCache.cpp).
  void scheduleSync();
  /// Brings the backing images up to date, to the frame given or worked out now; returns the part
  /// of the widget that changed besides the columns that scrolled, whose count goes to *shift (0
  /// when nothing scrolled).
  QRegion syncCache(int* shift = nullptr, const Frame* made = nullptr);
  /// Moves the screen's pixels of an area by dx, part by part where other windows cover some of it.
  void scrollInView(int dx, const QRect& area);
  /// Whether other windows cover all that bringing the images up to the frame would change.
  bool changesUnseen(const Frame& f) const;
  /// Whether the backing images lag behind the values, the clock, the size or the legend.
  bool needsSync() const;
  void paintWhole(const Frame& f);
  /// The band under the plot that holds the time axis's marks and texts.
  QRect timeBand(const Frame& f) const;
  QRegion paintTimeBand(const Frame& f, const QRegion& area);
  /// Moves the time band with columns that moved by whole pixels and draws only what that leaves
  /// wrong: the new part on the right, the band's first pixel, texts that come or go. Returns what
  /// changed besides the move, or the whole band when it could not move it.
  QRegion scrollTimeBand(const Frame& f, int moved);
  /// Draws the legend again where it meets `area` (all of it by default).
  QRegion paintLegendBand(const Frame& f, const QRegion& area = QRect(0, 0, 1 << 24, 1 << 24));
  /// Draws again the legend entries whose text or place changed; all of it when the entries shown changed.
  QRegion updateLegend(const Frame& f);
  void paintColumns(const Frame& f, qint64 from, qint64 to);
  /// The ring's pixels of columns `from` to `to`, column after column.
  std::vector<QRgb> ringColumns(qint64 from, qint64 to) const;
  /// How many of columns `from` to `to` show, from the first on, what `before` (their pixels as
  /// ringColumns gave them) held.
  qint64 firstChangedColumn(const std::vector<QRgb>& before, qint64 from, qint64 to) const;
  /// Copies a part of the plot's columns from the ring of columns onto the painter.
  void drawColumns(QPainter& p, const QRect& r) const;
  bool sameGeometry(const Frame& a, const Frame& b) const;
  void invalidate();
  /// Local time's offset from UTC at a time, looked up once a quarter hour (offsets change on
  /// whole quarter hours at most).
  int utcOffsetAt(qint64 msSinceEpoch) const;
  /// Texts laid out once for each text and font, and their widths.
  const QStaticText& legendLayout(int entry, double* width) const;
  /// The text of a time tick, laid out once for each second of local time shown.
  const QStaticText& timeText(qint64 ms, const Frame& f) const;
  double legendWidth(int entry) const;
  double widestLabel(int axis, const QFontMetricsF& fm, Range r, int maxTicks) const;
  /// The width of the time's text, formatted and measured again only when its second changes.
  double timeLabelWidth(const QFontMetricsF& fm, qint64 ms, int utcOffset) const;
  void forgetTextWidths();
  /// The fonts of the frame and their metrics, worked out once for each font of the widget.
  struct Fonts {
    QFont tick;
    QFontMetricsF tickMetrics;
    double legendLine;
  };
  const Fonts& fonts() const;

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
  std::array<QVector<QPointF>, kTraceCount> shownPoints_;  // X-Y points as the chart last compared them
  bool pointsCheckQueued_ = false;
  std::optional<Frame> xyPainted_;  // the X-Y plot's frame at its last paint

  ZoomHandle dragHandle_ = ZoomHandle::None;
  QPointF dragStart_;
  Frame dragFrame_;

  // The picture is kept in two images at the screen's pixel density: cache_ holds all but the
  // plot's columns, ring_ holds the columns, column n in slot n modulo their count, so that time
  // advancing only redraws the new columns and nothing is moved; on screen the widget scrolls.
  QImage cache_;
  QImage ring_;
  int ringScale_ = 1;           // pixels of ring_ per column
  qreal dpr_ = 1;               // pixel density the images were drawn at
  Frame painted_;               // the frame the backing images show
  bool cacheValid_ = false;     // false: the next sync draws it whole
  bool legendChanged_ = false;  // a legend text changed since the last sync
  std::array<bool, kLegendCount + 1> legendTextChanged_{};  // which ones
  bool valuesAdded_ = false;    // a value came since the last sync
  bool syncPending_ = false;    // a sync is queued on the event loop
  std::array<std::uint64_t, kTraceCount> paintedCount_{};  // values appended when last drawn
  std::array<qint64, kTraceCount> paintedLast_{};          // time of the newest value drawn
  mutable std::array<std::optional<Range>, 2> lastAuto_;   // the last scale that had values
  struct LabelWidth {
    Range range;
    int ticks = 0;
    double width = -1;  // < 0: not measured
  };
  mutable std::array<double, kLegendCount + 1> legendWidths_{};  // < 0: not laid out
  mutable std::array<QStaticText, kLegendCount + 1> legendTexts_;
  mutable std::optional<Fonts> fonts_;
  mutable QHash<qint64, QStaticText> timeTexts_;  // by second of local time
  mutable std::array<LabelWidth, 2> labelWidths_{};
  mutable qint64 timeLabelSecond_ = 0;
  mutable double timeLabelWidth_ = -1;
  std::uint64_t fullRepaints_ = 0;
  std::uint64_t syncs_ = 0;
  mutable qint64 offsetQuarter_ = -1;
  mutable int offset_ = 0;
};

/// The font of the X-Y plot's text labels for a chart of the given height: the base font, made
/// smaller until its line and a pixel fit one label row (0.03 of the height), so rows never touch.
QFont xyLabelFont(const QFont& base, double chartHeight);

}  // namespace kit
