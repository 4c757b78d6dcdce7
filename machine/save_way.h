#pragma once
#include <string>

#include "machine/file_stamp.h"

namespace qor {

// How a save reaches the disk, decided per target so that the saved file is the one a
// plain rewrite would give. The probe of a name and the save ask the same decision.
struct SaveWay {
  enum class Kind {
    // A new file is written beside the target and renamed over it when complete: a
    // regular file (or none) with one link, an owner and group the process can keep,
    // in a folder it may write.
    Beside,
    // The file itself is rewritten: the new length is reserved first, and the file is
    // cut to it after the last write (hard links, another owner, a folder the process
    // may not write, a disk too full for a second copy).
    InPlace,
    // A device or a FIFO: written as an ordinary open for output writes it.
    Ordinary,
  };
  Kind kind = Kind::Beside;
  // The file the name stands for: the name itself, or for a symbolic link the path the
  // kernel reached the file by when it opened the name. A dangling link stays the name
  // (kind InPlace), for an open through the link to make its file.
  std::string target;
  std::string folder;  // the folder that holds it
  bool exists = false;
  FileStamp stamp;  // the file as it is now
  int error = 0;    // the errno that no save can get past, 0 when the save may go ahead
};

// The decision for a file name as the file system sees it (UTF-8). Changes nothing.
// Links are followed only as an open of the name follows them, by the kernel; in a
// sticky folder open to all, a link whose owner is neither the process nor the
// folder's owner is refused (EACCES), as the kernel's protection of such links does.
SaveWay chooseSaveWay(const std::string& path);

// The start of the names of the target's beside-files (when the file system lacks
// unnamed files, or to rename over an old file): each save adds its own ending, so
// that two saves never share one, and the whole stays short enough for any name the
// folder holds.
std::string besidePrefix(const SaveWay& way);

// The path the kernel reached the open file at fd by, when that path still names the
// same file; "" when there is none.
std::string kernelPathOf(int fd);

}  // namespace qor
