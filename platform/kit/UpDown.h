#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kit {

/// Spin buttons attached to a text box (its buddy). A click on the upper or lower button steps the
/// whole number at the start of the box's text by the increment, held within the range, and writes
/// it back as plain decimal text. A step that changes the number raises Change and also emits the
/// box's own QLineEdit::textEdited with the new text, so a step counts as the user's edit: a window
/// that connects only textEdited of the box gets both typed edits and steps. A step that leaves the
/// number as it was (at a range end) touches nothing and raises nothing. The box stays a free text
/// box: nothing checks or corrects what the user types there. The buttons place themselves against
/// the box's right edge and follow it when it moves or resizes; holding a button repeats the step.
class UpDown : public QWidget {
  Q_OBJECT

 public:
  explicit UpDown(QWidget* parent = nullptr);
  ~UpDown() override;

  void setBuddy(QLineEdit* box);
  QLineEdit* buddy() const { return buddy_; }

  /// A reversed pair is put in order.
  void setRange(int minimum, int maximum);
  int minimum() const { return min_; }
  int maximum() const { return max_; }
  void setIncrement(int step);
  int increment() const { return step_; }

  /// One step up or down, as a click on the button does.
  void stepUp();
  void stepDown();

  QSize sizeHint() const override { return {17, 22}; }

 signals:
  /// The user stepped the box to a new number; its text now holds it.
  void Change();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void step(int direction);
  void follow();

  QPointer<QLineEdit> buddy_;
  QObject* watched_ = nullptr;  // the buddy as an object, compared even while it is being destroyed
  int min_ = 0, max_ = 100, step_ = 1;
  int held_ = 0;  // +1 upper button held, -1 lower, 0 none
  QTimer repeat_;
};

/// The whole number that starts `text` (blanks, a sign, digits and a decimal point; halves to the
/// even neighbour; 0 when there is none) stepped by delta and held within minimum..maximum, as text.
QString steppedText(const QString& text, int delta, int minimum, int maximum);

}  // namespace kit
