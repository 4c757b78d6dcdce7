#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qor::test {

// RGBA pixels row by row, as a decoder gives them.
struct TestPicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// The picture as an 8-bit RGBA PNG, written by libpng.
std::string pngOfPicture(const TestPicture& picture);
// The picture as a grey and alpha PNG (its red channel as the grey).
std::string greyAlphaPngOf(const TestPicture& picture);
// The picture as a palette PNG with tRNS: its colours (at most 256) in the palette.
std::string palettePngOf(const TestPicture& picture);
// The picture as a JPEG of the quality, baseline or progressive (alpha left out).
std::string jpegOf(const TestPicture& picture, int quality, bool progressive);
// The picture as a WebP, lossless or lossy of the quality.
std::string webpOf(const TestPicture& picture, bool lossless, int quality = 80);
// An animated WebP of the frames, lossless, each shown for 100 ms.
std::string animatedWebpOf(const std::vector<TestPicture>& frames);

// How a BMP is stored: its header's size (12 core, 40 info, 52 and 56 the info header
// with masks, 108 version 4, 124 version 5, 16 and 64 OS/2's), its bits a pixel, its
// compression (0 plain, 1 and 2 run-length, 3 and 6 bit fields) with the masks of red,
// green, blue and alpha, and its rows from the top.
struct BmpShape {
  unsigned header = 40, bits = 24, compression = 0;
  std::array<std::uint32_t, 4> masks{};
  bool topDown = false;
};

// A BMP of the shape holding one test picture, and that picture as a decoder must give
// it. Colour-table shapes hold indices into a table of their own (the 256-colour
// mode's when modesPalette); bit-field shapes hold every level of each channel, the
// alpha too when its mask is given (a plain 32-bit BMP holds alpha in its fourth
// byte). A run-length BMP uses every kind of run: repeated, literal and a skip.
struct BmpOfPicture {
  std::string bytes;
  TestPicture picture;
  std::vector<std::uint8_t> indices;  // the colour-table index of each pixel, if any
};
BmpOfPicture bmpOfShape(const BmpShape& shape, int width, int height, bool modesPalette = false);

}  // namespace qor::test
