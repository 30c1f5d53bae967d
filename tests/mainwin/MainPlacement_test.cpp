// The main window's placement in the settings store: the frame that the un-maximized window shows,
// title bar included, is what the program stores, and it comes back exactly, start after start;
// whatever the store held, that frame lies on the screen's available area.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWindow>
#include <array>
#include <functional>
#include <string>

#include "core/General.h"
#include "core/MainWindowSteps.h"
#include "core/Twips.h"
#include "core/frmMain.h"
#include "tests/core/ProgramFixture.h"
#include "tests/core/Screen.h"
#include "tests/mainwin/ShownWindow.h"

namespace qmx {
namespace {

QSettings Store() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, kAppTitle); }

constexpr const char* kKeys[4] = {"Settings/MainLeft", "Settings/MainTop", "Settings/MainWidth", "Settings/MainHeight"};

QMargins FrameMargins(const test::ShownWindow& shown) {
  return {shown.client.left() - shown.frame.left(), shown.client.top() - shown.frame.top(),
          shown.frame.right() - shown.client.right(), shown.frame.bottom() - shown.client.bottom()};
}

class MainPlacementTest : public test::SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(test::AssertTheRunsScreen());
    gSimulationMode = true;
    InitSimRegisters();
  }

  // Writes the four keys; a null value leaves its key out.
  static void Write(const std::array<const char*, 4>& values) {
    QSettings s = Store();
    for (int i = 0; i < 4; ++i)
      if (values[i] != nullptr) s.setValue(kKeys[i], values[i]);
  }
  // The four keys' texts, joined by ",".
  static std::string StoredTexts() {
    QSettings s = Store();
    QStringList texts;
    for (const char* key : kKeys) texts << s.value(key).toString();
    return texts.join(",").toStdString();
  }
  // What the keys hold for a frame: twips as decimal text.
  static std::string TwipsTexts(const QRect& r) {
    return std::to_string(Twips(r.x())) + "," + std::to_string(Twips(r.y())) + "," + std::to_string(Twips(r.width())) +
           "," + std::to_string(Twips(r.height()));
  }
  static QRect Stored() {
    QSettings s = Store();
    const auto px = [&](int i) { return Px(s.value(kKeys[i]).toString().toInt()); };
    return {px(0), px(1), px(2), px(3)};
  }
  static QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
  static test::ShownWindow Shown() { return test::Shown(gMainWindow); }
  // The frame as the program sees it (what its unload step stores) is the one shown, and so is the
  // client inside: the program has seen the window manager's last step too.
  static bool ProgramSeesIt(const test::ShownWindow& shown) {
    const QWindow* window = gMainWindow->windowHandle();
    return window->frameGeometry() == shown.frame && window->geometry() == shown.client;
  }

  // Starts the program as far as its main window, which opens maximized, and waits until the window
  // manager shows it so.
  static void Start() {
    SetDeviceName();
    ShowSplashWindow();
    LoadMainWindow();
    test::ShownWindow shown;
    const bool maximized = QTest::qWaitFor([&] {
      shown = Shown();
      return shown.framed && shown.maximized && shown.frame == Available() && shown.frame.contains(shown.client) &&
             ProgramSeesIt(shown);
    });
    ASSERT_TRUE(maximized) << "shows " << testing::PrintToString(shown.frame)
                           << (shown.maximized ? " maximized" : " un-maximized");
    maximizedClient_ = shown.client;
  }

  // Closes the main window, which stores its placement.
  static void Close() {
    gMainWindow->close();
    CloseStartupWindows();
  }

  // Un-maximizes the main window as the user does and waits until the window manager shows it
  // un-maximized with the frame that `expected` gives (from what it shows: the frame's margins are
  // known only then). Returns what it shows. That the client lies inside the frame tells that the
  // window manager is done, not between its steps. It changes the state a moment before the frame,
  // and the frame may be the maximized one (a maximized exit stored it): then the client inside
  // tells the two apart. Offscreen, the geometry changes with the state at once.
  static test::ShownWindow UnMaximize(const std::function<QRect(const test::ShownWindow&)>& expected) {
    gMainWindow->showNormal();
    test::ShownWindow shown;
    const bool shownSo = QTest::qWaitFor([&] {
      shown = Shown();
      return !shown.maximized && (shown.client != maximizedClient_ || !test::OnWindowManager()) &&
             shown.frame.contains(shown.client) && shown.frame == expected(shown) && ProgramSeesIt(shown) &&
             !gMainWindow->PlacingRestoredFrame();
    });
    EXPECT_TRUE(shownSo) << "shows " << testing::PrintToString(shown.frame) << ", expected "
                         << testing::PrintToString(expected(shown));
    EXPECT_TRUE(ProgramSeesIt(shown)) << testing::PrintToString(gMainWindow->windowHandle()->frameGeometry());
    return shown;
  }
  static test::ShownWindow UnMaximize(const QRect& expected) {
    return UnMaximize([expected](const test::ShownWindow&) { return expected; });
  }

  static inline QRect maximizedClient_;  // where the maximized window shows its contents
};

// A placement comes back exactly: the frame stays where it was, no larger, start after start. On a
// screen too small for it (the plain offscreen one) the first start brings it onto the screen.
TEST_F(MainPlacementTest, PlacementComesBackExactlyStartAfterStart) {
  Write({"1500", "1500", "12000", "9000"});
  const QRect expected(std::min(100, Available().right() + 1 - 800), std::min(100, Available().bottom() + 1 - 600), 800,
                       600);
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE(start);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(UnMaximize(expected).frame, expected);
    Close();
    EXPECT_EQ(StoredTexts(), TwipsTexts(expected));
  }
}

