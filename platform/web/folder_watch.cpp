/*
 * Reads the working folder into a map of names to stamps and compares it with the map of the last
 * look, so a file added, removed, renamed or replaced shows as a difference.
 */
#include "platform/web/folder_watch.h"

#include <dirent.h>

namespace qor::web {

void forEachRegularFile(FunctionRef<void(const std::string& name, const struct stat& status)> take) {
  DIR* folder = opendir(".");
  if (!folder) return;
  while (const dirent* entry = readdir(folder)) {
    struct stat status;
    // An entry whose stat fails, as when it vanished since readdir, is left out.
    if (stat(entry->d_name, &status) == 0 && S_ISREG(status.st_mode)) take(std::string(entry->d_name), status);
  }
  closedir(folder);
}

bool FolderWatch::changed() {
  std::map<std::string, Stamp> now;
  forEachRegularFile([&](const std::string& name, const struct stat& status) {
    now[name] = {status.st_ino, static_cast<std::uint64_t>(status.st_size), status.st_mtime};
  });
  if (now == files_) return false;
  files_ = std::move(now);
  return true;
}

}  // namespace qor::web
