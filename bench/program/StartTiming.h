// When a program counts as started: its main window is on screen and the event loop, having drawn
// it, first runs out of work. The program benchmark and the bare window measure the same way.
#pragma once

class QWidget;

namespace qmx::program {

// Runs the event loop until then; returns the seconds since `spawnedAt`, the parent's monotonic clock
// just before it started this process (negative when the window never showed).
double SecondsUntilShownAndIdle(QWidget* window, double spawnedAt);

}  // namespace qmx::program
