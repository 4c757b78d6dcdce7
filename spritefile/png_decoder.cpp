#include "spritefile/png_decoder.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "machine/palette.h"
#include "spritefile/sprite_tag.h"

namespace qor {
namespace {

struct Source {
  std::string_view bytes;
  size_t at = 0;
  std::string message;  // libpng's reason for giving up
  png_uint_32 height = 0;
  bool interlaced = false, reading = false;  // reading: the rows are being read
  bool rowsDone = false;                     // every row is in place: what libpng reads from here is not needed
};

// libpng asks for more only to inflate what follows the last row, which may be any
// amount of compressed data: every row in place, the reading ends there.
void readBytes(png_structp png, png_bytep out, size_t length) {
  Source& source = *static_cast<Source*>(png_get_io_ptr(png));
  if (source.reading && (png_get_current_pass_number(png) >= 7 ||
                         (!source.interlaced && png_get_current_row_number(png) >= source.height))) {
    source.rowsDone = true;
    png_longjmp(png, 1);
  }
  if (length > source.bytes.size() - source.at) png_error(png, "the file ends before the picture does");
  std::memcpy(out, source.bytes.data() + source.at, length);
  source.at += length;
}

void onError(png_structp png, png_const_charp message) {
  static_cast<Source*>(png_get_error_ptr(png))->message = message;
  // Returning would not be allowed by libpng; the jump ends in the failure branch of decodePng,
  // which adds the message to the fault.
  png_longjmp(png, 1);
}

// Takes the place of libpng's default handler, which would print warnings to stderr.
void onWarning(png_structp, png_const_charp) {}

std::uint32_t big32(std::string_view bytes, size_t at) {
  std::uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// Walks the chunks before libpng reads any: each must lie within the file, so that no
// declared length makes anyone take memory for it. Finds the QOR tag, a tEXt chunk
// wherever it stands (other tools may move it past the image data), with a sound CRC.
Result<> walkChunks(std::string_view bytes, std::string& tag) {
  const std::string keyword = std::string(kSpriteTagKeyword) + '\0';
  for (size_t at = 8; at + 8 <= bytes.size();) {
    const std::uint32_t length = big32(bytes, at);
    const std::string_view type = bytes.substr(at + 4, 4);
    if (length > 0x7FFFFFFF || length + std::uint64_t{12} > bytes.size() - at)
      return Failure{
          "expected a whole PNG picture (the file ends before its " +
          (std::all_of(type.begin(), type.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); })
               ? std::string(type) + " chunk"
               : std::string("last chunk")) +
          " does)"};
    const std::string_view data = bytes.substr(at + 8, length);
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4),
                                                               reinterpret_cast<const Bytef*>(data.data()), length));
    if (type == "tEXt" && tag.empty() && data.starts_with(keyword) && crc == big32(bytes, at + 8 + length))
      tag = data.substr(keyword.size());
    if (type == "IEND") break;
    at += length + 12;
  }
  return {};
}

// After png_read_info: sets the reading up for the picture's form, sizes the buffers
// and points rows at them. Fills the palette for a picture that keeps its indices.
Result<> prepare(png_structp png, png_infop info, RgbaPicture& picture, std::vector<png_bytep>& rows,
                 std::vector<std::uint8_t>& alphaOfIndex) {
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (Result<> allowed = decodable(width, height); !allowed.ok()) return allowed;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.rgba.resize(static_cast<size_t>(width) * height * 4);
  png_colorp palette = nullptr;
  int colours = 0;
  const bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
                       png_get_PLTE(png, info, &palette, &colours) != 0 &&
                       holdsPaletteIndices(&palette[0].red, colours, sizeof(png_color));
  if (indexed) {
    png_set_packing(png);
    alphaOfIndex.assign(256, 255);
    png_bytep alphas = nullptr;
    int count = 0;
    if (png_get_tRNS(png, info, &alphas, &count, nullptr) != 0)
      for (int i = 0; i < count && i < 256; ++i) alphaOfIndex[i] = alphas[i];
    picture.indices.resize(static_cast<size_t>(width) * height);
  } else {
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  std::uint8_t* base = indexed ? picture.indices.data() : picture.rgba.data();
  const size_t stride = static_cast<size_t>(width) * (indexed ? 1 : 4);
  if (png_get_rowbytes(png, info) != stride) return Failure{"expected a PNG picture that libpng can read"};
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = base + y * stride;
  return {};
}

// Completes the picture once every row is in place: the tag, and the colours of a
// picture that keeps its indices.
void finish(RgbaPicture& picture, const std::vector<std::uint8_t>& alphaOfIndex, const std::string& tag) {
  picture.tag = tag;
  const auto& palette = defaultPalette256();
  for (size_t i = 0; i < picture.indices.size(); ++i) {
    const std::uint8_t index = picture.indices[i];
    const Rgb c = palette[index];
    std::uint8_t* p = &picture.rgba[i * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = alphaOfIndex[index];
  }
}

}  // namespace

Result<RgbaPicture> decodePng(std::string_view bytes, const SizeCheck& check) {
  // The size, from the header that must come first, before libpng reads on.
  if (bytes.size() >= 24 && bytes.substr(12, 4) == "IHDR")
    if (Result<> allowed = check(big32(bytes, 16), big32(bytes, 20)); !allowed.ok()) return allowed.failure();
  std::string tag;
  if (Result<> walked = walkChunks(bytes, tag); !walked.ok()) return walked.failure();
  RgbaPicture picture;
  Result<> prepared;
  Source source;
  source.bytes = bytes;
  std::vector<png_bytep> rows;
  std::vector<std::uint8_t> alphaOfIndex;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return Failure{"expected a picture that there is memory to read"};
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (!source.rowsDone) return Failure{"expected a whole PNG picture (" + source.message + ")"};
    finish(picture, alphaOfIndex, tag);
    return picture;
  }
  png_set_read_fn(png, &source, readBytes);
  // Of the chunks after the header, libpng reads only what the pixels need: the palette
  // and its transparency. Text (compressed or not), profiles and the rest are passed
  // over unread into memory; the tag came from the walk.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_user_limits(png, static_cast<png_uint_32>(kLargestDecoding), static_cast<png_uint_32>(kLargestDecoding));
  png_set_chunk_cache_max(png, 64);
  png_set_chunk_malloc_max(png, 1 << 20);
  png_read_info(png, info);
  prepared = prepare(png, info, picture, rows, alphaOfIndex);
  if (prepared.ok()) {
    source.height = png_get_image_height(png, info);
    source.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    source.reading = true;
    png_read_image(png, rows.data());
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!prepared.ok()) return prepared.failure();
  finish(picture, alphaOfIndex, tag);
  return picture;
}

}  // namespace qor
