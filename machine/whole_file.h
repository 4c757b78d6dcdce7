#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "machine/file_error.h"
#include "machine/save_way.h"

namespace qor {

struct WholeFileOptions {
  bool noUnnamedFiles = false;  // as on a file system that cannot make unnamed files
  // Run before a rewrite in place changes the old file's first byte, so that what is
  // being saved is kept elsewhere until the rewrite is on the disk.
  std::function<void()> beforeRewriteInPlace;
  // What the run last read or wrote of the file: the write refuses, with a FileError
  // of kind ChangedByAnother, when the file is otherwise now. Nothing: no comparison.
  const FileStamp* expected = nullptr;
};

// One write of a whole file in place of the file a name stands for (the file a link
// names), in the way the save decision gives: a complete new file put in place of the
// old one, a rewrite in place of a file that must keep its identity, or an ordinary
// write to a device or FIFO, which never waits for a reader. A failure is a FileError
// and leaves a regular file as it was; a write past the file-size limit or to a FIFO
// whose reader has gone is a failure, not the end of the program. A regular file is
// held under an exclusive flock for the whole write, so that two runs never write one
// file at once, and each save's beside-file has a name of its own.
class WholeFileWrite {
 public:
  // Decides the way and opens what the write needs: a FileError when no write can
  // reach the name. path is the name as the file system sees it (UTF-8).
  explicit WholeFileWrite(const std::string& path, WholeFileOptions options = {});
  WholeFileWrite(const WholeFileWrite&) = delete;
  WholeFileWrite& operator=(const WholeFileWrite&) = delete;
  ~WholeFileWrite();

  // Writes contents out as the whole file, once.
  void commit(std::string_view contents);

  // The file as it was found, before the write.
  const FileStamp& found() const { return way_.stamp; }
  // The file as the write left it (after commit).
  const FileStamp& written() const { return written_; }

 private:
  [[noreturn]] void fail(int error);
  [[noreturn]] void changed();
  void lockTarget();
  void checkUnchanged(int fd);
  void openBeside();
  void openNamedBeside();
  void openTarget();
  void putBesideInPlace(std::string_view contents);
  void rewriteInstead();
  void rewriteInPlace(std::string_view contents);
  void closeFile();
  // Closes what is open; removes a named beside-file, and a file that an open through a
  // dangling link made.
  void drop() noexcept;

  WholeFileOptions options_;
  SaveWay way_;
  int fd_ = -1;
  int lockFd_ = -1;         // the old file, held locked while a beside-file is written
  bool unnamed_ = false;    // fd_ is a beside-file without a name yet
  bool created_ = false;    // fd_ is a file the open through a dangling link made
  std::string besidePath_;  // the named beside-file, while there is one
  FileStamp written_;
};

// Writes all of data at the file's position, or from offset when it is not negative;
// the errno of a failure, 0 when all is written.
int writeAll(int fd, std::string_view data, off_t offset = -1);

// Writes contents as the whole file path names, as a save does; a FileError when it
// cannot, the file then as it was.
void writeWholeFile(const std::string& path, std::string_view contents);

// Removes the beside-files that killed saves of this process's user left for the file
// the decision names: those that no save holds locked.
void takeUpLeftoverBesides(const SaveWay& way);

// Makes a write past the file-size limit, or to a FIFO whose reader has gone, fail with
// an error (EFBIG, EPIPE) instead of ending the program.
void keepWriteSignalsAway();

}  // namespace qor
