// The main window: device search with the splash, commands; its placement at unload.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QSettings>

#include "core/MainWindowSteps.h"
#include "core/frmAbout.h"
#include "platform/runtime/Shell.h"
#include "core/frmMain.h"
#include "core/frmSave.h"
#include "core/frmSplash.h"
#include "core/Twips.h"
#include "tests/core/Board.h"
#include "tests/core/Fixture.h"
#include "tests/core/ProgramFixture.h"
#include "tests/core/Screen.h"

namespace qmx {
namespace {

// Opens the per-user native settings store under kAppTitle, where the tests look for
// "Settings/MainLeft" to see whether the main window's placement was written.
QSettings Store() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, kAppTitle); }

// Each test starts from the settings fixture with the screen check passed and the test board
// reset, so chips, failures and logged calls from an earlier test do not carry over.
class MainWindowTest : public test::SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    // ASSERT_NO_FATAL_FAILURE is needed because a fatal failure inside the helper only returns
    // from the helper; this makes SetUp stop as well.
    ASSERT_NO_FATAL_FAILURE(test::AssertTheRunsScreen());
    qmx_board_reset();
  }
  // Start-up as far as the main window with the given links present.
  void StartWith(bool smbus, bool usb) {
    // UseStandins is called only when at least one link is present; the tests that start with
    // neither link set gSimulationMode first.
    if (smbus || usb) UseStandins();
    // The present flags and adapter must be set before SetDeviceName, the splash and
    // LoadMainWindow, because the device search runs during the main window's load.
    qmx_board_set_adapter(usb ? 1 : 0);
    gSMBusPresent = smbus;
    gUSBPresent = usb;
    SetDeviceName();
    ShowSplashWindow();
    LoadMainWindow();
  }
  // Collects the device list's texts in list order, so a test can compare the whole list, order
  // included.
  QStringList Entries() const {
    QStringList list;
    for (int i = 0; i < gMainWindow->cmbDevices->count(); ++i) list << gMainWindow->cmbDevices->itemText(i);
    return list;
  }
};

// Addresses 20h to 60h inclusive give 60h - 20h + 1 = 65 entries, all on USB.
TEST_F(MainWindowTest, SimulationFromStartListsEveryUsbAddress) {
  gSimulationMode = true;
  InitSimRegisters();
  StartWith(false, false);
  const QStringList entries = Entries();
  ASSERT_EQ(entries.size(), 65);
  EXPECT_EQ(entries.first(), "20h on USB");
  EXPECT_EQ(entries.last(), "60h on USB");
  EXPECT_EQ(gMainWindow->cmbDevices->currentIndex(), 0);
  // The first entry, which is selected, decides both the address and the link.
  EXPECT_EQ(gDeviceAddress, 0x20);
  EXPECT_EQ(gLinkType, LinkUSB);
  EXPECT_TRUE(gMainWindow->mnuBoard->isEnabled());
  EXPECT_EQ(gMainWindow->windowTitle(), "QMX6410 Evaluation Software (Simulation Mode)");
  EXPECT_EQ(gSplash, nullptr);  // unloaded after the main window's load
  EXPECT_TRUE(gMainWindow->isVisible());
  EXPECT_TRUE(gMainWindow->windowState() & Qt::WindowMaximized);
}

