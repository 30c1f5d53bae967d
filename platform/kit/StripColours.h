#pragma once
// Colours that the strip chart's painter and its backing image share.

#include <QColor>

namespace kit {
inline const QColor kBackground(0xFA, 0xFA, 0xFA);
inline const QColor kGrid(0xE3, 0xE7, 0xEA);
inline const QColor kFrameColour(0x90, 0xA4, 0xAE);
inline const QColor kText(0x26, 0x32, 0x38);
}  // namespace kit
