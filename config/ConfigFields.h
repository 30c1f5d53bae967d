// Bit fields of the configuration windows: where a control's value sits in a register, how a
// control shows it, and the one read-modify-write that a user's change costs. Also the frame layout
// that these windows share.
#pragma once

#include <cstdint>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace qmx {

struct BitField {
  std::int32_t reg;
  std::int32_t mask;  // the field's bits within the register byte
};

// Position of the field's lowest bit.
constexpr int FieldShift(std::int32_t mask) {
  int shift = 0;
  while (shift < 8 && ((mask >> shift) & 1) == 0) ++shift;
  return shift;
}
// The field's value in a register byte: a list position, or 0/1 for a one-bit field.
constexpr int FieldValue(std::int32_t byte, BitField field) { return (byte & field.mask) >> FieldShift(field.mask); }
// The value moved into the field's bits; bits beyond the field are dropped.
constexpr std::int32_t FieldBits(BitField field, int value) { return (value << FieldShift(field.mask)) & field.mask; }
// The user's change: one read of the field's register at gDeviceAddress and one write of it with
// the new field value and every other bit as read.
void WriteField(BitField field, int value);
// A box writes 1 when ticked, 0 when cleared.
void WriteField(BitField field, const QCheckBox* box);

// Sets a control from a register byte without running the control's handler.
void ShowField(QCheckBox* box, std::int32_t byte, BitField field);
void ShowField(QComboBox* list, std::int32_t byte, BitField field);

struct LabelledList {
  QLabel* label;
  QComboBox* list;
};
// Lays a frame out in two columns: its check boxes on the left and its lists on the right, each
// list with its label above it or to its left, both columns top to bottom in the given order.
void LayOutColumns(QGroupBox* frame, std::initializer_list<QCheckBox*> boxes, std::initializer_list<LabelledList> lists,
                   bool labelsAbove);
// Lays a window out as its body above a row of buttons at the right.
void LayOutWindow(QWidget* window, QWidget* body, std::initializer_list<QPushButton*> buttons);

}  // namespace qmx
