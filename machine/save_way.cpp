#include "machine/save_way.h"

#include <fcntl.h>
#if __has_include(<linux/fs.h>)
#include <linux/fs.h>
#endif
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <functional>
#include <vector>

#include "machine/number_format.h"

namespace qor {
namespace {

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int errorOfAccess(const std::string& path, int mode) {
  return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

// The folder's append-only or immutable attribute: entries in it cannot be removed
// or renamed.
bool entriesFixed(const std::string& folder) {
#ifdef FS_IOC_GETFLAGS
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  const bool fixed = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
  ::close(fd);
  return fixed;
#else
  // A file system without these attributes (the page's) has no such folder.
  static_cast<void>(folder);
  return false;
#endif
}

bool inGroup(gid_t group) {
  if (group == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int got = ::getgroups(count, groups.data());
  for (int i = 0; i < got; ++i)
    if (groups[static_cast<size_t>(i)] == group) return true;
  return false;
}

long longestName(const std::string& folder) {
  const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? longest : NAME_MAX;
}

// Whether a new file renamed over the old one is the same file a rewrite would give.
bool besideKeepsTheFile(const SaveWay& way, const struct stat& file) {
  struct stat folder {};
  if (::stat(way.folder.c_str(), &folder) != 0) return false;
  if (file.st_nlink != 1) return false;
  if (errorOfAccess(way.folder, W_OK | X_OK) != 0 || entriesFixed(way.folder)) return false;
  const uid_t me = ::geteuid();
  const bool root = me == 0;
  // Only the owner keeps a file's owner across a rename; this also covers a sticky folder.
  if (file.st_uid != me && !root) return false;
  const gid_t newGroup = (folder.st_mode & S_ISGID) != 0 ? folder.st_gid : ::getegid();
  return file.st_gid == newGroup || root || inGroup(file.st_gid);
}

// The kernel's protection of links in sticky folders open to all: such a link is
// followed only for its owner or the folder's.
int linkRefusal(const std::string& path, const struct stat& link) {
  struct stat folder {};
  if (::stat(folderOf(path).c_str(), &folder) != 0) return 0;
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  if ((folder.st_mode & kShared) != kShared) return 0;
  const uid_t me = ::geteuid();
  return link.st_uid == me || link.st_uid == folder.st_uid ? 0 : EACCES;
}

// The new file's decision: the folder must take a new entry of that name.
SaveWay& decideNewFile(SaveWay& way) {
  struct stat folder {};
  if (::stat(way.folder.c_str(), &folder) != 0) return way.error = errno, way;
  if (!S_ISDIR(folder.st_mode)) return way.error = ENOTDIR, way;
  if ((way.error = errorOfAccess(way.folder, W_OK | X_OK)) != 0) return way;
  if (static_cast<long>(baseOf(way.target).size()) > longestName(way.folder)) return way.error = ENAMETOOLONG, way;
  // A file made there could never be replaced, nor the probe's trial file removed.
  if (entriesFixed(way.folder)) return way.error = EPERM, way;
  return way;
}

}  // namespace

std::string kernelPathOf(int fd) {
  char path[PATH_MAX];
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(self.c_str(), path, sizeof path - 1);
  if (length <= 0 || path[0] != '/') return "";
  const std::string found(path, static_cast<size_t>(length));
  struct stat open {
  }, named{};
  if (::fstat(fd, &open) != 0 || ::lstat(found.c_str(), &named) != 0) return "";
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino ? found : "";
}

SaveWay chooseSaveWay(const std::string& path) {
  SaveWay way;
  way.target = path;
  struct stat own {};
  if (::lstat(path.c_str(), &own) != 0) {
    if (errno != ENOENT) return way.error = errno, way;
    way.folder = folderOf(path);
    return decideNewFile(way);
  }
  struct stat file = own;
  if (S_ISLNK(own.st_mode)) {
    if ((way.error = linkRefusal(path, own)) != 0) return way;
#ifdef O_PATH
    const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
#endif
    if (fd < 0) {
      if (errno != ENOENT) return way.error = errno, way;
      // A dangling link: an open through it makes the file it names, in its folder.
      way.folder = folderOf(path);
      way.kind = SaveWay::Kind::InPlace;
      return way;
    }
    const bool seen = ::fstat(fd, &file) == 0;
    const int error = errno;
    way.target = kernelPathOf(fd);
    ::close(fd);
    if (!seen) return way.error = error, way;
    // Without the kernel's path the file is reached through the link itself, so it can
    // only be rewritten.
    if (way.target.empty()) way.target = path, way.kind = SaveWay::Kind::InPlace;
  }
  way.folder = folderOf(way.target);
  way.exists = true;
  way.stamp = stampOf(file);
  if (S_ISDIR(file.st_mode)) return way.error = EISDIR, way;
  way.error = errorOfAccess(way.target, W_OK);
  if (S_ISSOCK(file.st_mode)) return way.error = ENXIO, way;
  if (!S_ISREG(file.st_mode))
    way.kind = SaveWay::Kind::Ordinary;
  else if (!besideKeepsTheFile(way, file))
    way.kind = SaveWay::Kind::InPlace;
  return way;
}

std::string besidePrefix(const SaveWay& way) {
  // The ending each save adds: a dot and twelve hexadecimal digits.
  constexpr size_t kEnding = 13;
  const std::string base = baseOf(way.target);
  std::string name = "." + base + ".qor-save";
  if (static_cast<long>(name.size() + kEnding) > longestName(way.folder)) {
    name = ".qor-save-" + hexDigits(std::hash<std::string>{}(base), 16);
  }
  return way.folder + "/" + name;
}

}  // namespace qor
