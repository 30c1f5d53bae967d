#include "platform/runtime/Library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <optional>

namespace rt {
namespace {

std::optional<std::string> gSearchFolder;
bool gUseSystemPath = true;

bool IsMissingFile(const char* message) {
  return message != nullptr && std::string(message).find("No such file") != std::string::npos;
}

}  // namespace

std::string LibraryFileName(const std::string& name) { return "lib" + name + ".so"; }

std::string ProgramFolder() {
  std::array<char, 4096> buffer{};
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return std::filesystem::path(std::string(buffer.data(), static_cast<std::size_t>(n))).parent_path().string();
}

void* OpenLibrary(const std::string& name, std::string& error) {
  const std::string file = LibraryFileName(name);
  const std::string folder = gSearchFolder ? *gSearchFolder : ProgramFolder();
  if (!folder.empty()) {
    const std::filesystem::path local = std::filesystem::path(folder) / file;
    std::error_code ec;
    if (std::filesystem::exists(local, ec)) {
      if (void* handle = dlopen(local.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
      const char* message = dlerror();
      error = message ? message : "cannot load " + local.string();
      return nullptr;
    }
  }
  if (gUseSystemPath) {
    if (void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    const char* message = dlerror();
    if (!IsMissingFile(message)) {
      error = message ? message : "cannot load " + file;
      return nullptr;
    }
  }
  error = "File not found: " + file;
  return nullptr;
}

void* FindFunction(void* library, const std::string& function, std::string& error) {
  if (library == nullptr) {
    error = "no library";
    return nullptr;
  }
  dlerror();
  void* symbol = dlsym(library, function.c_str());
  if (symbol == nullptr) error = "Can't find entry point " + function;
  return symbol;
}

void CloseLibrary(void* library) {
  if (library != nullptr) dlclose(library);
}

void SetLibrarySearch(const std::string& folder, bool useSystemPath) {
  gSearchFolder = folder;
  gUseSystemPath = useSystemPath;
}

void ResetLibrarySearch() {
  gSearchFolder.reset();
  gUseSystemPath = true;
}

}  // namespace rt
