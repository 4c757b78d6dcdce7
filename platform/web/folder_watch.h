#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "machine/function_ref.h"

namespace qor::web {

// Calls take(name, status) with each regular file of the working folder, in the folder's
// order.
void forEachRegularFile(FunctionRef<void(const std::string& name, const struct stat& status)> take);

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
