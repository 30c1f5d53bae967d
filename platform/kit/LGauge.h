#pragma once

#include "platform/kit/KitGeometry.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <array>

namespace kit {

/// Vertical gauge: a scale, a reading needle (needle 1) and up to three limit sliders (numbers 2,
/// 3 and 4) that the user drags along the scale. The program selects a needle by number, then sets
/// or reads its value. Only a finished drag by the user raises LimitDragged; the program's sets
/// never do. A slider whose value lies outside the scale is drawn at the scale's end and still
/// reports its own value. Sliders at or near the same value stand side by side in lanes right of the
/// tube, so each stays visible and grabbable; hovering a slider names its role and value.
class LGauge : public QWidget {
  Q_OBJECT

 public:
  enum class CaptionPosition { Below, Above };
  static constexpr int kReadingNeedle = 1;
  static constexpr int kFirstSlider = 2;
  static constexpr int kLastSlider = 4;

  explicit LGauge(QWidget* parent = nullptr);

  /// The scale's ends; a reversed pair is put in order.
  void setRange(double minimum, double maximum);
  double minimum() const { return scale_.lo; }
  double maximum() const { return scale_.hi; }

  /// The limit sliders that this gauge has, by number (2 to 4); the default is all three.
  void setSliders(const QList<int>& numbers);
  bool hasSlider(int number) const;

  /// Selects the needle (1) or the slider (2 to 4) that setValue and value act on.
  void selectNeedle(int number);
  int selectedNeedle() const { return selected_; }
  /// Sets the selected needle's value; a number that names no needle of this gauge is ignored.
  /// Integers and single-precision values convert exactly.
  void setValue(double value);
  /// The selected needle's value; 0 when the selection names no needle of this gauge.
  double value() const;
  /// The slider (2 to 4) that the user holds with the left button, 0 when none.
  int draggedSlider() const { return dragging_; }

  /// A slider's colour and short role; hovering the slider shows e.g. "High limit 0 °C" (the role,
  /// the value's number text and the unit, which may be empty).
  void setSliderRole(int number, const QColor& colour, const QString& role, const QString& unit);
  /// The hover text of slider `number`; empty when it has no role.
  QString sliderText(int number) const;

  void setCaption(const QString& text);
  QString caption() const { return caption_; }
  void setCaptionPosition(CaptionPosition position);

  QSize sizeHint() const override { return {80, 250}; }
  /// Where the parts are drawn at the current size and font.
  GaugeLayout currentLayout() const;
  /// The pixel row at which needle `number` is drawn (pinned to the scale).
  double needlePixel(int number) const;
  /// Centre of slider `number`'s marker, in its lane.
  QPointF sliderMarker(int number) const;

 signals:
  /// The user has finished dragging one of the limit sliders.
  void LimitDragged();

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  int sliderAt(QPointF pos) const;
  double labelWidth() const;
  int sliderCount() const;
  /// The lane of each slider (index = number): 0 next to the tube, further out when it would
  /// cover a slider already placed.
  std::array<int, 5> lanes(const GaugeLayout& g) const;
  double markerCentreX(const GaugeLayout& g, int lane) const;

  struct Role {
    QColor colour;
    QString role, unit;
  };

  Range scale_{0.0, 100.0};
  std::array<double, 5> values_{};         // index = needle number; 0 unused
  std::array<bool, 5> present_{false, true, true, true, true};
  std::array<Role, 5> roles_{};
  int selected_ = kReadingNeedle;
  QString caption_;
  CaptionPosition captionPosition_ = CaptionPosition::Below;
  int dragging_ = 0;  // slider number under the mouse, 0 when none
  bool moved_ = false;
  double grabOffset_ = 0;
};

}  // namespace kit
