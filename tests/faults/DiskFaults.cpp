/*
 * Provides two ways to make file writes fail under a test. SmallDisk mounts a sized tmpfs over a
 * folder; the folder can then be filled or remounted read-only, and it is unmounted when the
 * object dies. FileSizeLimit lowers the process's soft RLIMIT_FSIZE and ignores SIGXFSZ for its
 * lifetime, then restores both. FileBytes and FolderListing let tests compare files and folders
 * before and after a fault; both skip the filler file Fill creates.
 */
#include "tests/faults/DiskFaults.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace qmx::test {
namespace {
// Shared by Fill and FolderListing, so the listing never shows the space-taking file.
constexpr const char* kFiller = "filler";
}

SmallDisk::SmallDisk(std::string folder, int kib) : folder_(std::move(folder)) {
  std::filesystem::create_directories(folder_);
  const std::string options = "size=" + std::to_string(kib) + "k,mode=0755";
  // Fails without mount rights; mounted_ then stays false, though the folder has already been
  // created.
  mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH still detaches the mount if files under it remain open.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

bool SmallDisk::Fill() {
  const std::string path = folder_ + "/" + kFiller;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // An open that fails for another reason (read-only, no permission) does not count as full.
  if (fd < 0) return errno == ENOSPC;
  char block[512] = {};
  // Large blocks first, then single bytes for what a partial page leaves.
  for (std::size_t size : {sizeof block, std::size_t{1}})
    while (::write(fd, block, size) == static_cast<ssize_t>(size)) {
    }
  // Each write loop stops at the first short or failed write; only ENOSPC counts as full.
  const bool full = errno == ENOSPC;
  ::close(fd);
  return full;
}

bool SmallDisk::MakeReadOnly() {
  return mounted_ && ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Only the soft limit changes; the hard limit is written back as it was read.
FileSizeLimit::FileSizeLimit(long long bytes) {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  oldSoft_ = static_cast<long long>(limit.rlim_cur);
  oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(oldSoft_);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, oldHandler_);
}

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "<missing>";
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The error_code form makes a missing folder list as empty instead of throwing; the set sorts the
// names.
std::string FolderListing(const std::string& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().filename() != kFiller) names.insert(entry.path().filename().string());
  std::ostringstream text;
  for (const std::string& name : names) text << name << ";";
  return text.str();
}

}  // namespace qmx::test