// USB entries come before SMBus entries, and each group is in address order. A chip on both links,
// such as 2Eh, appears once in each group.
TEST_F(MainWindowTest, BothLinksListUsbEntriesFirstAndSelectTheFirst) {
  qmx_board_remove_chips();
  qmx_board_add_chip(0x2E, QMX_BOARD_BOTH);
  qmx_board_add_chip(0x21, QMX_BOARD_USB);
  qmx_board_add_chip(0x2F, QMX_BOARD_SMBUS);  // odd: the SMBus scan never asks there
  qmx_board_add_chip(0x40, QMX_BOARD_SMBUS);
  StartWith(true, true);
  EXPECT_EQ(Entries(), QStringList({"21h on USB", "2Eh on USB", "2Eh on SMBus", "40h on SMBus"}));
  EXPECT_EQ(gDeviceAddress, 0x21);
  EXPECT_EQ(gLinkType, LinkUSB);
  EXPECT_EQ(gMainWindow->windowTitle(), "QMX6410 Evaluation Software");
  // The connect request went out once before the scan.
  const auto connects = test::BoardCalls("VendorIORequest");
  ASSERT_FALSE(connects.empty());
  EXPECT_EQ(test::Args(connects[0]), (std::vector<int>{0xDD, 0x30, 0x33, 0, 0}));
  // No message box was raised during this start.
  EXPECT_TRUE(boxes.empty());
}

// After the reset the board has one chip, at 2Eh on both links, so the list holds one USB entry
// and one SMBus entry.
TEST_F(MainWindowTest, DeviceChoiceSetsAddressLinkAndHardwareMenu) {
  StartWith(true, true);
  QComboBox* list = gMainWindow->cmbDevices;
  ASSERT_EQ(Entries(), QStringList({"2Eh on USB", "2Eh on SMBus"}));
  list->setCurrentIndex(1);
  // The click handler is called explicitly after each index change. The Board menu follows the
  // link: it is disabled for SMBus and enabled for USB.
  gMainWindow->cmbDevices_Click();
  EXPECT_EQ(gDeviceAddress, 0x2E);
  EXPECT_EQ(gLinkType, LinkSMBus);
  EXPECT_FALSE(gMainWindow->mnuBoard->isEnabled());
  list->setCurrentIndex(0);
  gMainWindow->cmbDevices_Click();
  EXPECT_EQ(gLinkType, LinkUSB);
  EXPECT_TRUE(gMainWindow->mnuBoard->isEnabled());
}

// With no chip found and the answer Yes, the program continues in simulation mode at address 0 on
// SMBus. The simulated registers are initialised, which is why register 3Eh reads 41h.
TEST_F(MainWindowTest, NothingFoundAcceptedRunsInSimulationWithAnEmptyList) {
  qmx_board_remove_chips();
  // Answers are handed to the message boxes in the order they appear; this start raises exactly
  // one box.
  answers = {rt::Answer::Yes};
  StartWith(true, false);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "Failed to find any QMX6410 devices. Continue in simulation mode?");
  EXPECT_EQ(boxes[0].buttons, rt::Buttons::YesNo);
  EXPECT_TRUE(gSimulationMode);
  EXPECT_EQ(gDeviceAddress, 0);
  EXPECT_EQ(gLinkType, LinkSMBus);
  EXPECT_EQ(gSimRegisters[0x3E], 0x41);
  EXPECT_EQ(gMainWindow->windowTitle(), "QMX6410 Evaluation Software");  // set before the question
}

// Answering No ends the program through test::ProgramEnded. Afterwards no main window is visible,
// and the settings directory is either absent or empty.
TEST_F(MainWindowTest, NothingFoundDeclinedEndsWithoutWindowOrSettings) {
  qmx_board_remove_chips();
  answers = {rt::Answer::No};
  EXPECT_THROW(StartWith(true, false), test::ProgramEnded);
  EXPECT_FALSE(gMainWindow != nullptr && gMainWindow->isVisible());
  EXPECT_FALSE(QDir(QString::fromStdString(settingsDir_)).exists() &&
               !QDir(QString::fromStdString(settingsDir_)).isEmpty());
}

