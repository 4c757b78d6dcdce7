/*
 * Shrinks a picture to fit a box by averaging areas. The output size is settled first, and a
 * picture that already fits is copied out with its pixels untouched. Otherwise each output row
 * gathers sums from its own band of source rows and turns them into bytes before the sums are
 * cleared for the next row.
 */
#include "spritefile/picture_fit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "spritefile/oklab.h"

namespace qor {

PictureSize fittedSize(int width, int height, int maxWidth, int maxHeight) {
  if (width <= maxWidth && height <= maxHeight) return {width, height};
  // The tighter side sets the scale for both: 120 x 50 into 60 x 42 gives min(0.5, 0.84), so 60 x
  // 25.
  const double scale = std::min(static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height);
  const auto side = [scale](int length, int most) {
    // A thin side can round to 0, as 5 * 0.06 does for 1000 x 5 into 60 x 42; the clamp makes it
    // 1.
    return std::clamp(static_cast<int>(std::lround(length * scale)), 1, most);
  };
  return {side(width, maxWidth), side(height, maxHeight)};
}

RgbaPicture fitPicture(const RgbaPicture& picture, int maxWidth, int maxHeight) {
  const PictureSize size = fittedSize(picture.width, picture.height, maxWidth, maxHeight);
  if (size.width == picture.width && size.height == picture.height) return picture;
  RgbaPicture out;
  out.width = size.width;
  out.height = size.height;
  out.tag = picture.tag;
  out.rgba.resize(static_cast<size_t>(size.width) * size.height * 4);
  // The sums over one row of output pixels: red, green and blue in linear light, each
  // times alpha, then alpha, and the count of pixels.
  std::vector<std::array<double, 5>> sums(static_cast<size_t>(size.width));
  // Splits length into parts without gaps or overlap: 5 pixels in 2 parts start at 0 and 2 and end
  // at 5. No side grows, so no span is empty and sum[4] is at least 1.
  const auto start = [](int i, int length, int parts) {
    return static_cast<int>(static_cast<long long>(i) * length / parts);
  };
  for (int oy = 0; oy < size.height; ++oy) {
    std::fill(sums.begin(), sums.end(), std::array<double, 5>{});
    for (int y = start(oy, picture.height, size.height); y < start(oy + 1, picture.height, size.height); ++y) {
      const std::uint8_t* row = &picture.rgba[static_cast<size_t>(y) * picture.width * 4];
      for (int ox = 0; ox < size.width; ++ox) {
        std::array<double, 5>& sum = sums[ox];
        for (int x = start(ox, picture.width, size.width); x < start(ox + 1, picture.width, size.width); ++x) {
          const std::uint8_t* p = row + static_cast<size_t>(x) * 4;
          const double alpha = p[3] / 255.0;
          sum[0] += linearOf(p[0]) * alpha;
          sum[1] += linearOf(p[1]) * alpha;
          sum[2] += linearOf(p[2]) * alpha;
          sum[3] += alpha;
          sum[4] += 1;
        }
      }
    }
    for (int ox = 0; ox < size.width; ++ox) {
      const std::array<double, 5>& sum = sums[ox];
      std::uint8_t* p = &out.rgba[(static_cast<size_t>(oy) * size.width + ox) * 4];
      // Dividing by the alpha sum undoes the weighting; an area with no alpha at all becomes black
      // instead of dividing by zero.
      for (int c = 0; c < 3; ++c) p[c] = sum[3] > 0 ? srgbOf(sum[c] / sum[3]) : 0;
      p[3] = static_cast<std::uint8_t>(std::lround(255 * sum[3] / sum[4]));
    }
  }
  return out;
}

}  // namespace qor
