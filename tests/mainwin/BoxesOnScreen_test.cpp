// Under a window manager, a box or dialog goes down and comes back with the window it belongs to,
// and opens over it; a start-up question cannot be minimised away. Runs only on an X server under
// openbox (qmx_add_test's WM_TESTS): offscreen windows have no frames and nobody minimises them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "core/frmMain.h"
#include "core/frmSave.h"
#include "core/frmSplash.h"
#include "platform/runtime/FileDialog.h"
#include "tests/core/Board.h"
#include "tests/core/ProgramFixture.h"
#include "tests/mainwin/ShownWindow.h"

namespace qmx {
namespace {

constexpr int kWaitMs = 5000;

bool Shown(QWidget& window) { return window.windowHandle() != nullptr && window.windowHandle()->isExposed(); }
bool Down(QWidget& window) {
  return window.windowHandle() != nullptr && !window.windowHandle()->isExposed() &&
         window.windowHandle()->visibility() == QWindow::Minimized;
}

// Whether a window has been off the screen since the watch began.
class OffScreenWatch : public QObject {
 public:
  explicit OffScreenWatch(QWindow* window) : window_(window) { window_->installEventFilter(this); }
  bool seen = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Expose && !window_->isExposed()) seen = true;
    return false;
  }

 private:
  QWindow* window_;
};

// Runs `open`, which shows a modal dialog of type D and waits for the user; once the dialog is on
// the screen and has the focus, as the user meets it, `script` plays the user inside the dialog's
// own event loop. A dialog that the script leaves open is cancelled.
template <class D>
void WhileUp(const std::function<void()>& open, const std::function<void(D&)>& script) {
  bool ran = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !Shown(*dialog) || !dialog->isActiveWindow()) return;
    poll.stop();
    ran = true;
    script(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  poll.start();
  open();
  EXPECT_TRUE(ran) << "no dialog came up";
}

// Minimises `window` as the user does and waits until `down` holds. A request that comes the moment a
// dialog has appeared can be undone at once: the program's own activation of the dialog, still on its
// way to the window manager, brings it back. The user would click once more; so does this.
bool MinimiseAsTheUser(QWidget& window, const std::function<bool()>& down) {
  window.showMinimized();
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (QTest::qWaitFor(down, 1000)) return true;
    test::RequestIconic(&window);
  }
  return QTest::qWaitFor(down, 1000);
}

class BoxesOnScreenTest : public test::SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    if (!test::OnWindowManager()) GTEST_SKIP() << "only under a window manager";
    qmx_board_reset();
    rt::SetMessageBoxHandler(nullptr);  // the real boxes
  }
  void TearDown() override {
    rt::SetFileDialogHandler({});
    SettingsFixture::TearDown();
  }

  // The program started in simulation, its master timer stopped, with the save/recall window open.
  frmSave* StartWithSaveWindow() {
    gSimulationMode = true;
    InitSimRegisters();
    SetDeviceName();
    ShowSplashWindow();
    LoadMainWindow();
    gMainWindow->tmrMaster->stop();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(gMainWindow));
    return windows::Open<frmSave>(true);
  }
};

struct Minimise {
  const char* name;
  bool fileDialog;  // the Open dialog of a recall, else the box of a save that cannot be done
  bool theDialog;   // the user minimises the dialog, else the main window
};
void PrintTo(const Minimise& minimise, std::ostream* out) { *out << minimise.name; }

// Either way of minimising takes both down; the main window brings both back.
class MinimiseOnScreenTest : public BoxesOnScreenTest, public ::testing::WithParamInterface<Minimise> {};

TEST_P(MinimiseOnScreenTest, ADialogGoesDownAndComesBackWithTheMainWindow) {
  frmSave* save = StartWithSaveWindow();
  if (!GetParam().fileDialog)
    rt::SetFileDialogHandler([](const rt::FileDialogRequest&) { return std::optional<std::string>("/dev/null"); });
  const auto open = [&] { GetParam().fileDialog ? save->cmdRecall_Click() : save->cmdsave_Click(); };
  WhileUp<QDialog>(open, [&](QDialog& dialog) {
    EXPECT_EQ(dialog.parentWidget(), gMainWindow);
    EXPECT_TRUE(MinimiseAsTheUser(GetParam().theDialog ? static_cast<QWidget&>(dialog) : *gMainWindow,
                                  [&] { return Down(dialog) && Down(*gMainWindow); }))
        << "dialog exposed " << Shown(dialog) << ", main window exposed " << Shown(*gMainWindow);
    gMainWindow->setWindowState(gMainWindow->windowState() & ~Qt::WindowMinimized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shown(dialog) && Shown(*gMainWindow); }, kWaitMs))
        << "dialog exposed " << Shown(dialog) << ", main window exposed " << Shown(*gMainWindow);
  });
}

