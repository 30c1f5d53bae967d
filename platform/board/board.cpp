// The emulated evaluation board. One mutex guards all of it: the stand-ins may be called from
// several threads (fanbridge's callers), and every entry point is short.
#include "platform/board/board.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/chip/RegisterData.h"

namespace {

struct Chip {
  int links = 0;
  std::array<std::uint8_t, 256> regs{};
  std::bitset<256> readOnly;
};

struct Failure {
  std::string function;
  int request;  // -1: any call
  int result;
  int count;
  int skip;  // matching calls that still go through first
};

struct Entry {
  const char* function;
  int argCount;
  std::array<std::int32_t, 5> args;
  std::int32_t result;
  std::string path;
};

// The traffic log keeps the last calls only: a program that runs for hours against the board would
// otherwise hold every call it ever made.
class TrafficLog {
 public:
  void Add(Entry entry) {
    if (mEntries.size() < QMX_BOARD_LOG_CAPACITY) {
      mEntries.push_back(std::move(entry));
      return;
    }
    mEntries[mOldest] = std::move(entry);
    mOldest = (mOldest + 1) % mEntries.size();
  }
  std::size_t Size() const { return mEntries.size(); }
  // Entry i, counted from the oldest held.
  const Entry& At(std::size_t i) const { return mEntries[(mOldest + i) % mEntries.size()]; }
  void Clear() {
    mEntries.clear();
    mOldest = 0;
  }

 private:
  std::vector<Entry> mEntries;
  std::size_t mOldest = 0;
};

struct Board {
  std::mutex mutex;
  bool configured = false;
  std::map<int, Chip> chips;
  bool adapter = false;
  std::array<std::uint8_t, 3> heaters{};
  std::vector<Failure> failures;
  TrafficLog log;
};

Board& TheBoard() {
  static Board board;
  return board;
}

const Chip& PowerOnChip() {
  static const Chip chip = [] {
    Chip c;
    for (const auto& record : qmx::kRegisterData) {
      if (record.address < 0 || record.address > 255) continue;
      c.regs[record.address] = static_cast<std::uint8_t>(record.defaultValue);
      c.readOnly[record.address] = record.readOnly;
    }
    return c;
  }();
  return chip;
}

// "2E,20" -> {0x2E, 0x20}; unset gives the default chip, empty gives none; bad items are skipped.
std::vector<int> ParseAddresses(const char* text) {
  if (text == nullptr) return {0x2E};
  std::vector<int> addresses;
  std::string list(text);
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string item = list.substr(start, end - start);
    item.erase(0, item.find_first_not_of(" \t"));
    item.erase(item.find_last_not_of(" \t") + 1);
    char* rest = nullptr;
    long value = item.empty() ? -1 : std::strtol(item.c_str(), &rest, 16);
    if (!item.empty() && *rest == '\0' && value >= 0 && value <= 255) {
      addresses.push_back(static_cast<int>(value));
    }
    start = end + 1;
  }
  return addresses;
}

void Configure(Board& b) {
  b.chips.clear();
  for (int address : ParseAddresses(std::getenv("QMX_BOARD_USB_CHIPS"))) {
    b.chips.try_emplace(address, PowerOnChip()).first->second.links |= QMX_BOARD_USB;
  }
  for (int address : ParseAddresses(std::getenv("QMX_BOARD_SMBUS_CHIPS"))) {
    b.chips.try_emplace(address, PowerOnChip()).first->second.links |= QMX_BOARD_SMBUS;
  }
  const char* adapter = std::getenv("QMX_BOARD_ADAPTER");
  b.adapter = adapter != nullptr && std::strcmp(adapter, "1") == 0;
  b.heaters = {};
  b.failures.clear();
  b.log.Clear();
  b.configured = true;
}

// A child forked while another thread is inside the board would get a lock that no thread of its
// own holds, and wait on it at its first call: the lock is held across the fork. A library that
// calls into the board while it holds a lock of its own (fanbridge) must have that lock taken
// first, so its handlers must be registered after these: these are registered when the board is
// loaded, and such a library is loaded after the board (see tests/fanbridge/threads).
void LockBoardForFork() { TheBoard().mutex.lock(); }
void UnlockBoardAfterFork() { TheBoard().mutex.unlock(); }
[[maybe_unused]] const int gForkHandlers = pthread_atfork(LockBoardForFork, UnlockBoardAfterFork, UnlockBoardAfterFork);

