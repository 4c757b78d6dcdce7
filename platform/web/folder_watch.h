#pragma once
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace qor::web {

// Calls take(name, status) with each regular file of the working folder, in the folder's
// order.
template <typename Take>
void forEachRegularFile(const Take& take) {
  DIR* folder = opendir(".");
  if (!folder) return;
  while (const dirent* entry = readdir(folder)) {
    struct stat status;
    if (stat(entry->d_name, &status) == 0 && S_ISREG(status.st_mode)) take(std::string(entry->d_name), status);
  }
  closedir(folder);
}

// Tells when the files of the current folder have changed. A save puts a new file in
// place by a rename, which gives it a new inode, so even two saves of the same size
// within one second are told apart.
class FolderWatch {
 public:
  // Looks at the folder; true when its files differ from the last look.
  bool changed();

 private:
  using Stamp = std::tuple<std::uint64_t, std::uint64_t, std::int64_t>;  // inode, size, time
  std::map<std::string, Stamp> files_;
};

}  // namespace qor::web
