/*
 * Builds the PECI Configuration window: a General frame across the top, then CPU/Domain and Offset
 * frames side by side on one tab. The controls have no change handlers. Form_Load sets them from
 * registers, and only Apply writes, or OK, which applies and then unloads. Apply rebuilds the
 * packed registers with masked updates and writes the signed-byte registers whole. The free
 * functions convert between those bytes and the number-box text.
 */
#include "config/frmPECI.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "core/FormBuild.h"
#include "core/General.h"
#include "core/USBStuff.h"
#include "platform/runtime/NumberText.h"

namespace qmx {
namespace {

int Read(int reg) { return ReadRegister(gDeviceAddress, reg); }

// One register through a one-register block read.
int ReadByBlock(int reg) {
  // The value comes from gTransferBuffer[0] after the one-byte block read.
  ReadRegisterBlock(gDeviceAddress, reg, 1);
  return gTransferBuffer[0];
}

// The chosen item, found by its text from the first item on.
int Position(const QComboBox* list) { return std::max(0, list->findText(list->currentText())); }

// Bit(true, 3) is 8; false always gives 0.
int Bit(bool set, int bit) { return set ? 1 << bit : 0; }

QString Signed(int registerValue) { return QString::fromStdString(SignedByteText(registerValue)); }

std::string Text(const QLineEdit* box) { return box->text().toStdString(); }

}  // namespace

std::string SignedByteText(int registerValue) {
  // Values above 127 are taken as negative: 0xF6 shows as -10 and 0x7F as 127.
  const int value = registerValue & 0xFF;
  return num::Text(static_cast<double>(value <= 127 ? value : value - 256));
}

double BoxNumber(std::string_view text) { return num::RoundEven(num::LeadingNumber(text)); }

int SignedBoxByte(std::string_view text) {
  // The number is clamped to -128..127 and made two's complement: -10 gives 246, and 200 gives
  // 127.
  const int value = static_cast<int>(std::clamp(BoxNumber(text), -128.0, 127.0));
  return value < 0 ? value + 256 : value;
}

// The clamp keeps the value in the low nibble of 0x6E: 20 gives 15 and -3 gives 0.
int HysteresisField(std::string_view text) { return static_cast<int>(std::clamp(BoxNumber(text), 0.0, 15.0)); }

frmPECI::frmPECI() {
  setObjectName("frmPECI");
  setWindowTitle("PECI Configuration");
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  // The General frame spans both columns of row 0; the empty row 2 takes the spare height.
  grid->addWidget(BuildGeneralFrame(), 0, 0, 1, 2);
  grid->addWidget(BuildDomainFrame(), 1, 0);
  grid->addWidget(BuildOffsetFrame(), 1, 1);
  grid->setRowStretch(2, 1);
  SSTab1 = Named(new QTabWidget(this), "SSTab1");
  SSTab1->addTab(page, "PECI Settings");

  cmdOK = Named(new QPushButton("OK", this), "cmdOK");
  cmdCancel = Named(new QPushButton("Cancel", this), "cmdCancel");
  cmdApply = Named(new QPushButton("Apply", this), "cmdApply");
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* button : {cmdOK, cmdCancel, cmdApply}) buttons->addWidget(button);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(SSTab1);
  outer->addLayout(buttons);
}

// Hands the new edit box and up-down back through the references, links the up-down to the box and
// sets its range.
QWidget* frmPECI::NumberBox(QLineEdit*& box, const QString& name, kit::UpDown*& spin, const QString& spinName,
                            int minimum, int maximum) {
  auto* pair = new QWidget;
  auto* row = new QHBoxLayout(pair);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  box = Named(new QLineEdit(pair), name);
  box->setFixedWidth(60);
  spin = Named(new kit::UpDown(pair), spinName);
  spin->setBuddy(box);
  spin->setRange(minimum, maximum);
  row->addWidget(box);
  row->addWidget(spin);
  row->addStretch();
  return pair;
}

