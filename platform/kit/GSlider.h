#pragma once

#include <QWidget>

namespace kit {

/// Slider over 0 to 100, vertical (0 at the bottom) or horizontal (0 at the left), with ticks every 10
/// and numbers on its scale as many as the size allows (every 10, 20 or 50). The user presses
/// anywhere on it and drags; every value change the user makes raises Change, also during a drag.
/// MouseDown and MouseUp report the button's press and release. Setting the value from the program
/// raises no event.
class GSlider : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kMinimum = 0.0;
  static constexpr double kMaximum = 100.0;

  explicit GSlider(Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);

  void setOrientation(Qt::Orientation orientation);
  Qt::Orientation orientation() const { return orientation_; }

  /// Held within 0 to 100; a value that is not a number is ignored.
  void setValue(double value);
  double value() const { return value_; }

  /// Pixel positions of 0 and 100 along the groove at the current size.
  double pixelOfMinimum() const;
  double pixelOfMaximum() const;

  QSize sizeHint() const override;
  /// The step between the scale's numbers at the current size and font; 0 when none fit.
  int labelStep() const;

 signals:
  void Change();
  void MouseDown();
  void MouseUp();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void userSet(QPointF pos);
  QFont scaleFont() const;
  /// Half the thumb's extent across the groove, and where the groove's centre line lies.
  double thumbHalfAcross() const;
  double grooveCentre() const;

  Qt::Orientation orientation_;
  double value_ = 0.0;
  bool pressed_ = false;
};

/// The slider value for a pointer at `pos` along a groove from p0 (value 0) to p1 (value 100).
double sliderValueAt(double pos, double p0, double p1);
/// The smallest of 10, 20, 50 and 100 whose numbers, each `extent` pixels long along the groove,
/// stand at least a few pixels apart when 10 takes `pixelsPer10`; 0 when not even 0 and 100 fit.
int sliderLabelStep(double pixelsPer10, double extent);

}  // namespace kit
