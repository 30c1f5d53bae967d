#include "bench/program/StartTiming.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "bench/program/Processes.h"

namespace qmx::program {

double SecondsUntilShownAndIdle(QWidget* window, double spawnedAt) {
  double seconds = -1;
  QEventLoop loop;
  // The loop blocks only when nothing is left to do: by then an exposed window has been painted.
  QObject::connect(QAbstractEventDispatcher::instance(QThread::currentThread()),
                   &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
                     if (seconds >= 0 || !window->windowHandle() || !window->windowHandle()->isExposed()) return;
                     seconds = MonotonicSeconds() - spawnedAt;
                     loop.quit();
                   });
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  loop.exec();
  return seconds;
}

}  // namespace qmx::program
