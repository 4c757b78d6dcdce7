/*
 * Writes one output file at a time through a buffer and reports failures as FileError. openOutput
 * sets fd_, print fills buffer_, and closeAll writes out the rest and, for ReplaceWhole, renames
 * the finished temporary file over the target. Because text waits in buffer_, a disk error may
 * surface only at a later print or at closeAll. Failures while a file is open go through abandon,
 * which drops descriptor, buffer and temporary file together.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/cp866.h"
#include "platform/number_format.h"

namespace qor {
namespace {

constexpr size_t kBufferSize = 4096;

std::string pathOf(std::string_view name) {
  if (name.empty()) throw FileError("Bad file name");
  if (name.find('\0') != std::string_view::npos) throw FileError("Bad file name");
  return cp866::toUtf8(name);
}

// Follows a chain of symbolic links to the file they name (which may not exist yet).
std::string resolveLinks(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    // Fails for a path that is no link as well as for a missing one; either ends the chain.
    if (length < 0) return path;
    std::string next(target, static_cast<size_t>(length));
    if (next.front() != '/') {
      const auto slash = path.rfind('/');
      // A relative link counts from its own folder: /a/b naming c gives /a/c.
      if (slash != std::string::npos) next = path.substr(0, slash + 1) + next;
    }
    path = next;
  }
  throw FileError("Path/File access error");
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

mode_t newFileMode() {
  // The mask can be read only by setting it, so it is put back at once; 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string fileErrorMessage(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS: return "Permission denied";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "Disk full";
    case EMFILE:
    case ENFILE: return "Too many files";
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return "Bad file name";
    case EEXIST: return "File already exists";
    case EISDIR:
    case ELOOP: return "Path/File access error";
    default: return "Device I/O error";
  }
}

// Text not yet written by closeAll is dropped, and an unfinished replacement leaves its target
// untouched.
Files::~Files() { abandon(); }

void Files::fail(int error) {
  abandon();
  throw FileError(fileErrorMessage(error));
}

void Files::openOutput(std::string_view name, OpenFor how) {
  closeAll();
  const std::string path = pathOf(name);
  writes_ = 0;
  if (faults.at == FileFaults::At::Open) throw FileError(faults.message);
  if (how == OpenFor::ReplaceWhole) {
    targetPath_ = resolveLinks(path);
    // The rename would replace a file that may not be written; it is refused as an
    // ordinary open would refuse it.
    if (::access(targetPath_.c_str(), W_OK) != 0 && errno != ENOENT) fail(errno);
    const auto slash = targetPath_.rfind('/');
    // The temporary file shares the target's folder because rename cannot cross file systems;
    // mkstemp fills in the X's, so pattern then holds the real name.
    std::string pattern = folderOf(targetPath_) + "/." +
                          (slash == std::string::npos ? targetPath_ : targetPath_.substr(slash + 1)) + ".XXXXXX";
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) fail(errno);
    temporaryPath_ = pattern;
    struct stat old {};
    // mkstemp makes the file 0600, so the old file's permissions are carried over.
    const mode_t mode = ::stat(targetPath_.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
    if (::fchmod(fd_, mode) != 0) fail(errno);
    return;
  }
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
  if (how == OpenFor::Replace) flags |= O_TRUNC;
  if (how == OpenFor::CreateNew) flags |= O_EXCL;
  if (how == OpenFor::KeepContents) flags &= ~O_CREAT;
  fd_ = ::open(path.c_str(), flags, 0666);
  if (fd_ < 0) fail(errno);
}

void Files::print(std::string_view text, bool lineEnd) {
  if (fd_ < 0) throw FileError("Bad file number");
  // Counts print calls, not bytes: with writesBeforeFailure 2 the third print fails.
  if (faults.at == FileFaults::At::Write && writes_ >= faults.writesBeforeFailure) {
    abandon();
    throw FileError(faults.message);
  }
  ++writes_;
  buffer_ += text;
  if (lineEnd) buffer_ += "\r\n";
  if (buffer_.size() >= kBufferSize) flush();
}

void Files::printNumber(double value, bool lineEnd) { print(formatNumber(value), lineEnd); }

void Files::flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    // An interrupted write is retried; a partial one continues from done.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(n < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(n);
  }
  buffer_.clear();
}

void Files::closeAll() {
  if (fd_ < 0) return;
  if (faults.at == FileFaults::At::Close) {
    abandon();
    throw FileError(faults.message);
  }
  flush();
  // Synced before the rename, so that the target's name never passes to contents still unwritten.
  if (!temporaryPath_.empty() && ::fsync(fd_) != 0) fail(errno);
  const int fd = fd_;
  // Cleared before the close, so that abandon cannot close the same descriptor twice.
  fd_ = -1;
  if (::close(fd) != 0) {
    // Saved first, since the calls in abandon may overwrite errno.
    const int error = errno;
    abandon();
    throw FileError(fileErrorMessage(error));
  }
  if (!temporaryPath_.empty()) {
    if (::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) {
      const int error = errno;
      abandon();
      throw FileError(fileErrorMessage(error));
    }
    temporaryPath_.clear();
  }
}

void Files::abandon() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
}

void Files::remove(std::string_view name) {
  if (::unlink(pathOf(name).c_str()) != 0) throw FileError(fileErrorMessage(errno));
}

bool Files::exists(std::string_view name) const {
  struct stat info {};
  // lstat does not follow links, so a dangling link counts as existing.
  return !name.empty() && ::lstat(cp866::toUtf8(name).c_str(), &info) == 0;
}

}  // namespace qor
