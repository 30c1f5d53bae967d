// The device link: the only way the program reaches the chip. Each register operation takes the
// simulated register file, the USB adapter or the SMBus library, in that order of precedence.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qmx {

enum LinkType : std::int16_t { LinkNone = 0, LinkUSB = 1, LinkSMBus = 2 };

enum UsbRequest : std::int16_t {
  UsbReqRegister = 0xDE,
  UsbReqBlockRead = 0xDC,
  UsbReqHeater = 0xDA,
  UsbReqConnect = 0xDD,
};

inline constexpr int kSimRegisterCount = 201;
inline constexpr int kTransferBufferSize = 64;
inline constexpr std::size_t kFirmwarePathLimit = 511;
inline constexpr const char* kFirmwareFileName = "QMX6410FW.Hex";
inline constexpr const char* kAppTitle = "QMX6410 Evaluation Software";

inline std::array<std::uint8_t, kSimRegisterCount> gSimRegisters{};
inline std::array<std::uint8_t, kTransferBufferSize> gTransferBuffer{};
inline LinkType gLinkType = LinkNone;
inline bool gSimulationMode = false;
inline std::string gFirmwarePath;
inline std::array<std::uint8_t, kFirmwarePathLimit + 1> gFirmwarePathBytes{};
// Set while a link error's box is up and for good after a fatal link error: from then on no
// operation reaches the chip (reads give 0, writes and requests do nothing), so a poll or a window
// that runs while the box is up or while the windows unload cannot fail again and show a second box.
inline bool gLinkClosed = false;

// The register's value 0 to 255.
std::int16_t ReadRegister(std::int32_t device, std::int32_t reg);
// Writes one register. A value outside 0 to 255 is clamped where it is stored or sent, and the
// caller's variable gets the clamped value; a write that goes nowhere leaves it unchanged.
// A device address or register outside 0 to 255 is sent on no link (a read gives 0).
std::int16_t WriteRegister(std::int32_t device, std::int32_t reg, std::int32_t& value);
std::int16_t WriteRegister(std::int32_t device, std::int32_t reg, std::int32_t&& value);
// Read-modify-write of a bit field: one read, then one write of (byte And keepMask) Or setBits.
// Returns the write's status.
std::int16_t UpdateRegister(std::int32_t device, std::int32_t reg, std::int32_t keepMask, std::int32_t setBits);
// Reads count (1 to 64) consecutive registers into gTransferBuffer.
std::int16_t ReadRegisterBlock(std::int32_t device, std::int32_t first, std::int16_t count);
// Heater requests of the USB adapter; the level is clamped into 0 to 100.
std::int16_t SetHeaterLevel(std::int32_t heater, std::int32_t& level);
std::int16_t ReadHeaterLevels();
std::int16_t ConnectAdapter(std::int32_t value, std::int32_t index);
// Hands the firmware image's path to the USB library; greater than 0: the adapter is present.
std::int16_t DownloadFirmware();
// Reports a fatal link error, unloads every window and ends the program (code 5: only on Yes).
void ReportLinkError(std::int16_t code);
// Runs after every register write.
void AfterRegisterWrite(std::int32_t reg);

// The message of each link error code.
const char* LinkErrorText(std::int16_t code);

}  // namespace qmx
