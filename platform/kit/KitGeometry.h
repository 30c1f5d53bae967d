#pragma once
// Geometry of the kit's widgets as plain functions: scales and ticks, value to pixel, time labels,
// zoom by edge dragging and the layouts of the gauge and the chart. No painting here.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

namespace kit {

/// A closed interval of axis values; lo may equal hi only transiently.
struct Range {
  double lo = 0.0;
  double hi = 1.0;
  double span() const { return hi - lo; }
  bool operator==(const Range&) const = default;
};

/// Tick step of 1, 2 or 5 times a power of ten that cuts span into at most maxTicks intervals.
double niceStep(double span, int maxTicks);
/// Tick values at whole multiples of niceStep(r.span(), maxTicks) inside r.
std::vector<double> niceTicks(Range r, int maxTicks);
/// The smallest range of whole steps that holds lo..hi; an empty span opens to one step each side.
Range niceRange(double lo, double hi, int maxTicks);
/// A tick's value to as many decimals as the step needs, as the program writes numbers ("-50",
/// ".25", "1.5", "2").
QString tickLabel(double value, double step);

/// Linear map of an axis range onto pixels: p0 is the pixel of r.lo, p1 the pixel of r.hi.
double valueToPixel(double v, Range r, double p0, double p1);
double pixelToValue(double p, Range r, double p0, double p1);
/// The value held inside r (NaN counts as r.lo).
double clampToRange(double v, Range r);
/// The pixel of a value pinned to the range's ends, so that out-of-scale values stay on the scale.
double pinnedPixel(double v, Range r, double p0, double p1);

/// Ticks of a time axis: whole multiples of a step of local time of day, in ms since the epoch.
struct TimeTicks {
  qint64 stepMs = 1000;
  std::vector<qint64> ticks;
};
TimeTicks timeTicks(qint64 loMs, qint64 hiMs, int maxTicks, int utcOffsetSeconds);
/// Local time text by a format where %H, %M and %S are two-digit hours, minutes, seconds, %% is %.
QString formatTime(qint64 msSinceEpoch, const QString& format);
/// The same at a known offset of local time from UTC, without asking the time zone.
QString formatTime(qint64 msSinceEpoch, const QString& format, int utcOffsetSeconds);

/// The end of a range that a zoom arrow moves.
enum class RangeEdge { Low, High };
/// The range after the user has dragged one edge to newValue: the other edge stays, and the
/// span stays within minSpan..maxSpan.
Range dragEdge(Range r, RangeEdge edge, double newValue, double minSpan, double maxSpan);

/// Where a vertical gauge draws its parts, in widget pixels.
struct GaugeLayout {
  double scaleTop = 0;     // pixel of the scale's maximum
  double scaleBottom = 0;  // pixel of the scale's minimum
  double labelRight = 0;   // tick labels end here
  QRectF tube;             // the column filled up to the reading
  double markerLeft = 0;   // limit markers stand between here
  double markerRight = 0;  // and here, right of the tube, in lanes of kGaugeLaneWidth
  QRectF caption;
};
constexpr double kGaugeLaneWidth = 11;
/// `lanes` is the number of marker lanes to leave room for (one per limit slider).
GaugeLayout gaugeLayout(QSizeF size, double labelWidth, double textHeight, bool captionAbove, int lanes = 1);

/// The zoom arrows of a chart, one at each draggable edge of an axis.
enum class ZoomHandle { None = -1, XLow = 0, XHigh, Y0Low, Y0High, Y1Low, Y1High };
constexpr int kZoomHandleCount = 6;

struct StripLayoutInput {
  QSizeF size;
  double textHeight = 12;
  double leftLabelWidth = 0;   // widest tick label of the left Y axis
  double rightLabelWidth = 0;  // of the right Y axis; 0 when there is none
  bool rightAxis = false;
  double legendHeight = 0;
};
struct StripLayout {
  QRectF plot;
  QRectF legend;  // a band across the top of the widget
  std::array<QPointF, kZoomHandleCount> handles{};
  double leftTitleX = 0;   // centre of the left axis title column
  double rightTitleX = 0;  // centre of the right axis title column
  double xTitleY = 0;      // centre of the time or X axis title row
};
StripLayout stripLayout(const StripLayoutInput& in);
/// The zoom arrow under pos among the enabled ones, or None.
ZoomHandle handleAt(const StripLayout& layout, QPointF pos, const std::array<bool, kZoomHandleCount>& enabled,
                    double radius);

/// Beside a Y axis: tick marks kAxisTick long out from the plot's edge, their numbers kAxisGap beyond.
constexpr double kAxisTick = 5;
constexpr double kAxisGap = 3;
/// The pixel row of a Y tick: the centre of the whole pixel row its value falls on.
double yTickRow(double v, Range r, const QRectF& plot);
/// A text's place: where its baseline starts, and the box its font gives it there.
struct TextPlace {
  QPointF baseline;
  QRectF box;
};
/// The number of a Y tick at pixel row y, textWidth wide, in a font of the given ascent and
/// descent: left of the plot for axis 0, right of it for axis 1, centred on the row.
TextPlace yTickNumber(const QRectF& plot, int axis, double y, double textWidth, double ascent, double descent);

/// A strip chart's plot on whole pixels: within the plot that stripLayout gives, a one-pixel frame
/// and inside it the columns of time; the plot's corners become the centres of its outer pixels.
struct StripColumns {
  QRect columns;
  QRectF plot;
};
StripColumns stripColumns(const QRectF& plot);
/// The band under a strip chart's columns that holds its time axis's marks and texts, which are
/// drawn again as time goes on; textHeight is the height of the time texts' font. It reaches to
/// the chart's right edge, or with a right axis only up to that axis's numbers, so that drawing it
/// again never cuts the lowest of them.
QRect stripTimeBand(const StripColumns& c, int width, double textHeight, bool rightAxis);
/// Whether a time text starting at x, w wide, lies within the band: one that does not is not drawn.
bool fitsTimeBand(double x, double w, const QRect& band);

/// Legend entries flowed left to right in rows of the given width; returns each entry's rectangle.
std::vector<QRectF> flowLegend(const std::vector<double>& widths, QRectF area, double rowHeight,
                               double* totalHeight);

}  // namespace kit
