/*
 * Fills the global register table from the register data, index for index, and looks records up by
 * address or by name with a linear search that returns the first match.
 */
#include "core/RegMapStuff.h"

namespace qmx {

void BuildRegisterTable() {
  for (std::size_t i = 0; i < kRegisterData.size(); ++i) {
    const RegisterData& data = kRegisterData[i];
    RegisterRecord& record = gRegisterTable[i];
    record.Address = data.address;
    record.BitNames = data.bitNames;
    record.Name = data.name;
    // Copied here, so Description keeps the plain name even after Name is changed.
    record.Description = record.Name;
    record.ReadOnly = data.readOnly;
    record.DefaultValue = data.defaultValue;
  }
}

RegisterRecord* FindRegister(std::int32_t address) {
  for (RegisterRecord& record : gRegisterTable)
    if (record.Address == address) return &record;
  return nullptr;
}

RegisterRecord* FindRegisterByName(const std::string& name) {
  for (RegisterRecord& record : gRegisterTable)
    if (record.Name == name) return &record;
  return nullptr;
}

}  // namespace qmx
