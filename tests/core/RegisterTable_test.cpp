/*
 * Checks the register table that BuildRegisterTable fills: its first and last records, addresses
 * that strictly ascend, eight bit names per record, which records are read-only, lookups by name
 * and by address, and that a rebuild restores edited records.
 */
#include <gtest/gtest.h>

#include "core/RegMapStuff.h"
#include "tests/core/Fixture.h"

namespace qmx {
namespace {

using RegisterTableTest = test::CoreFixture;

// Index 108 is the record for 0x99, and every Description equals its Name.
TEST_F(RegisterTableTest, FirstAndLastRecordsAndDescriptions) {
  BuildRegisterTable();
  EXPECT_EQ(gRegisterTable[0].Address, 0x10);
  EXPECT_EQ(gRegisterTable[0].Name, "Lock/Reset");
  EXPECT_EQ(gRegisterTable[0].BitNames, "-:-:-:-:-:-:RST:LOCK");
  EXPECT_EQ(gRegisterTable[108].Address, 0x99);
  EXPECT_EQ(gRegisterTable[108].Name, "Company ID");
  for (std::size_t i = 0; i < gRegisterTable.size(); ++i) {
    EXPECT_EQ(gRegisterTable[i].Description, gRegisterTable[i].Name);
    if (i > 0) {
      EXPECT_LT(gRegisterTable[i - 1].Address, gRegisterTable[i].Address);
    }
    // Seven colons mean eight bit names, one per bit.
    EXPECT_EQ(std::count(gRegisterTable[i].BitNames.begin(), gRegisterTable[i].BitNames.end(), ':'), 7);
  }
}

TEST_F(RegisterTableTest, ReadOnlySetIsTheMeasurementAndIdentityRegisters) {
  BuildRegisterTable();
  for (const RegisterRecord& r : gRegisterTable) {
    const bool expected = (r.Address >= 0x36 && r.Address <= 0x54) || r.Address == 0x94 || r.Address == 0x99;
    EXPECT_EQ(r.ReadOnly, expected) << std::hex << r.Address;
  }
}

TEST_F(RegisterTableTest, LookupsTakeTheFirstMatchAndMissOnGaps) {
  BuildRegisterTable();
  // "Company ID" names both 0x3E and 0x99; the lookup returns the first match, 0x3E.
  RegisterRecord* company = FindRegisterByName("Company ID");
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(company->Address, 0x3E);
  EXPECT_EQ(company->DefaultValue, 0x41);
  // Addresses between records have no entry, so FindRegister returns nullptr.
  for (int gap : {0x7C, 0x3B, 0x1E, 0x2F, 0x34, 0x4F, 0x7B, 0x95, 0x98}) EXPECT_EQ(FindRegister(gap), nullptr) << gap;
  EXPECT_EQ(FindRegister(0x11)->DefaultValue, 0x07);
}

// A rebuild overwrites both the renamed record and its edited default.
TEST_F(RegisterTableTest, RebuildUndoesChanges) {
  BuildRegisterTable();
  gRegisterTable[5].Name = "15h - Fan1 Acoustics";
  gRegisterTable[5].DefaultValue = 1;
  BuildRegisterTable();
  EXPECT_EQ(gRegisterTable[5].Name, "Fan1 Acoustics");
  EXPECT_EQ(gRegisterTable[5].DefaultValue, 0x50);
}

}  // namespace
}  // namespace qmx
