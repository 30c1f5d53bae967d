// Building the VR configuration window: its tabs, frames, rows and the user's signals.
#include "config/frmVoltConfig.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/FormBuild.h"

namespace qmx {
namespace {

constexpr const char* kRedundantCaptions[7] = {
    "Single PWM Calibration Enabled", "Current Limit Latch Off Enabled", "Loop Test Function Enabled",
    "VID Control Enabled",            "Phases 3 and 4 Enabled",          "Phase 2 Enabled",
    "VR Section Enabled"};
constexpr int kVIDBit = 3;  // the only redundant row on the "VID DAC" tab

// The group box takes ownership of the layout, and the box gets its parent when it is added to a
// page.
QGroupBox* Frame(const char* caption, QLayout* rows) {
  auto* frame = new QGroupBox(caption);
  frame->setLayout(rows);
  return frame;
}

// Fields stay at their size hint, so a list is only as wide as its items and does not stretch to
// the frame's width.
QFormLayout* Rows() {
  auto* rows = new QFormLayout;
  rows->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  rows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  return rows;
}

// A tab page that holds its frames from the top down.
QWidget* Page(std::initializer_list<QWidget*> frames) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  for (QWidget* frame : frames) column->addWidget(frame);
  // The trailing stretch takes up any spare height, so the frames stay at the top of the tab.
  column->addStretch();
  return page;
}

// These headings are centred over the 1A and 1B check-box columns.
QLabel* Heading(const char* text) {
  auto* label = new QLabel(text);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

// The five tabs are built in this order, so General has index 0 and Filters index 4. Both the
// General and VID DAC tabs must be built before Form_Load, because together they create all seven
// entries of chk1A and chk1B.
frmVoltConfig::frmVoltConfig() {
  setObjectName("frmVoltConfig");
  setWindowTitle("VR Control");
  // The object name lets other windows find this tab widget with findChild.
  SSTab1 = Named(new QTabWidget(this), "SSTab1");
  SSTab1->addTab(BuildGeneralTab(), "General");
  SSTab1->addTab(BuildVIDDACTab(), "VID DAC");
  SSTab1->addTab(BuildThresholdsTab(), "Thresholds");
  SSTab1->addTab(BuildPhaseBalanceTab(), "Phase Balance");
  SSTab1->addTab(BuildFiltersTab(), "Filters");
  SSTab1->setCurrentIndex(0);

  cmdCancel = Named(new QPushButton("Close", this), "cmdCancel");
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdCancel);
  auto* outer = new QVBoxLayout(this);
  // A 6-pixel margin on each side of the tabs and the Close button row.
  outer->setContentsMargins(6, 6, 6, 6);
  outer->addWidget(SSTab1);
  outer->addLayout(buttons);
}

// The list is returned empty. Its items come from FillList here or from SetUpVRLists at load, and
// the handler is captured as a member pointer and runs only on the user's pick.
QComboBox* frmVoltConfig::AddList(QFormLayout* rows, const char* caption, const char* name,
                                  void (frmVoltConfig::*handler)()) {
  auto* list = Named(new QComboBox, name);
  list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  connect(list, &QComboBox::activated, this, [this, handler] { (this->*handler)(); });
  auto* label = new QLabel(caption);
  // The buddy link lets a mnemonic in the caption move focus to the list.
  label->setBuddy(list);
  rows->addRow(label, list);
  return list;
}

// The check boxes are stored at index bit, not at index row, so chk1A[bit] and chk1B[bit] always
// match bit "bit" of registers 0x1B and 0x1C whatever row they sit in.
void frmVoltConfig::AddRedundantRow(QGridLayout* grid, int row, int bit) {
  grid->addWidget(new QLabel(kRedundantCaptions[bit]), row, 0);
  chk1A[bit] = Named(new QCheckBox, "chk1A", bit);
  chk1B[bit] = Named(new QCheckBox, "chk1B", bit);
  grid->addWidget(chk1A[bit], row, 1, Qt::AlignCenter);
  grid->addWidget(chk1B[bit], row, 2, Qt::AlignCenter);
  ConnectRedundant(bit);
}

void frmVoltConfig::ConnectRedundant(int bit) {
  // bit is captured by value, so each box reports its own bit when clicked.
  connect(chk1A[bit], &QCheckBox::clicked, this, [this, bit] { chk1A_Click(bit); });
  connect(chk1B[bit], &QCheckBox::clicked, this, [this, bit] { chk1B_Click(bit); });
}

QWidget* frmVoltConfig::BuildGeneralTab() {
  auto* redundant = new QGridLayout;
  redundant->addWidget(Heading("1A"), 0, 1);
  redundant->addWidget(Heading("1B"), 0, 2);
  int row = 1;
  // Bit 3 is left out here because its row is placed on the VID DAC tab. The six rows fill grid
  // rows 1 to 6 under the headings in row 0.
  for (int bit : {0, 1, 2, 4, 5, 6}) AddRedundantRow(redundant, row++, bit);
  // After the loop, row is 7. That empty row takes all the spare height, so the check-box rows
  // stay packed at the top.
  redundant->setRowStretch(row, 1);

  auto* general = Rows();
  cmbSinglePhase = AddList(general, "PWM phase controlled in Single Phase mode", "cmbSinglePhase",
                           &frmVoltConfig::cmbSinglePhase_Click);
  // Items "1" to "4" sit at indexes 0 to 3, matching the two-bit field in bits 1:0 of register
  // 0x1D.
  FillList(cmbSinglePhase, {"1", "2", "3", "4"});
  // The longest caption takes two lines, so that both frames fit side by side.
  auto* singlePhase = static_cast<QLabel*>(general->labelForField(cmbSinglePhase));
  singlePhase->setWordWrap(true);
  singlePhase->setMinimumWidth(150);
  // Delay Time and Soft Start are left empty here; SetUpVRLists fills them when the window loads.
  cmbDelayTime = AddList(general, "Delay Time", "cmbDelayTime", &frmVoltConfig::cmbDelayTime_Click);
  cmbSoftStart = AddList(general, "Soft Start Slope", "cmbSoftStart", &frmVoltConfig::cmbSoftStart_Click);
  chkOCInv = Named(new QCheckBox("OC Invert Enabled"), "chkOCInv");
  connect(chkOCInv, &QCheckBox::clicked, this, [this] { chkOCInv_Click(); });
  // A row with no caption spans both columns of the form.
  general->addRow(chkOCInv);

  auto* page = new QWidget;
  auto* frames = new QHBoxLayout(page);
  // Stretch factor 0 with AlignTop keeps each frame at its natural height, so the shorter frame
  // does not grow to match the taller one.
  frames->addWidget(Frame("VR settings with redundancy", redundant), 0, Qt::AlignTop);
  frames->addWidget(Frame("General settings", general), 0, Qt::AlignTop);
  return page;
}

QWidget* frmVoltConfig::BuildVIDDACTab() {
  auto* loadLine = Rows();
  loadLine->setRowWrapPolicy(QFormLayout::WrapAllRows);  // captions over their lists: the tab is narrow
  cmbLoadLineCal = AddList(loadLine, "Load Line DAC Calibration", "cmbLoadLineCal", &frmVoltConfig::cmbLoadLineCal_Click);
  cmbLoadLineVal = AddList(loadLine, "Load Line DAC Value", "cmbLoadLineVal", &frmVoltConfig::cmbLoadLineVal_Click);

  auto* offsets = Rows();
  cmbVROffset = AddList(offsets, "VR Offset Calibration", "cmbVROffset", &frmVoltConfig::cmbVROffset_Click);
  cmbVROffset1 = AddList(offsets, "VR Offset1 OC State 00", "cmbVROffset1", &frmVoltConfig::cmbVROffset1_Click);
  cmbVROffset2 = AddList(offsets, "VR Offset2 OC State 01", "cmbVROffset2", &frmVoltConfig::cmbVROffset2_Click);
  cmbVROffset3 = AddList(offsets, "VR Offset3 OC State 10", "cmbVROffset3", &frmVoltConfig::cmbVROffset3_Click);
  cmbVROffset4 = AddList(offsets, "VR Offset4 OC State 11", "cmbVROffset4", &frmVoltConfig::cmbVROffset4_Click);
  auto* thresholds = Rows();
  cmbOC1 = AddList(thresholds, "OC Threshold 1", "cmbOC1", &frmVoltConfig::cmbOC1_Click);
  cmbOC2 = AddList(thresholds, "OC Threshold 2", "cmbOC2", &frmVoltConfig::cmbOC2_Click);
  cmbOC3 = AddList(thresholds, "OC Threshold 3", "cmbOC3", &frmVoltConfig::cmbOC3_Click);
  // The offset and threshold rows stand side by side, 24 pixels apart, and the stretch keeps them
  // to the left.
  auto* columns = new QHBoxLayout;
  columns->addLayout(offsets);
  columns->addSpacing(24);
  columns->addLayout(thresholds);
  columns->addStretch();
  // Without top alignment, the three threshold rows would be centred beside the five offset rows.
  thresholds->setAlignment(Qt::AlignTop);

  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  // Row 0 holds the load-line and VID frames, row 1 the offsets frame across both columns, and row
  // 2 is empty stretch that keeps them at the top.
  grid->addWidget(Frame("Load Line Settings", loadLine), 0, 0, Qt::AlignTop);
  grid->addWidget(BuildVIDFrame(), 0, 1, Qt::AlignTop);
  grid->addWidget(Frame("Offsets/Thresholds", columns), 1, 0, 1, 2);
  grid->setRowStretch(2, 1);
  return page;
}

QGroupBox* frmVoltConfig::BuildVIDFrame() {
  // One grid: captions in column 0, then a column per bit digit; the 1A and 1B boxes share the
  // first two digit columns, so their headings stand over them.
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(2);
  grid->addWidget(Heading("1A"), 0, 1);
  grid->addWidget(Heading("1B"), 0, 2);
  grid->addWidget(new QLabel(kRedundantCaptions[kVIDBit]), 1, 0);
  chk1A[kVIDBit] = Named(new QCheckBox, "chk1A", kVIDBit);
  chk1B[kVIDBit] = Named(new QCheckBox, "chk1B", kVIDBit);
  grid->addWidget(chk1A[kVIDBit], 1, 1, Qt::AlignCenter);
  grid->addWidget(chk1B[kVIDBit], 1, 2, Qt::AlignCenter);
  ConnectRedundant(kVIDBit);

  // The bits read as the byte: bit 7 at the left. They look and act like small buttons.
  grid->addWidget(new QLabel("VID Code"), 2, 0);
  QFont digits = font();
  digits.setPointSize(digits.pointSize() + 4);
  digits.setBold(true);
  // Label k goes in grid column 8 - k. Bit 7 lands in column 1 and bit 0 in column 8, so bits 7
  // and 6 share their columns with the 1A and 1B boxes.
  for (int k = 7; k >= 0; --k) {
    lblVID[k] = Named(new QLabel("0"), "lblVID", k);
    lblVID[k]->setFont(digits);
    lblVID[k]->setAlignment(Qt::AlignCenter);
    lblVID[k]->setFrameStyle(QFrame::Panel | QFrame::Raised);
    lblVID[k]->setLineWidth(2);
    lblVID[k]->setMinimumWidth(22);
    lblVID[k]->setCursor(Qt::PointingHandCursor);
    // k is captured by value, so each label toggles its own bit.
    OnLeftClick(lblVID[k], [this, k] { lblVID_Click(k); });
    grid->addWidget(lblVID[k], 2, 8 - k);
  }
  grid->addWidget(new QLabel("VID Table"), 3, 0);
  // The table name stays empty until UpdateVRForm sets it.
  lblVIDTable = Named(new QLabel, "lblVIDTable");
  QFont bold = font();
  bold.setBold(true);
  lblVIDTable->setFont(bold);
  // The table name spans the eight bit columns, 1 to 8.
  grid->addWidget(lblVIDTable, 3, 1, 1, 8);
  return Frame("VID", grid);
}

QWidget* frmVoltConfig::BuildThresholdsTab() {
  auto* rows = Rows();
  cmbPWRGDHI = AddList(rows, "PWRGD HI Threshold", "cmbPWRGDHI", &frmVoltConfig::cmbPWRGDHI_Click);
  // Four items at indexes 0 to 3 fit the two-bit field that the handler writes into register 0x5D.
  FillList(cmbPWRGDHI, {"300mV", "250mV", "200mV", "150mV"});
  cmbPWRGDLO = AddList(rows, "PWRGD LO Threshold", "cmbPWRGDLO", &frmVoltConfig::cmbPWRGDLO_Click);
  // Eight items at indexes 0 to 7 fit the three-bit field of register 0x5E.
  FillList(cmbPWRGDLO, {"-500mV", "-450mV", "-400mV", "-350mV", "-300mV", "-250mV", "-200mV", "-150mV"});
  cmbCurLimAdj = AddList(rows, "Current Limit Adjust", "cmbCurLimAdj", &frmVoltConfig::cmbCurLimAdj_Click);
  // Current Limit Adjust and ICPU Alert get their items from SetUpVRLists at load.
  cmbICPU = AddList(rows, "ICPU Alert Threshold", "cmbICPU", &frmVoltConfig::cmbICPU_Click);
  return Page({Frame("Thresholds", rows)});
}

QWidget* frmVoltConfig::BuildPhaseBalanceTab() {
  auto* rows = Rows();
  cmbPhaseBal1 = AddList(rows, "Phase Balance 1 Gain", "cmbPhaseBal1", &frmVoltConfig::cmbPhaseBal1_Click);
  cmbPhaseBal2 = AddList(rows, "Phase Balance 2 Gain", "cmbPhaseBal2", &frmVoltConfig::cmbPhaseBal2_Click);
  cmbPhaseBal3 = AddList(rows, "Phase Balance 3 Gain", "cmbPhaseBal3", &frmVoltConfig::cmbPhaseBal3_Click);
  cmbPhaseBal4 = AddList(rows, "Phase Balance 4 Gain", "cmbPhaseBal4", &frmVoltConfig::cmbPhaseBal4_Click);
  return Page({Frame("Phase Balance Adjustment", rows)});
}

QWidget* frmVoltConfig::BuildFiltersTab() {
  auto* rows = Rows();
  cmbICPUFilter = AddList(rows, "ICPU Filter Resistance", "cmbICPUFilter", &frmVoltConfig::cmbICPUFilter_Click);
  // Both filter lists have four items, one for each value of the two-bit field in registers 0x61
  // and 0x62.
  FillList(cmbICPUFilter, {"100k", "50k", "25k", "10k"});
  cmbVCPUFilter = AddList(rows, "VCPU Filter Resistance", "cmbVCPUFilter", &frmVoltConfig::cmbVCPUFilter_Click);
  FillList(cmbVCPUFilter, {"100k", "50k", "25k", "10k"});
  return Page({Frame("Filter Resistance", rows)});
}

}  // namespace qmx
