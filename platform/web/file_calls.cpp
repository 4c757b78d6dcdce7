// File system calls that Emscripten's C library declares but does not have. The
// page's file system keeps no extended attributes and reserves no space ahead, and
// these answer as such a file system does, so that the file services fall back as
// they do on one. And fsync: the page keeps the folder in the browser's storage file
// by file, each once the program has written it (web_page.h keep), where Emscripten's
// fsync would write the whole folder, a save's beside-file and the locks with it; on
// the page's file system a file written is as lasting as it gets before that.
#include <fcntl.h>
#include <sys/xattr.h>

#include <cerrno>

extern "C" {

int fsync(int) { return 0; }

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
