#include "tests/spritefile/hostile_pictures.h"

#include <zlib.h>

namespace qor::test {
namespace {

void putBig32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
}

}  // namespace

std::string pngChunk(const std::string& type, const std::string& data, std::optional<std::uint32_t> declared) {
  std::string out;
  putBig32(out, declared ? *declared : static_cast<std::uint32_t>(data.size()));
  const std::string body = type + data;
  out += body;
  putBig32(out, static_cast<std::uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  return out;
}

std::string pngHeader(std::uint32_t width, std::uint32_t height) {
  std::string data;
  putBig32(data, width);
  putBig32(data, height);
  data += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", data);
}

std::string pngRowsData() {
  std::string rows;
  for (int y = 0; y < 8; ++y) rows += '\0' + std::string(24, 'x');
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::string compressed(size, '\0');
  compress(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
           static_cast<uLong>(rows.size()));
  compressed.resize(size);
  return compressed;
}

namespace {

// Deflate output of the input, flushed so that what follows may start afresh.
std::string deflated(z_stream& stream, const std::string& input, int flush) {
  std::string out;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  char buffer[1 << 16];
  do {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    deflate(&stream, flush);
    out.append(buffer, sizeof buffer - stream.avail_out);
  } while (stream.avail_out == 0);
  return out;
}

// An 8 x 8 RGB PNG whose image data runs on after its last row: the rows, then about
// 8 MB of compressed zeros that would inflate to 8 GB.
std::string runOnPng() {
  z_stream stream{};
  deflateInit(&stream, 9);
  std::string rows;
  for (int y = 0; y < 8; ++y) rows += '\0' + std::string(24, static_cast<char>(y * 30));
  std::string data = deflated(stream, rows, Z_FULL_FLUSH);
  // A full flush forgets what came before, so each megabyte of zeros compresses alike.
  const std::string zeros = deflated(stream, std::string(1 << 20, '\0'), Z_FULL_FLUSH);
  deflateEnd(&stream);
  std::string trailing;
  while (trailing.size() < (8u << 20)) trailing += zeros;
  return pngHeader(8, 8) + pngChunk("IDAT", data + trailing) + pngChunk("IEND", "");
}

// An 8 x 8 PNG with 990 compressed text chunks, each of a megabyte of text.
std::string textChunksPng() {
  z_stream stream{};
  deflateInit(&stream, 9);
  const std::string text = deflated(stream, std::string(1 << 20, 'a'), Z_FINISH);
  deflateEnd(&stream);
  std::string png = pngHeader(8, 8);
  for (int i = 0; i < 990; ++i)
    png += i % 2 ? pngChunk("zTXt", std::string("Comment\0\0", 9) + text)
                 : pngChunk("iTXt", std::string("Comment\0\1\0\0\0", 12) + text);
  return png + pngChunk("IDAT", pngRowsData()) + pngChunk("IEND", "");
}

// A PNG whose chunk of the type declares 1 GiB and whose file ends a few bytes later.
std::string declaresAGibibyte(const std::string& type) {
  return pngHeader(8, 8) + pngChunk(type, "Comment", 1u << 30).substr(0, 15);
}

// The largest 32-bit BMP a picture file may be: just under 64 MiB.
std::string largestBmp() {
  BmpOfPicture bmp = bmpOfShape({40, 32}, 1, 1);
  std::string bytes = bmp.bytes.substr(0, 54);
  const std::uint32_t width = 4096, height = 4095;
  for (int i = 0; i < 4; ++i)
    bytes[18 + i] = static_cast<char>(width >> (8 * i)), bytes[22 + i] = static_cast<char>(height >> (8 * i));
  bytes.resize(54 + static_cast<size_t>(width) * height * 4, '\x7F');
  return bytes;
}

TestPicture noise(int width, int height, std::uint32_t seed = 7) {
  TestPicture picture{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height * 4)};
  for (std::uint8_t& byte : picture.rgba) byte = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 24);
  return picture;
}

// A WebP animation whose canvas is the largest that decodes (4096 x 4096) and whose
// one frame is tiny.
std::string hugeCanvasWebp() {
  std::string bytes = animatedWebpOf({noise(8, 8), noise(8, 8, 8)});
  const size_t at = bytes.find("VP8X") + 8;
  for (int i = 0; i < 3; ++i)
    bytes[at + 4 + i] = static_cast<char>(4095 >> (8 * i) & 0xFF),
                   bytes[at + 7 + i] = static_cast<char>(4095 >> (8 * i) & 0xFF);
  return bytes;
}

}  // namespace

const std::vector<HostilePicture>& hostilePictures() {
  static const std::vector<HostilePicture> pictures = {
      {"990 compressed text chunks", textChunksPng, true},
      {"image data that runs on after the last row", runOnPng, true},
      {"tEXt declaring 1 GiB", [] { return declaresAGibibyte("tEXt"); }, false},
      {"zTXt declaring 1 GiB", [] { return declaresAGibibyte("zTXt"); }, false},
      {"iTXt declaring 1 GiB", [] { return declaresAGibibyte("iTXt"); }, false},
      {"iCCP declaring 1 GiB", [] { return declaresAGibibyte("iCCP"); }, false},
      {"sPLT declaring 1 GiB", [] { return declaresAGibibyte("sPLT"); }, false},
      {"eXIf declaring 1 GiB", [] { return declaresAGibibyte("eXIf"); }, false},
      {"the largest 32-bit BMP", largestBmp, true},
      {"a 2048 x 2048 progressive JPEG", [] { return jpegOf(noise(2048, 2048), 90, true); }, true},
      {"a WebP animation on a 4096 x 4096 canvas", hugeCanvasWebp, true},
  };
  return pictures;
}

}  // namespace qor::test
