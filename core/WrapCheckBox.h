// A check box whose caption wraps onto a second line when the box is narrower than its text.
#pragma once

#include <QCheckBox>

namespace qmx {

class WrapCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  using QCheckBox::QCheckBox;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
};

}  // namespace qmx
