#include "core/General.h"

#include <algorithm>
#include <cmath>

#include "core/LinkLibraries.h"
#include "core/MainWindowSteps.h"
#include "core/RegMapStuff.h"
#include "core/USBStuff.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Runtime.h"

namespace qmx {
namespace {

// Letter case of ASCII only, whatever the locale.
bool ContainsNoCase(std::string text, std::string part) {
  auto lower = [](std::string& s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  };
  lower(text);
  lower(part);
  return text.find(part) != std::string::npos;
}

constexpr double kSecondsPerDay = 86400.0;

// Only the channels that the measurement snapshot feeds can be logged: local, remote and PECI
// temperature, the fan speed and the two duty cycles.
constexpr std::array<LogChannel, kLogChannelCount> StartLogChannels() {
  std::array<LogChannel, kLogChannelCount> channels{};
  for (int index : {0, 1, 2, 5, 12, 13}) channels[static_cast<std::size_t>(index)].Available = 1.0;
  return channels;
}

}  // namespace

std::array<LogChannel, kLogChannelCount> gLogChannel = StartLogChannels();

void Main() {
  // A file-size limit makes a save or a log append fail; it must not end the program mid-write.
  rt::FailWritesPastFileSizeLimit();
  // 1. SMBus probe: only a library file that cannot be found means the library is absent.
  std::uint8_t discard = 0;
  std::string error;
  if (!CallReadSmbus(0, 0, discard, error) && ContainsNoCase(error, "file not found")) {
    gSMBusPresent = false;
  } else {
    gSMBusPresent = true;
    std::string ignored;
    CallDetectSmbus(0, ignored);
  }
  // 2. USB adapter.
  gUSBPresent = DownloadFirmware() > 0;
  // 3. Neither link: offer simulation; No ends the program before any window shows.
  if (!gSMBusPresent && !gUSBPresent) {
    if (rt::MessageBox("Hardware not detected. Continue in simulation mode?", rt::Buttons::YesNo, rt::Icon::None,
                       kAppTitle) == rt::Answer::Yes) {
      gSimulationMode = true;
    } else {
      rt::EndProgram(0);
    }
  }
  // 4, 5.
  if (gSimulationMode) InitSimRegisters();
  SetDeviceName();
  // 6, 7. Splash, then the main window, whose load step runs the device search.
  ShowSplashWindow();
  LoadMainWindow();
  // 8 to 10.
  InitDefaults();
  BuildRegisterTable();
  UpdateTachEnable();
  // 11, 12. The graph window, then the master timer.
  OpenGraphWindow();
  StartMasterTimer();
}

void InitSimRegisters() {
  if (!gSimulationMode) return;
  BuildRegisterTable();
  for (const RegisterRecord& record : gRegisterTable)
    if (record.Address >= 0 && record.Address < kSimRegisterCount)
      gSimRegisters[static_cast<std::size_t>(record.Address)] = static_cast<std::uint8_t>(record.DefaultValue);
}

void Delay(float milliseconds) { DelayFrom(rt::TimeOfDay(), milliseconds); }

void DelayFrom(double start, float milliseconds) {
  const double end = start + static_cast<double>(milliseconds) / 1000.0;
  for (;;) {
    double now = rt::TimeOfDay();
    if (now < start) now += kSecondsPerDay;  // the time of day wrapped at midnight
    if (now > end) return;
    rt::Sleep(std::min(1.0, (end - now) * 1000.0));
  }
}

void SetDeviceName() { gDeviceName = "QMX6410"; }

void InitDefaults() {
  gTachClock = 90000;
  gLogInterval = 100;
  gPollPeriod = 100;
  gGraphPeriod = 50;
  gPollEnabled = true;
  AfterRegisterWrite(0x11);
}

void UpdateTachEnable() { gTachEnabled = (ReadRegister(gDeviceAddress, 0x11) & 0x40) != 0; }

std::int32_t TachCountToRPM(std::int32_t count) {
  if (count <= 0 || count > 65535) return 0;
  const double rpm = std::trunc(static_cast<double>(gTachClock) * 60.0 / static_cast<double>(count));
  if (rpm > 200000.0 || rpm < 90.0) return 0;
  return static_cast<std::int32_t>(rpm);
}

namespace {

float Temperature(std::uint8_t msb, std::uint8_t lsb) {
  const std::int16_t whole = static_cast<std::int16_t>(msb - 64);
  const float fraction = static_cast<float>(lsb * 0.25);
  return static_cast<float>(whole) + fraction;
}

// The code and the factor multiply in single precision; the product is rounded to 3 decimals.
float InputVoltage(int code) {
  const float product = static_cast<float>(code) * 0.002197f;
  return static_cast<float>(num::RoundDecimals(static_cast<double>(product), 3));
}

int Int(float x) { return static_cast<int>(std::floor(x)); }

}  // namespace

void PollPhase(std::int16_t phase) {
  const auto& b = gTransferBuffer;
  MeasurementSnapshot& s = gSnapshot;
  switch (phase) {
    case 1:
      ReadRegisterBlock(gDeviceAddress, 0x40, 4);
      s.Temperature[0] = Temperature(b[1], b[0]);
      s.Temperature[1] = Temperature(b[3], b[2]);
      ReadRegisterBlock(gDeviceAddress, 0x94, 1);
      s.Temperature[2] = static_cast<float>(b[0] > 127 ? b[0] - 256 : b[0]);
      if (gSimulationMode) {
        s.Temperature[0] = 22.0f + 0.25f * static_cast<float>(Int(4 * rt::Rnd()));
        s.Temperature[1] = 24.0f + 0.25f * static_cast<float>(Int(4 * rt::Rnd()));
        s.Temperature[2] = static_cast<float>(Int(2 * rt::Rnd()) - 20);
      }
      break;
    case 2:
      ReadRegisterBlock(gDeviceAddress, 0x51, 2);
      s.FanSpeed = TachCountToRPM(b[1] * 256 + b[0]);
      if (gSimulationMode) s.FanSpeed = 2000 + Int(200 * rt::Rnd());
      break;
    case 3:
      ReadRegisterBlock(gDeviceAddress, 0x53, 2);
      for (std::size_t i = 0; i < 2; ++i) s.DutyCycle[i] = static_cast<std::int16_t>(num::RoundEven(b[i] / 2.55));
      if (gSimulationMode) {
        s.DutyCycle[0] = static_cast<std::int16_t>(40 + Int(3 * rt::Rnd()));
        s.DutyCycle[1] = static_cast<std::int16_t>(65 + Int(4 * rt::Rnd()));
      }
      break;
    case 4: {
      ReadRegisterBlock(gDeviceAddress, 0x44, 11);
      for (std::size_t i = 0; i < 4; ++i) s.Voltage[i] = InputVoltage(b[2 * i + 1] * 4 + b[2 * i]);
      s.Voltage[4] = InputVoltage(b[9] * 256 + b[8]);
      s.Voltage[5] = static_cast<float>(num::RoundDecimals(b[10] * 0.00859, 3));
      if (gSimulationMode) {
        constexpr double kBase[6] = {1.2, 1.5, 2, 1, 0.5, 1.8};
        for (std::size_t i = 0; i < 6; ++i)
          s.Voltage[i] = static_cast<float>(kBase[i] + num::RoundDecimals(0.2 * rt::Rnd(), 3));
      }
      break;
    }
    case 6:
      ReadRegisterBlock(gDeviceAddress, 0x36, 5);
      for (std::size_t i = 0; i < 5; ++i) s.StatusReg[i] = b[i];
      break;
    default:
      break;  // step 5 is the cycle's pause; other numbers do nothing
  }
}

void ResetProgramState() {
  gSMBusPresent = gUSBPresent = false;
  gDeviceName.clear();
  gDeviceAddress = 0;
  gTachClock = gLogInterval = gPollPeriod = 0;
  gGraphPeriod = 0;
  gPollEnabled = gTachEnabled = false;
  gSnapshot = MeasurementSnapshot{};
  gRegMapOpen = gLimitsOpen = gGraphOpen = gHeatersOpen = gManualControlOpen = gAutoGraphOpen = gVoltConfigOpen =
      false;
  gLogActive = false;
  gLogFileName.clear();
  gLogChannel = StartLogChannels();
  gFileNumber = 0;
  gSliderDragging = false;
  gSimRegisters.fill(0);
  gTransferBuffer.fill(0);
  gLinkType = LinkNone;
  gLinkClosed = false;
  gSimulationMode = false;
  gFirmwarePath.clear();
  gFirmwarePathBytes.fill(0);
  gRegisterTable = {};
  ReleaseLinkLibraries();
}

}  // namespace qmx
