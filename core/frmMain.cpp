#include "core/frmMain.h"

#include <QApplication>
#include <algorithm>
#include <functional>
#include <QCloseEvent>
#include <QDateTime>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <QSettings>
#include <QStyle>

#include "core/ChildPlacement.h"
#include "core/FormBuild.h"
#include "core/General.h"
#include "core/MasterTimer.h"
#include "core/ToolbarIcons.h"
#include "core/Twips.h"
#include "core/USBStuff.h"
#include "core/WindowRegistry.h"
#include "core/frmSplash.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Runtime.h"

namespace qmx {
namespace {

struct PlacementKey {
  const char* key;
  int defaultTwips;
};
constexpr PlacementKey kPlacement[4] = {{"MainLeft", 1000}, {"MainTop", 1000}, {"MainWidth", 6500}, {"MainHeight", 6500}};

QSettings Settings() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, kAppTitle); }

QAction* MenuItem(QMenu* menu, const char* name, const char* caption, bool enabled) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  action->setEnabled(enabled);
  return action;
}

struct ToolbarButton {
  const char* key;
  const char* tooltip;
  const char* image;
};
constexpr ToolbarButton kToolbar[10] = {
    {"Save", "Save/Recall Configuration", "Save"}, {"FanConfig", "Fan Configuration", "FanControl"},
    {"Graphs", "Graphs", "Graph"},                 {"RegMap", "Register Map", "RegMap"},
    {"Switches", "On-board Switches", "Switches"}, {"GeneralConfig", "General Configuration", "Config"},
    {"GPIO", "GPIO", "GPIO"},                      {"Heaters", "Heaters", "Heaters"},
    {"AutoControl", "Automatic Fan Control", "AFC"}, {"Alerts", "Limits/Interrupts", ""},
};

QString DateText(const QDate& date) { return QLocale().toString(date, QLocale::ShortFormat); }
QString TimeText(const QTime& time) { return QLocale().toString(time, QLocale::ShortFormat); }

// A fixed size in both directions: only then does a new text leave the layouts around it alone.
void FixClockPanelSize(QLabel* panel, const std::function<QString(int)>& sample, int samples) {
  const QFontMetrics metrics = panel->fontMetrics();
  QString widest;
  int widestAdvance = -1;
  for (int i = 0; i < samples; ++i) {
    const QString text = sample(i);
    const int advance = metrics.horizontalAdvance(text);
    if (advance > widestAdvance) widest = text, widestAdvance = advance;
  }
  panel->setText(widest);
  panel->setFixedSize(panel->sizeHint());
}

// The available areas of the screens, the primary first.
std::vector<QRect> AvailableAreas() {
  std::vector<QRect> areas;
  if (const QScreen* primary = QGuiApplication::primaryScreen()) areas.push_back(primary->availableGeometry());
  for (const QScreen* screen : QGuiApplication::screens()) areas.push_back(screen->availableGeometry());
  return areas;
}

// Windows that Reset unloads and loads again, so that they read the chip anew.
constexpr const char* kReloadedByReset[] = {names::Limits, names::VoltConfig, names::GenConfig, names::FanConfig,
                                            names::AutoGraph};

}  // namespace

