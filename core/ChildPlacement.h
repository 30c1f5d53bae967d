// Where child windows open in the MDI area's visible part, as plain functions of rectangles.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

namespace qmx {

// Top left for a new child frame of `size` in the visible `area` among the frames already there:
// the first place, row by row from the top left, where it lies wholly inside the area and covers
// none of them; otherwise the first step of a cascade down from the top left, `step` pixels a
// step, that stays inside the area and that no other frame starts at (the first step when all
// are taken). On an axis where the frame is larger than the area it starts at the area's edge,
// and the area scrolls to the rest.
QPoint PlaceNewChild(const QRect& area, QSize size, const std::vector<QRect>& others, int step);

// Top left of `frame` moved the least distance to lie wholly inside `area`; on an axis where it
// is larger than the area, its start at the area's.
QPoint KeepInside(const QRect& area, const QRect& frame);

}  // namespace qmx
