// PNG files through libpng's simplified interface.
#include "spritefile/png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qor {
namespace {

std::string write(png_image& image, const void* pixels, const void* colourMap, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return std::strerror(errno);
  const bool written = png_image_write_to_stdio(&image, file, 0, pixels, 0, colourMap) != 0;
  std::string problem = written ? "" : image.message;
  png_image_free(&image);
  if (std::fclose(file) != 0 && problem.empty()) problem = std::strerror(errno);
  if (!problem.empty()) std::remove(path.c_str());
  return problem;
}

png_image imageOf(int width, int height, png_uint_32 format) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  return image;
}

}  // namespace

std::string writePng(const Picture& picture, const std::string& path) {
  static_assert(sizeof(Rgb) == 3, "pixels are packed RGB triples");
  png_image image = imageOf(picture.width, picture.height, PNG_FORMAT_RGB);
  return write(image, picture.pixels.data(), nullptr, path);
}

std::string writeIndexedPng(int width, int height, const std::vector<std::uint8_t>& indices,
                            const std::array<Rgb, 256>& palette, const std::string& path) {
  png_image image = imageOf(width, height, PNG_FORMAT_RGB_COLORMAP);
  image.colormap_entries = 256;
  return write(image, indices.data(), palette.data(), path);
}

}  // namespace qor
