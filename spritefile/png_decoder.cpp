#include "spritefile/png_decoder.h"

#include <png.h>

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
};

void readBytes(png_structp png, png_bytep out, size_t length) {
  Source& source = *static_cast<Source*>(png_get_io_ptr(png));
  if (length > source.bytes.size() - source.at) png_error(png, "the file ends before the picture does");
  std::memcpy(out, source.bytes.data() + source.at, length);
  source.at += length;
}

void onError(png_structp png, png_const_charp message) {
  static_cast<Source*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The QOR tag among the picture's text chunks, or "".
std::string tagOf(png_structp png, png_infop info) {
  png_textp texts = nullptr;
  const int count = png_get_text(png, info, &texts, nullptr);
  for (int i = 0; i < count; ++i)
    if (std::strcmp(texts[i].key, kSpriteTagKeyword) == 0) return std::string(texts[i].text, texts[i].text_length);
  return "";
}

// After png_read_info: sets the reading up for the picture's form, sizes the buffers
// and points rows at them. Fills the palette for a picture that keeps its indices.
std::string prepare(png_structp png, png_infop info, RgbaPicture& picture, std::vector<png_bytep>& rows,
                    std::vector<std::uint8_t>& alphaOfIndex) {
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (std::string refusal = decodingRefusal(width, height); !refusal.empty()) return refusal;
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
  if (png_get_rowbytes(png, info) != stride) return "expected a PNG picture that libpng can read";
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = base + y * stride;
  return "";
}

}  // namespace

PictureReading decodePng(std::string_view bytes, const SizeCheck& check) {
  PictureReading reading;
  // The size, from the header that must come first, before libpng reads on.
  if (bytes.size() >= 24 && bytes.substr(12, 4) == "IHDR") {
    const auto big32 = [&](size_t at) {
      std::uint32_t value = 0;
      for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
      return value;
    };
    if (reading.fault = check(big32(16), big32(20)); !reading.ok()) return reading;
  }
  Source source;
  source.bytes = bytes;
  std::vector<png_bytep> rows;
  std::vector<std::uint8_t> alphaOfIndex;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    reading.fault = "expected a picture that there is memory to read";
    return reading;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    reading.picture = RgbaPicture{};
    reading.fault = "expected a whole PNG picture (" + source.message + ")";
    return reading;
  }
  png_set_read_fn(png, &source, readBytes);
  png_read_info(png, info);
  reading.fault = prepare(png, info, reading.picture, rows, alphaOfIndex);
  if (reading.fault.empty()) {
    png_read_image(png, rows.data());
    png_read_end(png, info);
    reading.picture.tag = tagOf(png, info);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  RgbaPicture& picture = reading.picture;
  if (!reading.fault.empty()) {
    picture = RgbaPicture{};
  } else if (!picture.indices.empty()) {
    const auto& palette = defaultPalette256();
    for (size_t i = 0; i < picture.indices.size(); ++i) {
      const std::uint8_t index = picture.indices[i];
      const Rgb c = palette[index];
      std::uint8_t* p = &picture.rgba[i * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = alphaOfIndex[index];
    }
  }
  return reading;
}

}  // namespace qor
