#pragma once

#include <QWidget>

namespace kit {

/// On/off indicator: a red light when on, a green one when off. It only shows a state; it takes
/// no input and has no events.
class Toggle : public QWidget {
  Q_OBJECT

 public:
  explicit Toggle(QWidget* parent = nullptr);

  void setValue(bool on);
  bool value() const { return on_; }

  static QColor onColour();
  static QColor offColour();
  QSize sizeHint() const override { return {17, 12}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool on_ = false;
};

}  // namespace kit
