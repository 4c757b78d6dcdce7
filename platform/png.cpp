/*
 * Builds a whole PNG in memory and then writes it in one call. The rows of RGB bytes pass through
 * zlibStored, which frames them without compressing, and chunk wraps each part with its length and
 * checksum. The order of the appends is the file's layout: signature, header, pixel data, end
 * mark.
 */
#include "platform/png.h"

#include <array>
#include <cstdint>
#include <fstream>

namespace qor {
namespace {

// Sums from the given offset to the end of data, so chunk can leave out the length field: the
// checksum covers type and body only.
std::uint32_t crc32(const std::string& data, size_t from) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (size_t i = from; i < data.size(); ++i) c = table[(c ^ static_cast<std::uint8_t>(data[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void chunk(std::string& out, const char* type, const std::string& body) {
  put32(out, static_cast<std::uint32_t>(body.size()));
  const size_t start = out.size();
  out += type;
  out += body;
  put32(out, crc32(out, start));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string zlibStored(const std::string& raw) {
  std::string out = "\x78\x01";
  std::uint32_t a = 1, b = 0;
  for (unsigned char ch : raw) a = (a + ch) % 65521, b = (b + a) % 65521;
  // An empty input still gets one block, of length 0. With 70000 bytes the blocks hold 65535 and
  // 4465, and only the second carries the final mark 1.
  for (size_t pos = 0; pos == 0 || pos < raw.size(); pos += 65535) {
    const size_t length = std::min<size_t>(65535, raw.size() - pos);
    out += static_cast<char>(pos + length >= raw.size() ? 1 : 0);
    out += static_cast<char>(length & 0xFF);
    out += static_cast<char>(length >> 8);
    // The length is repeated with its bits inverted, low byte first, as a stored block requires.
    out += static_cast<char>(~length & 0xFF);
    out += static_cast<char>((~length >> 8) & 0xFF);
    out.append(raw, pos, length);
  }
  put32(out, (b << 16) | a);
  return out;
}

}  // namespace

bool writePng(const Picture& picture, const std::string& path) {
  std::string header;
  put32(header, static_cast<std::uint32_t>(picture.width));
  put32(header, static_cast<std::uint32_t>(picture.height));
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  std::string raw;
  raw.reserve(static_cast<size_t>(picture.height * (1 + 3 * picture.width)));
  for (int y = 0; y < picture.height; ++y) {
    // Each row starts with filter type 0, meaning unfiltered pixels; this is the extra 1 in the
    // reserved size.
    raw += '\0';
    for (int x = 0; x < picture.width; ++x) {
      const Rgb& p = picture.pixels[static_cast<size_t>(y * picture.width + x)];
      raw += static_cast<char>(p.r), raw += static_cast<char>(p.g), raw += static_cast<char>(p.b);
    }
  }
  std::string file = "\x89PNG\r\n\x1a\n";
  chunk(file, "IHDR", header);
  chunk(file, "IDAT", zlibStored(raw));
  chunk(file, "IEND", "");
  std::ofstream out(path, std::ios::binary);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  return static_cast<bool>(out);
}

}  // namespace qor
