#include "core/frmRegMap.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <cmath>
#include <limits>
#include <string>

#include "core/FormBuild.h"
#include "core/General.h"
#include "core/RegMapActivity.h"
#include "core/RegMapStuff.h"
#include "core/USBStuff.h"
#include "platform/runtime/NumberText.h"

namespace qmx {
namespace {

constexpr int kFormWidth = 8655;  // twips
constexpr int kFormHeight = 6975;
constexpr int kTreeIndent = 200;
constexpr int kBitTop = 240;
constexpr int kBitHeight = 600;
constexpr int kInfoTop = 900;
constexpr int kInfoWidth = 540;
constexpr int kInfoHeight = 255;
constexpr int kEnterKey = 13;
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();

const QColor kRootColour(0, 128, 0);
const QColor kRegisterColour(0, 0, 192);

std::string Text(const QLineEdit* box) { return box->text().toStdString(); }

// Hex boxes: the leading hex digits; more than the 32-bit range can carry is the largest value.
std::int32_t HexTextValue(const QLineEdit* box) {
  return static_cast<std::int32_t>(num::LeadingHex(Text(box), kInt32Max));
}

// The address a hex box names for a write: one hex number and nothing else, limited as above.
// Leading digits are not enough there: "75" typed behind the "11h" a read left reads "11h75".
std::optional<std::int32_t> NamedAddress(const QLineEdit* box) {
  const auto value = num::WholeHex(Text(box), kInt32Max);
  if (!value) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

// Decimal box: the leading number to the nearest whole number, halves to even, limited to 32 bits.
std::int32_t DecimalTextValue(const QLineEdit* box) {
  const double value = num::RoundEven(num::LeadingNumber(Text(box)));
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(kInt32Max)) return kInt32Max;
  if (value <= static_cast<double>(kInt32Min)) return kInt32Min;
  return static_cast<std::int32_t>(value);
}

QString Hex(std::int64_t value) { return QString::fromStdString(num::Hex(value)); }
QString Decimal(std::int32_t value) { return QString::number(value); }

int ShiftState(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
         (modifiers & Qt::AltModifier ? 4 : 0);
}

}  // namespace

frmRegMap::frmRegMap() {
  setObjectName("frmRegMap");
  setWindowTitle("Register Map");
  BuildControls();
}

void frmRegMap::BuildControls() {
  Frame1 = Named(new QGroupBox("Register Map", this), "Frame1");
  Place(Frame1, 120, 60, 3615, 6795);
  TreeView1 = Named(new QTreeWidget(Frame1), "TreeView1");
  TreeView1->setHeaderHidden(true);
  TreeView1->setColumnCount(1);
  // The column is as wide as the longest register name, with a sideways scroll bar when needed.
  TreeView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  TreeView1->header()->setStretchLastSection(false);
  Place(TreeView1, 120, 300, 3375, 6375);

  Frame3 = Named(new QGroupBox("Register Details", this), "Frame3");
  Place(Frame3, 3855, 60, 4575, 2055);
  lblRegDescription = Named(new QLabel("Description", Frame3), "lblRegDescription");
  Place(lblRegDescription, 120, 300, 4335, 285);
  QFont bold = lblRegDescription->font();
  bold.setBold(true);
  lblRegDescription->setFont(bold);
  auto detail = [this](const char* name, const QString& caption, const QString& design, int top) {
    Caption(caption, Frame3, 120, top, 2175);
    auto* label = Named(new QLabel(design, Frame3), name);
    Place(label, 2400, top, 2055, 255);
    return label;
  };
  lblCurrentAddr = detail("lblCurrentAddr", "Address", "Address", 660);
  lblReadOnly = detail("lblReadOnly", "Read Only", "ReadOnly", 960);
  lblDecVal = detail("lblDecVal", "Current Value (Dec)", "DecVal", 1260);
  lblHexVal = detail("lblHexVal", "Current Value (Hex)", "HexVal", 1560);

  fraBits = Named(new QGroupBox("Bit Display", this), "fraBits");
  Place(fraBits, 3855, 2175, 4575, 1455);
  QFont big = font();
  big.setPointSize(24);
  QFont small = font();
  small.setPointSize(7);
  for (int i = 0; i < 8; ++i) {
    lblBit[i] = Named(new QLabel("0", fraBits), "lblBit", i);
    lblBit[i]->setFont(big);
    lblBit[i]->setAlignment(Qt::AlignCenter);
    lblBit[i]->setCursor(Qt::PointingHandCursor);
    OnLeftClick(lblBit[i], [this, i] { lblBit_Click(i); });
    Place(lblBit[i], 0, kBitTop, 546, kBitHeight);
    lblInfo[i] = Named(new QLabel("X", fraBits), "lblInfo", i);
    lblInfo[i]->setFont(small);
    lblInfo[i]->setAlignment(Qt::AlignCenter);
    Place(lblInfo[i], 0, kInfoTop, kInfoWidth, kInfoHeight);
  }

  Frame6 = Named(new QGroupBox("Read/Write", this), "Frame6");
  Place(Frame6, 3855, 3750, 4575, 3105);
  auto box = [this](const char* name, const QString& caption, int top) {
    Caption(caption, Frame6, 120, top + 45, 1395);
    auto* edit = Named(new QLineEdit(Frame6), name);
    Place(edit, 1560, top, 1440, 330);
    return edit;
  };
  // Reading first, writing below it.
  txtDevAddr = box("txtDevAddr", "Device Address", 360);
  txtReadAddr = box("txtReadAddr", "Address", 800);
  cmdRead = Named(new QPushButton("Read", Frame6), "cmdRead");
  Place(cmdRead, 3120, 770, 1215, 390);
  chkContRead = Named(new QCheckBox("Continuous Read", Frame6), "chkContRead");
  Place(chkContRead, 1560, 1240, 2535, 330);
  txtDec = box("txtDec", "Value(Dec)", 1760);
  txtHex = box("txtHex", "Value(Hex)", 2200);
  cmdWrite = Named(new QPushButton("Write", Frame6), "cmdWrite");
  Place(cmdWrite, 3120, 1730, 1215, 390);
  // Under the boxes, where the user looks as he writes; two lines, whatever the font.
  lblWriteNote = Named(new QLabel(Frame6), "lblWriteNote");
  lblWriteNote->setWordWrap(true);
  lblWriteNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Place(lblWriteNote, 120, 2590, 4335, 480);

  connect(cmdRead, &QPushButton::clicked, this, [this] { cmdRead_Click(); });
  connect(cmdWrite, &QPushButton::clicked, this, [this] { cmdWrite_Click(); });
  connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { TreeView1_NodeClick(item); });
  // Every change counts, typed or set by the other box: the mirroring flag stops the exchange.
  connect(txtDec, &QLineEdit::textChanged, this, [this] { txtDec_Change(); });
  connect(txtHex, &QLineEdit::textChanged, this, [this] { txtHex_Change(); });
  txtDec->installEventFilter(this);
  txtHex->installEventFilter(this);
}

