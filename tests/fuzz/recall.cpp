// The save/recall window's recall of any file, on the simulated register file and over the
// emulated board's USB and SMBus links: the register writes that reach the chip are exactly the
// model's, every one to the chip's address with a register and value that fit a byte (over USB:
// an index that fits the request's 16 bits), and the master timer runs again afterwards.
// The first byte chooses the link (0 simulation, 1 USB, 2 SMBus); the rest is the file.
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "core/General.h"
#include "core/MasterTimer.h"
#include "core/RegMapStuff.h"
#include "core/USBStuff.h"
#include "core/frmSave.h"
#include "platform/board/board.h"
#include "platform/runtime/FileDialog.h"
#include "platform/runtime/Library.h"
#include "platform/runtime/Runtime.h"
#include "tests/fuzz/RegisterFileModel.h"

namespace {

using qmx::fuzz::Writes;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr std::int32_t kChip = 0x2E;

struct ProgramEnded {};

struct World {
  QTemporaryDir dir;
  std::string path;
  QTimer timer;
  qmx::frmSave* form = nullptr;
};
World* gWorld = nullptr;

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  Check(file != nullptr);
  Check(std::fwrite(data, 1, size, file) == size || size == 0);
  std::fclose(file);
}

// The register writes that reached the board, each checked on its way.
Writes BoardWrites(qmx::LinkType link) {
  Writes writes;
  for (int i = 0; i < qmx_board_log_count(); ++i) {
    QmxBoardCall call{};
    Check(qmx_board_log_entry(i, &call) == 0);
    const std::string function = call.function;
    if (link == qmx::LinkUSB && function == "VendorIORequest" && call.args[0] == qmx::UsbReqRegister &&
        call.args[3] == 0) {
      const std::int32_t index = call.args[2];
      Check(call.args[1] == kChip && index >= 0 && index <= 0xFFFF);
      writes.emplace_back(index & 0xFF, index >> 8);
    } else if (link == qmx::LinkSMBus && function == "WriteSmbus") {
      Check(call.args[0] == kChip);
      for (int k = 1; k < 3; ++k) Check(call.args[k] >= 0 && call.args[k] <= 255);
      writes.emplace_back(call.args[1], call.args[2]);
    }
  }
  return writes;
}

// The simulated register file after the model's writes: table registers that may be written.
using Image = std::array<std::uint8_t, qmx::kSimRegisterCount>;
Image SimulatedAfter(Image image, const Writes& writes) {
  for (const auto& [address, value] : writes) {
    const qmx::RegisterRecord* record = qmx::FindRegister(address);
    if (record != nullptr && !record->ReadOnly && address < qmx::kSimRegisterCount)
      image[static_cast<std::size_t>(address)] = static_cast<std::uint8_t>(value);
  }
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(*argc, *argv);
  gWorld = new World;
  Check(gWorld->dir.isValid());
  gWorld->path = gWorld->dir.filePath("in.sav").toStdString();
  rt::SetMessageBoxHandler([](const rt::MessageRequest& request) {
    return request.buttons == rt::Buttons::YesNo ? rt::Answer::No : rt::Answer::OK;
  });
  rt::SetEndHandler([](int) { throw ProgramEnded{}; });
  rt::SetSleep([](double) {});
  rt::SetLibrarySearch(QMX_STANDIN_DIR, false);
  rt::SetFileDialogHandler([](const rt::FileDialogRequest&) { return std::optional<std::string>(gWorld->path); });
  qmx::gSimulationMode = true;
  qmx::InitSimRegisters();
  gWorld->timer.setInterval(50);
  qmx::AttachMasterTimer(&gWorld->timer);
  gWorld->form = qmx::windows::Load<qmx::frmSave>();
  Check(gWorld->form != nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || data[0] > 2) return 0;
  const auto link = static_cast<qmx::LinkType>(data[0]);
  WriteFile(gWorld->path, data + 1, size - 1);
  const Writes expected = qmx::fuzz::ModelWrites(data + 1, size - 1);

  qmx::gSimulationMode = link == qmx::LinkNone;
  qmx::gLinkType = link;
  qmx::gDeviceAddress = kChip;
  qmx::InitSimRegisters();
  qmx_board_reset();
  qmx_board_log_clear();
  const Image before = qmx::gSimRegisters;
  gWorld->timer.start();

  gWorld->form->cmdRecall_Click();

  Check(qmx::MasterTimerEnabled());
  if (link == qmx::LinkNone)
    Check(qmx::gSimRegisters == SimulatedAfter(before, expected));
  else
    Check(BoardWrites(link) == expected);
  return 0;
}
