// The plain logic of the VR configuration window: the computed item lists, the VR offset code and
// the VID table text. The window only fills its controls from these.
#pragma once

#include <string>
#include <vector>

namespace qmx {

// A computed item: the value's number text (double precision, no "0" before the point) and its unit.
std::string VRItemText(double value, const char* unit);

// The computed lists, each in item order; an item's position is its register field value.
struct VRListItems {
  std::vector<std::string> delay;         // 8 items, " ms"
  std::vector<std::string> softStart;     // 8 items, " V/ms"
  std::vector<std::string> offset;        // 64 items, " mV", the five VR offset lists
  std::vector<std::string> loadLine;      // 32 items, " %", calibration and value
  std::vector<std::string> currentLimit;  // 32 items, " %"
  std::vector<std::string> phaseBalance;  // 32 items, no unit
  std::vector<std::string> threshold;     // 256 items, " mV", ICPU alert and the OC thresholds
};
VRListItems BuildVRLists();

// The VR offset registers hold a 6-bit two's-complement offset; the lists run from -200 mV at
// position 0 through 0 mV at 32. Both directions invert bit 5.
int OffsetCode(int position);
int OffsetPosition(int registerValue);

// The VID table named by register 0xAF: "VR11", "VR10", "K8" or empty; the lowest set bit wins.
std::string VIDTableText(int registerValue);

}  // namespace qmx