TEST_F(MainWindowTest, SplashShowsVersionAndFullProgress) {
  gSimulationMode = true;
  InitSimRegisters();
  SetDeviceName();
  ShowSplashWindow();
  // The splash reports version 1.0.2 and the product name without the simulation suffix.
  EXPECT_EQ(gSplash->lblVersion->text(), "Version 1.0.2");
  EXPECT_EQ(gSplash->lblProductName->text(), "QMX6410 Evaluation Software");
  // The splash is placed at 2000 twips on each axis; divided by 15 that is 133 pixels.
  EXPECT_EQ(gSplash->pos(), QPoint(2000 / 15, 2000 / 15));
  // MDIForm_Load is called directly instead of LoadMainWindow, so the splash stays loaded and its
  // final progress state can be read.
  gMainWindow = new frmMain();
  gMainWindow->MDIForm_Load();
  EXPECT_EQ(gSplash->ProgressWidth(), 5500);  // 100 x P, P = 55
  EXPECT_TRUE(gSplash->lblProgress->isVisibleTo(gSplash));
  EXPECT_EQ(gSplash->lblProgInfo->text(), "Searching for QMX6410 on USB...");
  // The bar is light blue from edge to edge.
  const QImage bar = gSplash->grab(gSplash->lblProgress->geometry()).toImage();
  ASSERT_FALSE(bar.isNull());
  for (const QPoint at : {QPoint(0, 0), QPoint(bar.width() / 2, bar.height() / 2), QPoint(bar.width() - 1, bar.height() - 1)})
    EXPECT_EQ(bar.pixelColor(at), QColor(128, 128, 255)) << at.x() << "," << at.y();
}

// The moment (on the fake clock) at which the bar is first painted at each new width; every paint
// takes 20 ms of that clock, as on a slow display.
class BarPaints : public QObject {
 public:
  // Holds a reference to the fixture's clock, so each paint advances the same time the code under
  // test reads.
  explicit BarPaints(double& clock) : clock_(clock) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      const int width = static_cast<QWidget*>(watched)->width();
      // A new entry is recorded only when the width changes, so repeated paints at one width keep
      // the moment of that width's first paint.
      if (shown.empty() || shown.back().first != width) shown.emplace_back(width, clock_);
      clock_ += 0.020;
    }
    // Returning false lets the paint go through to the label.
    return false;
  }
  std::vector<std::pair<int, double>> shown;

 private:
  double& clock_;
};

// Step k must show width Px(55·k) at 0.05·(k-1) s after the first paint, within 3 ms. For example,
// step 3 has width Px(165) and comes 100 ms after step 1, even though each paint costs 20 ms.
TEST_F(MainWindowTest, EnumeratingBarKeepsItsMomentsHoweverLongItsPaintsTake) {
  gSimulationMode = true;
  InitSimRegisters();
  SetDeviceName();
  ShowSplashWindow();
  BarPaints paints(clock);
  gSplash->lblProgress->installEventFilter(&paints);
  gMainWindow = new frmMain();
  gMainWindow->MDIForm_Load();
  ASSERT_GE(paints.shown.size(), 30u);
  // One width more every 50 ms, from P to 30 P: the paints take place within the waits.
  const double first = paints.shown[0].second;
  for (int step = 1; step <= 30; ++step) {
    EXPECT_EQ(paints.shown[step - 1].first, Px(55 * step)) << step;
    EXPECT_NEAR(paints.shown[step - 1].second - first, 0.050 * (step - 1), 0.003) << step;
  }
}

// Child windows are designed by their outer size: the sub-window's frame, title bar included.
TEST_F(MainWindowTest, ChildWindowFrameHasTheDesignedSize) {
  gSimulationMode = true;
  InitSimRegisters();
  StartWith(false, false);
  gMainWindow->mnuSave->trigger();
  QWidget* sub = windows::FindByName(names::Save)->parentWidget();
  ASSERT_NE(qobject_cast<QMdiSubWindow*>(sub), nullptr);
  // The sub-window's outer size is the designed twips size converted by Px. The inner form alone
  // would be smaller by the frame and title bar.
  EXPECT_EQ(sub->size(), QSize(Px(frmSave::kWidthTwips), Px(frmSave::kHeightTwips)));
}

