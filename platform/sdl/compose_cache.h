#pragma once
#include <optional>
#include <string>

namespace qor::sdl {

// What decides where the X library may keep its compiled compose table.
struct ComposeCacheSetting {
  const char* chosen = nullptr;    // XCOMPOSECACHE, when set
  const char* home = nullptr;      // HOME
  const char* xdgCache = nullptr;  // XDG_CACHE_HOME
  bool privileged = false;         // run as root or with changed ids: no user cache is read
  bool ownCacheExists = false;     // HOME/.compose-cache, which the X library uses by itself
};

// The folder to offer the X library for its compose cache, or nothing where the user
// has one of their own or none would be used: XDG_CACHE_HOME/qor/compose (an absolute
// XDG_CACHE_HOME), else HOME/.cache/qor/compose.
std::optional<std::string> composeCacheFolder(const ComposeCacheSetting& setting);

// Opening the X input method reads the locale's table of compose sequences, thousands
// of lines, unless a compiled copy may be kept in a cache folder of the user's. Where
// the user has none, this makes the folder above (mode 0700) and names it in
// XCOMPOSECACHE, so that later starts load the copy (the library makes it anew once it
// is a day old). Nothing is changed when the folder cannot be made.
void offerComposeCache();

}  // namespace qor::sdl
