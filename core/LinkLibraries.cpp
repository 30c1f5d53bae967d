/*
 * Binds the SMBus and USB link libraries at run time. Each Call function gets its function through
 * a LinkLibrary, which opens the library on first need and caches each symbol it finds. When the
 * library or function is missing, the Call function returns false with error text. Otherwise it
 * counts the call, invokes the function and hands back its result. ReleaseLinkLibraries closes
 * both libraries and empties their caches, so the next call loads them again.
 */
#include "core/LinkLibraries.h"

#include <map>

#include "platform/runtime/Library.h"

namespace qmx {
namespace {

using DetectSmbusFn = int (*)(int);
using ReadSmbusFn = std::uint8_t (*)(std::uint8_t, std::uint8_t);
using WriteSmbusFn = int (*)(std::uint8_t, std::uint8_t, std::uint8_t);
using LoadFirmWareFn = std::int16_t (*)(const char*);
using VendorIORequestFn = std::int16_t (*)(std::int16_t, std::int32_t, std::int32_t, std::int16_t, std::int16_t,
                                           std::uint8_t*);

// One outside library: loaded when its first function is needed; each function looked up at its
// first call. A failed load or lookup is tried again at the next call, as a fresh call would.
class LinkLibrary {
 public:
  explicit LinkLibrary(const char* name) : name_(name) {}

  // The cache is checked first. A failed lookup is never stored, so it is tried again next time,
  // while an opened handle is kept even if the lookup fails.
  void* Function(const char* function, std::string& error) {
    if (auto it = functions_.find(function); it != functions_.end()) return it->second;
    if (handle_ == nullptr) {
      handle_ = rt::OpenLibrary(name_, error);
      if (handle_ == nullptr) return nullptr;
    }
    void* symbol = rt::FindFunction(handle_, function, error);
    if (symbol != nullptr) functions_[function] = symbol;
    return symbol;
  }

  // The cached pointers point into the closed library, so they are cleared with it.
  void Release() {
    functions_.clear();
    rt::CloseLibrary(handle_);
    handle_ = nullptr;
  }

 private:
  std::string name_;
  void* handle_ = nullptr;
  // std::less<> lets find take a const char* without building a std::string.
  std::map<std::string, void*, std::less<>> functions_;
};

LinkLibrary gSmbus("smbus");
LinkLibrary gUsb("USBFunctions");
// Counts only calls that reached a library function; ReleaseLinkLibraries does not reset it.
std::uint64_t gCalls = 0;

template <typename Fn>
Fn Bind(LinkLibrary& library, const char* function, std::string& error) {
  // Nothing checks the alias type against the function the library really exports.
  return reinterpret_cast<Fn>(library.Function(function, error));
}

}  // namespace

bool CallDetectSmbus(int argument, std::string& error) {
  auto fn = Bind<DetectSmbusFn>(gSmbus, "DetectSmbus", error);
  if (fn == nullptr) return false;
  ++gCalls;
  // DetectSmbus's return value is dropped; true only means the function was found and called.
  fn(argument);
  return true;
}

bool CallReadSmbus(std::uint8_t address, std::uint8_t reg, std::uint8_t& value, std::string& error) {
  auto fn = Bind<ReadSmbusFn>(gSmbus, "ReadSmbus", error);
  if (fn == nullptr) return false;
  ++gCalls;
  value = fn(address, reg);
  return true;
}

bool CallWriteSmbus(std::uint8_t address, std::uint8_t reg, std::uint8_t value, std::string& error) {
  auto fn = Bind<WriteSmbusFn>(gSmbus, "WriteSmbus", error);
  if (fn == nullptr) return false;
  ++gCalls;
  fn(address, reg, value);
  return true;
}

bool CallLoadFirmWare(const std::uint8_t* path, std::int16_t& result, std::string& error) {
  auto fn = Bind<LoadFirmWareFn>(gUsb, "LoadFirmWare", error);
  if (fn == nullptr) return false;
  ++gCalls;
  result = fn(reinterpret_cast<const char*>(path));
  return true;
}

bool CallVendorIORequest(std::int16_t request, std::int32_t value, std::int32_t index, std::int16_t direction,
                         std::int16_t length, std::uint8_t* buffer, std::int16_t& status, std::string& error) {
  auto fn = Bind<VendorIORequestFn>(gUsb, "VendorIORequest", error);
  if (fn == nullptr) return false;
  ++gCalls;
  // status holds the library's own result; the bool returned says only that the call took place.
  status = fn(request, value, index, direction, length, buffer);
  return true;
}

void ReleaseLinkLibraries() {
  gSmbus.Release();
  gUsb.Release();
}

std::uint64_t LinkCallCount() { return gCalls; }

}  // namespace qmx
