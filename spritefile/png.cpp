// PNG files through libpng, made in memory and written as a save writes a file.
#include "spritefile/png.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "machine/whole_file.h"

namespace qor {
namespace {

// The PNG file of the image, or why libpng could not make it.
Result<std::string> encode(png_image& image, const void* pixels, const void* colourMap) {
  png_alloc_size_t size = 0;
  std::string bytes;
  // With a null buffer the first call only finds the size, which the second call needs as the room
  // it may fill. The second sets size to what it wrote, and the string is cut to that. A failure
  // in either call leaves bytes empty, which is how the line after tells it.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colourMap) != 0) {
    bytes.resize(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, colourMap) != 0)
      bytes.resize(size);
    else
      bytes.clear();
  }
  Result<std::string> png = bytes.empty() ? Result<std::string>(Failure{image.message}) : std::move(bytes);
  png_image_free(&image);
  return png;
}

// Puts the bytes of a PNG in place of the file, or says why not.
Result<> store(const std::string& bytes, const std::string& path) {
  // FileError is turned into a Result here, so callers of the writers see one kind of failure for
  // both encoding and storing.
  try {
    writeWholeFile(path, bytes);
  } catch (const FileError& error) {
    return Failure{error.reason()};
  }
  return {};
}

Result<> write(png_image& image, const void* pixels, const void* colourMap, const std::string& path) {
  const Result<std::string> bytes = encode(image, pixels, colourMap);
  if (!bytes.ok()) return Failure{bytes.reason()};
  return store(bytes.value(), path);
}

// libpng requires that an error handler does not return, so this jumps back to the setjmp in
// writeIndexedPng. The message is copied first, into the string given when the write struct was
// created.
void onWriteError(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

void appendBytes(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// There is nothing to flush in memory, but a null function would make libpng fall back on its own
// flush, which takes the io pointer for a FILE.
void noFlush(png_structp) {}

png_image imageOf(int width, int height, png_uint_32 format) {
  png_image image;
  // The simplified interface needs its opaque pointer null and the version set before the first
  // call, so the struct is cleared and then filled.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  return image;
}

}  // namespace

Result<> writePng(const Picture& picture, const std::string& path) {
  // encode passes a row stride of 0, which tells libpng that rows follow each other without
  // padding, so a pixel must be exactly three bytes.
  static_assert(sizeof(Rgb) == 3, "pixels are packed RGB triples");
  png_image image = imageOf(picture.width, picture.height, PNG_FORMAT_RGB);
  return write(image, picture.pixels.data(), nullptr, path);
}

// The simplified interface writes no text chunks, so the indexed PNG takes libpng's
// full one.
Result<> writeIndexedPng(int width, int height, const std::vector<std::uint8_t>& indices,
                         const std::array<Rgb, 256>& palette, const PngText& text, const std::string& path) {
  std::string bytes, problem;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &problem, onWriteError, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Declared outside the setjmp block, so that a jump out of that block does not skip its
  // destructor.
  std::vector<png_bytep> rows;
  // info is null when either struct could not be made. png_destroy_write_struct below copes with a
  // null png, so both cases share the one clean-up.
  if (!info) {
    problem = "out of memory";
  } else if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &bytes, appendBytes, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
    png_set_PLTE(png, info, colours, 256);
    png_text chunk{};
    chunk.compression = PNG_TEXT_COMPRESSION_NONE;
    chunk.key = const_cast<char*>(text.keyword.c_str());
    chunk.text = const_cast<char*>(text.text.c_str());
    chunk.text_length = text.text.size();
    // The text must be set before png_write_info, which writes it ahead of the pixels.
    if (!text.keyword.empty()) png_set_text(png, info, &chunk, 1);
    png_write_info(png, info);
    rows.resize(static_cast<size_t>(height));
    // At 8 bits an index is one byte, so row y starts at y * width: row 2 of a picture 60 wide
    // starts at 120. indices must hold width * height entries. The cast only suits libpng's
    // signature; the rows are not changed.
    for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(indices.data() + static_cast<size_t>(y) * width);
    png_write_rows(png, rows.data(), static_cast<png_uint_32>(height));
    png_write_end(png, info);
  }
  png_destroy_write_struct(&png, &info);
  // After a jump problem holds libpng's message, so a half-made PNG is dropped here and the file
  // at path is not touched.
  if (!problem.empty()) return Failure{problem};
  return store(bytes, path);
}

}  // namespace qor
