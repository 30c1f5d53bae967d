/*
 * Shows and sets the direction of the three THERM pins and the THERM switch, with a button that
 * opens the limits window. Form_Load reads register 0x7C once for the three pin lists and register
 * 0x7D for the switch, and ShowField sets each control from its BitField in the therm namespace.
 * Each user change then writes that one field at once through WriteField. No load flag is needed:
 * the handlers hang on signals that fire only for the user's own gestures.
 */
#include "config/frmTherm.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/FormBuild.h"
#include "core/General.h"
#include "core/USBStuff.h"
#include "core/frmMain.h"

namespace qmx {

using namespace therm;

frmTherm::frmTherm() {
  setObjectName("frmTherm");
  setWindowTitle("THERM Configuration");

  Frame2 = Named(new QGroupBox(this), "Frame2");
  Label6 = Named(Caption("Remote1 THERM IO", Frame2), "Label6");
  cmbR1THERM = List(Frame2, "cmbR1THERM", {"Input Only", "Bidirectional"});
  Label7 = Named(Caption("Local THERM IO", Frame2), "Label7");
  cmbLocTHERM = List(Frame2, "cmbLocTHERM", {"Input Only", "Bidirectional"});
  Label8 = Named(Caption("Remote2 THERM IO", Frame2), "Label8");
  cmbR2THERM = List(Frame2, "cmbR2THERM", {"Input Only", "Bidirectional"});
  chkDisableTHERM = Named(new QCheckBox("Disable THERM", Frame2), "chkDisableTHERM");
  chkDisTHERMHys = Named(new QCheckBox("Disable THERM Hysteresis", Frame2), "chkDisTHERMHys");
  chkDisTHERMHys->setEnabled(false);
  chkDisTHERMHys->setToolTip("Not available on this chip");
  cmdSetlimits = Named(new QPushButton("Set THERM Limits", Frame2), "cmdSetlimits");
  cmdCancel = Named(new QPushButton("Close", this), "cmdCancel");

  // Each pin's label above its list on the left; the switches and the limits button on the right.
  auto* pins = new QVBoxLayout;
  // Each pair puts a caption above its list, with a gap before the next pin.
  for (auto [label, list] : {std::pair{Label6, cmbR1THERM}, std::pair{Label7, cmbLocTHERM}, std::pair{Label8, cmbR2THERM}}) {
    pins->addWidget(label);
    pins->addWidget(list);
    pins->addSpacing(Px(120));
  }
  pins->addStretch();
  auto* switches = new QVBoxLayout;
  switches->addWidget(chkDisableTHERM);
  switches->addWidget(chkDisTHERMHys);
  switches->addSpacing(Px(240));
  switches->addWidget(cmdSetlimits);
  switches->addStretch();
  auto* columns = new QHBoxLayout(Frame2);
  columns->addLayout(pins, 1);
  columns->addSpacing(Px(240));
  columns->addLayout(switches, 1);
  LayOutWindow(this, Frame2, {cmdCancel});

  // activated fires only when the user picks an item, not when code sets the index, so showing the
  // register values in Form_Load writes nothing back.
  connect(cmbR1THERM, &QComboBox::activated, this, [this] { cmbR1THERM_Click(); });
  connect(cmbLocTHERM, &QComboBox::activated, this, [this] { cmbLocTHERM_Click(); });
  connect(cmbR2THERM, &QComboBox::activated, this, [this] { cmbR2THERM_Click(); });
  // clicked fires only on a user click, never on setChecked.
  connect(chkDisableTHERM, &QCheckBox::clicked, this, [this] { chkDisableTHERM_Click(); });
  connect(cmdSetlimits, &QPushButton::clicked, this, [this] { cmdSetlimits_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmTherm::Form_Load() {
  SetFormSize(this, kWidthTwips, kHeightTwips);
  // One read of 0x7C serves all three pin lists, since they are bits 5, 6 and 7 of the same
  // register.
  const std::int32_t pins = ReadRegister(gDeviceAddress, 0x7C);
  ShowField(cmbR1THERM, pins, kR1Therm);
  ShowField(cmbLocTHERM, pins, kLocTherm);
  ShowField(cmbR2THERM, pins, kR2Therm);
  ShowField(chkDisableTHERM, ReadRegister(gDeviceAddress, 0x7D), kDisableTherm);
}

// The list index is the field value: "Input Only" at index 0 writes 0, "Bidirectional" at index 1
// writes 1.
void frmTherm::cmbR1THERM_Click() { WriteField(kR1Therm, cmbR1THERM->currentIndex()); }
void frmTherm::cmbLocTHERM_Click() { WriteField(kLocTherm, cmbLocTHERM->currentIndex()); }
void frmTherm::cmbR2THERM_Click() { WriteField(kR2Therm, cmbR2THERM->currentIndex()); }
void frmTherm::chkDisableTHERM_Click() { WriteField(kDisableTherm, chkDisableTHERM); }

// Shows the limits window (loading it only when it is not loaded) on its first tab.
void frmTherm::cmdSetlimits_Click() {
  Form* limits = windows::OpenByName(names::Limits, false);
  // When the limits window cannot be opened, nothing else happens.
  if (limits == nullptr) return;
  // The tab widget is found by its object name, so the limits window stays on its current tab if
  // it has no child named "SSTab1".
  if (auto* tabs = limits->findChild<QTabWidget*>("SSTab1")) tabs->setCurrentIndex(0);
}

void frmTherm::cmdCancel_Click() { windows::Unload(this); }

}  // namespace qmx
