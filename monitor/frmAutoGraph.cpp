/*
 * Builds the automatic fan control window and ties each of its edits straight to chip registers.
 * Construction lays out the temperature tabs, the fan tabs and the chart. Form_Load reads the
 * Remote and Local temperature settings into their boxes before the fan settings, because each
 * fan's source entries copy their limits from those boxes. Each edit writes its register, then
 * calls Refresh, which reads the fan settings again and redraws the transfer curves. FanRecords
 * holds the decoded state of each fan that the plot uses, and Loaded gates drawing until Form_Load
 * has run.
 */
#include "monitor/frmAutoGraph.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <string>

#include "core/FormBuild.h"
#include "core/General.h"
#include "core/USBStuff.h"
#include "platform/kit/Strip.h"
#include "platform/kit/UpDown.h"
#include "platform/runtime/NumberText.h"

namespace qmx {
namespace {

// Twips are passed to SetFormSize; the settings column width and box width below are in pixels.
constexpr int kFormWidth = 11640;  // twips
constexpr int kFormHeight = 7845;
constexpr int kSideWidth = 285;    // pixels of the settings column
constexpr int kBoxWidth = 64;
// These are the spin maxima: temperatures and THERM up to 130, hysteresis up to 15 (it is stored
// in a 4-bit field), and duty up to 100 %.
constexpr int kMaxTemp = 130;
constexpr int kMaxHyst = 15;
constexpr int kMaxPercent = 100;

// Tab index order is also the order of the caption rows below and of the udTmin arrays, which only
// cover the first kSpinTabs entries.
const char* const kTempTabNames[frmAutoGraph::kTempTabs] = {"Remote", "Local", "PECI", "TH1", "TH2"};
// The captions of each temperature tab's four settings.
const char* const kTempCaptions[frmAutoGraph::kTempTabs][4] = {
    {"Tmin", "Trange", "Tmin Hyst", "THERM Limit"}, {"Tmin", "Trange", "Tmin Hyst", "THERM Limit"},
    {"Tmin", "Trange", "Tmin Hyst", "Tcontrol"},    {"Vmax", "Vrange", "Vmax Hyst", "THERM Limit"},
    {"Vmax", "Vrange", "Vmax Hyst", "THERM Limit"}};

std::string Text(const QLineEdit* box) { return box->text().toStdString(); }

// Whole numbers go into the boxes as plain decimal; a box being typed in keeps its text until the
// user leaves it ("50." must stay "50." for "50.5" to follow).
void Show(QLineEdit* box, int value) {
  ShowReadBack(box, QString::fromStdString(num::Text(static_cast<double>(value))));
}

QLineEdit* Box(QWidget* parent, const char* name, int index) {
  auto* box = Named(new QLineEdit(parent), name, index);
  box->setFixedWidth(kBoxWidth);
  return box;
}

// Spin buttons against a box's right edge, stepping whole numbers from 0 to maximum.
kit::UpDown* Spin(QLineEdit* box, const char* name, int index, int maximum) {
  // The spin buttons share the box's parent, so they sit on the same tab page as the box.
  auto* spin = Named(new kit::UpDown(box->parentWidget()), name, index);
  spin->setBuddy(box);
  spin->setRange(0, maximum);
  spin->setIncrement(1);
  // A step reaches the window as the box's textEdited, like a keystroke: nothing to connect here.
  return spin;
}

// One row of a settings grid: caption, box and, when given, its spin buttons right against it.
void Row(QGridLayout* grid, int row, const QString& caption, QWidget* field, kit::UpDown* spin = nullptr) {
  grid->addWidget(new QLabel(caption, field->parentWidget()), row, 0);
  auto* cell = new QHBoxLayout;
  cell->setSpacing(0);
  cell->addWidget(field);
  if (spin != nullptr) {
    // A fixed width at the size hint, plus the stretch below, keeps the box and spin together at
    // the left of the cell instead of spreading them.
    spin->setFixedWidth(spin->sizeHint().width());
    cell->addWidget(spin);
  }
  cell->addStretch(1);
  grid->addLayout(cell, row, 1);
}

}  // namespace

frmAutoGraph::frmAutoGraph() {
  setObjectName("frmAutoGraph");
  setWindowTitle("Automatic Control");

  // The tabs are built before stpGraph exists; BuildGraph must run before the layout below adds
  // stpGraph.
  tbTemp = Named(new QTabWidget(this), "tbTemp");
  for (int i = 0; i < kTempTabs; ++i) BuildTempTab(i);
  tbPWM = Named(new QTabWidget(this), "tbPWM");
  for (int fan = 0; fan < kFanCount; ++fan) BuildFanTab(fan);
  cmdCancel = Named(new QPushButton("Close", this), "cmdCancel");
  BuildGraph();

  auto* side = new QVBoxLayout;
  side->addWidget(tbTemp);
  side->addWidget(tbPWM);
  side->addStretch(1);
  side->addWidget(cmdCancel, 0, Qt::AlignRight);
  auto* main = new QHBoxLayout(this);
  auto* sideBox = new QWidget(this);
  sideBox->setFixedWidth(kSideWidth);
  sideBox->setLayout(side);
  side->setContentsMargins(0, 0, 0, 0);
  main->addWidget(sideBox);
  main->addWidget(stpGraph, 1);

  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  // The new tab index is ignored; tbPWM_Click works out the fan from the current tab itself.
  connect(tbPWM, &QTabWidget::currentChanged, this, [this](int) { tbPWM_Click(0); });
}

void frmAutoGraph::BuildTempTab(int index) {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  txtTmin[index] = Box(page, "txtTmin", index);
  cmbTrange[index] = Named(new QComboBox(page), "cmbTrange", index);
  for (const char* item : kTrangeItems) cmbTrange[index]->addItem(QString::fromUtf8(item));
  txtTminHyst[index] = Box(page, "txtTminHyst", index);
  txtTHERM[index] = Box(page, "txtTHERM", index);
  // udTmin, udTminHyst and udTHERM only have kSpinTabs slots, so their tabs alone get spins. The
  // spins ? guards below keep the other tabs from indexing past those arrays.
  const bool spins = index < kSpinTabs;
  const char* const* caption = kTempCaptions[index];
  if (spins) {
    udTmin[index] = Spin(txtTmin[index], "udTmin", index, kMaxTemp);
    udTminHyst[index] = Spin(txtTminHyst[index], "udTminHyst", index, kMaxHyst);
    udTHERM[index] = Spin(txtTHERM[index], "udTHERM", index, kMaxTemp);
  }
  Row(grid, 0, caption[0], txtTmin[index], spins ? udTmin[index] : nullptr);
  Row(grid, 1, QString::fromUtf8(caption[1]), cmbTrange[index]);
  Row(grid, 2, caption[2], txtTminHyst[index], spins ? udTminHyst[index] : nullptr);
  Row(grid, 3, caption[3], txtTHERM[index], spins ? udTHERM[index] : nullptr);
  grid->setRowStretch(4, 1);
  tbTemp->addTab(page, kTempTabNames[index]);

  if (!spins) return;  // the PECI, TH1 and TH2 tabs stay disabled: nothing there is ever edited
  // The index is captured as int16 to match the handlers' parameter type.
  const auto i = static_cast<std::int16_t>(index);
  connect(txtTmin[index], &QLineEdit::textEdited, this, [this, i] { txtTmin_Change(i); });
  connect(txtTminHyst[index], &QLineEdit::textEdited, this, [this, i] { txtTminHyst_Change(i); });
  connect(txtTHERM[index], &QLineEdit::textEdited, this, [this, i] { txtTHERM_Change(i); });
  connect(cmbTrange[index], &QComboBox::activated, this, [this, i] { cmbTrange_Click(i); });
}

void frmAutoGraph::BuildFanTab(int fan) {
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  txtMinPWM[fan] = Box(page, "txtMinPWM", fan);
  txtMaxPWM[fan] = Box(page, "txtMaxPWM", fan);
  txtManualPWM[fan] = Box(page, "txtManualPWM", fan);
  udMinPWM[fan] = Spin(txtMinPWM[fan], "udMinPWM", fan, kMaxPercent);
  udMaxPWM[fan] = Spin(txtMaxPWM[fan], "udMaxPWM", fan, kMaxPercent);
  udManualPWM[fan] = Spin(txtManualPWM[fan], "udManualPWM", fan, kMaxPercent);
  Row(grid, 0, "Min PWM", txtMinPWM[fan], udMinPWM[fan]);
  Row(grid, 1, "Max PWM", txtMaxPWM[fan], udMaxPWM[fan]);
  Row(grid, 2, "Manual PWM", txtManualPWM[fan], udManualPWM[fan]);
  outer->addLayout(grid);
  chkMinSpeed[fan] = Named(new QCheckBox("PWM at PWM min below Tmin", page), "chkMinSpeed", fan);
  outer->addWidget(chkMinSpeed[fan]);
  outer->addWidget(new QLabel("Controlled by:", page));
  auto* sources = new QGridLayout;
  auto& boxes = SourceBoxes(fan);
  // Each fan's boxes get their own array name, with the slot as index, so each can be found by
  // name.
  const char* arrayName = fan == 0 ? "chkPWM1Con" : "chkPWM2Con";
  for (int i = 0; i < kSourceSlots; ++i) {
    boxes[i] = Named(new QCheckBox(kSourceBoxCaptions[i], page), arrayName, i);
    // Boxes fill columns of three: slot i goes to row i % 3, column i / 3. For example, slot 4
    // lands in row 1, column 1.
    sources->addWidget(boxes[i], i % 3, i / 3);
    const auto index = static_cast<std::int16_t>(i);
    if (fan == 0) connect(boxes[i], &QCheckBox::clicked, this, [this, index] { chkPWM1Con_Click(index); });
    else connect(boxes[i], &QCheckBox::clicked, this, [this, index] { chkPWM2Con_Click(index); });
  }
  outer->addLayout(sources);
  outer->addStretch(1);
  tbPWM->addTab(page, fan == 0 ? "Fan1" : "Fan2");

  const auto f = static_cast<std::int16_t>(fan);
  connect(txtMinPWM[fan], &QLineEdit::textEdited, this, [this, f] { txtMinPWM_Change(f); });
  connect(txtMaxPWM[fan], &QLineEdit::textEdited, this, [this, f] { txtMaxPWM_Change(f); });
  connect(txtManualPWM[fan], &QLineEdit::textEdited, this, [this, f] { txtManualPWM_Change(f); });
  connect(chkMinSpeed[fan], &QCheckBox::clicked, this, [this, f] { chkMinSpeed_Click(f); });
}

void frmAutoGraph::Form_Load() {
  SetFormSize(this, kFormWidth, kFormHeight);
  ClearFanRecords();
  // This must come before ReadFanSettings: FillSourceEntry copies Tmin, hysteresis, THERM and
  // Trange from these boxes, not from the chip.
  GetTempSettings();
  ReadFanSettings();
  for (int i = kSpinTabs; i < kTempTabs; ++i) tbTemp->setTabEnabled(i, false);
  for (int fan = 0; fan < kFanCount; ++fan)
    for (int i = 3; i < kSourceSlots; ++i) SourceBoxes(fan)[i]->setEnabled(false);
  // Loaded is set before the first tbPWM_Click, because DrawTransferCurves draws nothing while it
  // is false.
  Loaded = true;
  gAutoGraphOpen = true;
  {
    // The blocker stops setCurrentIndex from firing currentChanged. The explicit call after it
    // then refreshes exactly once, and also when the index was already 0 and no signal would come.
    const QSignalBlocker quiet(tbPWM);
    tbPWM->setCurrentIndex(0);
  }
  tbPWM_Click(0);
}

void frmAutoGraph::Form_Unload() {
  Loaded = false;
  gAutoGraphOpen = false;
}

void frmAutoGraph::cmdCancel_Click() { windows::Unload(this); }

void frmAutoGraph::ClearFanRecords() { qmx::ClearFanRecords(FanRecords); }

void frmAutoGraph::GetTempSettings() {
  for (int i = 0; i < kSpinTabs; ++i) {
    const TempRegisters& r = kTempRegisters[i];
    // Temperature registers hold the value plus kTempOffset, so the offset is taken off for
    // display.
    Show(txtTmin[i], ReadRegister(gDeviceAddress, r.Tmin) - kTempOffset);
    const int byte = ReadRegister(gDeviceAddress, r.TrangeHyst);
    // The Trange/hysteresis register packs two fields: the high nibble is the Trange list position
    // and the low nibble the hysteresis. For example, 0x94 selects item 9 and shows 4.
    cmbTrange[i]->setCurrentIndex((byte & 0xF0) / 16);
    Show(txtTminHyst[i], byte & 0x0F);
    Show(txtTHERM[i], ReadRegister(gDeviceAddress, r.Therm) - kTempOffset);
  }
}

void frmAutoGraph::ReadFanSettings() {
  for (int fan = 0; fan < kFanCount; ++fan) {
    const FanRegisters& r = kFanRegisters[fan];
    FanControlRecord& record = FanRecords[fan];
    record.PWMmin = DutyPercent(ReadRegister(gDeviceAddress, r.MinPWM));
    Show(txtMinPWM[fan], record.PWMmin);
    record.PWMmax = DutyPercent(ReadRegister(gDeviceAddress, r.MaxPWM));
    Show(txtMaxPWM[fan], record.PWMmax);
    record.ManualPWM = DutyPercent(ReadRegister(gDeviceAddress, r.ManualPWM));
    Show(txtManualPWM[fan], record.ManualPWM);
    // The MIN flag is one bit of the fan's general register; the other bits are ignored here.
    record.MinBelowTmin = (ReadRegister(gDeviceAddress, r.General) & kMinSpeedBit) == kMinSpeedBit;
    chkMinSpeed[fan]->setChecked(record.MinBelowTmin);
    // Each set bit of the temperature control register, from bit 0 up, fills the next source
    // entry. For example, 0x05 fills entries 0 and 1 from bits 0 and 2, and Count becomes 2.
    const int sources = ReadRegister(gDeviceAddress, r.TempControl);
    std::int16_t n = 0;
    for (int bit = 0; bit < 8; ++bit) {
      // A reserved bit set together with all six sources finds the record full.
      if ((sources & (1 << bit)) == 0 || n >= kSourceSlots) continue;
      FillSourceEntry(static_cast<std::int16_t>(bit), record.Sources[n], static_cast<std::int16_t>(fan));
      ++n;
    }
    record.Count = n;
  }
}

void frmAutoGraph::FillSourceEntry(std::int16_t Bit, SourceEntry& Entry, std::int16_t Fan) {
  // Bits outside 0 to 7 leave the entry as it was.
  if (Bit < 0 || Bit > 7) return;
  const SourceKind kind = SourceOfBit(Bit);
  Entry.Code = kind.Code;
  Entry.Name = kind.Name;
  const int tab = TempTabOfCode(kind.Code);
  if (tab >= 0) {
    // These are the values shown in that temperature tab's boxes; for a source without a tab, the
    // zeros and kNoTrange below are used instead.
    Entry.Therm = TypedWhole(Text(txtTHERM[tab]));
    Entry.Tmin = TypedWhole(Text(txtTmin[tab]));
    Entry.Hyst = TypedWhole(Text(txtTminHyst[tab]));
    Entry.Trange = TypedWhole(cmbTrange[tab]->currentText().toStdString());
  } else {
    Entry.Therm = 0;
    Entry.Tmin = 0;
    Entry.Hyst = 0;
    Entry.Trange = kNoTrange;
  }
  // Only bits 0 to 5 have a checkbox to tick; bits 6 and 7 still get an entry, but no box changes.
  if (Bit <= 5) CheckSourceBox(Fan, Entry.Code);
}

void frmAutoGraph::CheckSourceBox(std::int16_t Fan, std::int16_t Code) {
  const int box = SourceBoxOfCode(Code);
  // Codes without a box and fans outside 0 to kFanCount - 1 change nothing.
  if (box < 0 || Fan < 0 || Fan >= kFanCount) return;
  SourceBoxes(Fan)[box]->setChecked(true);
}

void frmAutoGraph::Refresh() {
  ReadFanSettings();
  DrawTransferCurves();
}

// Any tab index other than 1, including -1 when there are no tabs, means fan 0.
int frmAutoGraph::CurrentFan() const { return tbPWM->currentIndex() == 1 ? 1 : 0; }

void frmAutoGraph::tbPWM_Click(std::int16_t /*PreviousTab*/) {
  Refresh();
  // After the refresh, the temperature tabs jump to the tab of the fan's first controlling source,
  // if that source has one.
  const int tab = TempTabOfCode(FanRecords[CurrentFan()].Sources[0].Code);
  if (tab >= 0) tbTemp->setCurrentIndex(tab);
}

void frmAutoGraph::WriteDuty(QLineEdit* box, std::int32_t reg) {
  // The typed text becomes a duty byte and is written before Refresh. Refresh then shows the duty
  // the chip now holds, while a box still being typed in keeps its text.
  WriteRegister(gDeviceAddress, reg, TypedDutyByte(Text(box)));
  Refresh();
}

void frmAutoGraph::txtMinPWM_Change(std::int16_t Index) { WriteDuty(txtMinPWM[Index], kFanRegisters[Index].MinPWM); }
void frmAutoGraph::txtMaxPWM_Change(std::int16_t Index) { WriteDuty(txtMaxPWM[Index], kFanRegisters[Index].MaxPWM); }
void frmAutoGraph::txtManualPWM_Change(std::int16_t Index) {
  WriteDuty(txtManualPWM[Index], kFanRegisters[Index].ManualPWM);
}

void frmAutoGraph::chkMinSpeed_Click(std::int16_t Index) {
  // The mask keeps every bit but the MIN bit, so only that bit is set or cleared from the
  // checkbox.
  UpdateRegister(gDeviceAddress, kFanRegisters[Index].General, ~kMinSpeedBit & 0xFF,
                 chkMinSpeed[Index]->isChecked() ? kMinSpeedBit : 0);
  Refresh();
}

void frmAutoGraph::WriteSources(int fan) {
  std::int32_t bits = 0;
  for (int i = 0; i < kSourceSlots; ++i)
    if (SourceBoxes(fan)[i]->isChecked()) bits |= 1 << i;
  // Only the bits in kSourceMask are replaced; the register's other bits are kept.
  UpdateRegister(gDeviceAddress, kFanRegisters[fan].TempControl, ~kSourceMask & 0xFF, bits);
  // This refreshes and then moves the temperature tabs to the new first source.
  tbPWM_Click(0);
}

void frmAutoGraph::chkPWM1Con_Click(std::int16_t /*Index*/) { WriteSources(0); }
void frmAutoGraph::chkPWM2Con_Click(std::int16_t /*Index*/) { WriteSources(1); }

void frmAutoGraph::txtTmin_Change(std::int16_t Index) {
  WriteRegister(gDeviceAddress, kTempRegisters[Index].Tmin, TypedTempByte(Text(txtTmin[Index])));
  Refresh();
}

void frmAutoGraph::txtTHERM_Change(std::int16_t Index) {
  WriteRegister(gDeviceAddress, kTempRegisters[Index].Therm, TypedTempByte(Text(txtTHERM[Index])));
  Refresh();
}

void frmAutoGraph::txtTminHyst_Change(std::int16_t Index) {
  // 0xF0 keeps the Trange nibble, so only the hysteresis in the low nibble changes.
  UpdateRegister(gDeviceAddress, kTempRegisters[Index].TrangeHyst, 0xF0, TypedHystBits(Text(txtTminHyst[Index])));
  Refresh();
}

void frmAutoGraph::cmbTrange_Click(std::int16_t Index) {
  const int position = TrangePosition(cmbTrange[Index]->currentText().toStdString());
  // Text that is not in the Trange list writes nothing.
  if (position < 0) return;
  // 0x0F keeps the hysteresis, and the position goes into the high nibble. For example, position 3
  // writes 0x30.
  UpdateRegister(gDeviceAddress, kTempRegisters[Index].TrangeHyst, 0x0F, 16 * position);
  Refresh();
}

}  // namespace qmx
