// Rectangles as "x,y wxh", in the failures of the window suites and as gtest prints them.
#pragma once

#include <QRect>
#include <ostream>
#include <string>

namespace qmx::test {

inline std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

}  // namespace qmx::test

// Found by gtest next to QRect, in the global namespace.
inline void PrintTo(const QRect& r, std::ostream* os) { *os << qmx::test::Text(r); }
