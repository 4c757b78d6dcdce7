/*
 * Compares a map of the current folder's regular files with the map kept from the last look.
 */
#include "platform/web/folder_watch.h"

#include <dirent.h>
#include <sys/stat.h>

namespace qor::web {

bool FolderWatch::changed() {
  std::map<std::string, Stamp> now;
  if (DIR* folder = opendir(".")) {
    while (const dirent* entry = readdir(folder)) {
      struct stat status;
      if (stat(entry->d_name, &status) == 0 && S_ISREG(status.st_mode))
        now[entry->d_name] = {status.st_ino, static_cast<std::uint64_t>(status.st_size), status.st_mtime};
    }
    closedir(folder);
  }
  // files_ starts empty, so the first look at a folder that holds files reports a change.
  if (now == files_) return false;
  files_ = std::move(now);
  return true;
}

}  // namespace qor::web
