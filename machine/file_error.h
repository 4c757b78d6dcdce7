#pragma once
#include <stdexcept>
#include <string>

#include "machine/file_stamp.h"

namespace qor {

// A failure of the file services, carrying the message the error report shows and the
// reason in words for the user ("Disk full", "File name too long").
class FileError : public std::runtime_error {
 public:
  enum class Kind {
    Failed,            // the system refused or the storage failed
    ChangedByAnother,  // another program changed the file since the run last read or wrote it
  };

  explicit FileError(const std::string& message, const std::string& reason = "")
      : std::runtime_error(message), reason_(reason.empty() ? message : reason) {}
  // The file was changed by another program; now is what it is at the refusal.
  static FileError changedByAnother(const FileStamp& now) {
    FileError error("Path/File access error", "the file was changed by another program");
    error.kind_ = Kind::ChangedByAnother;
    error.now_ = now;
    return error;
  }

  const std::string& reason() const { return reason_; }
  Kind kind() const { return kind_; }
  // ChangedByAnother: the file as the refusal found it.
  const FileStamp& now() const { return now_; }

 private:
  std::string reason_;
  Kind kind_ = Kind::Failed;
  FileStamp now_;
};

// The message of a file error for an errno value.
std::string fileErrorMessage(int error);

// The reason in words for an errno value ("Disk full", "Permission denied").
std::string fileErrorReason(int error);

// The FileError of an errno value.
[[noreturn]] void throwFileError(int error);

}  // namespace qor
