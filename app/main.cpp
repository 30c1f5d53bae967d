#include <QApplication>
#include <QSettings>

#include "core/General.h"
#include "core/MainWindowSteps.h"
#include "core/USBStuff.h"
#include "platform/runtime/Runtime.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(qmx::kAppTitle);
  rt::SetBeforeEnd([] { QSettings().sync(); });
  qmx::Main();
  return QApplication::topLevelWidgets().isEmpty() ? 0 : app.exec();
}
