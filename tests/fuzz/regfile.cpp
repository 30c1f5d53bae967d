// The register file reader against the model of the file rules, on any bytes; and the save's text
// read back: every saved register, and only those, comes back with its value, whatever the comment.
// The first byte chooses: even, the rest is a file; odd, a save (bit 1: only changed registers)
// of the values in the next bytes with the remaining bytes as the comment.
#include <algorithm>
#include <cstdint>
#include <string>

#include "core/RegMapStuff.h"
#include "core/RegisterFile.h"
#include "tests/fuzz/RegisterFileModel.h"

namespace {

using qmx::fuzz::Writes;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

Writes ReaderWrites(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  qmx::regfile::Reader reader([&]() -> int { return at < size ? data[at++] : -1; });
  Writes writes;
  try {
    reader.SkipHeader();
    reader.ReadRegisters([&](std::int32_t address, std::int32_t value) { writes.emplace_back(address, value); });
  } catch (const qmx::regfile::FileEnded&) {
  }
  return writes;
}

void CheckFile(const std::uint8_t* data, std::size_t size) {
  const Writes writes = ReaderWrites(data, size);
  for (const auto& [address, value] : writes) Check(address >= 0 && address <= 255 && value >= 0 && value <= 255);
  Check(writes == qmx::fuzz::ModelWrites(data, size));
}

void CheckSave(bool onlyChanged, const std::uint8_t* data, std::size_t size) {
  // One byte per register that the save reads, then the comment; the comment box holds one line.
  const std::size_t values = std::min<std::size_t>(size, qmx::kRegisterCount);
  std::string comment(reinterpret_cast<const char*>(data + values), size - values);
  std::erase(comment, '\n');
  std::size_t at = 0;
  Writes saved;
  const std::string file = qmx::regfile::BuildRegisterFileText(
      comment, "2024-02-29", "13:05:09", onlyChanged, [&](std::int32_t address) -> std::int32_t {
        const std::int32_t value = at < values ? data[at++] : 0;
        const qmx::RegisterRecord* record = qmx::FindRegister(address);
        Check(record != nullptr && !record->ReadOnly);
        if (!onlyChanged || value != record->DefaultValue) saved.emplace_back(address, value);
        return value;
      });
  Check(file.size() >= 2 && file.compare(file.size() - 2, 2, "\r\n") == 0);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
  Check(ReaderWrites(bytes, file.size()) == saved);
  Check(qmx::fuzz::ModelWrites(bytes, file.size()) == saved);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qmx::BuildRegisterTable();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 1) == 0)
    CheckFile(data + 1, size - 1);
  else
    CheckSave((data[0] & 2) != 0, data + 1, size - 1);
  return 0;
}
