// The VR window's computed lists, offset code and VID table text, without a window.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "config/VRLists.h"

namespace qmx {
namespace {

using List = std::vector<std::string> VRListItems::*;

// Each case names a list through a member pointer. Offsets step by 6.25 mV from -200 mV at
// position 0, with 0 mV at position 32. Load line steps by 3.33 %, so position 31 is 31 × 3.33 =
// 103.23 %. Current limit adds the same step to 50 %, so position 16 is 50 + 53.28 = 103.28 %.
TEST(VRListsTest, ItemsAtTheirPositions) {
  const VRListItems lists = BuildVRLists();
  struct Case {
    List list;
    int position;
    const char* text;
  } cases[] = {
      {&VRListItems::delay, 0, ".5 ms"},           {&VRListItems::delay, 1, "1 ms"},
      {&VRListItems::delay, 2, "1.5 ms"},          {&VRListItems::delay, 7, "4 ms"},
      {&VRListItems::softStart, 0, ".1 V/ms"},     {&VRListItems::softStart, 1, ".3 V/ms"},
      {&VRListItems::softStart, 5, "1.1 V/ms"},    {&VRListItems::softStart, 7, "1.5 V/ms"},
      {&VRListItems::offset, 0, "-200 mV"},        {&VRListItems::offset, 1, "-193.75 mV"},
      {&VRListItems::offset, 2, "-187.5 mV"},      {&VRListItems::offset, 31, "-6.25 mV"},
      {&VRListItems::offset, 32, "0 mV"},          {&VRListItems::offset, 33, "6.25 mV"},
      {&VRListItems::offset, 62, "187.5 mV"},      {&VRListItems::offset, 63, "193.75 mV"},
      {&VRListItems::loadLine, 0, "0 %"},          {&VRListItems::loadLine, 1, "3.33 %"},
      {&VRListItems::loadLine, 3, "9.99 %"},       {&VRListItems::loadLine, 30, "99.9 %"},
      {&VRListItems::loadLine, 31, "103.23 %"},    {&VRListItems::currentLimit, 0, "50 %"},
      {&VRListItems::currentLimit, 2, "56.66 %"},  {&VRListItems::currentLimit, 16, "103.28 %"},
      {&VRListItems::currentLimit, 30, "149.9 %"}, {&VRListItems::currentLimit, 31, "153.23 %"},
      {&VRListItems::phaseBalance, 0, "3.75"},     {&VRListItems::phaseBalance, 1, "3.83"},
      {&VRListItems::phaseBalance, 3, "3.99"},     {&VRListItems::phaseBalance, 8, "4.4"},
      {&VRListItems::phaseBalance, 16, "5.04"},    {&VRListItems::phaseBalance, 30, "6.17"},
      {&VRListItems::phaseBalance, 31, "6.25"},    {&VRListItems::threshold, 0, "0 mV"},
      {&VRListItems::threshold, 1, "2.2 mV"},      {&VRListItems::threshold, 2, "4.39 mV"},
      {&VRListItems::threshold, 3, "6.59 mV"},     {&VRListItems::threshold, 4, "8.79 mV"},
      {&VRListItems::threshold, 5, "10.98 mV"},    {&VRListItems::threshold, 127, "279.02 mV"},
      {&VRListItems::threshold, 254, "558.04 mV"}, {&VRListItems::threshold, 255, "560.24 mV"},
  };
  // at() throws on a position past a list's end, so a short list fails the test instead of being
  // read out of range.
  for (const Case& c : cases) EXPECT_EQ((lists.*c.list).at(c.position), c.text) << c.position;
}

// A std::set drops equal items, so its size matches the list's only when every text differs; the
// first item tells which list failed.
TEST(VRListsTest, EachListHasItsLengthAndNoTwoEqualItems) {
  const VRListItems lists = BuildVRLists();
  struct Case {
    List list;
    std::size_t length;
  } cases[] = {{&VRListItems::delay, 8},         {&VRListItems::softStart, 8},     {&VRListItems::offset, 64},
               {&VRListItems::loadLine, 32},     {&VRListItems::currentLimit, 32}, {&VRListItems::phaseBalance, 32},
               {&VRListItems::threshold, 256}};
  for (const Case& c : cases) {
    const std::vector<std::string>& items = lists.*c.list;
    EXPECT_EQ(items.size(), c.length);
    EXPECT_EQ(std::set<std::string>(items.begin(), items.end()).size(), items.size()) << items.front();
  }
}

// Position 32 (0 mV) is code 0x00. Position 31 (-6.25 mV) is 0x3F, -1 in six bits. Position 0
// (-200 mV) is 0x20, -32. Position 63 is 0x1F, +31. OffsetPosition maps each code back and ignores
// bits 7:6.
TEST(VRListsTest, OffsetCodeIsSixBitTwosComplementOfTheOffset) {
  struct Case {
    int position, code;
  } cases[] = {{32, 0x00}, {31, 0x3F}, {0, 0x20}, {63, 0x1F}, {33, 0x01}, {1, 0x21}};
  for (const Case& c : cases) {
    EXPECT_EQ(OffsetCode(c.position), c.code) << c.position;
    EXPECT_EQ(OffsetPosition(c.code), c.position) << c.code;
    EXPECT_EQ(OffsetPosition(c.code | 0xC0), c.position) << "bits 7:6 are not part of the field";
  }
}

// The lowest set bit decides the text: 0x03 has bits 0 and 1 and gives VR11; 0x06 has bits 1 and 2
// and gives VR10; 0x04 gives K8 from bit 2. 0xFA's lowest set bit is bit 1, so it gives VR10. With
// none of bits 0 to 2 set, the text is empty.
TEST(VRListsTest, VIDTableLowerBitWins) {
  struct Case {
    int value;
    const char* text;
  } cases[] = {{0x03, "VR11"}, {0x06, "VR10"}, {0x04, "K8"}, {0x08, ""}, {0x00, ""}, {0xFF, "VR11"}, {0xFA, "VR10"}};
  for (const Case& c : cases) EXPECT_EQ(VIDTableText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace qmx
