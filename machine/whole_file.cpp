#include "machine/whole_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

namespace qor {
namespace {

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes all of data at the file's position, or from offset when it is not negative;
// the errno of a failure, 0 when all is written.
int writeAll(int fd, std::string_view data, off_t offset = -1) {
  size_t done = 0;
  while (done < data.size()) {
    const char* from = data.data() + done;
    const size_t left = data.size() - done;
    const ssize_t n = offset < 0 ? ::write(fd, from, left) : ::pwrite(fd, from, left, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// Reserves the blocks for length bytes from the start of the file, without changing
// its size where the file system allows; the errno of a failure.
int reserve(int fd, off_t length) {
  if (length == 0) return 0;
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(length) > limit.rlim_cur)
    return EFBIG;
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0) return 0;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  return ::posix_fallocate(fd, 0, length);
}

// Gives the file at fd the owner, group, permissions and extended attributes (ACLs
// among them) of the file at path.
bool copyIdentity(const std::string& path, const struct stat& from, int fd) {
  struct stat to {};
  if (::fstat(fd, &to) != 0) return false;
  if ((to.st_uid != from.st_uid || to.st_gid != from.st_gid) && ::fchown(fd, from.st_uid, from.st_gid) != 0)
    return false;
  if (::fchmod(fd, from.st_mode & 07777) != 0) return false;
  const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
  if (size < 0) return errno == ENOTSUP;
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

// Removes a beside-file that a killed save of this process's user left behind.
void takeUpLeftover(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
    ::unlink(path.c_str());
}

// Gives the unnamed file at fd the name path.
int linkUnnamed(int fd, const std::string& path) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno == EEXIST || errno == ENOSPC || errno == EDQUOT) return errno;
  return ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

}  // namespace

void keepWriteSignalsAway() {
  static const bool ignored = [] {
    return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  }();
  (void)ignored;
}

void takeUpLeftoverBeside(const SaveWay& way) { takeUpLeftover(besideName(way)); }

WholeFileWrite::WholeFileWrite(const std::string& path, WholeFileOptions options) : options_(options) {
  keepWriteSignalsAway();
  way_ = chooseSaveWay(path);
  if (way_.error != 0) fail(way_.error);
  switch (way_.kind) {
    case SaveWay::Kind::Beside: openBeside(); break;
    case SaveWay::Kind::InPlace:
    case SaveWay::Kind::Ordinary: openTarget(); break;
  }
}

WholeFileWrite::~WholeFileWrite() { dropBeside(); }

void WholeFileWrite::fail(int error) {
  dropBeside();
  throwFileError(error);
}

// The beside-file: unnamed until it is complete where the file system allows, so
// that a killed save leaves nothing; otherwise under its fixed name.
void WholeFileWrite::openBeside() {
  fd_ = options_.noUnnamedFiles ? (errno = EOPNOTSUPP, -1)
                                : ::open(way_.folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  unnamed_ = fd_ >= 0;
  if (fd_ < 0) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) fail(errno);
    besidePath_ = besideName(way_);
    takeUpLeftover(besidePath_);
    fd_ = ::open(besidePath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      besidePath_.clear();
      fail(errno);
    }
  }
  struct stat old {};
  const bool kept = way_.exists ? ::stat(way_.target.c_str(), &old) == 0 && copyIdentity(way_.target, old, fd_)
                                : ::fchmod(fd_, newFileMode()) == 0;
  if (kept) return;
  // The new file cannot be made the same as the old one: the old one is rewritten.
  dropBeside();
  way_.kind = SaveWay::Kind::InPlace;
  openTarget();
}

// The target itself, its contents kept until they are written. A FIFO without a reader
// is a failure of the save rather than a wait.
void WholeFileWrite::openTarget() {
  fd_ = ::open(way_.target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) fail(errno);
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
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
}

void WholeFileWrite::putBesideInPlace(std::string_view contents) {
  int error = writeAll(fd_, contents);
  if (error == 0 && ::fsync(fd_) != 0) error = errno;
  if ((error == ENOSPC || error == EDQUOT) && way_.exists) {
    // No room for a second copy: the old file is rewritten, if it has room itself.
    dropBeside();
    way_.kind = SaveWay::Kind::InPlace;
    openTarget();
    rewriteInPlace(contents);
    return;
  }
  if (error != 0) fail(error);
  if (unnamed_) {
    if (!way_.exists && (error = linkUnnamed(fd_, way_.target)) == 0) {
      closeFile();
      return;
    }
    if (error != 0 && error != EEXIST) fail(error);
    // Links cannot replace a file: the complete file gets its beside-name and is
    // renamed over the old one.
    besidePath_ = besideName(way_);
    takeUpLeftover(besidePath_);
    if ((error = linkUnnamed(fd_, besidePath_)) != 0) {
      besidePath_.clear();
      fail(error);
    }
    unnamed_ = false;
  } else {
    closeFile();
  }
  // Right after the link, so that a kill between the two leaves the beside-file for
  // as short a time as can be.
  if (::rename(besidePath_.c_str(), way_.target.c_str()) != 0) fail(errno);
  besidePath_.clear();
  if (fd_ >= 0) closeFile();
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
  if (::ftruncate(fd_, length) != 0 || ::fsync(fd_) != 0) fail(errno);
  closeFile();
}

// Closes fd_, failing when the close reports an error.
void WholeFileWrite::closeFile() {
  const int fd = fd_;
  fd_ = -1;
  unnamed_ = false;
  if (::close(fd) != 0) fail(errno);
}

void WholeFileWrite::dropBeside() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  unnamed_ = false;
  if (!besidePath_.empty()) ::unlink(besidePath_.c_str());
  besidePath_.clear();
}

void writeWholeFile(const std::string& path, std::string_view contents) { WholeFileWrite(path).commit(contents); }

}  // namespace qor