bool frmRegMap::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == txtDec || watched == txtHex)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const int code = enter ? kEnterKey : key->key();
    if (watched == txtDec) txtDec_KeyDown(code, ShiftState(key->modifiers()));
    else txtHex_KeyDown(code, ShiftState(key->modifiers()));
  }
  return Form::eventFilter(watched, event);
}

void frmRegMap::Form_Load() {
  SetFormSize(this, kFormWidth, kFormHeight);
  FillRegisterTree(TreeView1);
  LayoutBitDisplay();
  txtDevAddr->setText(Hex(gDeviceAddress));
  if (QTreeWidgetItem* root = TreeView1->topLevelItem(0)) root->setExpanded(true);
  gRegMapOpen = true;
}

void frmRegMap::Form_Unload() { gRegMapOpen = false; }

void frmRegMap::LayoutBitDisplay() {
  // Bit 7 leftmost, bit 0 rightmost, 100 twips from each side; each name centred under its bit.
  const double w = Twips(fraBits->width());
  const double width = (w - 200) / 8;
  for (int k = 7; k >= 0; --k) {
    const double left = w - ((k + 1) * width + 100);
    Place(lblBit[k], static_cast<int>(std::lround(left)), kBitTop, static_cast<int>(std::lround(width)), kBitHeight);
    const double infoLeft = left + width / 2 - kInfoWidth / 2.0;
    Place(lblInfo[7 - k], static_cast<int>(std::lround(infoLeft)), kInfoTop, kInfoWidth, kInfoHeight);
  }
}

void frmRegMap::cmdRead_Click() { ReadAndShow(HexTextValue(txtDevAddr), HexTextValue(txtReadAddr)); }

void frmRegMap::ReadAndShow(std::int32_t device, std::int32_t address) {
  // The box takes the form 11h only where its text already names that register for a write: a
  // text that names none ("0h75", "7h5", empty) or another (" 75" reads register 0) stays as typed,
  // so that no read turns it into an address the user never named.
  ShowAddress(FindRegister(address), device, address, NamedAddress(txtReadAddr) == address);
}

void frmRegMap::ShowRegister(std::int16_t index) {
  if (index < 0 || index >= kRegisterCount) return;
  const RegisterRecord& r = gRegisterTable[static_cast<std::size_t>(index)];
  ShowAddress(&r, HexTextValue(txtDevAddr), r.Address, true);
}

