#pragma once
#include <cstdint>

struct stat;

namespace qor {

// What a file was when it was last seen: whether there was one, which file it was
// (device and inode) and its size and modification time. Another program's write
// changes it.
struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = 0, modified = 0;  // modified: nanoseconds since the epoch
  bool operator==(const FileStamp&) const = default;
  bool sameFile(const FileStamp& other) const { return device == other.device && inode == other.inode; }
};

FileStamp stampOf(const struct stat& info);

}  // namespace qor
