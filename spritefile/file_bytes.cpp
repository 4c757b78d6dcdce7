/*
 * Reads files into strings through POSIX descriptors, with a cap on how many bytes are taken in.
 * readWholeFile opens the path, judges it by fstat on the open descriptor and leaves the bytes to
 * readToEnd, which applies the cap again while it reads. fileStart stands apart: it makes one
 * bounded read and turns a failure into an empty string.
 */
#include "spritefile/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qor {

Result<std::string> readWholeFile(const std::string& path, std::uint64_t largest, const std::string& what,
                                  FileStamp* stamp) {
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the type check below then
  // refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Failure{std::string("cannot be read: ") + std::strerror(errno)};
  struct stat status {};
  Result<std::string> bytes = Failure{"expected a regular file"};
  // Each reason is built before close runs, since close may change errno.
  if (::fstat(fd, &status) != 0)
    bytes = Failure{std::string("cannot be read: ") + std::strerror(errno)};
  else if (S_ISDIR(status.st_mode))
    bytes = Failure{"expected a file, not a folder"};
  else if (!S_ISREG(status.st_mode))
    bytes = Failure{"expected a regular file"};
  else if (static_cast<std::uint64_t>(status.st_size) > largest)
    bytes = Failure{"expected " + what + ", not a file of " + std::to_string(status.st_size) + " bytes"};
  else
    bytes = readToEnd(fd, largest, what);
  ::close(fd);
  // Reached on refusals too, but not when the open failed: stamp is then left untouched.
  if (stamp) *stamp = stampOf(status);
  return bytes;
}

Result<std::string> readToEnd(int fd, std::uint64_t largest, const std::string& what) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Failure{std::string("cannot be read: ") + std::strerror(errno)};
    if (got == 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(got));
    // Checked after the append, so exactly largest bytes still pass and the string outgrows the
    // cap by one buffer at most.
    if (bytes.size() > largest)
      return Failure{"expected " + what + ", not a file of more than " + std::to_string(largest) + " bytes"};
  }
}

std::string fileStart(const std::string& path, size_t count) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "";
  struct stat status {};
  std::string start(count, '\0');
  ssize_t got = 0;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    do got = ::read(fd, start.data(), count);
    while (got < 0 && errno == EINTR);
  }
  ::close(fd);
  start.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return start;
}

}  // namespace qor