INSTANTIATE_TEST_SUITE_P(Minimising, MinimiseOnScreenTest,
                         ::testing::Values(Minimise{"TheMainWindowUnderABox", false, false},
                                           Minimise{"TheBox", false, true},
                                           Minimise{"TheMainWindowUnderTheOpenDialog", true, false},
                                           Minimise{"TheOpenDialog", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxesOnScreenTest, SaveAsOpensOverTheUnmaximizedMainWindow) {
  // The main window's normal placement in the screen's far corner, away from its middle.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect corner(screen.right() + 1 - 600, screen.bottom() + 1 - 450, 600, 450);
  StoreMainPlacement(corner);
  frmSave* save = StartWithSaveWindow();
  gMainWindow->showNormal();
  // Once the window manager shows it there, frame and all.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return gMainWindow->windowHandle()->frameGeometry() == corner && !gMainWindow->PlacingRestoredFrame(); },
      kWaitMs))
      << "the main window is at " << gMainWindow->windowHandle()->frameGeometry().x() << ", "
      << gMainWindow->windowHandle()->frameGeometry().y();

  WhileUp<QFileDialog>([&] { save->cmdsave_Click(); }, [&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.parentWidget(), gMainWindow);
    EXPECT_EQ(dialog.windowHandle()->transientParent(), gMainWindow->windowHandle());
    // Centred over the main window, as far as the screen lets it.
    const QRect frame = dialog.frameGeometry();
    QRect expected(QPoint(), frame.size());
    expected.moveCenter(corner.center());
    expected.moveRight(std::min(expected.right(), screen.right()));
    expected.moveBottom(std::min(expected.bottom(), screen.bottom()));
    expected.moveLeft(std::max(expected.left(), screen.left()));
    expected.moveTop(std::max(expected.top(), screen.top()));
    // The frame's own margins are all that may tell them apart.
    EXPECT_LE((frame.topLeft() - expected.topLeft()).manhattanLength(), 40)
        << "the dialog at " << frame.x() << ", " << frame.y() << ", over the main window at " << expected.x() << ", "
        << expected.y();
  });
}

struct Question {
  const char* name;
  void (*links)();
  bool overTheSplash;
};
void PrintTo(const Question& question, std::ostream* out) { *out << question.name; }

void NoLink() {}
void BoardWithoutChip() {
  test::UseDefaultBoard();
  qmx_board_remove_chips();
}

// Nothing of the program but the question is on the screen, or the frameless splash under it:
// minimised, the question would leave the user nothing to bring it back by.
class QuestionOnScreenTest : public BoxesOnScreenTest, public ::testing::WithParamInterface<Question> {};

TEST_P(QuestionOnScreenTest, AStartUpQuestionCannotBeMinimisedAway) {
  GetParam().links();
  WhileUp<QMessageBox>([] { Main(); }, [&](QMessageBox& box) {
    EXPECT_EQ(box.parentWidget(), GetParam().overTheSplash ? static_cast<QWidget*>(gSplash) : nullptr);
    const OffScreenWatch watch(box.windowHandle());
    EXPECT_TRUE(MinimiseAsTheUser(box, [&] { return watch.seen; })) << "the box never went down";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shown(box) && !box.isMinimized(); }, kWaitMs))
        << "went down " << watch.seen << ", exposed " << Shown(box);
    if (GetParam().overTheSplash) {
      EXPECT_TRUE(Shown(*gSplash));
    }
    box.button(QMessageBox::Yes)->click();
  });
  EXPECT_TRUE(gSimulationMode);
}

INSTANTIATE_TEST_SUITE_P(Startup, QuestionOnScreenTest,
                         ::testing::Values(Question{"HardwareNotDetected", NoLink, false},
                                           Question{"NoDeviceFound", BoardWithoutChip, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qmx
