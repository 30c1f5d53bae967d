// Where the per-user settings store lives; tests point it at a folder of their own.
#pragma once

#include <string>

namespace rt {

// The program's settings store: QSettings for the application name under the chosen location.
// An empty folder restores the user's own store.
void SetSettingsFolder(const std::string& folder);

}  // namespace rt