void frmRegMap::ShowAddress(const RegisterRecord* r, std::int32_t device, std::int32_t address, bool intoBox) {
  const QString addressText = Hex(address) + "h";
  lblCurrentAddr->setText(addressText);
  if (intoBox) ShowReadBack(txtReadAddr, addressText);  // not while the user types in it
  if (r != nullptr) {
    lblRegDescription->setText(QString::fromStdString(r->Description) + " Register");
    lblReadOnly->setText(r->ReadOnly ? "Yes" : "No");
    const QStringList names = QString::fromStdString(r->BitNames).split(':');
    for (int j = 0; j < 8; ++j) lblInfo[j]->setText(j < names.size() ? names[j] : QString());
  } else {
    lblRegDescription->setText("Unknown");
    for (int j = 0; j < 8; ++j) lblInfo[j]->setText(QString::number(7 - j));
  }
  ShowValue(ReadRegister(device, address));
}

void frmRegMap::ShowValue(std::int32_t value) {
  lblDecVal->setText(Decimal(value));
  lblHexVal->setText(Hex(value));
  ShowBits(value);
}

void frmRegMap::ShowBits(std::int32_t value) {
  for (int k = 7; k >= 0; --k) lblBit[k]->setText((value >> k) & 1 ? "1" : "0");
}

void frmRegMap::TreeView1_NodeClick(QTreeWidgetItem* node) {
  if (node == nullptr || node->parent() == nullptr) return;  // the root "Register Map"
  if (const RegisterRecord* record = FindRegisterByName(node->text(0).toStdString()))
    ShowRegister(static_cast<std::int16_t>(record - gRegisterTable.data()));
}

std::optional<frmRegMap::Target> frmRegMap::WriteTarget() {
  const std::optional<std::int32_t> device = NamedAddress(txtDevAddr);
  const std::optional<std::int32_t> reg = NamedAddress(txtReadAddr);
  if (!device || !reg) {
    lblWriteNote->setText(!device ? "Not written: Device Address is not a hex number"
                                  : "Not written: Address is not a hex number");
    return std::nullopt;
  }
  lblWriteNote->clear();
  return Target{*device, *reg};
}

void frmRegMap::cmdWrite_Click() {
  const std::optional<Target> target = WriteTarget();
  if (!target) return;  // nothing changed, so nothing to read back: the boxes keep the text to mend
  // Always the decimal box: the hex box only mirrors it. The link clamps it into a byte.
  WriteRegister(target->device, target->reg, DecimalTextValue(txtDec));
  // The register written, also where a read of the boxes would take another (" 75" reads 0).
  ReadAndShow(target->device, target->reg);
}

void frmRegMap::lblBit_Click(int index) {
  if (index < 0 || index > 7) return;
  const std::optional<Target> target = WriteTarget();
  if (!target) return;  // the bits keep showing what was read, not a value never written
  lblBit[index]->setText(lblBit[index]->text() == "0" ? "1" : "0");
  std::int32_t value = 0;
  for (int k = 7; k >= 0; --k)
    if (lblBit[k]->text() != "0") value += 1 << k;
  // To the register named in the address box, whichever register the bits came from.
  WriteRegister(target->device, target->reg, value);
  ReadAndShow(target->device, target->reg);
}

void frmRegMap::txtDec_Change() {
  if (mirroring_) return;
  mirroring_ = true;
  txtHex->setText(Hex(DecimalTextValue(txtDec)));
  mirroring_ = false;
}

void frmRegMap::txtHex_Change() {
  if (mirroring_) return;
  mirroring_ = true;
  txtDec->setText(Decimal(HexTextValue(txtHex)));
  mirroring_ = false;
}

void frmRegMap::txtDec_KeyDown(int keyCode, int /*shift*/) {
  if (keyCode == kEnterKey) cmdWrite_Click();
}

void frmRegMap::txtHex_KeyDown(int keyCode, int /*shift*/) {
  if (keyCode == kEnterKey) cmdWrite_Click();
}

void FillRegisterTree(QTreeWidget* tree) {
  tree->clear();
  tree->setIndentation(Px(kTreeIndent));
  auto* root = new QTreeWidgetItem(tree, QStringList{"Register Map"});
  root->setForeground(0, kRootColour);
  for (RegisterRecord& record : gRegisterTable) {
    // Rebuilt from the plain name, so the address prefix appears once however often this runs.
    if (!record.Name.empty()) record.Name = num::Hex(record.Address) + "h - " + record.Description;
    auto* node = new QTreeWidgetItem(root, QStringList{QString::fromStdString(record.Name)});
    node->setForeground(0, kRegisterColour);
  }
}

bool RegMapContinuousReadTicked() {
  const frmRegMap* form = windows::Find<frmRegMap>();
  return form != nullptr && form->chkContRead->checkState() == Qt::Checked;
}

void RegMapContinuousRead() {
  if (frmRegMap* form = windows::Find<frmRegMap>()) form->cmdRead_Click();
}

}  // namespace qmx
