#include "machine/whole_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "machine/number_format.h"

namespace qor {
namespace {

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Whether an error says that the file system lacks the call (FUSE file systems answer
// with any of these), so that the next way down is taken.
bool lacksCall(int error) {
  return error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS || error == EINVAL || error == EBADF ||
         error == ENOTTY;
}

// Reserves the blocks for length bytes from the start of the file, without changing
// its size where the file system allows; the errno of a failure, 0 also where the file
// system can reserve nothing.
int reserve(int fd, off_t length) {
  if (length == 0) return 0;
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(length) > limit.rlim_cur)
    return EFBIG;
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0) return 0;
  if (!lacksCall(errno)) return errno;
  // The library's stand-in reads through the descriptor, which a write-only one fails.
  const int error = ::posix_fallocate(fd, 0, length);
  return lacksCall(error) ? 0 : error;
}

// An fsync that the file system lacks is no failure.
int syncFile(int fd) { return ::fsync(fd) == 0 || lacksCall(errno) ? 0 : errno; }

// Waits a short while for an exclusive flock on fd; the errno of a failure, 0 also
// where the file system has no locks.
int lockFile(int fd) {
  constexpr int kTries = 500;  // 10 ms apart: a save that takes longer than 5 s is stuck
  for (int i = 0; i < kTries; ++i) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return 0;
    ::usleep(10000);
  }
  return EWOULDBLOCK;
}

// Renames from to to where no file has that name; the errno of a failure.
int renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
#else
  static_cast<void>(from), static_cast<void>(to);
  return ENOSYS;
#endif
}

FileStamp stampOfFd(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 ? stampOf(info) : FileStamp{};
}

// A name ending for a beside-file that no other save uses.
std::string uniqueEnding() {
  // Seeded from the system's random bytes by getentropy: std::random_device reports its
  // failure with a system_error, whose messages would weigh on the page.
  static std::mt19937_64 random{[] {
    std::uint64_t seed = 0;
    if (::getentropy(&seed, sizeof seed) != 0) seed = 0;
    return seed ^ static_cast<std::uint64_t>(::getpid());
  }()};
  return "." + hexDigits(random(), 12);
}

// Gives the file at fd the owner, group, permissions and extended attributes (ACLs
// among them) of the file at path.
bool copyIdentity(const std::string& path, const struct stat& from, int fd) {
  struct stat to {};
  if (::fstat(fd, &to) != 0) return false;
  // A file system that lacks owners and permissions gives every file the same.
  if ((to.st_uid != from.st_uid || to.st_gid != from.st_gid) && ::fchown(fd, from.st_uid, from.st_gid) != 0 &&
      errno != ENOSYS)
    return false;
  if (::fchmod(fd, from.st_mode & 07777) != 0 && errno != ENOSYS) return false;
  const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
  if (size < 0) return lacksCall(errno);
  std::vector<char> names(static_cast<size_t>(size));
  const ssize_t got = ::listxattr(path.c_str(), names.data(), names.size());
  if (got < 0) return false;
  for (size_t at = 0; at < static_cast<size_t>(got); at += std::strlen(&names[at]) + 1) {
    const char* name = &names[at];
    const ssize_t length = ::getxattr(path.c_str(), name, nullptr, 0);
    if (length < 0) return false;
    std::vector<char> value(static_cast<size_t>(length));
    const ssize_t read = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (read < 0 || ::fsetxattr(fd, name, value.data(), static_cast<size_t>(read), 0) != 0) return false;
  }
  return true;
}

// Gives the unnamed file at fd the name path.
int linkUnnamed(int fd, const std::string& path) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno == EEXIST || errno == ENOSPC || errno == EDQUOT) return errno;
  return ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

}  // namespace