frmMain::frmMain() {
  setObjectName("frmMain");
  // The program's own icon, for the main window and every child window.
  QApplication::setWindowIcon(AppIcon());
  mdiArea = new QMdiArea(this);
  mdiArea->setObjectName("mdiArea");
  mdiArea->setBackground(QColor(171, 171, 171));
  // Frames that reach past the visible area stay reachable: the area scrolls to them.
  mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdiArea);
  BuildMenus();
  BuildToolbar();
  BuildStatusBar();
  GuardControls(this);  // the device list, as in every child window

  // 50 ms, off until start-up switches it on as its last step.
  tmrMaster = new QTimer(this);
  tmrMaster->setObjectName("tmrMaster");
  tmrMaster->setInterval(kMasterTimerMs);
  // Ticks as close to 50 ms as the system allows: the activities' periods are multiples of it.
  tmrMaster->setTimerType(Qt::PreciseTimer);
  connect(tmrMaster, &QTimer::timeout, this, [] { tmrMaster_Timer(); });
  AttachMasterTimer(tmrMaster);
  // The clock follows the master timer's ticks rather than waking the program on its own; its own
  // timer, pushed back by every tick, only takes over while the master timer is off.
  connect(tmrMaster, &QTimer::timeout, this, [this] {
    clockTimer_->start();
    UpdateClockPanels();
  });

  windows::SetHost(
      [this](Form* form) {
        QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        if (sub == nullptr) {
          sub = mdiArea->addSubWindow(form);
          sub->setWindowTitle(form->windowTitle());
          sub->setAttribute(Qt::WA_DeleteOnClose, false);
          // A designed outer size is the sub-window's; otherwise the form keeps its own size inside.
          if (form->OuterSize().isValid()) sub->resize(form->OuterSize());
          else sub->resize(form->size() + (sub->size() - sub->contentsRect().size()));
          // Placed by its full size: the area's own placement saw the frame before it had it.
          const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
          sub->move(PlaceNewChild(mdiArea->viewport()->rect(), sub->size(), OtherFrames(sub), step));
        }
        sub->show();
        form->show();
        // The layouts that showing it asked for, the area's scroll bars among them, are done now:
        // otherwise a window exposed meanwhile is painted before them, and the area once more after.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      },
      [this](Form* form) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
          sub->raise();
          mdiArea->setActiveSubWindow(sub);
        } else {
          form->raise();
        }
      },
      [this](Form* form, QPoint topLeft) {
        QWidget* outer = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        if (outer == nullptr) outer = form;
        outer->move(KeepInside(mdiArea->viewport()->rect(), QRect(topLeft, outer->size())));
      });
  windows::SetMainWindowUnload([this] { MDIForm_Unload(); });
}

frmMain::~frmMain() {
  AttachMasterTimer(nullptr);
  windows::SetHost(nullptr, nullptr);
  windows::SetMainWindowUnload(nullptr);
  if (gMainWindow == this) gMainWindow = nullptr;
}

void frmMain::BuildMenus() {
  QMenuBar* bar = menuBar();
  mnuFile = bar->addMenu("File");
  mnuFile->setObjectName("mnuFile");
  mnuSave = MenuItem(mnuFile, "mnuSave", "Save/Recall Configuration", true);
  mnuLog = MenuItem(mnuFile, "mnuLog", "Log Data to File", false);
  mnuExit = MenuItem(mnuFile, "mnuExit", "Exit", true);
  mnuView = bar->addMenu("View");
  mnuView->setObjectName("mnuView");
  mnuRegMap = MenuItem(mnuView, "mnuRegMap", "Register Map", true);
  mnuGraph = MenuItem(mnuView, "mnuGraph", "Graphs", true);
  mnuLimits = MenuItem(mnuView, "mnuLimits", "Limits/Interrupts", true);
  mnuConfig = bar->addMenu("Configuration");
  mnuConfig->setObjectName("mnuConfig");
  mnuVoltage = MenuItem(mnuConfig, "mnuVoltage", "VR Configuration", true);
  mnuFanConfig = MenuItem(mnuConfig, "mnuFanConfig", "Fan Configuration", true);
  mnuPECI = MenuItem(mnuConfig, "mnuPECI", "PECI Configuration", false);
  mnuGenConfig = MenuItem(mnuConfig, "mnuGenConfig", "General Configuration", true);
  mnuTHERM = MenuItem(mnuConfig, "mnuTHERM", "THERM Configuration", false);
  mnuFanControl = bar->addMenu("Fan Control");
  mnuFanControl->setObjectName("mnuFanControl");
  mnuAutoControl = MenuItem(mnuFanControl, "mnuAutoControl", "Automatic Fan Control", true);
  mnuManualControl = MenuItem(mnuFanControl, "mnuManualControl", "Manual Control", false);
  mnuBoard = bar->addMenu("Hardware");
  mnuBoard->setObjectName("mnuBoard");
  mnuHeaters = MenuItem(mnuBoard, "mnuHeaters", "Heaters", false);
  mnuWindow = bar->addMenu("Window");
  mnuWindow->setObjectName("mnuWindow");
  connect(mnuWindow, &QMenu::aboutToShow, this, &frmMain::FillWindowMenu);
  mnuAbout = bar->addAction("About...");
  mnuAbout->setObjectName("mnuAbout");

  const std::pair<QAction*, void (frmMain::*)()> handlers[] = {
      {mnuSave, &frmMain::mnuSave_Click},
      {mnuLog, &frmMain::mnuLog_Click},
      {mnuExit, &frmMain::mnuExit_Click},
      {mnuRegMap, &frmMain::mnuRegMap_Click},
      {mnuGraph, &frmMain::mnuGraph_Click},
      {mnuLimits, &frmMain::mnuLimits_Click},
      {mnuVoltage, &frmMain::mnuVoltage_Click},
      {mnuFanConfig, &frmMain::mnuFanConfig_Click},
      {mnuPECI, &frmMain::mnuPECI_Click},
      {mnuGenConfig, &frmMain::mnuGenConfig_Click},
      {mnuTHERM, &frmMain::mnuTHERM_Click},
      {mnuAutoControl, &frmMain::mnuAutoControl_Click},
      {mnuManualControl, &frmMain::mnuManualControl_Click},
      {mnuHeaters, &frmMain::mnuHeaters_Click},
      {mnuAbout, &frmMain::mnuAbout_Click},
  };
  for (auto [action, handler] : handlers) connect(action, &QAction::triggered, this, handler);
}

