#pragma once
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
};

// One write of a whole file in place of the file a name stands for (the file a link
// names), in the way the save decision gives: a complete new file put in place of the
// old one, a rewrite in place of a file that must keep its identity, or an ordinary
// write to a device or FIFO, which never waits for a reader. A failure is a FileError
// and leaves a regular file as it was; a write past the file-size limit or to a FIFO
// whose reader has gone is a failure, not the end of the program.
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

 private:
  [[noreturn]] void fail(int error);
  void openBeside();
  void openTarget();
  void putBesideInPlace(std::string_view contents);
  void rewriteInPlace(std::string_view contents);
  void closeFile();
  // Closes fd_ and removes a named beside-file.
  void dropBeside() noexcept;

  WholeFileOptions options_;
  SaveWay way_;
  int fd_ = -1;
  bool unnamed_ = false;    // fd_ is a beside-file without a name yet
  std::string besidePath_;  // the named beside-file, while there is one
};

// Writes contents as the whole file path names, as a save does; a FileError when it
// cannot, the file then as it was.
void writeWholeFile(const std::string& path, std::string_view contents);

// Removes a beside-file that a killed save of this process's user left for the file
// the decision names.
void takeUpLeftoverBeside(const SaveWay& way);

// Makes a write past the file-size limit, or to a FIFO whose reader has gone, fail with
// an error (EFBIG, EPIPE) instead of ending the program.
void keepWriteSignalsAway();

}  // namespace qor
