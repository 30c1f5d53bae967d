// The register table: one record per chip register, built from the register data.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/chip/RegisterData.h"

namespace qmx {

struct RegisterRecord {
  std::int32_t Address = 0;
  std::string Name;         // plain name; the register map prefixes the address once it loads
  std::string Description;  // plain name
  std::string BitNames;     // eight names joined by ":", bit 7 first, "-" for reserved
  std::int16_t DefaultValue = 0;
  bool ReadOnly = false;
};

inline std::array<RegisterRecord, kRegisterCount> gRegisterTable;

// Writes every record from the register data, record 0 first; undoes any change made meanwhile.
void BuildRegisterTable();

// First record with that address or name, or null.
RegisterRecord* FindRegister(std::int32_t address);
RegisterRecord* FindRegisterByName(const std::string& name);

}  // namespace qmx
