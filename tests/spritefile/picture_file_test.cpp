// Decoding pictures: PNG of every colour type and bit depth, GIF and BMP, and the
// pictures that are refused.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <functional>

#include "machine/palette.h"
#include "spritefile/picture_file.h"
#include "spritefile/picture_import.h"
#include "testing/test_support.h"

namespace qor::test {
namespace {

// Five pixels a row do not fill whole bytes at 1, 2 or 4 bits, so the decoder must also cope with
// padding at the end of a row.
constexpr int kWidth = 5, kHeight = 3;

// One way of storing the test picture: a libpng colour type and the bits per sample, or per index
// for palettes. The depth must be one PNG allows for that type.
struct PngForm {
  int type, depth;
  bool interlaced = false;
  bool transparentEntry = false;  // with a tRNS chunk
};

// The 8-bit RGBA of every pixel of the test picture in a form, as a decoder must give it.
using Rgba = std::array<std::uint8_t, 4>;

// The highest sample value at a depth, capped at 8 bits: 1, 3, 15 and 255. At 16 bits the picture
// still uses only 256 levels, each widened when written, so the 8-bit result can be compared
// exactly.
int levels(int depth) { return (1 << std::min(depth, 8)) - 1; }

// The pixel's grey, or index, of the form's depth.
int levelAt(int x, int y, int depth) { return (x + y * kWidth) % (levels(depth) + 1); }

// Any palette index from 0 to 255 gives a valid entry; index 3 is 30, 252, 15. The writer and the
// expected pixels both take their colours from here, so they cannot drift apart.
png_color paletteEntry(int i) {
  return {static_cast<png_byte>(i * 10 % 256), static_cast<png_byte>(255 - i % 256),
          static_cast<png_byte>(i * 5 % 256)};
}

// The one description of the test picture: pngOf builds its samples from it and the test compares
// the decoded pixels with it.
Rgba expectedAt(const PngForm& form, int x, int y) {
  const int level = levelAt(x, y, form.depth);
  // The division is exact at every depth, as 255 is a multiple of 1, 3, 15 and 255: at 2 bits the
  // levels become 0, 85, 170 and 255.
  const std::uint8_t grey = static_cast<std::uint8_t>(level * 255 / levels(form.depth));
  const std::uint8_t alpha = static_cast<std::uint8_t>((x * 60 + y * 7) % 256);
  const std::uint8_t r = static_cast<std::uint8_t>(x * 50), g = static_cast<std::uint8_t>(y * 100),
                     b = static_cast<std::uint8_t>((x * y * 30 + 5) % 256);
  switch (form.type) {
    case PNG_COLOR_TYPE_GRAY:
      return {grey, grey, grey, static_cast<std::uint8_t>(form.transparentEntry && level == 1 ? 0 : 255)};
    case PNG_COLOR_TYPE_GRAY_ALPHA: return {grey, grey, grey, alpha};
    case PNG_COLOR_TYPE_RGB:
      // The pixel at 1, 0 is the only one with the colour 50, 0, 5, which pngOf writes as the
      // transparent key. A change to the colour formulas must keep this pixel unique and the key
      // equal to it.
      return {r, g, b, static_cast<std::uint8_t>(form.transparentEntry && x == 1 && y == 0 ? 0 : 255)};
    case PNG_COLOR_TYPE_RGB_ALPHA: return {r, g, b, alpha};
    default: {
      const png_color c = paletteEntry(level);
      return {c.red, c.green, c.blue, static_cast<std::uint8_t>(form.transparentEntry ? level * 20 % 256 : 255)};
    }
  }
}

// The write callback of libpng. The pointer it fetches is the string handed to png_set_write_fn,
// which must outlive the writing.
void appendBytes(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// The test picture written by libpng in the form, and text chunks as asked.
std::string pngOf(const PngForm& form, const std::string& tag = "") {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<std::vector<png_byte>> rows(kHeight);
  std::vector<png_bytep> pointers;
  // libpng reports an error by jumping back here, and the empty string then tells the caller that
  // writing failed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "";
  }
  png_set_write_fn(png, &bytes, appendBytes, nullptr);
  png_set_IHDR(png, info, kWidth, kHeight, form.depth, form.type,
               form.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  const bool wide = form.depth == 16;
  if (form.type == PNG_COLOR_TYPE_PALETTE) {
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    // The palette has an entry for every index the depth can hold, 2 at 1 bit and 256 at 8, with
    // the alphas that expectedAt gives for the same indices.
    for (int i = 0; i <= levels(form.depth); ++i) {
      palette.push_back(paletteEntry(i));
      alphas.push_back(static_cast<png_byte>(i * 20 % 256));
    }
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (form.transparentEntry) png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
  } else if (form.transparentEntry) {
    // The key is compared with the stored samples, so it must be in their units: grey level 1 is 1
    // at 2 bits and 257 at 16 bits. It marks level 1 in grey pictures and the colour 50, 0, 5 in
    // RGB ones.
    png_color_16 key{};
    key.gray = static_cast<png_uint_16>(1 * (wide ? 257 : 1));
    key.red = static_cast<png_uint_16>(50 * (wide ? 257 : 1));
    key.green = 0;
    key.blue = static_cast<png_uint_16>(5 * (wide ? 257 : 1));
    if (form.type == PNG_COLOR_TYPE_GRAY)
      key.gray = static_cast<png_uint_16>(wide ? 255 * 257 / levels(form.depth) : 1);
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_text text{};
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = const_cast<char*>("QOR");
  text.text = const_cast<char*>(tag.c_str());
  text.text_length = tag.size();
  if (!tag.empty()) png_set_text(png, info, &text, 1);
  png_write_info(png, info);
  // The rows built below hold one sample per byte; libpng packs them to the real depth.
  if (form.depth < 8) png_set_packing(png);
  if (wide) png_set_swap(png);  // the rows below hold 16-bit samples little-endian
  for (int y = 0; y < kHeight; ++y) {
    std::vector<png_byte>& row = rows[y];
    const auto sample = [&](int value) {
      // Multiplying by 257 repeats the byte in both halves, so 50 becomes 0x3232 and reduces to
      // exactly 50 when the decoder goes back to 8 bits.
      if (wide) {
        row.push_back(static_cast<png_byte>(value * 257 & 0xFF));
        row.push_back(static_cast<png_byte>(value * 257 >> 8));
      } else {
        row.push_back(static_cast<png_byte>(value));
      }
    };
    for (int x = 0; x < kWidth; ++x) {
      const Rgba want = expectedAt(form, x, y);
      const int level = levelAt(x, y, form.depth);
      switch (form.type) {
        // Below 16 bits grey is stored as the raw level, since the decoder does the scaling to 0
        // to 255. At 16 bits the level and the expected grey are the same number.
        case PNG_COLOR_TYPE_GRAY: wide ? sample(want[0]) : sample(level); break;
        case PNG_COLOR_TYPE_GRAY_ALPHA: sample(want[0]), sample(want[3]); break;
        case PNG_COLOR_TYPE_RGB: sample(want[0]), sample(want[1]), sample(want[2]); break;
        case PNG_COLOR_TYPE_RGB_ALPHA: sample(want[0]), sample(want[1]), sample(want[2]), sample(want[3]); break;
        default: sample(level);
      }
    }
    // The pointer is taken only once the row is complete, as push_back may move its bytes. The
    // outer vector has its full size from the start, so the rows themselves stay in place.
    pointers.push_back(row.data());
  }
  // Writes the whole picture and makes the Adam7 passes itself, so interlaced forms need no extra
  // code.
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

TEST(PictureFile, PngOfEveryColourTypeAndBitDepth) {
  std::vector<PngForm> forms;
  for (const int depth : {1, 2, 4, 8, 16}) forms.push_back({PNG_COLOR_TYPE_GRAY, depth});
  for (const int depth : {1, 2, 4, 8}) forms.push_back({PNG_COLOR_TYPE_PALETTE, depth});
  for (const int depth : {8, 16}) {
    forms.push_back({PNG_COLOR_TYPE_GRAY_ALPHA, depth});
    forms.push_back({PNG_COLOR_TYPE_RGB, depth});
    forms.push_back({PNG_COLOR_TYPE_RGB_ALPHA, depth});
  }
  // The count is fixed before the loop, which adds to the same vector; otherwise it would never
  // end. The 15 plain forms get 15 interlaced twins, and seven forms with a tRNS chunk follow, 37
  // in all.
  const size_t plain = forms.size();
  for (size_t i = 0; i < plain; ++i) forms.push_back({forms[i].type, forms[i].depth, true});
  for (const int depth : {2, 8, 16}) forms.push_back({PNG_COLOR_TYPE_GRAY, depth, false, true});
  for (const int depth : {8, 16}) forms.push_back({PNG_COLOR_TYPE_RGB, depth, false, true});
  for (const int depth : {4, 8}) forms.push_back({PNG_COLOR_TYPE_PALETTE, depth, true, true});
  for (const PngForm& form : forms) {
    SCOPED_TRACE(testing::Message() << "type " << form.type << ", depth " << form.depth
                                    << (form.interlaced ? ", interlaced" : "")
                                    << (form.transparentEntry ? ", tRNS" : ""));
    const std::string bytes = pngOf(form);
    ASSERT_FALSE(bytes.empty());
    const Result<RgbaPicture> reading = readPicture(bytes);
    ASSERT_TRUE(reading.ok()) << reading.reason();
    ASSERT_EQ(reading.value().width, kWidth);
    ASSERT_EQ(reading.value().height, kHeight);
    // These palettes are not the mode's colours, so no indices may be kept even for palette
    // pictures.
    EXPECT_TRUE(reading.value().indices.empty());
    std::vector<std::uint8_t> expected;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Rgba c = expectedAt(form, x, y);
        expected.insert(expected.end(), c.begin(), c.end());
      }
    EXPECT_EQ(reading.value().rgba, expected);
  }
}

TEST(PictureFile, PaletteOfTheModesColoursKeepsItsIndicesAndTheTag) {
  const std::string tag = "background=16;x=a;y=b";
  // A palette that is the first 16 colours at 4 bits, transparent at index 3.
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // An error inside libpng jumps back here with a value other than 0, which fails the test.
  ASSERT_EQ(setjmp(png_jmpbuf(png)), 0);
  png_set_write_fn(png, &bytes, appendBytes, nullptr);
  png_set_IHDR(png, info, 4, 1, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i)
    palette[i] = {defaultPalette256()[i].r, defaultPalette256()[i].g, defaultPalette256()[i].b};
  png_set_PLTE(png, info, palette, 16);
  // A tRNS chunk may be shorter than the palette; the entries after its last one, here 4 to 15,
  // are opaque.
  png_byte alphas[4] = {255, 255, 255, 0};
  png_set_tRNS(png, info, alphas, 4, nullptr);
  png_text text{};
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = const_cast<char*>("QOR");
  text.text = const_cast<char*>(tag.c_str());
  text.text_length = tag.size();
  png_set_text(png, info, &text, 1);
  png_write_info(png, info);
  png_set_packing(png);
  // One index per byte, packed to 4 bits by libpng. The third pixel has the transparent index 3.
  png_byte row[4] = {0, 15, 3, 7};
  png_write_row(png, row);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  const Result<RgbaPicture> reading = readPicture(bytes);
  ASSERT_TRUE(reading.ok()) << reading.reason();
  EXPECT_EQ(reading.value().indices, (std::vector<std::uint8_t>{0, 15, 3, 7}));
  EXPECT_EQ(reading.value().tag, tag);
  // Byte 11 is the alpha of the third pixel: 2 * 4 + 3.
  EXPECT_EQ(reading.value().rgba[11], 0) << "index 3 is transparent";
  const Result<PictureImport> import = spriteOfPicture(reading.value(), {});
  // The transparent pixel takes the tag's background, 16, although the file's own palette ends at
  // 15. The other indices pass through unchanged.
  EXPECT_EQ(import.value().sprite, (Sprite{4, 1, "a", "b", 16, {0, 15, 16, 7}}));
}

TEST(PictureFile, GifAndBmpGiveTheSameSpriteAsThePng) {
  const std::string folder = std::string(QOR_SOURCE_DIR) + "/tests/spritefile/pictures/";
  // Reads a picture from the folder and imports it without choices, so the sprites compared below
  // differ only by what the files hold.
  const auto spriteOf = [&](const std::string& name) {
    const Result<RgbaPicture> reading = readPictureFile(folder + name);
    EXPECT_TRUE(reading.ok()) << name << ": " << reading.reason();
    return spriteOfPicture(reading.value(), {}).value().sprite;
  };
  const Sprite transparent = spriteOf("picture.png");
  EXPECT_EQ(transparent.width, 9);
  EXPECT_EQ(transparent.height, 6);
  EXPECT_EQ(spriteOf("picture.gif"), transparent) << "the GIF's transparent colour is the PNG's alpha";
  const Sprite opaque = spriteOf("opaque.png");
  // Makes sure the two reference sprites are not the same, or the BMP comparisons would say
  // nothing about transparency.
  EXPECT_NE(opaque, transparent);
  EXPECT_EQ(spriteOf("picture.bmp"), opaque) << "24 bits";
  EXPECT_EQ(spriteOf("picture8.bmp"), opaque) << "4 bits with a palette";
}

// A PNG whose IHDR says width x height, and nothing after it.
std::string headerOnlyPng(std::uint32_t width, std::uint32_t height) {
  // The chunk's name is part of this string because the CRC covers the name and the data, but not
  // the length, which is put in front later.
  std::string chunk = "IHDR";
  for (const std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>(v >> shift & 0xFF);
  // Bit depth 8, colour type 6 (RGBA), then compression, filter and interlacing, all 0. The
  // explicit length is needed because the text would otherwise end at its first zero byte.
  chunk += std::string("\x08\x06\x00\x00\x00", 5);
  // The CRC has to be right, or the file would be refused for that and its size never looked at.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()));
  std::string bytes = "\x89PNG\r\n\x1a\n" + std::string("\0\0\0\x0d", 4) + chunk;
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(crc >> shift & 0xFF);
  return bytes;
}

// A GIF with no global colour table whose first frame is width x height, the file
// ending after the frame's descriptor and the size of its codes.
std::string gifFrame(unsigned width, unsigned height) {
  // The first 13 bytes are the signature and a 1 x 1 screen without a global colour table. The
  // frame starts with 2C and its position 0, 0, and its size is free to differ from the screen's.
  std::string bytes = std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13) + std::string("\x2c\0\0\0\0", 5);
  // GIF stores sizes low byte first, in 16 bits, so 65535 is the largest side it can state.
  for (const unsigned v : {width, height}) bytes += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  return bytes + std::string("\0\x02", 2);
}

TEST(PictureFile, BrokenTruncatedUnknownEmptyAndHugePicturesAreRefused) {
  const std::string png = pngOf({PNG_COLOR_TYPE_RGB, 8});
  std::string badCrc = png;
  // The closing IEND chunk takes 12 bytes and the CRC before it 4, so the twentieth byte from the
  // end lies in the compressed data.
  badCrc[badCrc.size() - 20] ^= 0x55;  // inside the IDAT chunk
  const std::string folder = std::string(QOR_SOURCE_DIR) + "/tests/spritefile/pictures/";
  const std::string gif = readFile(folder + "picture.gif"), bmp = readFile(folder + "picture.bmp");
  std::string emptyBmp = bmp;
  // A BMP has its width in bytes 18 to 21 and its height in 22 to 25, low byte first. Clearing the
  // first four makes the width 0.
  for (int i = 18; i < 22; ++i) emptyBmp[i] = 0;
  std::string hugeBmp = bmp;
  // Byte 20 counts units of 65536, so 0x10 adds 1048576 to the width of 9 and gives the 1048585 in
  // the expected reason. Byte 24 adds 65536 to the height in the same way.
  hugeBmp[20] = 0x10;  // 9 + 2^20 pixels wide, 6 + 2^16 high
  hugeBmp[24] = 0x01;
  struct Case {
    std::string name, bytes, fault;
  };
  // At four bytes a pixel 4096 x 4096 is exactly 64 MiB, so 4097 x 4096 is one column too many.
  // The first 33 bytes of a PNG are its signature and IHDR; the eight bytes put after them claim
  // 32 bytes of data under a name that is not made of letters, so the reason must not quote it.
  const Case cases[] = {
      {"truncated PNG", png.substr(0, png.size() / 2),
       "expected a whole PNG picture (the file ends before its IDAT chunk does)"},
      {"PNG with a broken CRC", badCrc, "expected a whole PNG picture (IDAT: "},
      {"PNG whose last chunk has no name", png.substr(0, 33) + std::string("\0\0\0\x20\n\0\x01\x02", 8),
       "expected a whole PNG picture (the file ends before its last chunk does)"},
      {"text", "SCREEN 13\r\n", "expected a PNG, GIF, BMP, JPEG or WebP picture"},
      {"nothing", "", "expected a PNG, GIF, BMP, JPEG or WebP picture"},
      {"PNG of no pixels", headerOnlyPng(0, 5), "expected a picture of at least one pixel"},
      {"PNG of 4097 x 4096", headerOnlyPng(4097, 4096),
       "expected a picture that decodes into at most 64 MiB, not 4097 x 4096 pixels"},
      {"truncated GIF", gif.substr(0, 40), "expected a whole GIF picture (the file ends before the picture does)"},
      {"GIF that ends in its colour table", gif.substr(0, 13), "expected a whole GIF picture ("},
      {"GIF without a frame", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00\x3b", 14),
       "expected a GIF picture with a frame"},
      {"GIF of no pixels", gifFrame(0, 5), "expected a picture of at least one pixel"},
      {"GIF of 65535 x 65535", gifFrame(65535, 65535),
       "expected a picture that decodes into at most 64 MiB, not 65535 x 65535 pixels"},
      {"GIF without colours", gifFrame(2, 2), "expected a GIF picture with a colour table"},
      {"BMP of no pixels", emptyBmp, "expected a picture of at least one pixel"},
      {"BMP too large", hugeBmp, "expected a picture that decodes into at most 64 MiB, not 1048585 x 65542 pixels"},
      {"truncated BMP", bmp.substr(0, 60), "expected a whole BMP picture"},
  };
  for (const Case& c : cases) {
    const Result<RgbaPicture> reading = readPicture(c.bytes);
    EXPECT_EQ(reading.reason().substr(0, c.fault.size()), c.fault) << c.name << ": " << reading.reason();
    // A reason stays on one line even where the file itself has a line break in a chunk name.
    EXPECT_EQ(reading.reason().find('\n'), std::string::npos);
    EXPECT_FALSE(reading.ok()) << c.name;
  }
}

}  // namespace
}  // namespace qor::test
