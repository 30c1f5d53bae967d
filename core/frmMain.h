// The MDI main window: menus, toolbar with the device list and Reset, status bar, the master timer,
// its placement in the settings store and the device search that runs while it loads.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <vector>

namespace qmx {

class frmMain : public QMainWindow {
  Q_OBJECT
 public:
  frmMain();
  ~frmMain() override;

  void MDIForm_Load();
  void MDIForm_Unload();
  void cmbDevices_Click();
  void tbToolBar_ButtonClick(QAction* button);
  void cmdReset_Click();

  void mnuSave_Click();
  void mnuLog_Click();
  void mnuExit_Click();
  void mnuRegMap_Click();
  void mnuGraph_Click();
  void mnuLimits_Click();
  void mnuVoltage_Click();
  void mnuFanConfig_Click();
  void mnuPECI_Click();
  void mnuGenConfig_Click();
  void mnuTHERM_Click();
  void mnuAutoControl_Click();
  void mnuManualControl_Click();
  void mnuHeaters_Click();
  void mnuAbout_Click();

  // Status bar panel 1, which the data-log window writes.
  void SetStatusText(const QString& text);
  // The date and time panels show `now`.
  void ShowClock(const QDateTime& now);
  QMenu* createPopupMenu() override;
  // The restored placement is not yet the un-maximized window's frame: from the load step until the
  // window manager has framed the window un-maximized and taken the frame (a few of its answers).
  bool PlacingRestoredFrame() const { return !normalFrame_.isNull(); }

  QMdiArea* mdiArea;
  QMenu *mnuFile, *mnuView, *mnuConfig, *mnuFanControl, *mnuBoard, *mnuWindow;
  QAction *mnuSave, *mnuLog, *mnuExit, *mnuRegMap, *mnuGraph, *mnuLimits, *mnuVoltage, *mnuFanConfig, *mnuPECI,
      *mnuGenConfig, *mnuTHERM, *mnuAutoControl, *mnuManualControl, *mnuHeaters, *mnuAbout;
  QToolBar* tbToolBar;
  std::vector<QAction*> tbButtons;  // the ten buttons, left to right; each key is its objectName
  QComboBox* cmbDevices;
  QPushButton* cmdReset;
  QStatusBar* sbStatusBar;
  QLabel* sbPanel[3];
  QTimer* tmrMaster;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolbar();
  void BuildStatusBar();
  void RestorePlacement();
  void FrameRestoredPlacement();
  void DeviceSearch();
  void FillWindowMenu();
  // Frames of the other shown child windows, in the MDI area's visible coordinates.
  std::vector<QRect> OtherFrames(const QMdiSubWindow* own) const;
  void UpdateClockPanels();

  QTimer* clockTimer_;
  qint64 clockSecond_ = -1;  // the second that the clock panels show
  bool unloaded_ = false;
  // The frame that the un-maximized window takes, until it has taken it; the size last given to the
  // window (the load step's lacks the frame), how often it was placed to take it, and whether the
  // platform has reported a geometry since.
  QRect normalFrame_;
  QSize placedSize_;
  int placings_ = 0;
  bool answered_ = false;
  bool checkQueued_ = false;
};

inline frmMain* gMainWindow = nullptr;

// Stores the main window's outer placement, which the next start restores.
void StoreMainPlacement(const QRect& outer);

// The names under which the windows of every subsystem register (WindowRegistry).
namespace names {
inline constexpr const char* RegMap = "frmRegMap";
inline constexpr const char* Save = "frmSave";
inline constexpr const char* About = "frmAbout";
inline constexpr const char* Graph = "frmGraph";
inline constexpr const char* Limits = "frmLimits";
inline constexpr const char* VoltConfig = "frmVoltConfig";
inline constexpr const char* FanConfig = "frmFanConfig";
inline constexpr const char* GenConfig = "frmGenConfig";
inline constexpr const char* PECI = "frmPECI";
inline constexpr const char* Therm = "frmTherm";
inline constexpr const char* AutoGraph = "frmAutoGraph";
inline constexpr const char* ManualControl = "frmManualControl";
inline constexpr const char* Heaters = "frmHeaters";
inline constexpr const char* Logging = "frmLogging";
}  // namespace names

}  // namespace qmx
