#include "monitor/frmGraph.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "core/FormBuild.h"
#include "core/General.h"
#include "platform/runtime/NumberText.h"

namespace qmx {
namespace {

constexpr int kFormWidth = 10335;  // twips
constexpr int kFormHeight = 8325;
constexpr int kChartTop = 960;  // the list, the update box and their labels sit above
constexpr int kChartBottomMargin = 500;

using Axis = kit::Strip::Axis;

struct ChartDesign {
  const char* left;
  const char* right;  // empty: no right-hand axis
  int rightTraces;    // traces on the right-hand axis, from trace 4 on
};

const char* const kTemperature = "Temperature (°C)";
const char* const kFanSpeed = "Fan Speed (RPM)";
const char* const kDuty = "PWM Drive (% Duty)";

// The second quantity of charts 3 and 4 goes on the right-hand axis from trace 4 on, and its
// legend entries start at 6.
const ChartDesign kDesigns[kGraphCount] = {
    {kTemperature, "", 0},        {kFanSpeed, "", 0},        {kDuty, "", 0},
    {kTemperature, kFanSpeed, 1}, {kTemperature, kDuty, 2}, {"Voltage", "", 0},
};

kit::Strip* MakeChart(QWidget* parent, int index) {
  auto* chart = Named(new kit::Strip(kit::Strip::Mode::StripChart, parent), "stpGraph", index);
  const ChartDesign& d = kDesigns[index];
  chart->setAxisTitle(Axis::Y, d.left);
  if (*d.right) chart->setAxisTitle(Axis::Y2, d.right);
  for (int trace = 4; trace < 4 + d.rightTraces; ++trace) {
    chart->setTraceAxis(trace, Axis::Y2);
    chart->setLegendTrace(trace + 2, trace);
  }
  chart->setTimeFormat("%H %M %S");
  chart->setToolTip("Drag the arrows at the edges of this graph to zoom in and out");
  chart->hide();
  return chart;
}

}  // namespace

frmGraph::frmGraph() {
  setObjectName("frmGraph");
  setWindowTitle("Graphing");

  // The design leaves the controls' places free: a layout in the band above the charts.
  auto* controls = new QWidget(this);
  Place(controls, 0, 0, kFormWidth, kChartTop);
  auto* grid = new QGridLayout(controls);
  lblSelectGraph = Named(Caption("Select Graph", controls), "lblSelectGraph");
  cmbGraph = List(controls, "cmbGraph",
                  {"Temperature Only", "Tach Only", "PWM Only", "Temperature and Tach", "Temperature and PWM",
                   "Voltage"});
  lblUpdateRate = Named(Caption("Update Rate(ms)", controls), "lblUpdateRate");
  auto* box = new QWidget(controls);
  auto* boxRow = new QHBoxLayout(box);
  boxRow->setContentsMargins(0, 0, 0, 0);
  boxRow->setSpacing(0);
  txtUpdate = Named(new QLineEdit(box), "txtUpdate");
  UpDown1 = Named(new kit::UpDown(box), "UpDown1");
  UpDown1->setBuddy(txtUpdate);
  UpDown1->setRange(10, 10000);
  UpDown1->setIncrement(10);
  boxRow->addWidget(txtUpdate);
  boxRow->addSpacing(UpDown1->sizeHint().width());  // the spin buttons sit against the box
  grid->addWidget(lblSelectGraph, 0, 0);
  grid->addWidget(cmbGraph, 1, 0);
  grid->addWidget(lblUpdateRate, 0, 1);
  grid->addWidget(box, 1, 1);
  grid->setColumnStretch(2, 1);

  for (int i = 0; i < kGraphCount; ++i) stpGraph[i] = MakeChart(this, i);
  ShareGraphHistories(stpGraph);

  connect(cmbGraph, &QComboBox::activated, this, [this] { cmbGraph_Click(); });
  // A spin step also edits the box, so this one signal covers both.
  connect(txtUpdate, &QLineEdit::textEdited, this, [this] { txtUpdate_Change(); });
}

void frmGraph::Form_Load() {
  SetFormSize(this, kFormWidth, kFormHeight);
  cmbGraph->setCurrentIndex(3);
  ShowGraph(3);
  txtUpdate->setText(QString::fromStdString(num::Text(double(gGraphPeriod))));
  txtUpdate_Change();
  gGraphOpen = true;
}

void frmGraph::Form_Unload() { gGraphOpen = false; }

void frmGraph::cmbGraph_Click() {
  for (int i = 0; i < kGraphCount; ++i)
    if (cmbGraph->currentText() == cmbGraph->itemText(i)) ShowGraph(std::int16_t(i));
}

void frmGraph::txtUpdate_Change() {
  if (const auto period = GraphPeriodFromText(txtUpdate->text().toStdString())) gGraphPeriod = *period;
}

void frmGraph::ShowGraph(std::int16_t index) {
  for (kit::Strip* chart : stpGraph) chart->hide();
  // Sized here from the window's outer size, as at load, and no larger when the window grows. The
  // frame takes its share of that size: where the chart would run under it, it ends at the edge.
  kit::Strip* chart = stpGraph[index];
  const QSize outer = OuterSize();
  Place(chart, 0, kChartTop, Twips(outer.width()), Twips(outer.height() - Px(kChartTop) - Px(kChartBottomMargin)));
  chart->show();
}

}  // namespace qmx
