#pragma once
#include <stdexcept>
#include <string>

namespace qor {

// A failure of the file services, carrying the message the error report shows and the
// reason in words for the user ("Disk full", "File name too long").
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& message, const std::string& reason = "")
      : std::runtime_error(message), reason_(reason.empty() ? message : reason) {}
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

// The message of a file error for an errno value.
std::string fileErrorMessage(int error);

// The reason in words for an errno value ("Disk full", "Permission denied").
std::string fileErrorReason(int error);

// The FileError of an errno value.
[[noreturn]] void throwFileError(int error);

}  // namespace qor
