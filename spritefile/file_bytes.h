#pragma once
#include <cstdint>
#include <string>

#include "machine/file_stamp.h"

namespace qor {

// Reads the whole file at path into bytes, refusing a folder, anything but a regular
// file and a file larger than largest bytes ("expected WHAT, not a file of N bytes").
// Returns "" when read, otherwise why not; stamp, when given, gets the file as read.
std::string readWholeFile(const std::string& path, std::uint64_t largest, const std::string& what, std::string& bytes,
                          FileStamp* stamp = nullptr);

// Reads from fd to its end into bytes, stopping at largest bytes while it reads (a file
// that grows, or a /proc file whose size says nothing); "" when read, otherwise why not.
std::string readToEnd(int fd, std::uint64_t largest, const std::string& what, std::string& bytes);

// Up to count bytes from the start of the file at path; "" when it cannot be read.
std::string fileStart(const std::string& path, size_t count);

}  // namespace qor
