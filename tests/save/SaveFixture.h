// Set-up of the save/recall window suites: simulation at device 0x20, a running master timer,
// a scratch folder and a scripted file dialog.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "core/MasterTimer.h"
#include "core/frmSave.h"
#include "platform/runtime/FileDialog.h"
#include "tests/core/Fixture.h"

namespace qmx::test {

// Each test starts with a loaded frmSave in simulation mode at device 0x20 and a 50 ms master
// timer that is running. A scripted file dialog records every request, and whether the master
// timer was enabled at that moment, then returns answer.
class SaveFixture : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    gSimulationMode = true;
    InitSimRegisters();
    gDeviceAddress = 0x20;
    timer.setInterval(50);
    // The fixture's own timer is attached, so tests can read MasterTimerEnabled inside dialogs and
    // timer.isActive afterwards.
    AttachMasterTimer(&timer);
    timer.start();
    rt::SetFileDialogHandler([this](const rt::FileDialogRequest& request) {
      requests.push_back(request);
      // This is kept in step with requests, one entry per dialog. Save tests expect false here,
      // while a cancelled recall expects true.
      timerOnInDialog.push_back(MasterTimerEnabled());
      return answer;
    });
    // A fatal failure in SetUp stops the test before its body runs.
    ASSERT_TRUE(dir.isValid());
    form = windows::Load<frmSave>();
    ASSERT_NE(form, nullptr);
  }

  void TearDown() override {
    // The timer is detached before the base teardown, because the timer is a member and is
    // destroyed along with the fixture.
    AttachMasterTimer(nullptr);
    CoreFixture::TearDown();
  }

  std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }

  void WriteFile(const std::string& path, const std::string& bytes) const {
    QFile file(QString::fromStdString(path));
    // ASSERT in a void helper returns from the helper only, so the test itself carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }

  static std::optional<std::string> ReadFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    // nullopt when the file cannot be opened, so tests can tell a missing file from an empty one.
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll().toStdString();
  }

  // Hidden files are listed and the dot entries are left out, so any leftover file from a failed
  // save shows up.
  QStringList Entries() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

  QTimer timer;
  QTemporaryDir dir;
  frmSave* form = nullptr;
  std::optional<std::string> answer;  // the dialog's choice; nothing is Cancel
  std::vector<rt::FileDialogRequest> requests;
  std::vector<bool> timerOnInDialog;
};

}  // namespace qmx::test
