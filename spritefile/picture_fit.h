#pragma once
#include "spritefile/rgba_picture.h"

namespace qor {

// The size a picture of width x height takes when shrunk to fit maxWidth x maxHeight
// with its aspect ratio kept (each side at least 1); its own size when it fits.
struct PictureSize {
  int width = 0, height = 0;
  bool operator==(const PictureSize&) const = default;
};
PictureSize fittedSize(int width, int height, int maxWidth, int maxHeight);

// The picture shrunk to the size fittedSize gives: each pixel the average of its area
// of the original, in linear light and weighted by alpha. A picture that fits is
// returned as it is.
RgbaPicture fitPicture(const RgbaPicture& picture, int maxWidth, int maxHeight);

}  // namespace qor
