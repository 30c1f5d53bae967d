/*
 * Starts the program: picks the event loop before QApplication exists, registers the monitor and
 * config windows, then runs start-up.
 */
#include <QApplication>
#include <QSettings>

#include "config/ConfigWindows.h"
#include "core/General.h"
#include "core/MainWindowSteps.h"
#include "core/USBStuff.h"
#include "monitor/MonitorWindows.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/Runtime.h"

int main(int argc, char* argv[]) {
  rt::ChooseEventLoop();
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(qmx::kAppTitle);
  rt::SetBeforeEnd([] { QSettings().sync(); });
  qmx::RegisterMonitorWindows();
  qmx::RegisterConfigWindows();
  qmx::Main();
  // If start-up left no top-level window, exit with 0 instead of entering the event loop.
  return QApplication::topLevelWidgets().isEmpty() ? 0 : app.exec();
}
