// Start-up, program-wide state and the measurement poll.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qmx {

struct MeasurementSnapshot {
  std::array<float, 3> Temperature{};  // remote, local, PECI (°C)
  std::array<float, 6> Voltage{};      // TH1, TH2, ICPU, VCPU, PCPU, EN/VTT
  std::int32_t FanSpeed = 0;           // rpm
  std::array<std::int16_t, 2> DutyCycle{};
  std::array<std::int16_t, 5> StatusReg{};  // registers 0x36 to 0x3A
};

struct LogChannel {
  double Available = 0.0;
  double Selected = 0.0;
};

inline constexpr int kLogChannelCount = 45;

inline bool gSMBusPresent = false;
inline bool gUSBPresent = false;
inline std::string gDeviceName;
inline std::int32_t gDeviceAddress = 0;
inline std::int32_t gTachClock = 0;
inline std::int32_t gLogInterval = 0;
inline std::int32_t gPollPeriod = 0;
inline std::int16_t gGraphPeriod = 0;
inline bool gPollEnabled = false;
inline bool gTachEnabled = false;
inline MeasurementSnapshot gSnapshot;

// Window-open flags: set at the end of a window's load step, cleared at its unload; read by the master timer.
inline bool gRegMapOpen = false;
inline bool gLimitsOpen = false;
inline bool gGraphOpen = false;
inline bool gHeatersOpen = false;
inline bool gManualControlOpen = false;
inline bool gAutoGraphOpen = false;
inline bool gVoltConfigOpen = false;

inline bool gLogActive = false;
inline std::string gLogFileName;
// The channels the measurement snapshot feeds are available from program start (General.cpp).
extern std::array<LogChannel, kLogChannelCount> gLogChannel;
inline std::int32_t gFileNumber = 0;
inline bool gSliderDragging = false;

// The program's entry: finds the links, offers simulation, loads the main window, starts the timer.
void Main();
void InitSimRegisters();
// Waits at least that many milliseconds without processing window events.
void Delay(float milliseconds);
// The same wait, counted from `start`, a time of day taken earlier: the steps of a paced sequence keep
// their moments however long the work between them took.
void DelayFrom(double start, float milliseconds);
void SetDeviceName();
void InitDefaults();
void UpdateTachEnable();

// One step (1 to 6) of the measurement poll.
void PollPhase(std::int16_t phase);
std::int32_t TachCountToRPM(std::int32_t count);

// Puts every program-wide variable back to its start value (tests).
void ResetProgramState();

}  // namespace qmx