std::vector<QRect> frmMain::OtherFrames(const QMdiSubWindow* own) const {
  std::vector<QRect> frames;
  for (const QMdiSubWindow* sub : mdiArea->subWindowList())
    if (sub != own && sub->isVisible() && !sub->isMinimized()) frames.push_back(sub->geometry());
  return frames;
}

void frmMain::FillWindowMenu() {
  mnuWindow->clear();
  for (QMdiSubWindow* sub : mdiArea->subWindowList()) {
    if (!sub->isVisible()) continue;
    QAction* item = mnuWindow->addAction(sub->windowTitle());
    item->setCheckable(true);
    item->setChecked(sub == mdiArea->activeSubWindow());
    connect(item, &QAction::triggered, this, [this, sub] { mdiArea->setActiveSubWindow(sub); });
  }
  // An empty menu never pops up, yet the menu bar would go on waiting for it to close and ignore
  // every later click on a menu: release it once the click is over.
  if (mnuWindow->isEmpty())
    QTimer::singleShot(0, this, [this] {
      if (mnuWindow->isEmpty() && !mnuWindow->isVisible()) menuBar()->setActiveAction(nullptr);
    });
}

// No context menu of toolbar toggles: the toolbar carries the device list and Reset.
QMenu* frmMain::createPopupMenu() { return nullptr; }

void frmMain::BuildToolbar() {
  tbToolBar = addToolBar("Toolbar");
  tbToolBar->setObjectName("tbToolBar");
  tbToolBar->setMovable(false);
  tbToolBar->setIconSize(QSize(16, 16));
  for (const ToolbarButton& b : kToolbar) {
    QAction* button = tbToolBar->addAction(ToolbarIcon(b.image), b.tooltip);
    button->setObjectName(b.key);
    button->setToolTip(b.tooltip);
    tbButtons.push_back(button);
    connect(button, &QAction::triggered, this, [this, button] { tbToolBar_ButtonClick(button); });
  }
  tbToolBar->addSeparator();
  cmbDevices = new QComboBox(tbToolBar);
  cmbDevices->setObjectName("cmbDevices");
  cmbDevices->setEditable(false);
  cmbDevices->setMinimumContentsLength(14);
  cmbDevices->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  connect(cmbDevices, &QComboBox::activated, this, [this] { cmbDevices_Click(); });
  tbToolBar->addWidget(cmbDevices);
  cmdReset = new QPushButton("Reset", tbToolBar);
  cmdReset->setObjectName("cmdReset");
  connect(cmdReset, &QPushButton::clicked, this, &frmMain::cmdReset_Click);
  tbToolBar->addWidget(cmdReset);
}

