/*
 * Builds the General Configuration window as one frame with eight check boxes and four labelled
 * lists above a Close button. Form_Load reads registers 0x10, 0x11 and 0x12 once each and sets
 * every control through ShowField. Each user click or list choice writes only its own field with
 * one read-modify-write through WriteField. The constructor creates every control before
 * connecting its handler, and nothing is written when the window closes.
 */
#include "config/frmGenConfig.h"

#include "core/FormBuild.h"
#include "core/General.h"
#include "core/USBStuff.h"

namespace qmx {

using namespace genconfig;

frmGenConfig::frmGenConfig() {
  setObjectName("frmGenConfig");
  setWindowTitle("General Configuration");

  Frame1 = Named(new QGroupBox("General Settings", this), "Frame1");
  // Each box is created inside Frame1 and given its object name in a single step.
  auto box = [this](const char* caption, const char* name) { return Named(new QCheckBox(caption, Frame1), name); };
  chkEnableMonitoring = box("Start Monitoring", "chkEnableMonitoring");
  chkEnableAlertPin = box("Enable ALERT Pin", "chkEnableAlertPin");
  chkEnableFaultPin = box("Enable FAULT Pin", "chkEnableFaultPin");
  chkEnableSMBusTimeout = box("Enable SMBus Time-out", "chkEnableSMBusTimeout");
  chkEnable2Current = box("2-Current Temperature Sensing", "chkEnable2Current");
  chkEnable3Current = box("3-Current Temperature Sensing", "chkEnable3Current");
  chkEnableTempAveraging = box("Enable Temperature Averaging", "chkEnableTempAveraging");
  chkEnableLock = box("Lock all lockable registers", "chkEnableLock");

  Label5 = Named(Caption("Pin 25", Frame1), "Label5");
  cmbPin25 = List(Frame1, "cmbPin25", {"TH2", "TACH"});
  Label1 = Named(Caption("Temperature Averaging", Frame1), "Label1");
  // Position 0 shows 8 conversions and position 1 shows 16, matching the one-bit fields of
  // register 0x12.
  cmbTempAveraging = List(Frame1, "cmbTempAveraging", {"8 conversions", "16 conversions "});
  Label2 = Named(Caption("Voltage Averaging", Frame1), "Label2");
  cmbVoltAveraging = List(Frame1, "cmbVoltAveraging", {"8 conversions", "16 conversions "});
  Label3 = Named(Caption("ALERT Queue", Frame1), "Label3");
  // Four items for the two-bit ALERT queue field, mask 0x18.
  cmbAlertQueue = List(Frame1, "cmbAlertQueue", {"1 event", "2  events", "3 events", "4 events"});

  cmdClose = Named(new QPushButton("Close", this), "cmdClose");

  // Labels go above their lists, so the right column takes three rows per list.
  LayOutColumns(Frame1,
                {chkEnableMonitoring, chkEnableAlertPin, chkEnableFaultPin, chkEnableSMBusTimeout, chkEnable2Current,
                 chkEnable3Current, chkEnableTempAveraging, chkEnableLock},
                {{Label5, cmbPin25}, {Label1, cmbTempAveraging}, {Label2, cmbVoltAveraging}, {Label3, cmbAlertQueue}},
                true);
  LayOutWindow(this, Frame1, {cmdClose});

  // These signals come only from the user, so Form_Load's quiet ShowField calls never reach a
  // handler.
  connect(chkEnableMonitoring, &QCheckBox::clicked, this, [this] { chkEnableMonitoring_Click(); });
  connect(chkEnableAlertPin, &QCheckBox::clicked, this, [this] { chkEnableAlertPin_Click(); });
  connect(chkEnableFaultPin, &QCheckBox::clicked, this, [this] { chkEnableFaultPin_Click(); });
  connect(chkEnableSMBusTimeout, &QCheckBox::clicked, this, [this] { chkEnableSMBusTimeout_Click(); });
  connect(chkEnable2Current, &QCheckBox::clicked, this, [this] { chkEnable2Current_Click(); });
  connect(chkEnable3Current, &QCheckBox::clicked, this, [this] { chkEnable3Current_Click(); });
  connect(chkEnableTempAveraging, &QCheckBox::clicked, this, [this] { chkEnableTempAveraging_Click(); });
  connect(chkEnableLock, &QCheckBox::clicked, this, [this] { chkEnableLock_Click(); });
  connect(cmbPin25, &QComboBox::activated, this, [this] { cmbPin25_Click(); });
  connect(cmbTempAveraging, &QComboBox::activated, this, [this] { cmbTempAveraging_Click(); });
  connect(cmbVoltAveraging, &QComboBox::activated, this, [this] { cmbVoltAveraging_Click(); });
  connect(cmbAlertQueue, &QComboBox::activated, this, [this] { cmbAlertQueue_Click(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void frmGenConfig::Form_Load() {
  SetFixedFormSize(this, kWidthTwips, kHeightTwips);
  const std::int32_t lock = ReadRegister(gDeviceAddress, 0x10);
  ShowField(chkEnableLock, lock, kLock);
  // A single read of 0x11 feeds seven controls, from monitoring in bit 0 to the pin 25 choice in
  // bit 6.
  const std::int32_t config1 = ReadRegister(gDeviceAddress, 0x11);
  ShowField(chkEnableMonitoring, config1, kMonitoring);
  ShowField(chkEnableAlertPin, config1, kAlertPin);
  ShowField(chkEnableFaultPin, config1, kFaultPin);
  ShowField(chkEnableSMBusTimeout, config1, kSMBusTimeout);
  ShowField(chkEnable2Current, config1, k2Current);
  ShowField(chkEnable3Current, config1, k3Current);
  // Bit 6 of 0x11: 0 shows TH2 and 1 shows TACH.
  ShowField(cmbPin25, config1, kPin25);
  const std::int32_t adc = ReadRegister(gDeviceAddress, 0x12);
  ShowField(chkEnableTempAveraging, adc, kTempAveraging);
  // A single read of 0x12 feeds the averaging box and all three averaging and queue lists.
  ShowField(cmbTempAveraging, adc, kTempConversions);
  ShowField(cmbVoltAveraging, adc, kVoltConversions);
  // For byte 0x10, (0x10 & 0x18) >> 3 = 2 selects "3 events".
  ShowField(cmbAlertQueue, adc, kAlertQueue);
}

// Each handler reads the field's register once and writes it once, changing only that field.
void frmGenConfig::chkEnableMonitoring_Click() { WriteField(kMonitoring, chkEnableMonitoring); }
void frmGenConfig::chkEnableAlertPin_Click() { WriteField(kAlertPin, chkEnableAlertPin); }
void frmGenConfig::chkEnableFaultPin_Click() { WriteField(kFaultPin, chkEnableFaultPin); }
void frmGenConfig::chkEnableSMBusTimeout_Click() { WriteField(kSMBusTimeout, chkEnableSMBusTimeout); }
void frmGenConfig::chkEnable2Current_Click() { WriteField(k2Current, chkEnable2Current); }
void frmGenConfig::chkEnable3Current_Click() { WriteField(k3Current, chkEnable3Current); }
void frmGenConfig::chkEnableTempAveraging_Click() { WriteField(kTempAveraging, chkEnableTempAveraging); }
// Writes bit 0 of register 0x10, the only field this window keeps there.
void frmGenConfig::chkEnableLock_Click() { WriteField(kLock, chkEnableLock); }
void frmGenConfig::cmbPin25_Click() { WriteField(kPin25, cmbPin25->currentIndex()); }
void frmGenConfig::cmbTempAveraging_Click() { WriteField(kTempConversions, cmbTempAveraging->currentIndex()); }
void frmGenConfig::cmbVoltAveraging_Click() { WriteField(kVoltConversions, cmbVoltAveraging->currentIndex()); }
// Position 3 writes 0x18, setting both bits of the queue field.
void frmGenConfig::cmbAlertQueue_Click() { WriteField(kAlertQueue, cmbAlertQueue->currentIndex()); }
// Closes the window without writing; each change was already written when made.
void frmGenConfig::cmdClose_Click() { windows::Unload(this); }

}  // namespace qmx
