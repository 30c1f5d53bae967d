/*
 * Decides where windows open. PlaceNewChild first tries candidate corners at the area's edges and
 * just past each existing frame, then falls back to a cascade. KeepInside and FitOnScreen move a
 * rectangle the least distance so it lies inside an area. FitOnScreen first picks the screen
 * showing most of the stored placement and sizes the placement to it. HoldInside does the per-axis
 * clamping for both.
 */
#include "core/ChildPlacement.h"

#include <algorithm>

namespace qmx {
namespace {

// Start of a length on one axis, held inside the area's span where it fits, else at its start.
int HoldInside(int start, int length, int areaStart, int areaLength) {
  // This early return is needed because std::clamp requires its low bound not to exceed its high
  // one, and here the high bound would be below areaStart. Otherwise, for start 90, length 30 and
  // area 0..100, clamp(90, 0, 70) gives 70.
  if (length >= areaLength) return areaStart;
  return std::clamp(start, areaStart, areaStart + areaLength - length);
}

// Frames sharing an edge yield the same candidate, so duplicates are removed and each place is
// tried once.
std::vector<int> Sorted(std::vector<int> values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

}  // namespace

QPoint PlaceNewChild(const QRect& area, QSize size, const std::vector<QRect>& others, int step) {
  const bool fitsX = size.width() <= area.width();
  const bool fitsY = size.height() <= area.height();
  if (fitsX && fitsY) {
    // Free places start at the area's edges or right after another frame's.
    std::vector<int> xs{area.left()}, ys{area.top()};
    for (const QRect& r : others) {
      // QRect's right() is left + width - 1, so right() + 1 is the first column past the frame.
      xs.push_back(r.right() + 1);
      ys.push_back(r.bottom() + 1);
    }
    // Rows are the outer loop, so the search goes top to bottom, then left to right within a row.
    for (int y : Sorted(ys))
      for (int x : Sorted(xs)) {
        const QRect place(QPoint(x, y), size);
        if (area.contains(place) &&
            std::none_of(others.begin(), others.end(), [&](const QRect& r) { return r.intersects(place); }))
          return place.topLeft();
      }
  }
  // A step below 1 would divide by zero in the room counts and would not advance the cascade.
  step = std::max(step, 1);
  const int roomX = fitsX ? (area.width() - size.width()) / step : 0;
  const int roomY = fitsY ? (area.height() - size.height()) / step : 0;
  // Along the axes that fit; an axis that does not stays at the area's edge.
  const int steps = 1 + (fitsX && fitsY ? std::min(roomX, roomY) : std::max(roomX, roomY));
  for (int k = 0; k < steps; ++k) {
    const QPoint at(area.left() + (fitsX ? k * step : 0), area.top() + (fitsY ? k * step : 0));
    // A step counts as taken only when another frame's top left is exactly this point; overlap
    // alone does not matter here.
    if (std::none_of(others.begin(), others.end(), [&](const QRect& r) { return r.topLeft() == at; })) return at;
  }
  return area.topLeft();
}

QPoint KeepInside(const QRect& area, const QRect& frame) {
  return {HoldInside(frame.x(), frame.width(), area.x(), area.width()),
          HoldInside(frame.y(), frame.height(), area.y(), area.height())};
}

QRect FitOnScreen(const QRect& stored, QSize fallback, QSize least, const std::vector<QRect>& screens) {
  const QSize given(stored.width() > 0 ? stored.width() : fallback.width(),
                    stored.height() > 0 ? stored.height() : fallback.height());
  QRect placement(stored.topLeft(), given.expandedTo(least));
  if (screens.empty()) return placement;
  const auto shown = [&](const QRect& area) {
    const QRect common = area.intersected(placement);
    // The product uses long long so large screens cannot overflow int. An empty intersection has
    // zero width, so it gives 0.
    return static_cast<long long>(common.width()) * common.height();
  };
  // The comparison is strict, so the first screen (the primary) wins ties, including when none
  // shows any of the placement.
  QRect area = screens.front();
  for (const QRect& screen : screens)
    if (shown(screen) > shown(area)) area = screen;
  // The size is cut to the screen first, so HoldInside can clamp the position instead of pinning
  // it to the edge.
  placement.setSize(placement.size().boundedTo(area.size()));
  placement.moveTopLeft(KeepInside(area, placement));
  return placement;
}

}  // namespace qmx
