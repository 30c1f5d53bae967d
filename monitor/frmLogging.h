// The data-log window: picks the channels and the interval, and starts and stops logging. Logging
// goes on while the window is closed; the master timer appends the lines.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "core/General.h"
#include "core/WindowRegistry.h"
#include "platform/kit/UpDown.h"

namespace qmx {

class frmLogging : public Form {
  Q_OBJECT
 public:
  frmLogging();
  void Form_Load() override;

  void cmdSelectAll_Click();
  void cmdDeselectAll_Click();
  void cmdLogData_Click();
  void cmdClose_Click();

  std::array<QGroupBox*, 3> fraGroup;  // "Temperature Values", "Fan Values", "Voltage Values"
  std::array<QCheckBox*, kLogChannelCount> chkLog;
  QLabel* lblLogInt;
  QLineEdit* txtLogInt;
  kit::UpDown* UpDown1;
  QPushButton* cmdSelectAll;
  QPushButton* cmdDeselectAll;
  QPushButton* cmdLogData;
  QPushButton* cmdClose;

  static constexpr int kWidthTwips = 8925;
  static constexpr int kHeightTwips = 7980;
};

inline constexpr const char* kLogStartCaption = "Start Logging";
inline constexpr const char* kLogStopCaption = "Stop logging...";

// Ends logging: the status bar shows "Ready" and an open window's button "Start Logging". The file
// is left as it is. The master timer calls it too, when a line cannot be written.
void StopLogging();

}  // namespace qmx