// Holds the lock and configures the board from the environment at first use.
struct Locked {
  std::lock_guard<std::mutex> guard;
  Board& b;
  Locked() : guard(TheBoard().mutex), b(TheBoard()) {
    if (!b.configured) Configure(b);
  }
};

Chip* FindChip(Board& b, long long address, int link) {
  auto it = b.chips.find(static_cast<int>(address));
  if (address < 0 || address > 255 || it == b.chips.end()) return nullptr;
  if (link != 0 && (it->second.links & link) == 0) return nullptr;
  return &it->second;
}

// What a link reads: the register, or the bus's idle byte where nothing answers.
std::uint8_t LinkRead(Board& b, long long address, long long reg, int link) {
  Chip* chip = FindChip(b, address, link);
  if (chip == nullptr || reg < 0 || reg > 255) return 0xFF;
  return chip->regs[static_cast<std::size_t>(reg)];
}

void LinkWrite(Board& b, long long address, int reg, std::uint8_t value, int link) {
  Chip* chip = FindChip(b, address, link);
  if (chip == nullptr || chip->readOnly[reg]) return;
  chip->regs[reg] = value;
}

// Takes one scripted failure of this call, if any is due.
bool TakeFailure(Board& b, const char* function, int request, int& result) {
  for (auto it = b.failures.begin(); it != b.failures.end(); ++it) {
    if (it->function != function || (it->request >= 0 && it->request != request)) continue;
    if (it->skip > 0) {
      --it->skip;
      return false;
    }
    result = it->result;
    if (--it->count <= 0) b.failures.erase(it);
    return true;
  }
  return false;
}

void Log(Board& b, const char* function, std::initializer_list<std::int32_t> args,
         std::int32_t result, std::string path = {}) {
  Entry entry{function, static_cast<int>(args.size()), {}, result, std::move(path)};
  std::copy(args.begin(), args.end(), entry.args.begin());
  b.log.Add(std::move(entry));
}

std::int16_t Request(Board& b, int request, std::int32_t value, std::int32_t index, int direction,
                     int length, std::uint8_t* buffer) {
  if (length < 0 || (length > 0 && buffer == nullptr)) return 1;
  switch (request) {
    case 0xDE:  // register read, or write with the value in the index's high byte
      if (direction == 1) {
        if (length >= 1) buffer[0] = LinkRead(b, value, index, QMX_BOARD_USB);
        return 0;
      }
      if (direction == 0) {
        LinkWrite(b, value, index & 0xFF, static_cast<std::uint8_t>((index >> 8) & 0xFF),
                  QMX_BOARD_USB);
        return 0;
      }
      return 1;
    case 0xDC:  // block read
      if (direction != 1) return 1;
      for (int i = 0; i < length; ++i) {
        buffer[i] = LinkRead(b, value, static_cast<long long>(index) + i, QMX_BOARD_USB);
      }
      return 0;
    case 0xDA:  // heater level set, or read of all three
      if (direction == 0) {
        if (value >= 1 && value <= 3) b.heaters[value - 1] = static_cast<std::uint8_t>(index);
        return 0;
      }
      if (direction == 1) {
        for (int i = 0; i < std::min(length, 3); ++i) buffer[i] = b.heaters[i];
        return 0;
      }
      return 1;
    case 0xDD:  // connect
      return 0;
    default:
      return 1;
  }
}

}  // namespace