// The usual exit, maximized, stores the maximized frame: un-maximized at the next start, the whole
// frame, title bar included, lies on the screen's available area, and comes back so again.
TEST_F(MainPlacementTest, PlacementAfterAMaximizedExitLiesWhollyOnTheScreen) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Close();
  EXPECT_EQ(Stored(), Available());
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    ASSERT_NO_FATAL_FAILURE(Start());
    const test::ShownWindow shown = UnMaximize(Available());
    EXPECT_EQ(shown.frame, Available());
    EXPECT_GT(shown.client.top(), shown.frame.top());  // below the title bar that the frame holds
    Close();
    EXPECT_EQ(Stored(), Available());
  }
}

// Defaults where nothing or no number is stored; then the user's own placement comes back.
TEST_F(MainPlacementTest, PlacementDefaultsBadValuesAndTheUsersOwn) {
  Write({"abc", "1500", nullptr, nullptr});
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(UnMaximize(QRect(1000 / 15, 1500 / 15, 6500 / 15, 6500 / 15)).frame,
            QRect(1000 / 15, 1500 / 15, 6500 / 15, 6500 / 15));
  gMainWindow->move(30, 40);
  gMainWindow->resize(500, 400);
  test::ShownWindow own;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    own = Shown();
    return own.frame.topLeft() == QPoint(30, 40) && own.client.size() == QSize(500, 400) && ProgramSeesIt(own);
  })) << testing::PrintToString(own.frame);
  Close();
  EXPECT_EQ(StoredTexts(), TwipsTexts(own.frame));
  EXPECT_EQ(own.frame.topLeft(), QPoint(30, 40));  // stored as "450", "600"
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(UnMaximize(own.frame).frame, own.frame);
}

// Stored placements that no screen shows as they are. The un-maximized frame is the stored one
// brought onto the screen's available area, no smaller than the window's contents need; it is
// stored as shown and comes back exactly.
struct StoredJunk {
  const char* name;
  std::array<const char*, 4> values;
  // The frame on the available `area`, for a window whose frame is at least `least`.
  QRect (*expected)(const QRect& area, QSize least);
};

void PrintTo(const StoredJunk& junk, std::ostream* os) {
  for (const char* value : junk.values) *os << (value ? value : "none") << " ";
}

class StoredPlacementTest : public MainPlacementTest, public testing::WithParamInterface<StoredJunk> {};

TEST_P(StoredPlacementTest, LiesOnTheScreenAndComesBackAsShown) {
  const StoredJunk& junk = GetParam();
  Write(junk.values);
  ASSERT_NO_FATAL_FAILURE(Start());
  const auto expected = [&junk](const test::ShownWindow& shown) {
    return junk.expected(Available(), gMainWindow->minimumSizeHint().grownBy(FrameMargins(shown)));
  };
  const test::ShownWindow shown = UnMaximize(expected);
  EXPECT_EQ(shown.frame, expected(shown));
  EXPECT_TRUE(Available().contains(shown.frame)) << testing::PrintToString(shown.frame);
  EXPECT_GE(shown.client.width(), gMainWindow->minimumWidth());
  EXPECT_GE(shown.client.height(), gMainWindow->minimumHeight());
  Close();
  EXPECT_EQ(Stored(), shown.frame);
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(UnMaximize(shown.frame).frame, shown.frame);
}

constexpr int kDefault = 6500 / 15;  // 433

INSTANTIATE_TEST_SUITE_P(
    Junk, StoredPlacementTest,
    testing::Values(
        StoredJunk{"HugeWidthNegativeHeight", {"1000", "1000", "2147483647", "-2147483648"},
                   [](const QRect& a, QSize) { return QRect(a.x(), 66, a.width(), kDefault); }},
        StoredJunk{"WidthOnceStoredFromAHugeWindow", {"1000", "1000", "491535", "2115"},
                   [](const QRect& a, QSize least) { return QRect(a.x(), 66, a.width(), std::max(141, least.height())); }},
        StoredJunk{"HugeLeftAndTop", {"2147483647", "2147483647", "6500", "6500"},
                   [](const QRect& a, QSize) {
                     return QRect(a.right() + 1 - kDefault, a.bottom() + 1 - kDefault, kDefault, kDefault);
                   }},
        StoredJunk{"MostNegativeLeftAndTop", {"-2147483648", "-2147483648", "6500", "6500"},
                   [](const QRect& a, QSize) { return QRect(a.topLeft(), QSize(kDefault, kDefault)); }},
        StoredJunk{"OffEveryScreen", {"-300000", "900000", nullptr, nullptr},
                   [](const QRect& a, QSize) { return QRect(a.x(), a.bottom() + 1 - kDefault, kDefault, kDefault); }},
        StoredJunk{"NoSize", {"1000", "1000", "0", "0"},
                   [](const QRect&, QSize) { return QRect(66, 66, kDefault, kDefault); }},
        StoredJunk{"LargerThanAnyScreen", {"-15000", "-15000", "60000", "60000"},
                   [](const QRect& a, QSize) { return a; }},
        StoredJunk{"PastTheRightAndBottom", {"14000", "11000", "6500", "6500"},
                   [](const QRect& a, QSize) {
                     return QRect(std::min(933, a.right() + 1 - kDefault), std::min(733, a.bottom() + 1 - kDefault),
                                  kDefault, kDefault);
                   }},
        StoredJunk{"AllHuge", {"2147483647", "2147483647", "2147483647", "2147483647"},
                   [](const QRect& a, QSize) { return a; }},
        StoredJunk{"BeyondAWholeNumber", {"99999999999", "1000", "99999999999", "6500"},
                   [](const QRect&, QSize) { return QRect(66, 66, kDefault, kDefault); }}),
    [](const testing::TestParamInfo<StoredJunk>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qmx