void frmMain::BuildStatusBar() {
  sbStatusBar = statusBar();
  sbStatusBar->setObjectName("sbStatusBar");
  for (int i = 0; i < 3; ++i) {
    sbPanel[i] = new QLabel(sbStatusBar);
    sbPanel[i]->setObjectName(ArrayName("sbPanel", i + 1));
    sbPanel[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    sbPanel[i]->setContentsMargins(4, 0, 4, 0);
  }
  sbPanel[0]->setText("Status");
  sbStatusBar->addWidget(sbPanel[0], 1);
  sbStatusBar->addPermanentWidget(sbPanel[1]);
  sbStatusBar->addPermanentWidget(sbPanel[2]);
  // The date and time panels keep themselves current. Each is as wide as the widest text it can
  // show, so that a new time repaints only its panel and lays out neither the bar nor the window.
  FixClockPanelSize(sbPanel[1], [](int i) { return DateText(QDate(2088, i % 12 + 1, 28)); }, 12);
  FixClockPanelSize(sbPanel[2], [](int i) { return TimeText(QTime(i, 58, 58)); }, 24);
  clockTimer_ = new QTimer(this);
  clockTimer_->setInterval(1000);
  connect(clockTimer_, &QTimer::timeout, this, &frmMain::UpdateClockPanels);
  clockTimer_->start();
  UpdateClockPanels();
}

void frmMain::UpdateClockPanels() {
  if (QDateTime::currentSecsSinceEpoch() != clockSecond_) ShowClock(QDateTime::currentDateTime());
}

void frmMain::ShowClock(const QDateTime& now) {
  clockSecond_ = now.toSecsSinceEpoch();
  sbPanel[1]->setText(DateText(now.date()));
  sbPanel[2]->setText(TimeText(now.time()));
}

void frmMain::SetStatusText(const QString& text) { sbPanel[0]->setText(text); }

void frmMain::RestorePlacement() {
  QSettings settings = Settings();
  settings.beginGroup("Settings");
  int value[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    const int stored = settings.value(kPlacement[i].key, QString::number(kPlacement[i].defaultTwips)).toString().toInt(&ok);
    value[i] = ok ? stored : kPlacement[i].defaultTwips;  // not a number: the default
  }
  // The outer placement, frame included: what the unload step writes back, so a round trip is exact.
  // It is cut to a screen: a placement from a monitor since removed, or a size no window can take,
  // would otherwise come back at every start. A size below what the window's contents need would
  // grow once the window shows, leaving the maximized window without a normal placement.
  normalFrame_ = FitOnScreen(QRect(Px(value[0]), Px(value[1]), Px(value[2]), Px(value[3])),
                             QSize(Px(kPlacement[2].defaultTwips), Px(kPlacement[3].defaultTwips)),
                             minimumSizeHint(), AvailableAreas());
  // Moved before the native window exists, the position is the frame's, wherever the window manager
  // puts the title bar. The frame's margins are not known yet: a window manager frames the window only
  // when it shows, maximized. The size given here lacks them; FrameRestoredPlacement adds them once
  // the window is un-maximized for the first time.
  move(normalFrame_.topLeft());
  resize(normalFrame_.size());
  placedSize_ = size();
}

// The window manager brings the un-maximized window back at the size that the load step gave, which
// lacked the frame. Once the window is framed, its margins are known: the frame becomes the restored
// placement. The margins that the platform reports may still be those of the maximized frame for a
// moment; the window manager's answer to a placement made with them comes after the new ones, and
// one more placement follows. Only the size last placed is looked at: any other is a step of the
// window manager in between, or a placement made otherwise since, which stays.
void frmMain::FrameRestoredPlacement() {
  checkQueued_ = false;
  const QWindow* window = windowHandle();
  if (normalFrame_.isNull() || !answered_ || window == nullptr || !isVisible() ||
      (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) ||
      window->geometry().size() != placedSize_)
    return;
  const QMargins frame = window->frameMargins();
  if (frame.isNull()) return;  // not framed yet
  const QRect outer = FitOnScreen(normalFrame_, normalFrame_.size(), minimumSizeHint().grownBy(frame), AvailableAreas());
  constexpr int kMostPlacings = 3;  // never a tug of war with a window manager that will not have it
  if (window->frameGeometry() == outer || placings_ == kMostPlacings) {
    normalFrame_ = QRect();
    return;
  }
  ++placings_;
  placedSize_ = outer.size().shrunkBy(frame);
  answered_ = false;
  setGeometry(outer.marginsRemoved(frame));
}

// The platform's reports of the window's geometry and state reach its native window, also those that
// the widget does not hear of because it has the geometry asked for already.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == windowHandle() && !normalFrame_.isNull() && event->spontaneous() &&
      (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowStateChange)) {
    if (type != QEvent::WindowStateChange) answered_ = true;
    // Looked at once the report is taken in.
    if (!checkQueued_) {
      checkQueued_ = true;
      QMetaObject::invokeMethod(this, &frmMain::FrameRestoredPlacement, Qt::QueuedConnection);
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmMain::MDIForm_Load() {
  RestorePlacement();
  setWindowState(Qt::WindowMaximized);
  if (QWindow* window = windowHandle()) window->installEventFilter(this);
  setWindowTitle(gSimulationMode ? QString(kAppTitle) + " (Simulation Mode)" : QString(kAppTitle));
  DeviceSearch();
}

void frmMain::DeviceSearch() {
  frmSplash* splash = gSplash;
  const int P = frmSplash::kProgressDesignWidth / 100;
  auto progress = [&](int twips) {
    if (splash) splash->SetProgressWidth(twips);
  };
  auto info = [&](const QString& text) {
    if (!splash) return;
    splash->lblProgInfo->setText(text);
    splash->lblProgInfo->adjustSize();
    splash->lblProgInfo->repaint();
  };

  // 5, 6: the enumerating animation.
  progress(0);
  info("Downloading Firmware...");
  if (splash) {
    splash->lblProgress->show();
    splash->lblProgInfo->show();
  }
  info("Enumerating...");
  // Each step's wait ends 50 ms after the previous step's, counted from the animation's start, so the
  // repaint that follows a wait takes place within the next one instead of adding to it: the bar
  // reaches each width at its moment and the animation lasts its 30 x 50 ms.
  const double enumerating = rt::TimeOfDay();
  int width = 0;
  int steps = 0;
  do {
    width += P;
    progress(width);
    DelayFrom(enumerating, 50.0f * static_cast<float>(++steps));
    QCoreApplication::processEvents();
  } while (width < 30 * P);
  // 7: connect, status not examined.
  if (gUSBPresent) {
    info("Connecting...");
    gLinkType = LinkUSB;
    ConnectAdapter(0x30, 0x33);
    Delay(200);
    QCoreApplication::processEvents();
  }
  progress(50 * P);
  // 9: USB phase, every address.
  if (gUSBPresent || gSimulationMode) {
    gLinkType = LinkUSB;
    // The phase's second counts from its start: the text's repaint takes place within it.
    const double searching = rt::TimeOfDay();
    info(QString("Searching for %1 on USB...").arg(QString::fromStdString(gDeviceName)));
    DelayFrom(searching, 1000);
    for (int address = 0x20; address <= 0x60; ++address)
      if (ReadRegister(address, 0x3E) == 0x41) cmbDevices->addItem(QString::fromStdString(num::Hex(address)) + "h on USB");
  }
  progress(75 * P);
  // 11: SMBus phase, even addresses only.
  if (gSMBusPresent) {
    gLinkType = LinkSMBus;
    const double searching = rt::TimeOfDay();
    info(QString("Searching for %1 on SMBus...").arg(QString::fromStdString(gDeviceName)));
    DelayFrom(searching, 1000);
    for (int address = 0x20; address <= 0x60; address += 2)
      if (ReadRegister(address, 0x3E) == 0x41)
        cmbDevices->addItem(QString::fromStdString(num::Hex(address)) + "h on SMBus");
  }
  progress(100 * P);
  // 13.
  if (cmbDevices->count() > 0) {
    cmbDevices->setCurrentIndex(0);
    cmbDevices_Click();
  } else if (rt::MessageBox("Failed to find any QMX6410 devices. Continue in simulation mode?", rt::Buttons::YesNo,
                            rt::Icon::None, kAppTitle) == rt::Answer::Yes) {
    gSimulationMode = true;
    InitSimRegisters();
  } else {
    rt::EndProgram(0);
  }
  // 14: the full bar stays in view for a second, its repaint included.
  const double full = rt::TimeOfDay();
  if (splash) splash->lblProgInfo->repaint();
  DelayFrom(full, 1000);
}

void frmMain::cmbDevices_Click() {
  const std::string entry = cmbDevices->currentText().toStdString();
  gDeviceAddress = static_cast<std::int32_t>(num::LeadingHex(entry, 0x7FFFFFFF));
  if (entry.find("USB") != std::string::npos) {
    gLinkType = LinkUSB;
    mnuBoard->setEnabled(true);
  }
  if (entry.find("SMBus") != std::string::npos) {
    gLinkType = LinkSMBus;
    mnuBoard->setEnabled(false);
  }
}

void frmMain::MDIForm_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  const QRect given = normalFrame_;
  normalFrame_ = QRect();
  if (isMinimized()) return;  // the previous placement stays
  // The frame as the window shows it now: the widget's own frame keeps the margins that it learnt
  // last, which differ between a maximized and an un-maximized frame. A window not shown yet (a
  // fatal link error in the device search) keeps the placement that its load step gave it.
  const QWindow* window = windowHandle();
  StoreMainPlacement(isVisible() && window != nullptr ? window->frameGeometry()
                     : given.isNull()                 ? frameGeometry()
                                                      : given);
}

void StoreMainPlacement(const QRect& outer) {
  const int value[4] = {Twips(outer.x()), Twips(outer.y()), Twips(outer.width()), Twips(outer.height())};
  QSettings settings = Settings();
  settings.beginGroup("Settings");
  for (int i = 0; i < 4; ++i) settings.setValue(kPlacement[i].key, QString::number(value[i]));
}

void frmMain::closeEvent(QCloseEvent* event) {
  for (Form* form : windows::LoadedInOrder()) windows::Unload(form);
  MDIForm_Unload();
  tmrMaster->stop();
  event->accept();
}

void frmMain::tbToolBar_ButtonClick(QAction* button) {
  // Failures of a window's opening are its own; the handler goes on regardless.
  const QString key = button ? button->objectName() : QString();
  if (key == "Save") windows::OpenByName(names::Save, true);
  else if (key == "FanConfig") windows::OpenByName(names::FanConfig, true);
  else if (key == "Graphs") windows::OpenByName(names::Graph, true);
  else if (key == "RegMap") windows::OpenByName(names::RegMap, true);
  else if (key == "GeneralConfig") windows::OpenByName(names::GenConfig, true);
  else if (key == "Heaters") return;  // the heater window opens only from its menu item
  else if (key == "AutoControl") windows::OpenByName(names::AutoGraph, true);
  else if (key == "Alerts") windows::OpenByName(names::Limits, true);
}

void frmMain::cmdReset_Click() {
  UpdateRegister(gDeviceAddress, 0x10, 0xFF, 0x02);
  // Reload, in load order, every open window of the list, each once.
  std::vector<Form*> reloaded;
  for (Form* form : windows::LoadedInOrder()) {
    const std::string name = windows::NameOf(form);
    if (std::find(std::begin(kReloadedByReset), std::end(kReloadedByReset), name) != std::end(kReloadedByReset))
      reloaded.push_back(form);
  }
  windows::Reload(reloaded);
}

void frmMain::mnuSave_Click() { windows::OpenByName(names::Save, false); }
void frmMain::mnuLog_Click() { windows::OpenByName(names::Logging, false); }
void frmMain::mnuExit_Click() { rt::EndProgram(0); }
void frmMain::mnuRegMap_Click() { windows::OpenByName(names::RegMap, true); }
void frmMain::mnuGraph_Click() { windows::OpenByName(names::Graph, true); }
void frmMain::mnuLimits_Click() { windows::OpenByName(names::Limits, true); }
void frmMain::mnuVoltage_Click() { windows::OpenByName(names::VoltConfig, true); }
void frmMain::mnuFanConfig_Click() { windows::OpenByName(names::FanConfig, true); }
void frmMain::mnuPECI_Click() { windows::OpenByName(names::PECI, false); }
void frmMain::mnuGenConfig_Click() { windows::OpenByName(names::GenConfig, true); }
void frmMain::mnuTHERM_Click() { windows::OpenByName(names::Therm, false); }
void frmMain::mnuAutoControl_Click() { windows::OpenByName(names::AutoGraph, true); }
void frmMain::mnuManualControl_Click() { windows::OpenByName(names::ManualControl, false); }
void frmMain::mnuHeaters_Click() { windows::OpenByName(names::Heaters, false); }
void frmMain::mnuAbout_Click() { windows::OpenByName(names::About, false); }

}  // namespace qmx