TEST_F(MainWindowTest, MinimizedAtCloseAndExitSaveNothing) {
  gSimulationMode = true;
  InitSimRegisters();
  StartWith(false, false);
  // The placement is not written when the window is minimized, whether it is closed or the program
  // exits through the menu.
  gMainWindow->showMinimized();
  gMainWindow->close();
  EXPECT_FALSE(Store().contains("Settings/MainLeft"));
  // The start-up windows are closed between the two runs, so the second StartWith begins without a
  // loaded main window.
  CloseStartupWindows();
  StartWith(false, false);
  EXPECT_THROW(gMainWindow->mnuExit->trigger(), test::ProgramEnded);
  EXPECT_FALSE(Store().contains("Settings/MainLeft"));
}

TEST_F(MainWindowTest, FatalLinkErrorSavesThePlacement) {
  StartWith(false, true);
  // Makes VendorIORequest fail on the test board, so the next register read hits the fatal path.
  // That path ends the program and still writes the placement.
  qmx_board_fail("VendorIORequest", -1, 3, 1);
  EXPECT_THROW(ReadRegister(gDeviceAddress, 0x10), test::ProgramEnded);
  EXPECT_TRUE(Store().contains("Settings/MainLeft"));
}

TEST_F(MainWindowTest, MenusAndToolbarAsDesigned) {
  gSimulationMode = true;
  InitSimRegisters();
  StartWith(false, false);
  frmMain* m = gMainWindow;
  // These five commands start disabled; each failure reports the action's text.
  for (QAction* disabled : {m->mnuLog, m->mnuPECI, m->mnuTHERM, m->mnuManualControl, m->mnuHeaters})
    EXPECT_FALSE(disabled->isEnabled()) << disabled->text().toStdString();
  EXPECT_EQ(m->mnuSave->text(), "Save/Recall Configuration");
  EXPECT_EQ(m->mnuAbout->text(), "About...");
  QStringList keys, tips;
  // The comma operator appends the name and the tooltip in one statement, so keys and tips stay
  // index-aligned: index 4 is Switches and index 9 is Alerts.
  for (QAction* b : m->tbButtons) keys << b->objectName(), tips << b->toolTip();
  EXPECT_EQ(keys, QStringList({"Save", "FanConfig", "Graphs", "RegMap", "Switches", "GeneralConfig", "GPIO", "Heaters",
                               "AutoControl", "Alerts"}));
  EXPECT_EQ(tips[4], "On-board Switches");
  EXPECT_EQ(tips[9], "Limits/Interrupts");
  EXPECT_EQ(m->cmdReset->text(), "Reset");
  EXPECT_EQ(m->sbPanel[0]->text(), "Status");
  EXPECT_FALSE(m->sbPanel[1]->text().isEmpty());
  // The master timer is not running after start-up, and it is set to 50 ms with precise timing.
  EXPECT_FALSE(m->tmrMaster->isActive());
  EXPECT_EQ(m->tmrMaster->interval(), 50);
  EXPECT_EQ(m->tmrMaster->timerType(), Qt::PreciseTimer);
  // The program's own icon; no context menu that could hide the toolbar.
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  // A null popup menu means right-clicking the toolbar or menu bar offers no menu.
  EXPECT_EQ(m->createPopupMenu(), nullptr);
}

// Counts the layout requests that reach the watched widgets.
class LayoutRequests : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    // The bool comparison adds 1 for each LayoutRequest and 0 for any other event.
    count += event->type() == QEvent::LayoutRequest;
    return false;
  }
};

