/*
 * Builds the Fan Configuration window as three tabs: shared fault settings, fan 1 and fan 2.
 * Form_Load sets every control from its register field through ShowField. Each click or list
 * choice then writes that one field through WriteField. Handlers of control arrays use ForFan to
 * pick fan 1's or fan 2's field by index. The constructor makes every control, including the
 * fan-2-only ones built by BuildFanTab, before it connects any handler.
 */
#include "config/frmFanConfig.h"

#include <QVBoxLayout>

#include "core/FormBuild.h"
#include "core/General.h"
#include "core/USBStuff.h"
#include "core/frmMain.h"

namespace qmx {

using namespace fanconfig;

namespace {

// Eight items, one for each value of the three-bit field at mask 0x1C.
QComboBox* LowFreqList(QWidget* parent, int fan) {
  return List(parent, ArrayName("cmbLowFreq", fan),
              {"11Hz", "14.7Hz", "22.1Hz", "29.4Hz", "35.3Hz", "44.1Hz", "58.8Hz", "88.2Hz"});
}

// Eight items, one for each value of the three-bit field at mask 0x0E.
QComboBox* AcouList(QWidget* parent, int fan) {
  return List(parent, ArrayName("cmbAcou", fan),
              {"37.5 sec", "18.8 sec", "12.5 sec", "7.5 sec", "4.7 sec", "3.1 sec", "1.6 sec", "0.8 sec"});
}

}  // namespace

frmFanConfig::frmFanConfig() {
  setObjectName("frmFanConfig");
  setWindowTitle("Fan Configuration");

  SSTab1 = Named(new QTabWidget(this), "SSTab1");
  auto* allFans = new QWidget;
  Frame1 = Named(new QGroupBox(allFans), "Frame1");
  chkFullSpeedOnFault = Named(new QCheckBox("Run fans at 100% on any fault", Frame1), "chkFullSpeedOnFault");
  chkMaxSpeedOnFault = Named(new QCheckBox("Run fans at Max speed on any fault", Frame1), "chkMaxSpeedOnFault");
  chkDisableFanSpeed = Named(new QCheckBox("Disable fan speed updates", Frame1), "chkDisableFanSpeed");
  // This frame has no lists, so its right column holds only a stretch.
  LayOutColumns(Frame1, {chkFullSpeedOnFault, chkMaxSpeedOnFault, chkDisableFanSpeed}, {}, false);
  (new QVBoxLayout(allFans))->addWidget(Frame1);
  SSTab1->addTab(allFans, "All Fans");
  SSTab1->addTab(BuildFanTab(0), "Fan1");
  // BuildFanTab(1) creates chkSpinUp, chkPulseStretch, cmbSpinup and cmbPulses, which the connects
  // below need to exist.
  SSTab1->addTab(BuildFanTab(1), "Fan2");

  cmdAutoControl = Named(new QPushButton("Automatic Control Settings", this), "cmdAutoControl");
  cmdCancel = Named(new QPushButton("Close", this), "cmdCancel");
  LayOutWindow(this, SSTab1, {cmdAutoControl, cmdCancel});

  // clicked and activated fire only on user action, never on the setChecked or setCurrentIndex
  // calls in Form_Load, so loading writes nothing.
  connect(chkFullSpeedOnFault, &QCheckBox::clicked, this, [this] { chkFullSpeedOnFault_Click(); });
  connect(chkMaxSpeedOnFault, &QCheckBox::clicked, this, [this] { chkMaxSpeedOnFault_Click(); });
  connect(chkDisableFanSpeed, &QCheckBox::clicked, this, [this] { chkDisableFanSpeed_Click(); });
  connect(chkPulseStretch, &QCheckBox::clicked, this, [this] { chkPulseStretch_Click(); });
  connect(chkSpinUp, &QCheckBox::clicked, this, [this] { chkSpinUp_Click(); });
  for (std::int16_t i = 0; i < 2; ++i) {
    // Index is captured by value, so each control's handler keeps its own fan.
    connect(chkInvert[i], &QCheckBox::clicked, this, [this, i] { chkInvert_Click(i); });
    connect(chkHF[i], &QCheckBox::clicked, this, [this, i] { chkHF_Click(i); });
    connect(chkEnAcou[i], &QCheckBox::clicked, this, [this, i] { chkEnAcou_Click(i); });
    connect(cmbLowFreq[i], &QComboBox::activated, this, [this, i] { cmbLowFreq_Click(i); });
    connect(cmbAcou[i], &QComboBox::activated, this, [this, i] { cmbAcou_Click(i); });
  }
  connect(cmbSpinup, &QComboBox::activated, this, [this] { cmbSpinup_Click(); });
  connect(cmbPulses, &QComboBox::activated, this, [this] { cmbPulses_Click(); });
  connect(cmdAutoControl, &QPushButton::clicked, this, [this] { cmdAutoControl_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// The tab of one fan (0: fan 1, 1: fan 2); only fan 2 has spin-up, pulse stretching and tach pulses.
QWidget* frmFanConfig::BuildFanTab(int fan) {
  auto* tab = new QWidget;
  QGroupBox* frame = Frame2[fan] = Named(new QGroupBox(fan == 0 ? "PWM1 Configuration" : "PWM2 Configuration", tab),
                                        "Frame2", fan);
  chkInvert[fan] = Named(new QCheckBox(fan == 0 ? "Invert Fan1 PWM" : "Invert Fan2 PWM", frame), "chkInvert", fan);
  chkHF[fan] = Named(new QCheckBox("High Frequency PWM", frame), "chkHF", fan);
  chkEnAcou[fan] = Named(new QCheckBox("Enable Enhanced Acoustics", frame), "chkEnAcou", fan);
  // Each fan owns two labels: 2*fan for the low-frequency list and 2*fan+1 for smoothing, so fan 2
  // uses 2 and 3.
  Label6[2 * fan] = Named(Caption("Low  Frequency", frame), "Label6", 2 * fan);
  cmbLowFreq[fan] = LowFreqList(frame, fan);
  Label6[2 * fan + 1] = Named(Caption(fan == 0 ? "Fan1 Smoothing" : "Fan2 Smoothing", frame), "Label6", 2 * fan + 1);
  cmbAcou[fan] = AcouList(frame, fan);
  if (fan == 0) {
    LayOutColumns(frame, {chkInvert[0], chkHF[0], chkEnAcou[0]}, {{Label6[0], cmbLowFreq[0]}, {Label6[1], cmbAcou[0]}},
                  false);
  } else {
    chkSpinUp = Named(new QCheckBox("Enable Spin-up", frame), "chkSpinUp");
    chkPulseStretch = Named(new QCheckBox("Enable Pulse Stretching", frame), "chkPulseStretch");
    Label4[0] = Named(Caption("Spin-up Timeout", frame), "Label4", 0);
    cmbSpinup = List(frame, "cmbSpinup", {"None", "100ms", "250ms", "400ms", "667ms", "1 sec", "2 sec", "4 sec"});
    Label4[1] = Named(Caption("Pulses per Rev", frame), "Label4", 1);
    cmbPulses = List(frame, "cmbPulses", {"1", "2", "3", "4"});
    LayOutColumns(frame, {chkInvert[1], chkHF[1], chkEnAcou[1], chkSpinUp, chkPulseStretch},
                  {{Label6[2], cmbLowFreq[1]}, {Label6[3], cmbAcou[1]}, {Label4[0], cmbSpinup}, {Label4[1], cmbPulses}},
                  false);
  }
  (new QVBoxLayout(tab))->addWidget(frame);
  return tab;
}

void frmFanConfig::Form_Load() {
  SetFixedFormSize(this, kWidthTwips, kHeightTwips);
  // Register 0x13 is read once and feeds all three shared boxes.
  const std::int32_t both = ReadRegister(gDeviceAddress, 0x13);
  ShowField(chkFullSpeedOnFault, both, kFullSpeedOnFault);
  ShowField(chkMaxSpeedOnFault, both, kMaxSpeedOnFault);
  ShowField(chkDisableFanSpeed, both, kDisableFanSpeed);
  // Fan 1's registers 0x14 and 0x15, then fan 2's 0x17 and 0x18, each read once.
  for (int fan = 0; fan < 2; ++fan) {
    const std::int32_t general = ReadRegister(gDeviceAddress, kInvert[fan].reg);
    // Pulse stretching is bit 0 of register 0x17, the byte already read for fan 2's general
    // settings.
    if (fan == 1) ShowField(chkPulseStretch, general, kPulseStretch);
    ShowField(chkInvert[fan], general, kInvert[fan]);
    ShowField(chkHF[fan], general, kHF[fan]);
    ShowField(cmbLowFreq[fan], general, kLowFreq[fan]);
    const std::int32_t acoustics = ReadRegister(gDeviceAddress, kEnAcou[fan].reg);
    ShowField(chkEnAcou[fan], acoustics, kEnAcou[fan]);
    ShowField(cmbAcou[fan], acoustics, kAcou[fan]);
    if (fan == 1) {
      // Both spin-up fields live in 0x18. The box is bit 4, and the list is bits 7:5, shifted down
      // 5 to give positions 0 to 7.
      ShowField(chkSpinUp, acoustics, kSpinUp);
      ShowField(cmbSpinup, acoustics, kSpinup);
    }
  }
  // Mask 0x0C shifts down 2 to give 0 to 3, matching the four items "1" to "4".
  ShowField(cmbPulses, ReadRegister(gDeviceAddress, kPulses.reg), kPulses);
}

void frmFanConfig::chkFullSpeedOnFault_Click() { WriteField(kFullSpeedOnFault, chkFullSpeedOnFault); }
void frmFanConfig::chkMaxSpeedOnFault_Click() { WriteField(kMaxSpeedOnFault, chkMaxSpeedOnFault); }
void frmFanConfig::chkDisableFanSpeed_Click() { WriteField(kDisableFanSpeed, chkDisableFanSpeed); }
void frmFanConfig::chkPulseStretch_Click() { WriteField(kPulseStretch, chkPulseStretch); }
void frmFanConfig::chkSpinUp_Click() { WriteField(kSpinUp, chkSpinUp); }
// Index 0 writes register 0x14 and any other index writes 0x17, in both cases bit 1.
void frmFanConfig::chkInvert_Click(std::int16_t Index) { WriteField(ForFan(kInvert, Index), chkInvert[FanOf(Index)]); }
void frmFanConfig::chkHF_Click(std::int16_t Index) { WriteField(ForFan(kHF, Index), chkHF[FanOf(Index)]); }
void frmFanConfig::chkEnAcou_Click(std::int16_t Index) { WriteField(ForFan(kEnAcou, Index), chkEnAcou[FanOf(Index)]); }
void frmFanConfig::cmbLowFreq_Click(std::int16_t Index) {
  // The list position is the field value. Position 5 on fan 2 writes 0x14 into bits 4:2 of 0x17.
  WriteField(ForFan(kLowFreq, Index), cmbLowFreq[FanOf(Index)]->currentIndex());
}
void frmFanConfig::cmbAcou_Click(std::int16_t Index) { WriteField(ForFan(kAcou, Index), cmbAcou[FanOf(Index)]->currentIndex()); }
// Choosing "400ms" (position 3) writes 0x60 into bits 7:5 of 0x18.
void frmFanConfig::cmbSpinup_Click() { WriteField(kSpinup, cmbSpinup->currentIndex()); }
void frmFanConfig::cmbPulses_Click() { WriteField(kPulses, cmbPulses->currentIndex()); }

// Until the automatic fan control window is registered, this opens nothing.
void frmFanConfig::cmdAutoControl_Click() { windows::OpenByName(names::AutoGraph, true); }
// Closes the window with no write; every change was already written when it was made.
void frmFanConfig::cmdCancel_Click() { windows::Unload(this); }

}  // namespace qmx
