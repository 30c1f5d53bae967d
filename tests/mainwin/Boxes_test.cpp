// Every message box and file dialog of the program belongs to the window it asks for: to none
// before the program has a window, to the splash during the device search, to the main window after.
#include <gtest/gtest.h>

#include <QApplication>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/USBStuff.h"
#include "core/frmSave.h"
#include "monitor/DataLog.h"
#include "monitor/frmLogging.h"
#include "platform/runtime/FileDialog.h"
#include "platform/runtime/MessageBoxQt.h"
#include "tests/core/Board.h"
#include "tests/core/ProgramFixture.h"

namespace qmx {
namespace {

// A box as the program asked it (its prompt) or a dialog (its kind), and the window that the real
// box or dialog is built over ("none" without one).
using Asked = std::pair<std::string, std::string>;

std::string OwnerName(const QWidget* owner) { return owner ? owner->objectName().toStdString() : "none"; }

std::string KindName(rt::FileDialogKind kind) {
  switch (kind) {
    case rt::FileDialogKind::Open: return "Open dialog";
    case rt::FileDialogKind::OpenOrCreate: return "Open-or-create dialog";
    case rt::FileDialogKind::Save: return "Save dialog";
  }
  return "";
}

constexpr const char* kHardwareQuestion = "Hardware not detected. Continue in simulation mode?";
constexpr const char* kSearchQuestion = "Failed to find any QMX6410 devices. Continue in simulation mode?";

class BoxOwnerTest : public test::SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    qmx_board_reset();
    RegisterMonitorWindows();
    RegisterConfigWindows();
    rt::SetMessageBoxHandler([this](const rt::MessageRequest& request) {
      asked.emplace_back(request.prompt, OwnerName(rt::MakeMessageBox(request)->parentWidget()));
      return request.buttons == rt::Buttons::YesNo ? yesNo : rt::Answer::OK;
    });
    rt::SetFileDialogHandler([this](const rt::FileDialogRequest& request) {
      asked.emplace_back(KindName(request.kind), OwnerName(rt::MakeFileDialog(request)->parentWidget()));
      return chosenFile;
    });
  }
  void TearDown() override {
    rt::SetFileDialogHandler({});
    gTimerHooks = {};
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SettingsFixture::TearDown();
  }

  std::vector<Asked> asked;
  rt::Answer yesNo = rt::Answer::Yes;
  std::optional<std::string> chosenFile;
};

struct StartCase {
  const char* name;
  void (*links)();  // the links that start-up finds
  bool ends;        // the program ends at the box
  Asked expected;
};
void PrintTo(const StartCase& start, std::ostream* out) { *out << start.name; }

void NoLink() {}
void BoardWithoutChip() {
  test::UseDefaultBoard();
  qmx_board_remove_chips();
}
void AdapterFailingInTheSearch() {
  test::UseDefaultBoard();
  qmx_board_set_adapter(1);
  qmx_board_fail("VendorIORequest", UsbReqRegister, 7, 1);
}

const StartCase kStartCases[] = {
    // No window exists yet: the box has none to belong to.
    {"FirstQuestion", NoLink, false, {kHardwareQuestion, "none"}},
    {"SearchQuestion", BoardWithoutChip, false, {kSearchQuestion, "frmSplash"}},
    {"LinkFailureDuringTheSearch", AdapterFailingInTheSearch, true, {LinkErrorText(3), "frmSplash"}},
};

class StartBoxOwnerTest : public BoxOwnerTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartBoxOwnerTest, TheBoxBelongsToTheWindowOnScreen) {
  GetParam().links();
  if (GetParam().ends) {
    EXPECT_THROW(Main(), test::ProgramEnded);
  } else {
    Main();
  }
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Startup, StartBoxOwnerTest, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxOwnerTest, AfterStartUpEveryBoxAndDialogBelongsToTheMainWindow) {
  test::UseDefaultBoard();
  qmx_board_set_adapter(1);  // the chip on the USB link, whose failures have boxes of their own
  Main();
  ASSERT_NE(gMainWindow, nullptr);
  gMainWindow->tmrMaster->stop();
  asked.clear();

  auto* save = windows::Open<frmSave>(false);
  chosenFile = "/dev/null";
  save->cmdsave_Click();
  chosenFile.reset();  // Cancel
  save->cmdRecall_Click();

  auto* log = windows::Open<frmLogging>(false);
  log->cmdDeselectAll_Click();
  chosenFile = ::testing::TempDir() + "qmx-boxes.csv";
  log->cmdLogData_Click();

  yesNo = rt::Answer::No;  // the program goes on
  qmx_board_fail("VendorIORequest", UsbReqHeater, 9, 1);
  ReadHeaterLevels();
  qmx_board_fail("VendorIORequest", -1, 7, 1);
  EXPECT_THROW(ReadRegister(gDeviceAddress, 0x3E), test::ProgramEnded);

  const std::vector<Asked> expected = {
      {"Save dialog", "frmMain"},
      {"Cannot save to /dev/null: it is a device, not a regular file. Nothing was saved.", "frmMain"},
      {"Open dialog", "frmMain"},
      {"Open-or-create dialog", "frmMain"},
      {kNothingSelected, "frmMain"},
      {LinkErrorText(5), "frmMain"},
      {LinkErrorText(3), "frmMain"},
  };
  EXPECT_EQ(asked, expected);
}

}  // namespace
}  // namespace qmx
