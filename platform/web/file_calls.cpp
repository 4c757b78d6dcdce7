// File system calls that Emscripten's C library declares but does not have. The
// page's file system keeps no extended attributes and reserves no space ahead, and
// these answer as such a file system does, so that the file services fall back as
// they do on one.
#include <fcntl.h>
#include <sys/xattr.h>

#include <cerrno>

extern "C" {

int fallocate(int, int, off_t, off_t) {
  errno = EOPNOTSUPP;
  return -1;
}

ssize_t listxattr(const char*, char*, size_t) {
  errno = ENOTSUP;
  return -1;
}

ssize_t getxattr(const char*, const char*, void*, size_t) {
  errno = ENOTSUP;
  return -1;
}

int fsetxattr(int, const char*, const void*, size_t, int) {
  errno = ENOTSUP;
  return -1;
}

}  // extern "C"
