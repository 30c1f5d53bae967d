// The one set of helpers that every child window is built with.
//
// A window, start to finish (frmX stands for any of them):
//
//   class frmX : public Form {            // one instance at most, opened through windows::Open<frmX>
//    public:                              // or windows::OpenByName; registered by its subsystem
//     frmX();                             // builds the controls, connects the user's signals
//     void Form_Load() override;          // size, read the chip, set the controls, open flag on
//     void Form_Unload() override;        // open flag off
//     void chkFoo_Click();                // one handler per user change
//     QCheckBox* chkFoo;                  // controls by their design names; arrays as arrays
//     std::array<QCheckBox*, 3> chkBar;
//   };
//
//   frmX::frmX() {
//     setObjectName("frmX");
//     setWindowTitle("Window Caption");
//     chkFoo = Named(new QCheckBox("Foo", this), "chkFoo");
//     Place(chkFoo, 120, 240, 2000, 255);                 // twips, where the design fixes them;
//     for (int i = 0; i < 3; ++i)                          // Qt layouts where it leaves them free
//       chkBar[i] = Named(new QCheckBox(this), "chkBar", i);  // object name "chkBar(1)"
//     cmbBaz = List(this, "cmbBaz", {"1 event", "2  events"});
//     // Only the user's own gestures reach a handler: clicked, activated, textEdited.
//     connect(chkFoo, &QCheckBox::clicked, this, [this] { chkFoo_Click(); });
//   }
//
//   void frmX::Form_Load() {
//     SetFormSize(this, 7170, 5715);                       // the outer size, in twips
//     const QSignalBlocker quiet(chkFoo);                   // setting from the chip writes nothing
//     chkFoo->setChecked(ReadRegister(gDeviceAddress, 0x11) & 0x01);
//   }
//
//   void frmX::chkFoo_Click() {                             // one read and one write of the field
//     UpdateRegister(gDeviceAddress, 0x11, 0xFE, chkFoo->isChecked() ? 0x01 : 0x00);
//   }
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>

#include "core/Twips.h"
#include "core/WindowRegistry.h"

namespace kit {
class LGauge;
}

namespace qmx {

// The object name of element `index` of a control array: "chkMask(3)".
QString ArrayName(const QString& name, int index);

// Gives a control its design name as object name, so tests and the window find it by name.
template <class T>
T* Named(T* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}
// The same for element `index` of a control array.
template <class T>
T* Named(T* widget, const QString& name, int index) {
  widget->setObjectName(ArrayName(name, index));
  return widget;
}

// Places a control at a design position given in twips, relative to its parent. Where its parent
// turns out smaller than the design reckoned (a window's frame and title bar take their share of its
// outer size), the control keeps its place and ends inside the parent, a margin short of its edge,
// but no smaller than its content needs (its minimum size hint): past that, the parent's edge cuts it.
void Place(QWidget* widget, int left, int top, int width, int height);

// A plain caption label; placed in twips when a position is given (255 twips is one text line).
QLabel* Caption(const QString& text, QWidget* parent);
QLabel* Caption(const QString& text, QWidget* parent, int left, int top, int width, int height = 255);

// A drop-down list of fixed items; the chosen item's position is the field value.
QComboBox* List(QWidget* parent, const QString& name, std::initializer_list<const char*> items);
void FillList(QComboBox* list, std::initializer_list<const char*> items);

// Sets a child window's outer size (frame and title bar included) from its design size in twips.
// Each design gives either the height or the width first; in Qt both are set at once, so the order
// makes no difference here. It also guards the window's controls (GuardControls).
void SetFormSize(Form* form, int widthTwips, int heightTwips);
// The same for a fixed-size window: its frame offers no maximize button and cannot be resized.
void SetFixedFormSize(Form* form, int widthTwips, int heightTwips);

// Rows that a list shows at most when it drops down; it scrolls to keep the current item in view.
inline constexpr int kListRows = 16;

// Only a deliberate gesture changes a control. Every list, spin box and slider inside `window`:
// - a wheel turn over it while it lacks keyboard focus changes nothing, does not give it focus,
//   and passes on to the window behind it, which scrolls;
// - a list drops down as a bounded list (kListRows) with its current item in view and, when it
//   holds more, a scroll bar.
// SetFormSize calls it for each child window; the main window calls it for its own controls.
void GuardControls(QWidget* window);

// Runs `handler` on a click of `target`: the left button pressed on it and released on it.
// Other buttons, and a press that is released elsewhere, do nothing.
void OnLeftClick(QWidget* target, std::function<void()> handler);

// Shows a value that the chip reads back, the one rule for every window: every refresh of a text
// box or of a control that the user moves (the register map's continuous read, a master-timer hook,
// the read-back after a write) goes through these, and never replaces what the user is typing or
// dragging.
// - While the user is in the control (a box with keyboard focus, also while its own menu is open or
//   another program is in front; the gauge slider he holds down), it keeps what he made of it.
// - Once he leaves it, and after the control has handled that (a released slider writes where it
//   was dragged to and reads that back, which shows at once), the last value kept shows, unless he
//   changed the control after that value came: it was read for what the control held then. The
//   register map reads register 7 while "7" is typed; its "7h" must not turn the "75" typed on
//   into 7 again.
// So a box whose window writes each edit, or whose text names what is read, shows its read-back on
// leaving; a box that its window writes only on a later command must not be refreshed meanwhile.
void ShowReadBack(QLineEdit* box, const QString& text);
// The same for limit slider `slider` (2 to 4) of a gauge.
void ShowReadBack(kit::LGauge* gauge, int slider, double value);

}  // namespace qmx
