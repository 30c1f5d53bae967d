/*
 * Builds the VR lists from arithmetic steps and maps list positions to register codes and back.
 */
#include "config/VRLists.h"

#include "platform/runtime/NumberText.h"

namespace qmx {

std::string VRItemText(double value, const char* unit) { return num::Text(value) + unit; }

VRListItems BuildVRLists() {
  VRListItems lists;
  for (int i = 0; i < 8; ++i) {
    // Delay runs from 0.5 ms to 4 ms and soft start from 0.1 to 1.5 V/ms.
    lists.delay.push_back(VRItemText(0.5 * i + 0.5, " ms"));
    lists.softStart.push_back(VRItemText(0.2 * i + 0.1, " V/ms"));
  }
  // Position 0 gives -200 mV, position 32 gives 0 mV and position 63 gives 193.75 mV.
  for (int i = 0; i < 64; ++i) lists.offset.push_back(VRItemText((i - 32) * 6.25, " mV"));
  for (int i = 0; i < 32; ++i) {
    // Position 31 gives 103.23 %, so the current limit runs from 50 % to 153.23 %.
    const double step = num::RoundDecimals(i * 3.33, 2);
    lists.loadLine.push_back(VRItemText(step, " %"));
    lists.currentLimit.push_back(VRItemText(step + 50, " %"));
    lists.phaseBalance.push_back(VRItemText(num::RoundDecimals(i * 2.5 / 31 + 3.75, 2), ""));
  }
  for (int i = 0; i < 256; ++i) lists.threshold.push_back(VRItemText(num::RoundDecimals(i * 2.197, 2), " mV"));
  return lists;
}

// XOR with 0x20 is its own inverse. Position 0 gives code 0x20 (-32), position 32 gives 0 and
// position 63 gives 0x1F.
int OffsetCode(int position) { return (position & 0x3F) ^ 0x20; }

int OffsetPosition(int registerValue) { return (registerValue & 0x3F) ^ 0x20; }

std::string VIDTableText(int registerValue) {
  // Bits are tested from bit 0 up, so value 0x03 gives "VR11".
  if (registerValue & 0x01) return "VR11";
  if (registerValue & 0x02) return "VR10";
  if (registerValue & 0x04) return "K8";
  return {};
}

}  // namespace qmx
