#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/spritefile/test_pictures.h"

namespace qor::test {

// A PNG chunk of the type and data, its CRC made; declared, when given, stands for
// the length instead of the data's own.
std::string pngChunk(const std::string& type, const std::string& data, std::optional<std::uint32_t> declared = {});
// The PNG signature and the header of an 8-bit RGB picture of width x height.
std::string pngHeader(std::uint32_t width, std::uint32_t height);
// The zlib data of 8 x 8 RGB rows, for an IDAT chunk.
std::string pngRowsData();

// Pictures made to cost a reader time or memory, each with what a reader must do with
// it: read it (ok) or refuse it.
struct HostilePicture {
  std::string name;
  std::function<std::string()> make;
  bool ok;
};
const std::vector<HostilePicture>& hostilePictures();

}  // namespace qor::test
