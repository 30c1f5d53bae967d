/*
 * Each register operation first gives up when gLinkClosed is set, then serves simulation mode from
 * gSimRegisters, then follows gLinkType. A USB request with a nonzero status goes to
 * ReportLinkError, which closes the link and, unless the heater question is answered No, unloads
 * the windows and ends the program. Block and heater reads leave their bytes in the shared
 * gTransferBuffer, so a caller reads it before the next such call.
 */
#include "core/USBStuff.h"

#include <algorithm>

#include "core/General.h"
#include "core/LinkLibraries.h"
#include "core/RegMapStuff.h"
#include "core/WindowList.h"
#include "platform/runtime/Library.h"
#include "platform/runtime/Runtime.h"

namespace qmx {
namespace {

bool FitsByte(std::int32_t v) { return v >= 0 && v <= 255; }

// The byte a register write stores or sends; the caller's variable receives it too.
std::uint8_t Clamped(std::int32_t& value) {
  // For example -5 becomes 0 and 300 becomes 255, in the caller's variable as well.
  value = std::clamp(value, 0, 255);
  return static_cast<std::uint8_t>(value);
}

// A call that cannot be made after start-up does nothing and reports success, so the program goes on.
std::int16_t Request(std::int16_t request, std::int32_t value, std::int32_t index, std::int16_t direction,
                     std::int16_t length, std::uint8_t* buffer) {
  std::int16_t status = 0;
  std::string error;
  if (!CallVendorIORequest(request, value, index, direction, length, buffer, status, error)) return 0;
  return status;
}

}  // namespace

// Any other code, negative ones included, gives an empty string; only code 5 asks a question.
const char* LinkErrorText(std::int16_t code) {
  switch (code) {
    case 0: return "Firmware failed to download - Check USB connections";
    case 1: return "SMBus enable error  - Check USB connections";
    case 2: return "Initial Connection Failed - Check USB connections";
    case 3: return "Communications Interrupted - Check USB connections";
    case 4: return "Device not found - Check USB connections";
    case 5: return "Error in Heater Module -  Do you wish to close the application?";
    default: return "";
  }
}

std::int16_t ReadRegister(std::int32_t device, std::int32_t reg) {
  if (gLinkClosed) return 0;
  if (gSimulationMode) return (reg >= 0 && reg < kSimRegisterCount) ? gSimRegisters[static_cast<std::size_t>(reg)] : 0;
  // An address or register beyond a byte is not sent: the adapter would keep only its low byte and
  // reach another chip or register.
  if (gLinkType == LinkNone || !FitsByte(device) || !FitsByte(reg)) return 0;
  if (gLinkType == LinkUSB) {
    // Cleared first so that a request that could not be made reads 0 rather than the last
    // transferred byte.
    gTransferBuffer[0] = 0;
    if (Request(UsbReqRegister, device, reg, 1, 1, gTransferBuffer.data()) != 0) ReportLinkError(3);
    return gTransferBuffer[0];
  }
  std::uint8_t value = 0;
  std::string error;
  // A failed library call reads 0 and, unlike a failed USB request, reports no link error.
  if (!CallReadSmbus(static_cast<std::uint8_t>(device), static_cast<std::uint8_t>(reg), value, error)) return 0;
  return value;
}

std::int16_t WriteRegister(std::int32_t device, std::int32_t reg, std::int32_t& value) {
  if (gLinkClosed) return 0;
  if (gSimulationMode) {
    const RegisterRecord* record = FindRegister(reg);
    if (record == nullptr) return 0;
    // A read-only or out-of-range simulated register keeps its byte and the caller's value stays
    // unclamped, yet AfterRegisterWrite still runs.
    if (!record->ReadOnly && reg >= 0 && reg < kSimRegisterCount)
      gSimRegisters[static_cast<std::size_t>(reg)] = Clamped(value);
    AfterRegisterWrite(reg);
    return 0;
  }
  if (gLinkType == LinkNone || !FitsByte(device) || !FitsByte(reg)) return 0;
  if (gLinkType == LinkUSB) {
    // Clamped below 0 too: a negative value would put a wrong byte into the index.
    const std::uint8_t byte = Clamped(value);
    std::uint8_t none[1] = {0};
    // The value rides in the index's high byte and the register in its low byte: writing 255 to
    // register 0x20 sends 255 * 256 + 32 = 65312, with no data bytes.
    const std::int16_t status = Request(UsbReqRegister, device, byte * 256 + reg, 0, 0, none);
    if (status != 0) {
      ReportLinkError(3);
      return status;
    }
  } else {
    std::string error;
    // The library's result is not checked, so AfterRegisterWrite follows even a failed SMBus
    // write.
    CallWriteSmbus(static_cast<std::uint8_t>(device), static_cast<std::uint8_t>(reg), Clamped(value), error);
  }
  AfterRegisterWrite(reg);
  return 0;
}

std::int16_t WriteRegister(std::int32_t device, std::int32_t reg, std::int32_t&& value) {
  // A temporary such as UpdateRegister's computed byte is copied so the lvalue overload can clamp
  // it; the clamped value is then dropped.
  std::int32_t copy = value;
  return WriteRegister(device, reg, copy);
}

std::int16_t UpdateRegister(std::int32_t device, std::int32_t reg, std::int32_t keepMask, std::int32_t setBits) {
  // For example a register holding 0x5A with keepMask 0xF0 and setBits 0x03 is written as 0x50 |
  // 0x03 = 0x53.
  return WriteRegister(device, reg, (ReadRegister(device, reg) & keepMask) | setBits);
}

std::int16_t ReadRegisterBlock(std::int32_t device, std::int32_t first, std::int16_t count) {
  if (gLinkClosed) return 0;
  // A count above 64 reads only 64 registers, and a zero or negative count reads none.
  const int n = std::clamp<int>(count, 0, kTransferBufferSize);
  if (gSimulationMode) {
    for (int i = 0; i < n; ++i) {
      const int reg = first + i;
      gTransferBuffer[static_cast<std::size_t>(i)] =
          (reg >= 0 && reg < kSimRegisterCount) ? gSimRegisters[static_cast<std::size_t>(reg)] : 0;
    }
    return 0;
  }
  switch (gLinkType) {
    case LinkUSB: {
      if (!FitsByte(device) || !FitsByte(first)) {
        std::fill_n(gTransferBuffer.begin(), n, std::uint8_t{0});  // not sent: reads give 0
        return 0;
      }
      const std::int16_t status = Request(UsbReqBlockRead, device, first, 1, static_cast<std::int16_t>(n),
                                          gTransferBuffer.data());
      if (status != 0) ReportLinkError(3);
      return status;
    }
    case LinkSMBus:
      // Register by register, so each one goes through ReadRegister's own range and closed-link
      // checks.
      for (int i = 0; i < n; ++i)
        gTransferBuffer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(ReadRegister(device, first + i));
      return 0;
    default:
      return 0;
  }
}

std::int16_t SetHeaterLevel(std::int32_t heater, std::int32_t& level) {
  if (gLinkClosed || gLinkType != LinkUSB) return 0;
  // For example a level of 150 is sent, and handed back to the caller, as 100.
  level = std::clamp(level, 0, 100);
  const std::int16_t status = Request(UsbReqHeater, heater, level, 0, 1, gTransferBuffer.data());
  if (status != 0) ReportLinkError(5);
  return status;
}

std::int16_t ReadHeaterLevels() {
  if (gLinkClosed || gLinkType != LinkUSB) return 0;
  const std::int16_t status = Request(UsbReqHeater, 0, 0, 1, 3, gTransferBuffer.data());
  if (status != 0) ReportLinkError(5);
  return status;
}

std::int16_t ConnectAdapter(std::int32_t value, std::int32_t index) {
  if (gLinkClosed || gLinkType != LinkUSB) return 0;
  std::uint8_t none[1] = {0};
  return Request(UsbReqConnect, value, index, 0, 0, none);
}

std::int16_t DownloadFirmware() {
  gFirmwarePath = rt::ProgramFolder() + "/" + kFirmwareFileName;
  gFirmwarePathBytes.fill(0);
  // Every byte is zeroed first and the path may take at most 511 of the 512, so a path of exactly
  // 511 characters still ends in a zero byte.
  if (gFirmwarePath.size() > kFirmwarePathLimit) return 0;  // not handed over: no adapter
  std::copy(gFirmwarePath.begin(), gFirmwarePath.end(), gFirmwarePathBytes.begin());
  std::int16_t result = 0;
  std::string error;
  if (!CallLoadFirmWare(gFirmwarePathBytes.data(), result, error)) return 0;
  return result;
}

void ReportLinkError(std::int16_t code) {
  if (gLinkClosed) return;  // a box is up already, or the program is ending
  gLinkClosed = true;
  if (code == 5) {
    if (rt::MessageBox(LinkErrorText(code), rt::Buttons::YesNo, rt::Icon::None, kAppTitle) != rt::Answer::Yes) {
      gLinkClosed = false;  // No: the program goes on with the link
      return;
    }
  } else {
    rt::MessageBox(LinkErrorText(code), rt::Buttons::OK, rt::Icon::Critical, kAppTitle);
  }
  // Each loaded window runs its unload step before the program ends, and the main window's unload
  // step runs last.
  UnloadAllWindows();
  rt::EndProgram(0);
}

void AfterRegisterWrite(std::int32_t reg) {
  if (reg == 0x11) UpdateTachEnable();
}

}  // namespace qmx
