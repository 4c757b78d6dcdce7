// BMP pictures as their headers say: every header version, bit depth, run-length
// coding, bit fields anywhere in the pixel and rows either way give the same picture,
// and the same sprite, as that picture saved as PNG.
#include <gtest/gtest.h>

#include "spritefile/picture_file.h"
#include "spritefile/picture_import.h"
#include "tests/spritefile/test_pictures.h"

namespace qor::test {
namespace {

// Odd widths, so that rows need padding and run-length rows end in half a byte.
constexpr int kWidth = 7, kHeight = 5;

TEST(BmpDecoder, EveryShapeGivesThePictureAndTheSpriteOfThePng) {
  // Masks run red, green, blue, alpha, and a zero alpha mask means the pixels carry none. offBytes
  // has 8-bit channels that straddle bytes, red in bits 12 to 19, so reading whole bytes would
  // fail. tenBits has channels wider than the 8 bits they end up in.
  const std::array<std::uint32_t, 4> rgb565{0xF800, 0x07E0, 0x001F, 0}, argb4444{0x0F00, 0x00F0, 0x000F, 0xF000},
      bgr{0xFF, 0xFF00, 0xFF0000, 0}, offBytes{0x000FF000, 0x00000FF0, 0x0FF00000, 0},
      tenBits{0x3FF00000, 0x000FFC00, 0x000003FF, 0}, abgr{0xFF, 0xFF00, 0xFF0000, 0xFF000000},
      twoBitsAlpha{0x00FF0000, 0x0000FF00, 0x000000FF, 0xC0000000};
  // Each shape gives the header's size, the bits a pixel, the compression, the masks and whether
  // rows run top-down; what is left out keeps its default. A new shape needs only a line here,
  // with a label that tells it apart in a failure.
  const std::pair<std::string, BmpShape> shapes[] = {
      {"core, 1 bit", {12, 1}},
      {"core, 4 bits", {12, 4}},
      {"core, 8 bits", {12, 8}},
      {"core, 24 bits", {12, 24}},
      {"info, 1 bit", {40, 1}},
      {"info, 2 bits", {40, 2}},
      {"info, 4 bits", {40, 4}},
      {"info, 8 bits", {40, 8}},
      {"info, 4 bits, run-length", {40, 4, 2}},
      {"info, 8 bits, run-length", {40, 8, 1}},
      {"info, 16 bits 5-5-5", {40, 16}},
      {"info, 16 bits 5-6-5", {40, 16, 3, rgb565}},
      {"info, 16 bits 4-4-4-4 with alpha", {40, 16, 6, argb4444}},
      {"info, 24 bits", {40, 24}},
      {"info, 24 bits, top-down", {40, 24, 0, {}, true}},
      {"info, 8 bits, top-down", {40, 8, 0, {}, true}},
      {"info, 32 bits, alpha in the fourth byte", {40, 32}},
      {"info, 32 bits, blue-green-red masks", {40, 32, 3, bgr}},
      {"info, 32 bits, green in bits 4 to 11", {40, 32, 3, offBytes}},
      {"info, 32 bits, 10 bits a channel", {40, 32, 3, tenBits}},
      {"version 2, 16 bits 5-6-5", {52, 16, 3, rgb565}},
      {"version 3, 32 bits with 2 bits of alpha", {56, 32, 3, twoBitsAlpha}},
      {"version 4, 32 bits with alpha", {108, 32, 3, abgr}},
      {"version 4, 16 bits 5-6-5", {108, 16, 3, rgb565}},
      {"version 4, 8 bits, top-down", {108, 8, 0, {}, true}},
      {"version 5, 32 bits with alpha, top-down", {124, 32, 3, abgr, true}},
      {"version 5, 8 bits", {124, 8}},
      {"version 5, 8 bits, run-length", {124, 8, 1}},
      {"version 5, 24 bits", {124, 24}},
      {"OS/2, 8 bits", {64, 8}},
      {"OS/2 short header, 24 bits", {16, 24}},
  };
  for (const auto& [name, shape] : shapes) {
    SCOPED_TRACE(name);
    // At 24 bits a row of 7 pixels takes 21 bytes and is padded to 24, so overlooking the padding
    // would shift the rows after the first.
    const BmpOfPicture bmp = bmpOfShape(shape, kWidth, kHeight);
    const Result<RgbaPicture> reading = readPicture(bmp.bytes);
    // ASSERT leaves the test before value() is asked of a failed reading; shapes further down the
    // table are then not tried.
    ASSERT_TRUE(reading.ok()) << reading.reason();
    EXPECT_EQ(reading.value().width, kWidth);
    EXPECT_EQ(reading.value().height, kHeight);
    // The expected pixels come from the same call as the bytes, so each shape is held to its own
    // picture.
    EXPECT_EQ(reading.value().rgba, bmp.picture.rgba);
    const Result<RgbaPicture> png = readPicture(pngOfPicture(bmp.picture));
    ASSERT_TRUE(png.ok()) << png.reason();
    EXPECT_EQ(reading.value().rgba, png.value().rgba);
    // Diffusion hands a pixel's error on to its neighbours, so both ways of choosing colours are
    // compared.
    for (const Dither dither : {Dither::None, Dither::Diffusion}) {
      ImportChoices choices;
      choices.dither = dither;
      EXPECT_EQ(spriteOfPicture(reading.value(), choices).value().sprite,
                spriteOfPicture(png.value(), choices).value().sprite);
    }
  }
}

// A 5-bit level is widened by rounding: 3 is 3 x 255 / 31 = 24.7, so 25; 6 bits of
// green at 63 are 255, at 1 are 4.
TEST(BmpDecoder, NarrowChannelsWidenByRounding) {
  std::string bmp = bmpOfShape({40, 16, 3, {0xF800, 0x07E0, 0x001F, 0}}, 1, 1).bytes;
  // The one pixel takes 2 bytes and its row is padded to 4, so it starts 4 bytes before the end.
  const size_t pixel = bmp.size() - 4;
  // Red 3, green 1 and blue 31 make 0x183F, stored low byte first as 3F 18. Red is the telling
  // channel: repeating its bits or cutting off the fraction would give 24, not 25.
  const unsigned value = 3 << 11 | 1 << 5 | 31;
  bmp[pixel] = static_cast<char>(value & 0xFF);
  bmp[pixel + 1] = static_cast<char>(value >> 8);
  const Result<RgbaPicture> reading = readPicture(bmp);
  ASSERT_TRUE(reading.ok()) << reading.reason();
  // The last 255 is alpha: with a zero alpha mask the pixel is opaque.
  EXPECT_EQ(reading.value().rgba, (std::vector<std::uint8_t>{25, 4, 255, 255}));
}

TEST(BmpDecoder, TheModesPaletteKeepsItsIndices) {
  for (const BmpShape& shape : {BmpShape{40, 8}, BmpShape{124, 8, 1}, BmpShape{12, 4}}) {
    const BmpOfPicture bmp = bmpOfShape(shape, kWidth, kHeight, true);
    const Result<RgbaPicture> reading = readPicture(bmp.bytes);
    ASSERT_TRUE(reading.ok()) << reading.reason();
    // Indices are compared, not colours, since two palette entries of the same colour would look
    // alike in rgba.
    EXPECT_EQ(reading.value().indices, bmp.indices) << shape.bits << " bits";
  }
}

TEST(BmpDecoder, ShapesItDoesNotReadAreRefusedSayingWhy) {
  // Overwrites bytes from the offset on, in a copy, so one good file serves many cases. BMP
  // numbers are stored low byte first, and bytes not listed keep their old values.
  const auto with = [](std::string bytes, size_t at, std::initializer_list<int> values) {
    for (const int v : values) bytes[at++] = static_cast<char>(v);
    return bytes;
  };
  const std::string info24 = bmpOfShape({40, 24}, kWidth, kHeight).bytes;
  const std::string fields32 = bmpOfShape({40, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0}}, kWidth, kHeight).bytes;
  const std::string runs8 = bmpOfShape({40, 8, 1}, kWidth, kHeight).bytes;
  // Compression 3 is refused in two ways: under the 40-byte header as bit fields that do not suit
  // 24 bits, under this 64-byte one as an unknown compression.
  const std::string os2 = bmpOfShape({64, 24}, kWidth, kHeight).bytes;
  // Offsets count from the start of the file: 10 holds where the pixels begin, 18 the width, 22
  // the height, 28 the bits, 30 the compression, and 54 the first mask. The first bad mask,
  // 0x00FFFF00, overlaps green's 0xFF00; the second, 0x0101, has a gap. A height of 0x80000000 is
  // the lowest negative number, whose row count no longer fits a signed 32-bit integer. Cutting 4
  // bytes off info24 reaches past the last row's 3 bytes of padding into a pixel.
  const std::pair<std::string, std::string> cases[] = {
      {with(info24, 30, {4}),
       "expected a BMP picture of plain, run-length or bit-field pixels, not compression 4 at 24 bits"},
      {with(info24, 30, {3}), "expected bit fields in a BMP picture of 16 or 32 bits, not 24"},
      {with(os2, 30, {3}),
       "expected a BMP picture of plain, run-length or bit-field pixels, not compression 3 at 24 bits"},
      {with(info24, 28, {12}), "expected a BMP picture of 1, 2, 4, 8, 16, 24 or 32 bits a pixel, not 12"},
      {with(fields32, 54, {0x00, 0xFF, 0xFF, 0x00}),
       "expected a BMP picture whose bit fields are separate runs of bits within the pixel"},
      {with(fields32, 54, {0x01, 0x01, 0x00, 0x00}),
       "expected a BMP picture whose bit fields are separate runs of bits within the pixel"},
      {with(info24, 18, {0xF9, 0xFF, 0xFF, 0xFF}), "expected a BMP picture of a positive width, not -7"},
      {with(info24, 18, {0, 0, 0, 0}), "expected a picture of at least one pixel"},
      {with(info24, 22, {0, 0, 0, 0x80}),
       "expected a picture that decodes into at most 64 MiB, not 7 x 2147483648 pixels"},
      {with(info24, 18, {0, 0, 0, 1}), "expected a picture that decodes into at most 64 MiB, not 16777216 x 5 pixels"},
      {info24.substr(0, info24.size() - 4), "expected a whole BMP picture (the file ends before the picture does)"},
      {runs8.substr(0, runs8.size() - 6), "expected a whole BMP picture (the file ends before the picture does)"},
      {info24.substr(0, 40), "expected a whole BMP picture (the file ends in its header)"},
      {fields32.substr(0, 60), "expected a whole BMP picture (the file ends in its bit fields)"},
      {bmpOfShape({40, 8}, kWidth, kHeight).bytes.substr(0, 100),
       "expected a whole BMP picture (the file ends in its colour table)"},
      {with(info24, 10, {0xFF, 0xFF, 0, 0}), "expected a whole BMP picture (the file ends before its pixels)"},
  };
  for (const auto& [bytes, fault] : cases) {
    const Result<RgbaPicture> reading = readPicture(bytes);
    // The whole message is compared, so rewording one in the reader means changing it here too.
    // EXPECT lets the remaining cases run after a mismatch.
    EXPECT_EQ(reading.reason(), fault);
    EXPECT_FALSE(reading.ok()) << fault;
  }
}

}  // namespace
}  // namespace qor::test
