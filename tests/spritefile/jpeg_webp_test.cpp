// JPEG and WebP pictures: baseline and progressive JPEG, lossless, lossy and animated
// WebP decode to the pictures written, and broken or oversized ones are refused from
// what their headers say.
#include <gtest/gtest.h>

#include <cstdlib>

#include "spritefile/picture_file.h"
#include "tests/spritefile/test_pictures.h"

namespace qor::test {
namespace {

// Smooth colours over the picture, a quarter of it transparent.
TestPicture gradient(int width, int height, std::uint8_t shift = 0) {
  // Integer division sets the transparent band: at width 33 it is x < 8, so the eight left columns
  // have alpha 0 but still carry colours. A shift may push red past 255, and the cast then wraps
  // it.
  TestPicture picture{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.rgba.insert(
          picture.rgba.end(),
          {static_cast<std::uint8_t>(x * 255 / width + shift), static_cast<std::uint8_t>(y * 255 / height),
           static_cast<std::uint8_t>(128 + shift), static_cast<std::uint8_t>(x < width / 4 ? 0 : 255)});
  return picture;
}

// The largest difference of any channel of two pictures' visible pixels; alpha counts
// when withAlpha.
int largestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, bool withAlpha) {
  int largest = 0;
  for (size_t i = 0; i < a.size(); i += 4) {
    // Alpha is compared before the skip below, so a pixel that should be transparent but is not
    // still counts. Only its colour is ignored, because a codec may change colour under zero
    // alpha. The caller must pass arrays of equal size, b being the expected one.
    if (withAlpha) largest = std::max(largest, std::abs(a[i + 3] - b[i + 3]));
    if (b[i + 3] == 0 && withAlpha) continue;
    for (size_t c = 0; c < 3; ++c) largest = std::max(largest, std::abs(a[i + c] - b[i + c]));
  }
  return largest;
}

TEST(JpegAndWebp, DecodeToThePicturesWritten) {
  // 33 x 17 is one more than a multiple of 8 both ways, so the JPEG cases also cover blocks that
  // stick out over the right and lower edges.
  const TestPicture picture = gradient(33, 17), second = gradient(33, 17, 60);
  TestPicture opaque = picture;
  // JPEG has no alpha channel, so its cases compare with a copy whose alpha is 255 throughout.
  for (size_t i = 3; i < opaque.rgba.size(); i += 4) opaque.rgba[i] = 255;
  struct Case {
    std::string name, bytes;
    // A reference, so the picture it names must outlive the table.
    const TestPicture& expected;
    int tolerance;
    bool alpha;
  };
  const Case cases[] = {
      {"baseline JPEG", jpegOf(opaque, 95, false), opaque, 12, false},
      {"progressive JPEG", jpegOf(opaque, 95, true), opaque, 12, false},
      {"lossless WebP", webpOf(picture, true), picture, 0, true},
      {"lossy WebP", webpOf(picture, false, 95), picture, 24, true},
      {"animated WebP: its first frame", animatedWebpOf({picture, second}), picture, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<RgbaPicture> reading = readPicture(c.bytes);
    ASSERT_TRUE(reading.ok()) << reading.reason();
    EXPECT_EQ(reading.value().width, 33);
    EXPECT_EQ(reading.value().height, 17);
    // This must stop the test on a mismatch, since largestDifference indexes both arrays by the
    // size of the first.
    ASSERT_EQ(reading.value().rgba.size(), c.expected.rgba.size());
    EXPECT_LE(largestDifference(reading.value().rgba, c.expected.rgba, c.alpha), c.tolerance);
    if (!c.alpha) {
      for (size_t i = 3; i < reading.value().rgba.size(); i += 4) ASSERT_EQ(reading.value().rgba[i], 255);
    }
  }
}

// A JPEG whose start of frame says width x height, ending a few bytes into its first scan.
std::string jpegHeaderOf(unsigned width, unsigned height) {
  std::string bytes = jpegOf(gradient(8, 8), 90, false);
  // FF C0 marks a baseline start of frame. After two marker bytes, two of length and one of
  // precision come height and then width, high byte first: 8193 is stored as 20 01.
  const size_t frame = bytes.find("\xFF\xC0");
  bytes[frame + 5] = static_cast<char>(height >> 8), bytes[frame + 6] = static_cast<char>(height & 0xFF);
  bytes[frame + 7] = static_cast<char>(width >> 8), bytes[frame + 8] = static_cast<char>(width & 0xFF);
  // The length after the FF DA marker counts its own two bytes, so scan + 2 + length is the end of
  // the scan header. Four bytes of coded data are kept after it.
  const size_t scan = bytes.find("\xFF\xDA");
  return bytes.substr(
      0, scan + 2 + (static_cast<std::uint8_t>(bytes[scan + 2]) << 8 | static_cast<std::uint8_t>(bytes[scan + 3])) + 4);
}

// A WebP with an extended header whose canvas is width x height.
std::string webpCanvasOf(unsigned width, unsigned height) {
  std::string bytes = animatedWebpOf({gradient(8, 8), gradient(8, 8, 9)});
  // Eight bytes skip the chunk's name and size. Its data begins with four bytes of flags and
  // reserved space, then width and height, each less one, in three bytes, low byte first: 16384 is
  // stored as FF 3F 00.
  const size_t header = bytes.find("VP8X") + 8;
  for (int i = 0; i < 3; ++i) bytes[header + 4 + i] = static_cast<char>((width - 1) >> (8 * i) & 0xFF);
  for (int i = 0; i < 3; ++i) bytes[header + 7 + i] = static_cast<char>((height - 1) >> (8 * i) & 0xFF);
  return bytes;
}

TEST(JpegAndWebp, BrokenAndOversizedPicturesAreRefused) {
  const std::string jpeg = jpegOf(gradient(40, 30), 90, true), webp = webpOf(gradient(40, 30), false);
  const std::pair<std::string, std::string> cases[] = {
      {jpeg.substr(0, jpeg.size() / 2), "expected a whole JPEG picture (the file ends before the picture does)"},
      {jpeg.substr(0, 20), "expected a whole JPEG picture ("},
      {jpegHeaderOf(8192, 8193), "expected a picture that decodes into at most 64 MiB, not 8192 x 8193 pixels"},
      {jpegHeaderOf(0, 5), "expected a whole JPEG picture ("},
      {webp.substr(0, webp.size() - 10), "expected a whole WebP picture (the file ends before the picture does)"},
      {webp.substr(0, 16), "expected a whole WebP picture"},
      {webpCanvasOf(16384, 16384), "expected a picture that decodes into at most 64 MiB, not 16384 x 16384 pixels"},
  };
  for (const auto& [bytes, fault] : cases) {
    const Result<RgbaPicture> reading = readPicture(bytes);
    // Each fault is a prefix, so entries ending in an open bracket leave the rest of the wording
    // free.
    EXPECT_EQ(reading.reason().substr(0, fault.size()), fault) << reading.reason();
    EXPECT_EQ(reading.reason().find('\n'), std::string::npos);
    EXPECT_FALSE(reading.ok()) << fault;
  }
}

}  // namespace
}  // namespace qor::test