// A new second repaints only the clock's panels: neither the status bar nor the main window lays out
// again, also when the hour's digits and the date change. Every month and hour fits its panel.
TEST_F(MainWindowTest, ClockTickLaysOutNothing) {
  gSimulationMode = true;
  InitSimRegisters();
  StartWith(false, false);
  frmMain* m = gMainWindow;
  // Starting at 23:59:57 on 31 Dec 2026, the four ticks cross midnight and the new year, ending at
  // 00:00:01 on 1 Jan 2027.
  const QDateTime start(QDate(2026, 12, 31), QTime(23, 59, 57));
  m->ShowClock(start);
  // Lets the window's initial layout requests pass before the filter is installed, so only the
  // ticks are counted.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();  // the window's own first layouts
  LayoutRequests requests;
  m->sbStatusBar->installEventFilter(&requests);
  m->installEventFilter(&requests);
  for (int second = 1; second <= 4; ++second) {
    m->ShowClock(start.addSecs(second));
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(requests.count, 0);
  EXPECT_EQ(m->sbPanel[1]->text(), QLocale().toString(QDate(2027, 1, 1), QLocale::ShortFormat));
  EXPECT_EQ(m->sbPanel[2]->text(), QLocale().toString(QTime(0, 0, 1), QLocale::ShortFormat));

  for (int month = 1; month <= 12; ++month) {
    // Each probe copies the panel's frame style and margins, so its size hint is measured as the
    // panel would need. The 28th is a day that every month has.
    QLabel probe(QLocale().toString(QDate(2088, month, 28), QLocale::ShortFormat));
    probe.setFrameStyle(m->sbPanel[1]->frameStyle());
    probe.setContentsMargins(m->sbPanel[1]->contentsMargins());
    EXPECT_LE(probe.sizeHint().width(), m->sbPanel[1]->width()) << month;
  }
  for (int hour = 0; hour < 24; ++hour) {
    // The minutes and seconds are fixed at 58 while each of the 24 hours is tried, testing the
    // widest hour strings.
    QLabel probe(QLocale().toString(QTime(hour, 58, 58), QLocale::ShortFormat));
    probe.setFrameStyle(m->sbPanel[2]->frameStyle());
    probe.setContentsMargins(m->sbPanel[2]->contentsMargins());
    EXPECT_LE(probe.sizeHint().width(), m->sbPanel[2]->width()) << hour;
  }
}

// Stand-ins for windows of other subsystems, to see what the commands do with them.
struct Counts {
  int loads = 0;
};
// All instantiations of Dummy share this one counter; tests reset it before counting.
Counts gCounts;
// N only makes each registration a distinct type, so several window names can be registered with
// the same Form_Load.
template <int N>
class Dummy : public Form {
 public:
  void Form_Load() override {
    ++gCounts.loads;
  }
};

TEST_F(MainWindowTest, OpenVersusOpenAndRaiseAndDeadButtons) {
  gSimulationMode = true;
  InitSimRegisters();
  StartWith(false, false);
  gCounts = {};
  windows::Register<Dummy<1>>(names::Limits);
  windows::Register<Dummy<2>>(names::Heaters);
  windows::Register<Dummy<3>>(names::GenConfig);
  gMainWindow->mnuLimits->trigger();
  gMainWindow->mnuGenConfig->trigger();
  QMdiSubWindow* limits = qobject_cast<QMdiSubWindow*>(windows::FindByName(names::Limits)->parentWidget());
  ASSERT_NE(limits, nullptr);
  // Limits is already loaded, so this trigger does not load it again. The count stays at two and
  // Limits becomes the active sub-window.
  gMainWindow->mnuLimits->trigger();  // loaded already: only raised
  EXPECT_EQ(gCounts.loads, 2);
  EXPECT_EQ(gMainWindow->mdiArea->activeSubWindow(), limits);
  // Of these toolbar buttons, none loads a window: Heaters is still not found and only the two
  // earlier windows are loaded.
  for (const char* key : {"Switches", "GPIO", "Heaters"})
    for (QAction* b : gMainWindow->tbButtons)
      if (b->objectName() == key) b->trigger();
  EXPECT_EQ(windows::FindByName(names::Heaters), nullptr);
  EXPECT_EQ(windows::LoadedInOrder().size(), 2u);
}

TEST_F(MainWindowTest, ResetSetsTheResetBitAndReloadsListedWindowsInLoadOrder) {
  gSimulationMode = true;
  InitSimRegisters();
  StartWith(false, false);
  windows::Register<Dummy<4>>(names::GenConfig);
  windows::Register<Dummy<5>>(names::Limits);
  windows::Register<Dummy<6>>(names::RegMap);
  windows::OpenByName(names::GenConfig, false)->setObjectName("gen");
  windows::OpenByName(names::RegMap, false)->setObjectName("regmap");
  windows::OpenByName(names::Limits, false)->setObjectName("limits");
  // Bit 0 is preset so the test can show the reset writes 03h, keeping that bit and adding bit 1.
  gSimRegisters[0x10] = 0x01;
  gCounts = {};
  gMainWindow->cmdReset->click();
  EXPECT_EQ(gSimRegisters[0x10], 0x03);
  EXPECT_EQ(gCounts.loads, 2);  // the register map is left alone
  const auto loaded = windows::LoadedInOrder();
  ASSERT_EQ(loaded.size(), 3u);
  // GenConfig and Limits are reloaded and move behind the register map, keeping their earlier
  // relative order.
  EXPECT_EQ(windows::NameOf(loaded[0]), names::RegMap);
  EXPECT_EQ(windows::NameOf(loaded[1]), names::GenConfig);
  EXPECT_EQ(windows::NameOf(loaded[2]), names::Limits);
}

}  // namespace
}  // namespace qmx

