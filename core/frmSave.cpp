#include "core/frmSave.h"

#include "core/WrapCheckBox.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include "core/General.h"
#include "core/MasterTimer.h"
#include "core/FormBuild.h"
#include "core/USBStuff.h"
#include "platform/runtime/FileDialog.h"
#include "platform/runtime/Library.h"
#include "platform/runtime/Runtime.h"

namespace qmx {
namespace {

constexpr const char* kFilter = "Text Files (*.sav)|*.sav";

// Switches the master timer on when leaving, however the work ends.
struct TimerOnAtExit {
  TimerOnAtExit() = default;
  TimerOnAtExit(const TimerOnAtExit&) = delete;
  TimerOnAtExit& operator=(const TimerOnAtExit&) = delete;
  ~TimerOnAtExit() { SetMasterTimerEnabled(true); }
};

}  // namespace

frmSave::frmSave() {
  setObjectName("frmSave");
  setWindowTitle("Save/Recall Settings");

  Frame2 = Named(new QGroupBox("File I/O", this), "Frame2");
  QFont bold = Frame2->font();
  bold.setBold(true);
  Frame2->setFont(bold);
  QFont plain = bold;
  plain.setBold(false);

  chkNotDefaults = Named(new WrapCheckBox("Only save registers that differ from their defaults ", Frame2), "chkNotDefaults");
  Label2 = Named(new QLabel("Add Comment", Frame2), "Label2");
  txtComment = Named(new QLineEdit(Frame2), "txtComment");
  cmdsave = Named(new QPushButton("Save  Current Configuration", Frame2), "cmdsave");
  cmdRecall = Named(new QPushButton("Recall Previous Configuration", Frame2), "cmdRecall");
  cmdClose = Named(new QPushButton("Close", Frame2), "cmdClose");

  Place(Frame2, 120, 120, 4095, 5535);
  const int left = 240;
  const int width = 3615;
  Place(chkNotDefaults, left, 360, width, 615);
  Place(Label2, left, 1200, width, 255);
  Place(txtComment, left, 1500, width, 375);
  Place(cmdsave, left, 2280, width, 615);
  Place(cmdRecall, left, 3120, width, 615);
  Place(cmdClose, left, 4560, width, 615);
  for (QWidget* control : {static_cast<QWidget*>(chkNotDefaults), static_cast<QWidget*>(Label2),
                           static_cast<QWidget*>(txtComment), static_cast<QWidget*>(cmdsave),
                           static_cast<QWidget*>(cmdRecall), static_cast<QWidget*>(cmdClose)})
    control->setFont(plain);

  chkNotDefaults->setChecked(true);

  connect(cmdsave, &QPushButton::clicked, this, [this] { cmdsave_Click(); });
  connect(cmdRecall, &QPushButton::clicked, this, [this] { cmdRecall_Click(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void frmSave::Form_Load() { SetFormSize(this, kWidthTwips, kHeightTwips); }

void frmSave::cmdsave_Click() {
  // The header's moment and comment are taken before the timer goes off.
  const QDateTime now = QDateTime::currentDateTime();
  const std::string date = now.toString("yyyy-MM-dd").toStdString();
  const std::string time = now.toString("HH:mm:ss").toStdString();
  const std::string comment = txtComment->text().toLocal8Bit().toStdString();
  const bool onlyChanged = chkNotDefaults->isChecked();

  SetMasterTimerEnabled(false);
  TimerOnAtExit timerOn;
  // Read before the dialog opens: the file holds the values of the moment the button was pressed.
  const std::string text = regfile::BuildRegisterFileText(
      comment, date, time, onlyChanged, [](std::int32_t address) { return ReadRegister(gDeviceAddress, address); });

  const auto path = rt::ChooseFile({rt::FileDialogKind::Save, rt::ProgramFolder(), kFilter});
  if (!path || path->empty()) return;
  // As the recall reads only regular files, the save replaces nothing else: a pipe or a device
  // would be replaced by a file, and a folder cannot be.
  if (const std::string kind = regfile::NotARegularFile(*path); !kind.empty()) {
    rt::MessageBox("Cannot save to " + *path + ": it is " + kind + ", not a regular file. Nothing was saved.",
                   rt::Buttons::OK, rt::Icon::Exclamation, kAppTitle);
    return;
  }
  gFileNumber = rt::FreeFile();
  if (!regfile::WriteWholeFile(*path, text)) return;
  windows::Unload(this);  // destroys this window: nothing after it may touch a member
}

void frmSave::cmdRecall_Click() {
  const auto path = rt::ChooseFile({rt::FileDialogKind::Open, rt::ProgramFolder(), kFilter});
  if (!path || path->empty()) return;

  gFileNumber = rt::FreeFile();
  QFile file(QString::fromStdString(*path));
  regfile::Reader reader([&file]() -> int {
    char c = 0;
    return file.getChar(&c) ? static_cast<unsigned char>(c) : -1;
  });
  // A fatal link error inside a write unloads every window, this one included, before it ends the program.
  QPointer<frmSave> self(this);
  mReader = &reader;
  TimerOnAtExit timerOn;
  struct Finish {
    QFile& file;
    QPointer<frmSave>& self;
    ~Finish() {
      file.close();
      if (self) self->mReader = nullptr;
    }
  } finish{file, self};

  // Only a regular file: a FIFO would block the open and a device may never end.
  if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) return;
  try {
    reader.SkipHeader();
    SetMasterTimerEnabled(false);
    reader.ReadRegisters([](std::int32_t address, std::int32_t data) { WriteRegister(gDeviceAddress, address, data); });
  } catch (const regfile::FileEnded&) {
    // The file ended early: what was written stays written.
  }
}

void frmSave::cmdClose_Click() { windows::Unload(this); }

regfile::Reader& frmSave::CurrentReader() {
  static regfile::Reader closed{regfile::Reader::Source{}};
  return mReader ? *mReader : closed;
}

std::string frmSave::ReadChar(std::int16_t count) { return CurrentReader().ReadChar(count); }
bool frmSave::IsEndOfFile() { return CurrentReader().IsEndOfFile(); }
std::int32_t frmSave::ReadByte() { return CurrentReader().ReadByte(); }
void frmSave::SkipToEndOfLine() { CurrentReader().SkipToEndOfLine(); }
std::string frmSave::FormatHexByte(std::int32_t value) { return regfile::FormatHexByte(value); }

}  // namespace qmx