int writeAll(int fd, std::string_view data, off_t offset) {
  size_t done = 0;
  while (done < data.size()) {
    const char* from = data.data() + done;
    const size_t left = data.size() - done;
    const ssize_t n =
        offset < 0 ? ::write(fd, from, left) : ::pwrite(fd, from, left, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

void keepWriteSignalsAway() {
  static const bool ignored = [] {
    return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  }();
  (void)ignored;
}

void takeUpLeftoverBesides(const SaveWay& way) {
  const std::string prefix = besidePrefix(way);
  const std::string start = prefix.substr(prefix.rfind('/') + 1);
  DIR* folder = ::opendir(way.folder.c_str());
  if (!folder) return;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    // The name alone is the beside-file of saves before names of their own.
    if (name != start && name.rfind(start + ".", 0) != 0) continue;
    const std::string path = way.folder + "/" + name;
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != ::geteuid()) continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat open {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &open) == 0 && open.st_ino == named.st_ino &&
        open.st_dev == named.st_dev)
      ::unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(folder);
}

WholeFileWrite::WholeFileWrite(const std::string& path, WholeFileOptions options) : options_(options) {
  keepWriteSignalsAway();
  way_ = chooseSaveWay(path);
  if (way_.error != 0) fail(way_.error);
  switch (way_.kind) {
    case SaveWay::Kind::Beside:
      if (way_.exists)
        lockTarget();
      else
        checkUnchanged(-1);
      openBeside();
      break;
    case SaveWay::Kind::InPlace:
    case SaveWay::Kind::Ordinary: openTarget(); break;
  }
}

WholeFileWrite::~WholeFileWrite() { drop(); }

void WholeFileWrite::fail(int error) {
  drop();
  throwFileError(error);
}

void WholeFileWrite::changed() {
  struct stat now {};
  const FileStamp stamp = ::stat(way_.target.c_str(), &now) == 0 ? stampOf(now) : FileStamp{};
  drop();
  throw FileError::changedByAnother(stamp);
}

// The old file, opened to be held locked while the beside-file is written: it must be
// the file the decision found, and still have its name once the lock is had.
void WholeFileWrite::lockTarget() {
  lockFd_ = ::open(way_.target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (lockFd_ < 0 && errno == EACCES)
    lockFd_ = ::open(way_.target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (lockFd_ < 0) {
    if (errno == ELOOP || errno == ENOENT) changed();
    fail(errno);
  }
  checkUnchanged(lockFd_);
}

// The file at fd (none: -1, for a file that is to be made) against what the decision
// found and what the run knows of it; takes the file's lock on the way.
void WholeFileWrite::checkUnchanged(int fd) {
  FileStamp now;
  if (fd >= 0) {
    now = stampOfFd(fd);
    if (way_.exists && !now.sameFile(way_.stamp)) changed();
    if (const int error = lockFile(fd)) {
      drop();
      throw FileError(fileErrorMessage(error), "another program is saving the file");
    }
    // Another save may have put a new file in its place while this one waited.
    struct stat named {};
    if (way_.exists && (::stat(way_.target.c_str(), &named) != 0 || !stampOf(named).sameFile(way_.stamp))) changed();
    now = stampOfFd(fd);
  }
  if (created_) now = FileStamp{};
  if (options_.expected && !(*options_.expected == now)) changed();
}

// The beside-file: unnamed until it is complete where the file system allows, so
// that a killed save leaves nothing; otherwise under a name of its own.
void WholeFileWrite::openBeside() {
  takeUpLeftoverBesides(way_);
  fd_ = options_.noUnnamedFiles ? (errno = EOPNOTSUPP, -1)
                                : ::open(way_.folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  unnamed_ = fd_ >= 0;
  if (fd_ < 0) {
    if (!lacksCall(errno) && errno != EISDIR) fail(errno);
    openNamedBeside();
  }
  ::flock(fd_, LOCK_EX | LOCK_NB);  // a beside-file held locked is no leftover
  struct stat old {};
  if (!way_.exists) {
    // Where the file system keeps no permissions the new file has those it gives.
    ::fchmod(fd_, newFileMode());
    return;
  }
  if (::fstat(lockFd_, &old) == 0 && copyIdentity(way_.target, old, fd_)) return;
  // The new file cannot be made the same as the old one: the old one is rewritten.
  rewriteInstead();
}

void WholeFileWrite::openNamedBeside() {
  const std::string prefix = besidePrefix(way_);
  for (int tries = 0; fd_ < 0; ++tries) {
    besidePath_ = prefix + uniqueEnding();
    fd_ = ::open(besidePath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0 && (errno != EEXIST || tries == 100)) {
      besidePath_.clear();
      fail(errno);
    }
  }
}

// The target itself, its contents kept until they are written. A FIFO without a reader
// is a failure of the save rather than a wait; a dangling link gets its file made.
void WholeFileWrite::openTarget() {
  const int flags = O_WRONLY | O_CLOEXEC | O_NONBLOCK;
  fd_ = ::open(way_.target.c_str(), flags);
  if (fd_ < 0 && errno == ENOENT && !way_.exists) {
    fd_ = ::open(way_.target.c_str(), flags | O_CREAT, 0666);
    created_ = fd_ >= 0;
  }
  if (fd_ < 0) fail(errno);
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  if (way_.kind != SaveWay::Kind::Ordinary) checkUnchanged(fd_);
}

void WholeFileWrite::commit(std::string_view contents) {
  if (fd_ < 0) throw FileError("Bad file number");
  switch (way_.kind) {
    case SaveWay::Kind::Ordinary:
      if (const int error = writeAll(fd_, contents)) fail(error);
      closeFile();
      break;
    case SaveWay::Kind::InPlace: rewriteInPlace(contents); break;
    case SaveWay::Kind::Beside: putBesideInPlace(contents); break;
  }
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

// The old file is to be rewritten in place of the beside-file, under the same lock.
void WholeFileWrite::rewriteInstead() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  unnamed_ = false;
  if (!besidePath_.empty()) ::unlink(besidePath_.c_str());
  besidePath_.clear();
  way_.kind = SaveWay::Kind::InPlace;
  // The lock moves to the descriptor that writes.
  ::close(lockFd_);
  lockFd_ = -1;
  openTarget();
}

void WholeFileWrite::putBesideInPlace(std::string_view contents) {
  int error = writeAll(fd_, contents);
  if (error == 0) error = syncFile(fd_);
  if ((error == ENOSPC || error == EDQUOT) && way_.exists) {
    // No room for a second copy: the old file is rewritten, if it has room itself.
    rewriteInstead();
    rewriteInPlace(contents);
    return;
  }
  if (error != 0) fail(error);
  written_ = stampOfFd(fd_);
  if (!way_.exists) {
    // A new file takes its name only where no file has it: one that appeared since is
    // another program's.
    error = unnamed_ ? linkUnnamed(fd_, way_.target) : renameNoReplace(besidePath_, way_.target);
    if (error == EEXIST) changed();
    if (error == 0) {
      besidePath_.clear();
      closeFile();
      return;
    }
    if (!lacksCall(error) && error != EPERM) fail(error);
  }
  if (unnamed_) {
    // Links cannot replace a file: the complete file gets a beside-name and is
    // renamed over the old one.
    for (int tries = 0;; ++tries) {
      besidePath_ = besidePrefix(way_) + uniqueEnding();
      if ((error = linkUnnamed(fd_, besidePath_)) == 0) break;
      besidePath_.clear();
      if (error != EEXIST || tries == 100) fail(error);
    }
    unnamed_ = false;
  }
  // Right after the link, so that a kill between the two leaves the beside-file for
  // as short a time as can be.
  if (::rename(besidePath_.c_str(), way_.target.c_str()) != 0) fail(errno);
  besidePath_.clear();
  closeFile();
}

void WholeFileWrite::rewriteInPlace(std::string_view contents) {
  if (options_.beforeRewriteInPlace) options_.beforeRewriteInPlace();
  struct stat old {};
  if (::fstat(fd_, &old) != 0) fail(errno);
  const auto length = static_cast<off_t>(contents.size());
  if (const int error = reserve(fd_, length)) {
    // The reservation changes no byte of the file: what it got beyond the old end is
    // given back, and the length put back as it was.
    if (length > old.st_size)
      ::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, old.st_size, length - old.st_size);
    [[maybe_unused]] const int restored = ::ftruncate(fd_, old.st_size);
    fail(error);
  }
  if (const int error = writeAll(fd_, contents, 0)) fail(error);
  // Some file systems cut a file only to nothing: a file no shorter than before needs
  // no cut.
  if (::ftruncate(fd_, length) != 0 && length < old.st_size) fail(errno);
  if (const int error = syncFile(fd_)) fail(error);
  written_ = stampOfFd(fd_);
  created_ = false;
  closeFile();
}

// Closes fd_, failing when the close reports an error.
void WholeFileWrite::closeFile() {
  const int fd = fd_;
  fd_ = -1;
  unnamed_ = false;
  if (::close(fd) != 0) fail(errno);
}

void WholeFileWrite::drop() noexcept {
  if (created_ && fd_ >= 0) {
    const std::string made = kernelPathOf(fd_);
    if (!made.empty()) ::unlink(made.c_str());
  }
  created_ = false;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
  unnamed_ = false;
  if (!besidePath_.empty()) ::unlink(besidePath_.c_str());
  besidePath_.clear();
}

void writeWholeFile(const std::string& path, std::string_view contents) { WholeFileWrite(path).commit(contents); }

}  // namespace qor
