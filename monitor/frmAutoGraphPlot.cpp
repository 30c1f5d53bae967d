// The transfer-curve chart of the automatic fan control window.
#include <QTabWidget>

#include "core/FormBuild.h"
#include "core/General.h"
#include "monitor/frmAutoGraph.h"
#include "platform/kit/Strip.h"

namespace qmx {
namespace {

constexpr double kInitialRight = 130.0;  // °C; the user zooms from there
constexpr double kInitialWidth = 130.0;
constexpr double kDutyTop = 105.0;       // room above 100 % so the full-duty line stays clear of the frame
constexpr double kDutyBottom = 0.0;

// x and y place each label on the chart; the text of labels 0 to 6 is replaced by
// SetGraphCaptions.
struct LabelDesign {
  const char* text;
  double x, y;
};
// Label 0 names the fan, 8 heads the list, 1 to 6 name the sources one per line; 7 stays empty.
constexpr LabelDesign kLabels[] = {{"Fan", 0.09, 0.06},    {"Remote", 0.09, 0.12}, {"Local", 0.09, 0.15},
                                   {"PECI", 0.09, 0.18},   {"TH1", 0.09, 0.21},    {"TH2", 0.09, 0.24},
                                   {"Manual", 0.09, 0.27}, {"", 0.14, 0.36},       {"Controlled By:", 0.09, 0.09}};

}  // namespace

void frmAutoGraph::BuildGraph() {
  stpGraph = Named(new kit::Strip(kit::Strip::Mode::XYPlot, this), "stpGraph");
  stpGraph->setToolTip("Drag the arrows at the edges of this graph to zoom in and out");
  stpGraph->setMinimumSize(200, 200);
  for (int c = 0; c < kit::Strip::kTraceCount; ++c) {
    // Trace colours repeat every seven channels.
    stpGraph->setTraceColour(c, kit::Strip::defaultColour(c % 7));
    // Curves solid, operating points as markers, hysteresis steps dashed.
    const auto style = c < kPointChannel  ? kit::Strip::PlotStyle::Curve
                       : c < kStepChannel ? kit::Strip::PlotStyle::Points
                                          : kit::Strip::PlotStyle::Steps;
    stpGraph->setChannelStyle(c, style);
  }
  stpGraph->setYRange(kit::Strip::Axis::Y, kDutyBottom, kDutyTop);
  // A right edge of 130 with a width of 130 shows 0 to 130 °C until the user zooms.
  stpGraph->setVisibleRange(kInitialRight, kInitialWidth);
  for (int i = 0; i < static_cast<int>(std::size(kLabels)); ++i)
    stpGraph->setLabel(i, kLabels[i].text, kLabels[i].x, kLabels[i].y);
}

void frmAutoGraph::PlotAFCTemps() {
  const int fan = CurrentFan();
  stpGraph->clear();
  // The registers are read again on each tick, so changes made outside this window also show up on
  // the chart.
  ReadFanSettings();
  DrawTransferCurves();
  // The operating points are plotted last, because DrawTransferCurves clears the chart again
  // before drawing the curves.
  for (const PlotCall& p : OperatingPointCalls(FanRecords[fan], gSnapshot, fan)) stpGraph->plotPoint(p.Channel, p.X, p.Y);
}

void frmAutoGraph::DrawTransferCurves() {
  const int fan = CurrentFan();
  SetGraphCaptions(static_cast<std::int16_t>(fan));
  stpGraph->clear();
  // The captions are still set and the chart cleared, but nothing is drawn before Form_Load has
  // run.
  if (!Loaded) return;
  FanControlRecord& record = FanRecords[fan];
  // The tables are built for the range now visible, so a zoom takes effect at the next draw.
  TransferTables tables = BuildTransferTables(record, stpGraph->visibleRight(), stpGraph->visibleWidth());
  PlotCurvePoints(tables, record.Count);
}

void frmAutoGraph::SetGraphCaptions(std::int16_t Fan) {
  if (Fan < 0 || Fan >= kFanCount) return;
  // The fan caption comes from the tab text, for example Fan1 or Fan2.
  const auto labels = GraphCaptions(FanRecords[Fan], tbPWM->tabText(Fan).toStdString());
  for (int i = 0; i < static_cast<int>(labels.size()); ++i)
    stpGraph->setLabelText(i, QString::fromStdString(labels[i]));
}

float frmAutoGraph::GetRampSpan(std::int16_t Fan, std::int16_t Source) const {
  return qmx::GetRampSpan(FanRecords[Fan], Source);
}

float frmAutoGraph::GetPWMAtTherm(std::int16_t Fan, std::int16_t Source) const {
  return qmx::GetPWMAtTherm(FanRecords[Fan], Source);
}

void frmAutoGraph::PlotCurvePoints(TransferTables& Tables, std::int16_t& Count) {
  // Each call names its channel, so its curve, point or step style comes from the channel styles
  // set in BuildGraph.
  for (const PlotCall& p : CurvePlotCalls(Tables, Count, stpGraph->visibleRight(), stpGraph->visibleWidth()))
    stpGraph->plotPoint(p.Channel, p.X, p.Y);
}

}  // namespace qmx
