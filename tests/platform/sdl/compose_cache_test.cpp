/*
 * Puts a table of environment settings through composeCacheFolder and compares the folder it
 * offers, or nullopt where it must offer none.
 */
#include "platform/sdl/compose_cache.h"

#include <gtest/gtest.h>

namespace qor::sdl {
namespace {

TEST(ComposeCacheFolder, OfferedOnlyWhereTheUserHasNoneAndOneWouldBeRead) {
  struct Case {
    const char* what;
    // Filled by position: XCOMPOSECACHE, the home folder, XDG_CACHE_HOME, then two flags, for root
    // and for a ~/.compose-cache.
    ComposeCacheSetting setting;
    std::optional<std::string> folder;
  };
  // A null XCOMPOSECACHE is an unset one, while an empty one still counts as the user's choice, so
  // the two must stay distinct.
  const Case cases[] = {
      {"home", {nullptr, "/home/u", nullptr, false, false}, "/home/u/.cache/qor/compose"},
      {"XDG_CACHE_HOME first", {nullptr, "/home/u", "/var/c", false, false}, "/var/c/qor/compose"},
      {"a relative XDG_CACHE_HOME is not used", {nullptr, "/home/u", "c", false, false}, "/home/u/.cache/qor/compose"},
      {"XCOMPOSECACHE chosen", {"/mine", "/home/u", nullptr, false, false}, std::nullopt},
      {"XCOMPOSECACHE chosen empty", {"", "/home/u", nullptr, false, false}, std::nullopt},
      {"~/.compose-cache", {nullptr, "/home/u", nullptr, false, true}, std::nullopt},
      {"root", {nullptr, "/root", nullptr, true, false}, std::nullopt},
      {"no home", {nullptr, nullptr, nullptr, false, false}, std::nullopt},
      {"a relative home", {nullptr, "u", nullptr, false, false}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(composeCacheFolder(c.setting), c.folder) << c.what;
}

}  // namespace
}  // namespace qor::sdl
