/*
 * Writes one output at a time, through a descriptor or as a whole file held in memory until it is
 * closed. print() gathers text in buffer_; a descriptor gets it whenever enough has piled up, a
 * whole file only when closeAll() commits it. known_ and knownPath_ outlast each output, so that a
 * later replacement can notice another program's change.
 */
#include "machine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "machine/cp866.h"
#include "machine/number_format.h"

namespace qor {
namespace {

constexpr size_t kBufferSize = 4096;

std::string pathOf(std::string_view name) {
  if (name.empty()) throw FileError("Bad file name");
  if (name.find('\0') != std::string_view::npos) throw FileError("Bad file name");
  return cp866::toUtf8(name);
}

}  // namespace

Files::~Files() { abandon(); }

// The error number comes in by value because the close in abandon() may overwrite errno.
void Files::fail(int error) {
  abandon();
  throwFileError(error);
}

void Files::openOutput(std::string_view name, OpenFor how) {
  closeAll();
  const std::string path = pathOf(name);
  writes_ = 0;
  if (faults.at == FileFaults::At::Open) throw FileError(faults.message);
  keepWriteSignalsAway();
  if (how == OpenFor::ReplaceWhole) {
    try {
      whole_ = std::make_unique<WholeFileWrite>(
          path, WholeFileOptions{faults.noUnnamedFiles, beforeRewriteInPlace, path == knownPath_ ? &known_ : nullptr});
    } catch (const FileError& error) {
      if (error.kind() == FileError::Kind::ChangedByAnother) know(name, error.now());
      throw;
    }
    // A path already known keeps its older stamp, the one the write was checked against.
    if (path != knownPath_) know(name, whole_->found());
    return;
  }
  // O_NONBLOCK keeps the open from waiting on a FIFO without a reader; it is cleared afterwards so
  // that writes block normally. Without O_TRUNC, existing contents stay.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK;
  if (how == OpenFor::CreateNew) flags |= O_EXCL;
  if (how == OpenFor::KeepContents) flags &= ~O_CREAT;
  fd_ = ::open(path.c_str(), flags, 0666);
  if (fd_ < 0) fail(errno);
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

void Files::print(std::string_view text, bool lineEnd) {
  if (!isOpen()) throw FileError("Bad file number");
  // With writesBeforeFailure at 2, the prints that find writes_ at 0 and 1 succeed and the third
  // fails.
  if (faults.at == FileFaults::At::Write && writes_ >= faults.writesBeforeFailure) {
    abandon();
    throw FileError(faults.message);
  }
  ++writes_;
  buffer_ += text;
  if (lineEnd) buffer_ += "\r\n";
  if (!whole_ && buffer_.size() >= kBufferSize) flush();
}

void Files::printNumber(double value, bool lineEnd) { print(formatNumber(value), lineEnd); }

void Files::flush() {
  if (const int error = writeAll(fd_, buffer_)) fail(error);
  buffer_.clear();
}

void Files::closeAll() {
  if (!isOpen()) return;
  if (faults.at == FileFaults::At::Close) {
    abandon();
    throw FileError(faults.message);
  }
  if (whole_) {
    // Moving the output out first makes isOpen() false, so a commit that throws leaves nothing
    // open to be committed again.
    const std::unique_ptr<WholeFileWrite> whole = std::move(whole_);
    const std::string contents = std::move(buffer_);
    buffer_.clear();
    try {
      whole->commit(contents);
    } catch (const FileError& error) {
      if (error.kind() == FileError::Kind::ChangedByAnother) {
        known_ = error.now();
      } else {
        // What a failed write left is the run's own doing.
        struct stat now {};
        known_ = ::stat(knownPath_.c_str(), &now) == 0 ? stampOf(now) : FileStamp{};
      }
      throw;
    }
    known_ = whole->written();
    return;
  }
  flush();
  // fd_ is reset before the close, or abandon(), reached through fail(), would close the same
  // number twice.
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(errno);
}

void Files::abandon() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  whole_.reset();
  buffer_.clear();
}

void Files::tryOut(std::string_view name) {
  closeAll();
  if (faults.at == FileFaults::At::Open) throw FileError(faults.message);
  const std::string path = pathOf(name);
  const SaveWay way = chooseSaveWay(path);
  if (way.error != 0) fail(way.error);
  // Recorded before the early return, so devices and FIFOs become known without being opened.
  know(name, way.stamp);
  if (way.kind == SaveWay::Kind::Ordinary) return;
  if (way.exists) takeUpLeftoverBesides(way);
  // Constructing the write does the trial; it is destroyed uncommitted on return.
  const WholeFileWrite trial(path, WholeFileOptions{faults.noUnnamedFiles, {}, nullptr});
}

void Files::know(std::string_view name, const FileStamp& stamp) {
  knownPath_ = pathOf(name);
  known_ = stamp;
}

void Files::remove(std::string_view name) {
  if (::unlink(pathOf(name).c_str()) != 0) throwFileError(errno);
}

}  // namespace qor
