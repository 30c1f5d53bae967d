// Ways to make writing fail under a test: a small file system of its own that can be filled up or
// made read-only (where the process may mount one, as root), and the process's file-size limit,
// which works for every user.
#pragma once

#include <string>

namespace qmx::test {

// A small tmpfs mounted at a folder for the life of the object.
class SmallDisk {
 public:
  // Mounts `kib` KiB at folder (created if missing); Mounted() tells whether it worked.
  SmallDisk(std::string folder, int kib);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Folder() const { return folder_; }
  // Takes every free byte with a filler file; true when the disk is full afterwards.
  bool Fill();
  // Remounts read-only; true on success.
  bool MakeReadOnly();

 private:
  std::string folder_;
  bool mounted_ = false;
};

// Limits the size of every file the process writes to `bytes` for the life of the object; a write
// past the limit fails with EFBIG instead of raising SIGXFSZ, as a full disk would fail it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(long long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  long long oldSoft_ = 0;
  void (*oldHandler_)(int) = nullptr;
};

// The whole file, or "<missing>".
std::string FileBytes(const std::string& path);
// Names in a folder, sorted, except the filler of SmallDisk::Fill.
std::string FolderListing(const std::string& folder);

}  // namespace qmx::test
