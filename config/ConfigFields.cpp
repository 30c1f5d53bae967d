/*
 * Turns a control's field value into register bits and back, and lays out the frames and button
 * rows of the configuration windows. A user's change reaches the chip only through WriteField:
 * FieldBits shifts the value into place and UpdateRegister keeps every bit outside the mask.
 * ShowField goes the other way, setting a control from a register byte while its signals are
 * blocked.
 */
#include "config/ConfigFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QSignalBlocker>

#include "core/General.h"
#include "core/Twips.h"
#include "core/USBStuff.h"

namespace qmx {

void WriteField(BitField field, int value) {
  // The third argument holds the bits to keep. For mask 0x1C it is 0xE3, and value 5 becomes (5 <<
  // 2) & 0x1C = 0x14.
  UpdateRegister(gDeviceAddress, field.reg, ~field.mask & 0xFF, FieldBits(field, value));
}

void WriteField(BitField field, const QCheckBox* box) { WriteField(field, box->isChecked() ? 1 : 0); }

void ShowField(QCheckBox* box, std::int32_t byte, BitField field) {
  // Blocks every signal the box sends while it is set, so no connected handler writes the shown
  // value back.
  const QSignalBlocker quiet(box);
  box->setChecked(FieldValue(byte, field) != 0);
}

void ShowField(QComboBox* list, std::int32_t byte, BitField field) {
  const QSignalBlocker quiet(list);
  list->setCurrentIndex(FieldValue(byte, field));
}

void LayOutColumns(QGroupBox* frame, std::initializer_list<QCheckBox*> boxes, std::initializer_list<LabelledList> lists,
                   bool labelsAbove) {
  auto* left = new QVBoxLayout;
  for (QCheckBox* box : boxes) left->addWidget(box);
  left->addStretch();
  auto* right = new QGridLayout;
  right->setVerticalSpacing(Px(120));
  int row = 0;
  for (const LabelledList& item : lists) {
    // With labels above, each list takes three rows: label, list and gap. Two lists fill rows 0 to
    // 5. Otherwise each list takes one row, with the label in column 0 and the list in column 1.
    if (labelsAbove) {
      right->addWidget(item.label, row++, 0);
      right->addWidget(item.list, row++, 0);
      right->setRowMinimumHeight(row++, Px(60));  // a gap before the next label
    } else {
      right->addWidget(item.label, row, 0);
      right->addWidget(item.list, row++, 1);
    }
  }
  // A stretch in the row after the last item keeps the lists packed at the top.
  right->setRowStretch(row, 1);
  auto* columns = new QHBoxLayout(frame);
  // Stretch factors 3 and 2 give the check box column three fifths of any spare width.
  columns->addLayout(left, 3);
  columns->addSpacing(Px(240));
  columns->addLayout(right, 2);
}

void LayOutWindow(QWidget* window, QWidget* body, std::initializer_list<QPushButton*> buttons) {
  auto* layout = new QVBoxLayout(window);
  // Factor 1 gives the body all spare height; the stretch added before the buttons pushes them to
  // the right.
  layout->addWidget(body, 1);
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* button : buttons) row->addWidget(button);
  layout->addLayout(row);
}

}  // namespace qmx
