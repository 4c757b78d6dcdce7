/*
 * Condenses a stat result into a comparable stamp; a time of 2 s and 5 ns becomes 2000000005.
 */
#include "machine/file_stamp.h"

#include <sys/stat.h>

namespace qor {

FileStamp stampOf(const struct stat& info) {
  return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::int64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

}  // namespace qor
