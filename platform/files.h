#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace qor {

// A failure of the file services, carrying the message the error report shows.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& message) : std::runtime_error(message) {}
};

// Points at which the file layer can be told to fail, so tests can see what a failed
// open, write or close leaves behind.
struct FileFaults {
  enum class At { Nowhere, Open, Write, Close };
  At at = At::Nowhere;
  int writesBeforeFailure = 0;  // with At::Write: how many prints succeed first
  std::string message = "Disk full";
};

// How file number 1 is opened for output.
enum class OpenFor {
  Replace,      // an old file is replaced; otherwise the file is created
  CreateNew,    // the file must not exist yet
  KeepContents, // an existing file opened for writing without losing its contents
  // The output goes to a temporary file in the same folder, which replaces the named
  // file (or the file a link names) in one rename when file number 1 is closed.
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

  void openOutput(std::string_view name, OpenFor how = OpenFor::Replace);
  void print(std::string_view text, bool lineEnd = false);  // line ends are CR LF
  void printNumber(double value, bool lineEnd = false);
  // Closes every open file; a ReplaceWhole output is put in place here.
  void closeAll();
  // Closes file number 1 after a failure without putting anything in place.
  void abandon() noexcept;
  void remove(std::string_view name);
  bool exists(std::string_view name) const;
  bool isOpen() const { return fd_ >= 0; }

  FileFaults faults;

 private:
  void flush();
  void fail(int error);

  int fd_ = -1;
  int writes_ = 0;
  std::string buffer_;
  std::string temporaryPath_;  // set while a ReplaceWhole output is open
  std::string targetPath_;
};

// The message of a file error for an errno value.
std::string fileErrorMessage(int error);

}  // namespace qor
