#pragma once
#include <string>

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
  std::string target;  // the file the name stands for, symbolic links followed
  std::string folder;  // the folder that holds it
  bool exists = false;
  int error = 0;  // the errno that no save can get past, 0 when the save may go ahead
};

// The decision for a file name as the file system sees it (UTF-8). Changes nothing.
SaveWay chooseSaveWay(const std::string& path);

// The name of the beside-file a save that must name it uses (when the file system
// lacks unnamed files, or to rename over an old file): the same for every save of the
// target, so that one left by a killed save is taken up by the next, and short enough
// for any name the folder holds.
std::string besideName(const SaveWay& way);

}  // namespace qor
