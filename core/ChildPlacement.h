// Where windows open, as plain functions of rectangles: child windows in the MDI area's visible
// part, and the main window on a screen.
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

// A stored outer placement made to lie wholly on the available area of one of `screens` (the first
// is the primary): the one that shows most of it, else the primary. A length that is not positive
// is `fallback`'s, one below `least` grows to it, one larger than the area is cut to it; then the
// placement moves the least distance inside. One that lies on a screen already stays as it is.
QRect FitOnScreen(const QRect& stored, QSize fallback, QSize least, const std::vector<QRect>& screens);

}  // namespace qmx
