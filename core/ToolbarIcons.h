// The toolbar's ten 16 x 16 images, drawn by the program itself.
#pragma once

#include <QIcon>
#include <QString>

namespace qmx {

// Image by its key ("Save", "FanControl", "Graph", "RegMap", "Switches", "Config", "GPIO", "Heaters",
// "AFC"); an empty key gives the tenth image, the alert bell.
QIcon ToolbarIcon(const QString& key);
// The program's own window icon: the chip with its pins.
QIcon AppIcon();

}  // namespace qmx
