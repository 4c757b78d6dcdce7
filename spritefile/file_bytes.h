#pragma once
#include <cstdint>
#include <string>

#include "machine/file_stamp.h"
#include "machine/result.h"

namespace qor {

// Reads the whole file at path into bytes, refusing a folder, anything but a regular
// file and a file larger than largest bytes ("expected WHAT, not a file of N bytes").
// The bytes, or why not; stamp, when given, gets the file as read.
Result<std::string> readWholeFile(const std::string& path, std::uint64_t largest, const std::string& what,
                                  FileStamp* stamp = nullptr);

// Reads from fd to its end, stopping at largest bytes while it reads (a file that grows,
// or a /proc file whose size says nothing): the bytes, or why not.
Result<std::string> readToEnd(int fd, std::uint64_t largest, const std::string& what);

// Up to count bytes from the start of the file at path; "" when it cannot be read.
std::string fileStart(const std::string& path, size_t count);

}  // namespace qor