namespace qmx {
namespace {

// Reuses the main window fixture unchanged, grouping the About window's tests.
class AboutTest : public MainWindowTest {};

TEST_F(AboutTest, VersionLinksAndPlacement) {
  gSimulationMode = true;
  InitSimRegisters();
  StartWith(false, false);
  gMainWindow->showNormal();
  // A normal 1000x800 window gives fixed numbers: x is 500 minus half the About frame's width. y
  // is half the main frame's height, minus half the About frame's height, minus 100 pixels (1500
  // twips).
  gMainWindow->setGeometry(0, 0, 1000, 800);
  std::vector<std::string> opened;
  // Captures opened addresses instead of opening them; the handler is cleared at the end of the
  // test.
  rt::SetOpenUrlHandler([&](const std::string& url) { opened.push_back(url); });
  gMainWindow->mnuAbout->trigger();
  auto* about = static_cast<frmAbout*>(windows::FindByName(names::About));
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->windowTitle(), "About the  RVZ5180 Software");
  EXPECT_EQ(about->Label1->text(), "QMX6410 Evaluation Software Version 1.0.2");
  QWidget* outer = about->parentWidget();
  // Centred, 1500 twips above the middle (the sub-window may settle its frame by a pixel or two after showing).
  EXPECT_NEAR(outer->x(), 1000 / 2 - outer->frameGeometry().width() / 2, 2);
  EXPECT_NEAR(outer->y(), gMainWindow->frameGeometry().height() / 2 - outer->frameGeometry().height() / 2 - 100, 2);
  EXPECT_EQ(about->Label6->palette().color(QPalette::WindowText), QColor(0, 0, 192));
  EXPECT_EQ(about->Label6->cursor().shape(), Qt::PointingHandCursor);
  // Only the link's text reacts: the label is no wider than its text.
  for (const QLabel* link : {static_cast<QLabel*>(about->Label6), static_cast<QLabel*>(about->lblSensorInfo)})
    EXPECT_LE(link->width(), link->fontMetrics().horizontalAdvance(link->text()) + 2 * link->margin() + 2);
  QTest::mouseClick(about->Label6, Qt::LeftButton);
  QTest::mouseClick(about->lblSensorInfo, Qt::LeftButton);
  EXPECT_EQ(opened, (std::vector<std::string>{frmAbout::kHomePage, frmAbout::kSensorPage}));
  // After a click, each link turns from blue (0,0,192) to purple (128,0,128).
  EXPECT_EQ(about->Label6->palette().color(QPalette::WindowText), QColor(128, 0, 128));
  EXPECT_EQ(about->lblSensorInfo->palette().color(QPalette::WindowText), QColor(128, 0, 128));
  about->cmdOK->click();
  EXPECT_EQ(windows::FindByName(names::About), nullptr);
  rt::SetOpenUrlHandler(nullptr);
}

TEST_F(AboutTest, ClosingASubWindowUnloadsItsForm) {
  gSimulationMode = true;
  InitSimRegisters();
  StartWith(false, false);
  gMainWindow->mnuAbout->trigger();
  QPointer<QWidget> sub = windows::FindByName(names::About)->parentWidget();
  ASSERT_TRUE(sub);
  // Closing the frame unloads the form at once. The sub-window itself is deleted only when
  // deferred deletions are delivered, and then the QPointer becomes null.
  sub->close();
  EXPECT_EQ(windows::FindByName(names::About), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(sub);
  // Loaded anew on the next opening, links blue again.
  gMainWindow->mnuAbout->trigger();
  auto* about = static_cast<frmAbout*>(windows::FindByName(names::About));
  ASSERT_NE(about, nullptr);
  // A fresh load starts with blue links again, so the visited colour is not kept across loads.
  EXPECT_EQ(about->Label6->palette().color(QPalette::WindowText), QColor(0, 0, 192));
}

}  // namespace
}  // namespace qmx

