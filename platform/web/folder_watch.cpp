#include "platform/web/folder_watch.h"

namespace qor::web {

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