extern "C" {

void qmx_board_reset(void) {
  std::lock_guard<std::mutex> guard(TheBoard().mutex);
  Configure(TheBoard());
}

void qmx_board_remove_chips(void) {
  Locked l;
  l.b.chips.clear();
}

int qmx_board_add_chip(int address, int links) {
  if (address < 0 || address > 255 || links < 1 || links > 3) return -1;
  Locked l;
  Chip chip = PowerOnChip();
  chip.links = links;
  l.b.chips[address] = chip;
  return 0;
}

int qmx_board_set_register(int address, int reg, int value) {
  Locked l;
  Chip* chip = FindChip(l.b, address, 0);
  if (chip == nullptr || reg < 0 || reg > 255) return -1;
  chip->regs[reg] = static_cast<std::uint8_t>(value);
  return 0;
}

int qmx_board_get_register(int address, int reg) {
  Locked l;
  Chip* chip = FindChip(l.b, address, 0);
  if (chip == nullptr || reg < 0 || reg > 255) return -1;
  return chip->regs[reg];
}

void qmx_board_set_adapter(int present) {
  Locked l;
  l.b.adapter = present != 0;
}

int qmx_board_adapter(void) {
  Locked l;
  return l.b.adapter ? 1 : 0;
}

int qmx_board_heater(int slot) {
  Locked l;
  return slot >= 0 && slot < 3 ? l.b.heaters[slot] : -1;
}

void qmx_board_fail(const char* function, int request, int result, int count) {
  qmx_board_fail_after(function, request, result, 0, count);
}

void qmx_board_fail_after(const char* function, int request, int result, int skip, int count) {
  if (function == nullptr || count <= 0) return;
  Locked l;
  l.b.failures.push_back({function, request < 0 ? -1 : request, result, count, skip < 0 ? 0 : skip});
}

int qmx_board_log_count(void) {
  Locked l;
  return static_cast<int>(l.b.log.Size());
}

int qmx_board_log_entry(int i, QmxBoardCall* out) {
  Locked l;
  if (out == nullptr || i < 0 || i >= static_cast<int>(l.b.log.Size())) return -1;
  const Entry& entry = l.b.log.At(static_cast<std::size_t>(i));
  *out = QmxBoardCall{};
  std::strncpy(out->function, entry.function, sizeof out->function - 1);
  out->argCount = entry.argCount;
  std::copy(entry.args.begin(), entry.args.end(), out->args);
  out->result = entry.result;
  std::strncpy(out->path, entry.path.c_str(), sizeof out->path - 1);
  return 0;
}

void qmx_board_log_clear(void) {
  Locked l;
  l.b.log.Clear();
}

int qmx_board_link_detect_smbus(int arg) {
  Locked l;
  int result = 1;
  TakeFailure(l.b, "DetectSmbus", -1, result);
  Log(l.b, "DetectSmbus", {arg}, result);
  return result;
}

uint8_t qmx_board_link_read_smbus(uint8_t address, uint8_t reg) {
  Locked l;
  int result = 0;
  if (!TakeFailure(l.b, "ReadSmbus", -1, result)) {
    result = LinkRead(l.b, address, reg, QMX_BOARD_SMBUS);
  }
  const auto value = static_cast<std::uint8_t>(result);
  Log(l.b, "ReadSmbus", {address, reg}, value);
  return value;
}

int qmx_board_link_write_smbus(uint8_t address, uint8_t reg, uint8_t value) {
  Locked l;
  int result = 0;
  if (!TakeFailure(l.b, "WriteSmbus", -1, result)) {
    LinkWrite(l.b, address, reg, value, QMX_BOARD_SMBUS);
  }
  Log(l.b, "WriteSmbus", {address, reg, value}, result);
  return result;
}

int16_t qmx_board_link_load_firmware(const char* path) {
  Locked l;
  std::string text;
  int result = 0;
  if (path != nullptr) {
    // At most 511 characters and the NUL; a longer path is not a path we accept.
    std::size_t length = strnlen(path, 512);
    text.assign(path, std::min<std::size_t>(length, 511));
    result = length <= 511 && l.b.adapter ? 1 : 0;
  }
  TakeFailure(l.b, "LoadFirmWare", -1, result);
  const auto status = static_cast<std::int16_t>(result);
  Log(l.b, "LoadFirmWare", {}, status, std::move(text));
  return status;
}

int16_t qmx_board_link_vendor_request(int16_t request, int32_t value, int32_t index,
                                      int16_t direction, int16_t length, uint8_t* buffer) {
  Locked l;
  int result = 0;
  if (!TakeFailure(l.b, "VendorIORequest", request, result)) {
    result = Request(l.b, request, value, index, direction, length, buffer);
  }
  const auto status = static_cast<std::int16_t>(result);
  Log(l.b, "VendorIORequest", {request, value, index, direction, length}, status);
  return status;
}

}  // extern "C"
