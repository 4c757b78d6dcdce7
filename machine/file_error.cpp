/*
 * Translates errno values into two texts, a fixed message for the error report and a reason for
 * the user, and throws both together as a FileError.
 */
#include "machine/file_error.h"

#include <cerrno>
#include <cstring>

namespace qor {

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

// EFBIG counts as "Disk full" in the message, but here it gets the system's own wording.
std::string fileErrorReason(int error) {
  if (error == ENOSPC || error == EDQUOT) return "Disk full";
  return std::strerror(error);
}

void throwFileError(int error) { throw FileError(fileErrorMessage(error), fileErrorReason(error)); }

}  // namespace qor
