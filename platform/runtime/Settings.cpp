/*
 * Points QSettings' native user-scope path at a test's folder; an empty folder leaves Qt's test
 * mode and points it back at the generic config location.
 */
#include "platform/runtime/Settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace rt {

void SetSettingsFolder(const std::string& folder) {
  if (folder.empty()) {
    QStandardPaths::setTestModeEnabled(false);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    return;
  }
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder));
}

}  // namespace rt