namespace qmx {
namespace {

class WindowMenuTest : public MainWindowTest {
 protected:
  // Opens the "Window" menu from the menu bar as a click does; true when it shows.
  bool OpenWindowMenu() {
    QMenuBar* bar = gMainWindow->menuBar();
    const QRect title = bar->actionGeometry(gMainWindow->mnuWindow->menuAction());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title.center());
    QCoreApplication::processEvents();
    const bool shown = gMainWindow->mnuWindow->isVisible();
    if (shown) gMainWindow->mnuWindow->hide();
    QCoreApplication::processEvents();
    return shown;
  }
};

TEST_F(WindowMenuTest, ListsTheOpenWindowsAtEveryOpeningAlsoAfterAnEmptyOne) {
  gSimulationMode = true;
  InitSimRegisters();
  StartWith(false, false);
  gMainWindow->showNormal();
  gMainWindow->setGeometry(0, 0, 900, 700);
  QCoreApplication::processEvents();
  // Empty openings: on a real display the menu does not pop up, and the menu bar must not stay
  // waiting for it.
  OpenWindowMenu();
  OpenWindowMenu();
  QCoreApplication::processEvents();
  // After an empty opening, the menu bar must not keep an active action while the Window menu is
  // hidden.
  EXPECT_FALSE(gMainWindow->menuBar()->activeAction() != nullptr && !gMainWindow->mnuWindow->isVisible());
  gMainWindow->mnuAbout->trigger();
  ASSERT_TRUE(OpenWindowMenu());
  QStringList titles;
  for (QAction* a : gMainWindow->mnuWindow->actions()) titles << a->text();
  EXPECT_EQ(titles, QStringList{"About the  RVZ5180 Software"});
  // The chosen entry becomes the active window.
  gMainWindow->mnuSave->trigger();
  ASSERT_TRUE(OpenWindowMenu());
  const auto items = gMainWindow->mnuWindow->actions();
  ASSERT_EQ(items.size(), 2);
  // The first entry is About, which was opened before Save. Choosing it makes its sub-window
  // active.
  items[0]->trigger();
  EXPECT_EQ(gMainWindow->mdiArea->activeSubWindow(), windows::FindByName(names::About)->parentWidget());
}

}  // namespace
}  // namespace qmx
