// A bare Qt main window, maximized like the program's: the yardstick of the program's start-up.
// Prints "start <seconds>" from the parent's spawn to the window shown and idle.
//   bare_window --spawned-at <monotonic seconds>
#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/program/StartTiming.h"

int main(int argc, char** argv) {
  double spawnedAt = 0;
  for (int i = 1; i + 1 < argc; ++i)
    if (!std::strcmp(argv[i], "--spawned-at")) spawnedAt = std::atof(argv[i + 1]);
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("bare");
  window.setWindowState(Qt::WindowMaximized);
  // Xvfb has no window manager to act on the state: the window takes the screen, as the program's does.
  if (std::getenv("DISPLAY"))
    if (const QScreen* screen = window.screen()) window.setGeometry(screen->availableGeometry());
  window.show();
  std::printf("start %.6f\n", qmx::program::SecondsUntilShownAndIdle(&window, spawnedAt));
  return 0;
}