QGroupBox* frmPECI::BuildGeneralFrame() {
  Frame3 = Named(new QGroupBox("General"), "Frame3");
  auto* grid = new QGridLayout(Frame3);
  chkPECIMonitor = Named(new QCheckBox("Enable PECI Monitoring"), "chkPECIMonitor");
  // Parentless here; adding the list to Frame3's layout reparents it.
  cmbAveraging = List(nullptr, "cmbAveraging", {"None", "250ms", "500ms", "1 sec", "2 sec", "3 sec", "4 sec", "Reserved"});
  // Sixteen items, one for each value of the four-bit field in bits 7:4 of 0x3C.
  cmbTrange = List(nullptr, "cmbTrange",
                   {"2°C", "2.5°C", "3.33°C", "4°C", "5°C", "6.67°C", "8°C", "10°C", "13.33°C", "16°C", "20°C",
                    "26.67°C", "32°C", "40°C", "53.33°C", "80°C"});
  const char* captions[5] = {"Averaging Interval", "Hysteresis", "Tcontrol Limit", "PECI Tmin", "PECI Trange"};
  // Labels 0 to 4 belong to this frame; BuildDomainFrame fills 5 to 9.
  for (int i = 0; i < 5; ++i) Label2[i] = Named(new QLabel(captions[i]), "Label2", i);
  // Left: monitoring, averaging and range; right: the three numbers.
  grid->addWidget(chkPECIMonitor, 0, 0, 1, 2);
  grid->addWidget(Label2[0], 1, 0);
  grid->addWidget(cmbAveraging, 1, 1);
  grid->addWidget(Label2[4], 2, 0);
  grid->addWidget(cmbTrange, 2, 1);
  grid->addWidget(Label2[1], 0, 3);
  grid->addWidget(NumberBox(txtHyst, "txtHyst", UpDown1, "UpDown1", 0, 15), 0, 4);
  grid->addWidget(Label2[2], 1, 3);
  grid->addWidget(NumberBox(txtTcontrol, "txtTcontrol", UpDown2, "UpDown2", -120, 0), 1, 4);
  grid->addWidget(Label2[3], 2, 3);
  grid->addWidget(NumberBox(txtTmin, "txtTmin", UpDown3, "UpDown3", -120, 0), 2, 4);
  grid->setColumnMinimumWidth(2, 24);
  grid->setColumnStretch(5, 1);
  return Frame3;
}

QGroupBox* frmPECI::BuildDomainFrame() {
  Frame1 = Named(new QGroupBox("CPU/Domain"), "Frame1");
  auto* grid = new QGridLayout(Frame1);
  Label2[5] = Named(new QLabel("CPU Count"), "Label2", 5);
  cmbCPUCount = List(nullptr, "cmbCPUCount", {"1", "2", "3", "4"});
  grid->addWidget(Label2[5], 0, 0);
  grid->addWidget(cmbCPUCount, 0, 1);
  for (int i = 0; i < 4; ++i) {
    Label2[6 + i] = Named(new QLabel(QString("CPU%1 Domain Count").arg(i + 1)), "Label2", 6 + i);
    cmbDomain[i] = Named(new QComboBox, "cmbDomain", i);
    FillList(cmbDomain[i], {"1", "2"});
    grid->addWidget(Label2[6 + i], i + 1, 0);
    grid->addWidget(cmbDomain[i], i + 1, 1);
  }
  grid->setRowStretch(5, 1);
  return Frame1;
}

