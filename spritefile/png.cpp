// PNG files through libpng's simplified interface, made in memory and written as a save
// writes a file.
#include "spritefile/png.h"

#include <png.h>

#include <cstring>

#include "machine/whole_file.h"

namespace qor {
namespace {

// The PNG file of the image, or why libpng could not make it.
std::string encode(png_image& image, const void* pixels, const void* colourMap, std::string& problem) {
  png_alloc_size_t size = 0;
  std::string bytes;
  if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colourMap) != 0) {
    bytes.resize(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, colourMap) != 0) bytes.resize(size);
    else bytes.clear();
  }
  if (bytes.empty()) problem = image.message;
  png_image_free(&image);
  return bytes;
}

std::string write(png_image& image, const void* pixels, const void* colourMap, const std::string& path) {
  std::string problem;
  const std::string bytes = encode(image, pixels, colourMap, problem);
  if (!problem.empty()) return problem;
  try {
    writeWholeFile(path, bytes);
  } catch (const FileError& error) {
    return error.reason();
  }
  return "";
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
