#pragma once
#include <functional>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "machine/file_error.h"
#include "machine/result.h"
#include "machine/whole_file.h"

namespace qor {

// Points at which the file layer can be told to fail, so tests can see what a failed
// open, write or close leaves behind.
struct FileFaults {
  enum class At { Nowhere, Open, Write, Close };
  At at = At::Nowhere;
  int writesBeforeFailure = 0;  // with At::Write: how many prints succeed first
  std::string message = "Disk full";
  bool noUnnamedFiles = false;  // as on a file system that cannot make unnamed files
};

// How file number 1 is opened for output.
enum class OpenFor {
  CreateNew,     // the file must not exist yet
  KeepContents,  // an existing file opened for writing without losing its contents
  // The whole output reaches the named file (or the file a link names) when file
  // number 1 is closed, in the way the save decision gives: a complete new file put in
  // place of the old one, a rewrite in place of a file that must keep its identity, or
  // an ordinary write to a device or FIFO. A failure leaves a regular file as it was.
  ReplaceWhole,
};

// File number 1 and the file services around it. Names are code page 866 text and
// reach the file system as UTF-8.
class Files {
 public:
  Files() = default;
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;
  ~Files();

  void openOutput(std::string_view name, OpenFor how);
  void print(std::string_view text, bool lineEnd = false);  // line ends are CR LF
  void printNumber(double value, bool lineEnd = false);
  // Closes every open file; a ReplaceWhole output is written out here.
  void closeAll();
  // Closes file number 1 after a failure without putting anything in place.
  void abandon() noexcept;
  void remove(std::string_view name);
  bool isOpen() const { return fd_ >= 0 || whole_; }
  // Finds out whether a ReplaceWhole output can write the name, by opening all that
  // the write would open: a FileError when it cannot. Leaves no file behind, changes
  // none, and never waits (a FIFO is not opened). Beside-files that killed saves left
  // are removed. The file as found is what the run knows of it.
  void tryOut(std::string_view name);
  // What the run read of the file of name. A ReplaceWhole output of that name refuses
  // with a FileError of kind ChangedByAnother when the file is otherwise now (another
  // program changed it), and then knows it as it is, so that the next output replaces it.
  void know(std::string_view name, const FileStamp& stamp);
  // What the run knows of the file it last tried out, read or wrote.
  const FileStamp& known() const { return known_; }
  // The file the run last tried out, read or wrote, as the file system names it.
  const std::string& knownPath() const { return knownPath_; }

  FileFaults faults;
  // Given to every ReplaceWhole output (see WholeFileOptions).
  std::function<void()> beforeRewriteInPlace;

 private:
  [[noreturn]] void fail(int error);
  void flush();

  int fd_ = -1;
  int writes_ = 0;
  std::string buffer_;
  std::unique_ptr<WholeFileWrite> whole_;  // a ReplaceWhole output, while open
  std::string knownPath_;                  // the file the run last read or wrote
  FileStamp known_;
};

}  // namespace qor
