/*
 * Picks a folder for the X library's compose cache from the environment, creates it and names it
 * in XCOMPOSECACHE. The choice depends on the setting alone, and the variable is set only once the
 * folder exists.
 */
#include "platform/sdl/compose_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace qor::sdl {
namespace {

bool isFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Makes each missing folder of the path, the new ones readable by the user alone.
bool makeFolders(const std::string& path) {
  // For /home/u/.cache the passes make /home, /home/u and then the whole path, where end is npos.
  // Starting at 1 skips the leading slash.
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    // EEXIST also comes up for a plain file; the isFolder test at the end settles that.
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (end == std::string::npos) return isFolder(path);
  }
}

}  // namespace

std::optional<std::string> composeCacheFolder(const ComposeCacheSetting& setting) {
  if (setting.chosen || setting.privileged || setting.ownCacheExists) return std::nullopt;
  if (setting.xdgCache && setting.xdgCache[0] == '/') return std::string(setting.xdgCache) + "/qor/compose";
  if (setting.home && setting.home[0] == '/') return std::string(setting.home) + "/.cache/qor/compose";
  return std::nullopt;
}

void offerComposeCache() {
  ComposeCacheSetting setting;
  setting.chosen = std::getenv("XCOMPOSECACHE");
  setting.home = std::getenv("HOME");
  setting.xdgCache = std::getenv("XDG_CACHE_HOME");
  setting.privileged = geteuid() == 0 || geteuid() != getuid() || getegid() != getgid();
  setting.ownCacheExists = setting.home && isFolder(std::string(setting.home) + "/.compose-cache");
  const auto folder = composeCacheFolder(setting);
  if (folder && makeFolders(*folder)) setenv("XCOMPOSECACHE", folder->c_str(), 0);
}

}  // namespace qor::sdl
