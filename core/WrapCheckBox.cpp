/*
 * The check box is drawn through the style with an empty caption, then the caption is drawn
 * word-wrapped beside the indicator in the palette's text colour; hitButton lets any point inside
 * the widget toggle it.
 */
#include "core/WrapCheckBox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace qmx {

void WrapCheckBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  option.text.clear();
  painter.drawControl(QStyle::CE_CheckBox, option);
  const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
  const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
  // Text starts past the indicator and the style's label spacing.
  const QRect textRect = rect().adjusted(indicator.right() + 1 + spacing, 0, 0, 0);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, caption);
}

bool WrapCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

}  // namespace qmx
