#include "platform/runtime/Library.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace rt {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> gSearchFolder;
bool gUseSystemPath = true;

bool IsFile(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec) && !fs::is_directory(path, ec);
}

// The folders that the loader searches for a library that this program opens by name: the library
// path of the environment, the program's run path and the system's folders.
std::vector<fs::path> LoaderFolders() {
  std::vector<fs::path> folders;
  void* program = dlopen(nullptr, RTLD_LAZY);
  Dl_serinfo size{};
  if (program == nullptr || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0) return folders;
  std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
  auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
  *info = size;
  if (dlinfo(program, RTLD_DI_SERINFO, info) == 0)
    for (unsigned i = 0; i < info->dls_cnt; ++i) folders.emplace_back(info->dls_serpath[i].dls_name);
  dlclose(program);
  return folders;
}

// Whether the loader's cache of the configured library folders names a file of that name that exists.
bool InLoaderCache(const std::string& file) {
  std::ifstream in("/etc/ld.so.cache", std::ios::binary);
  const std::string cache((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string tail = "/" + file + std::string(1, '\0');
  for (std::size_t at = cache.find(tail); at != std::string::npos; at = cache.find(tail, at + 1)) {
    const std::size_t nul = cache.rfind('\0', at);
    const std::size_t start = nul == std::string::npos ? 0 : nul + 1;
    const std::string path = cache.substr(start, at + tail.size() - 1 - start);
    if (!path.empty() && path[0] == '/' && IsFile(path)) return true;
  }
  return false;
}

// Decided by looking for the file where the loader looks, not by reading the loader's message,
// which comes in the user's language. A file that is there but fails to load (a missing dependency)
// is not missing.
bool OnLoaderSearchPath(const std::string& file) {
  for (const fs::path& folder : LoaderFolders())
    if (IsFile(folder / file)) return true;
  return InLoaderCache(file);
}

}  // namespace

std::string LibraryFileName(const std::string& name) { return "lib" + name + ".so"; }

std::string ProgramFolder() {
  std::array<char, 4096> buffer{};
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return fs::path(std::string(buffer.data(), static_cast<std::size_t>(n))).parent_path().string();
}

void* OpenLibrary(const std::string& name, std::string& error) {
  const std::string file = LibraryFileName(name);
  const std::string folder = gSearchFolder ? *gSearchFolder : ProgramFolder();
  if (!folder.empty()) {
    const fs::path local = fs::path(folder) / file;
    if (IsFile(local)) {
      if (void* handle = dlopen(local.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
      const char* message = dlerror();
      error = message ? message : "cannot load " + local.string();
      return nullptr;
    }
  }
  if (gUseSystemPath) {
    if (void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    const char* message = dlerror();
    const std::string loaderMessage = message ? message : "cannot load " + file;
    if (OnLoaderSearchPath(file)) {
      error = loaderMessage;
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