QGroupBox* frmPECI::BuildOffsetFrame() {
  Frame2 = Named(new QGroupBox("Offset"), "Frame2");
  auto* grid = new QGridLayout(Frame2);
  // Pointers to the members let the loop pass each one to NumberBox by reference.
  kit::UpDown** spins[4] = {&UpDown4, &UpDown5, &UpDown6, &UpDown7};
  for (int i = 0; i < 4; ++i) {
    Label1[i] = Named(new QLabel(QString("PECI%1 Offset").arg(i)), "Label1", i);
    grid->addWidget(Label1[i], i, 0);
    grid->addWidget(NumberBox(txtOffset[i], ArrayName("txtOffset", i), *spins[i], QString("UpDown%1").arg(4 + i), -63, 127),
                    i, 1);
  }
  grid->setRowStretch(4, 1);
  return Frame2;
}

void frmPECI::Form_Load() {
  SetFormSize(this, kWidthTwips, kHeightTwips);
  // The controls have no change handlers: setting them writes nothing.
  const int status = Read(0x36);
  // Bits 2:0 of 0x36 give the averaging position, and bit 3 gives CPU1's domain count.
  cmbAveraging->setCurrentIndex(status & 0x07);
  cmbDomain[0]->setCurrentIndex(status >> 3 & 1);
  chkPECIMonitor->setChecked(Read(0x40) & 0x10);
  // The low nibble of 0x6E shows as plain number text.
  txtHyst->setText(QString::fromStdString(num::Text(static_cast<double>(Read(0x6E) & 0x0F))));
  const int counts = Read(0x88);
  // Bits 7:6 of 0x88 give the CPU count (0 shows "1"); bits 5, 4 and 3 give the domain counts of
  // CPUs 2 to 4.
  cmbCPUCount->setCurrentIndex(counts >> 6 & 0x03);
  for (int i = 1; i < 4; ++i) cmbDomain[i]->setCurrentIndex(counts >> (6 - i) & 1);
  cmbTrange->setCurrentIndex(Read(0x3C) >> 4 & 0x0F);
  // Registers 0x94 to 0x97 hold the four offsets as signed bytes.
  for (int i = 0; i < 4; ++i) txtOffset[i]->setText(Signed(Read(0x94 + i)));
  txtTmin->setText(Signed(ReadByBlock(0x3B)));
  txtTcontrol->setText(Signed(ReadByBlock(0x3D)));
}

void frmPECI::cmdApply_Click() {
  const int device = gDeviceAddress;
  // Keep mask 0xF0 keeps bits 7:4. Averaging "1 sec" with CPU1 domain "2" writes 0x0B. Position
  // finds the chosen item by its text and gives 0 when the text is not found.
  UpdateRegister(device, 0x36, 0xF0, Position(cmbAveraging) | Bit(Position(cmbDomain[0]) == 1, 3));
  // Keep mask 0xEF replaces only bit 4.
  UpdateRegister(device, 0x40, 0xEF, Bit(chkPECIMonitor->isChecked(), 4));
  UpdateRegister(device, 0x6E, 0xF0, HysteresisField(Text(txtHyst)));
  // CPU count "2" gives 0x40. A CPU2 domain count of "2" adds bit 5, giving 0x60, and keep mask
  // 0x07 keeps bits 2:0.
  int counts = Position(cmbCPUCount) << 6;
  for (int i = 1; i < 4; ++i) counts |= Bit(Position(cmbDomain[i]) == 1, 6 - i);
  UpdateRegister(device, 0x88, 0x07, counts);
  UpdateRegister(device, 0x3C, 0x0F, Position(cmbTrange) << 4);
  // These registers are written whole, with no read first.
  for (int i = 0; i < 4; ++i) WriteRegister(device, 0x94 + i, SignedBoxByte(Text(txtOffset[i])));
  WriteRegister(device, 0x3D, SignedBoxByte(Text(txtTcontrol)));
  WriteRegister(device, 0x3B, SignedBoxByte(Text(txtTmin)));
}

void frmPECI::cmdOK_Click() {
  // OK writes every control through Apply and then closes.
  cmdApply_Click();
  windows::Unload(this);
}

// Closes without writing, so edits made since loading or the last Apply are dropped.
void frmPECI::cmdCancel_Click() { windows::Unload(this); }

}  // namespace qmx
