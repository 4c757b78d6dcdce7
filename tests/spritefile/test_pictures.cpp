/*
 * Makes picture files in memory for tests of picture decoding. The PNG, JPEG and WebP functions
 * hand the RGBA bytes of a TestPicture to the format's library and return the encoded file as a
 * string. bmpOfShape works without a library: it invents the pixels, writes them with the depth,
 * compression and header that a BmpShape asks for, and returns the file together with the picture
 * and colour indices a decoder should find in it. Its rows are built first and its headers last,
 * because the headers hold the sizes of what follows them.
 */
#include "tests/spritefile/test_pictures.h"

#include <png.h>
#include <webp/encode.h>
#include <webp/mux.h>

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "machine/palette.h"

namespace qor::test {
namespace {

// Low byte first, as BMP stores its numbers: 0x1234 becomes 34 12. put32 builds on this by writing
// the low half before the high one.
void put16(std::string& out, unsigned value) {
  out += {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}
void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// Stretches a channel of n bits to 0 to 255, with n counted from the mask: for five bits the top
// is 31, so 16 becomes 16 * 255 / 31 = 131.6, rounded to 132. The shift is done in 64 bits so that
// a mask of 32 bits does not overflow it.
std::uint8_t widened(std::uint32_t value, std::uint32_t mask) {
  const double top = static_cast<double>((std::uint64_t{1} << std::popcount(mask)) - 1);
  return static_cast<std::uint8_t>(std::lround(value * 255.0 / top));
}

// The row of colour-table indices as runs: a skip of two pixels on the second row from
// the top (its pixels stay index 0), literal runs on even rows, repeated pairs or runs
// on the others.
std::string runLengthRow(std::vector<std::uint8_t>& row, bool four, bool skip) {
  std::string out;
  size_t x = 0;
  // Bytes 0, 2 start a skip, followed by how far to move right and how far along the rows: here 2
  // and 0. The skipped pixels are set to index 0 in the caller's row as well, so that the expected
  // picture agrees with the file.
  if (skip && row.size() > 2) {
    out += {0, 2, 2, 0};
    row[0] = row[1] = 0;
    x = 2;
  }
  const size_t rest = row.size() - x;
  // A literal run is 0, a count and then the pixels. It needs at least three, because 0 followed
  // by 0, 1 or 2 means end of row, end of picture or skip. The count is one byte, so a row may
  // have at most 255 pixels.
  if (!skip && rest >= 3) {
    out += {0, static_cast<char>(rest)};
    std::string literal;
    for (size_t i = x; i < row.size(); ++i)
      if (!four)
        literal += static_cast<char>(row[i]);
      else if ((i - x) % 2 == 0)
        literal += static_cast<char>(row[i] << 4);
      else
        literal.back() = static_cast<char>(literal.back() | row[i]);
    // Literal runs are filled up to an even number of bytes: five 4-bit pixels take three bytes
    // and one of padding. The count still says 5, which tells the decoder to pass over the rest.
    if (literal.size() % 2) literal += '\0';
    return out + literal + std::string(2, '\0');
  }
  while (x < row.size()) {
    if (four) {
      // In the 4-bit form one byte holds two alternating colours, the first in the high half, so a
      // pair needs no equal pixels. A single pixel left at the end has a count of 1 and a low half
      // of 0 that is not drawn.
      const size_t count = std::min<size_t>(2, row.size() - x);
      const int second = count == 2 ? row[x + 1] : 0;
      out += {static_cast<char>(count), static_cast<char>(row[x] << 4 | second)};
      x += count;
    } else {
      // In the 8-bit form a run is a count and one index: 7, 7, 7, 2 becomes 3, 7 and 1, 2.
      size_t count = 1;
      while (x + count < row.size() && row[x + count] == row[x]) ++count;
      out += {static_cast<char>(count), static_cast<char>(row[x])};
      x += count;
    }
  }
  return out + std::string(2, '\0');
}

}  // namespace

namespace {

// Uses libpng's simplified interface, which wants the structure zeroed and its version set first.
// The format says how the pixels are laid out in memory; colourMap and colours matter only for a
// colour-map format. A failure gives an empty string.
std::string pngWith(const TestPicture& picture, png_uint_32 format, const void* pixels, const void* colourMap = nullptr,
                    int colours = 0) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = format;
  image.colormap_entries = static_cast<png_uint_32>(colours);
  png_alloc_size_t size = 0;
  // With no memory given, this call only works out how many bytes the file needs. The second call
  // writes them and updates size, to which the string is then cut.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colourMap)) return "";
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, colourMap)) return "";
  bytes.resize(size);
  return bytes;
}

}  // namespace

std::string pngOfPicture(const TestPicture& picture) { return pngWith(picture, PNG_FORMAT_RGBA, picture.rgba.data()); }

std::string greyAlphaPngOf(const TestPicture& picture) {
  std::vector<std::uint8_t> pixels;
  // Takes red as the grey value and ignores green and blue, so the result matches the picture only
  // where the three are equal.
  for (size_t i = 0; i < picture.rgba.size(); i += 4)
    pixels.insert(pixels.end(), {picture.rgba[i], picture.rgba[i + 3]});
  return pngWith(picture, PNG_FORMAT_GA, pixels.data());
}

std::string palettePngOf(const TestPicture& picture) {
  std::vector<std::array<std::uint8_t, 4>> colours;
  std::vector<std::uint8_t> indices;
  for (size_t i = 0; i < picture.rgba.size(); i += 4) {
    const std::array<std::uint8_t, 4> c{picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2], picture.rgba[i + 3]};
    // Colours are numbered in the order they first appear, alpha being part of the colour: pixels
    // A, B, A give the table A, B and the indices 0, 1, 0. An index is one byte, so the picture
    // may have at most 256 different colours.
    size_t at = std::find(colours.begin(), colours.end(), c) - colours.begin();
    if (at == colours.size()) colours.push_back(c);
    indices.push_back(static_cast<std::uint8_t>(at));
  }
  return pngWith(picture, PNG_FORMAT_RGBA_COLORMAP, indices.data(), colours.data(), static_cast<int>(colours.size()));
}

std::string jpegOf(const TestPicture& picture, int quality, bool progressive) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The error handler has to be in place before jpeg_create_compress, which may already report
  // through it. The standard one prints the message and ends the process.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(picture.width);
  info.image_height = static_cast<JDIMENSION>(picture.height);
  info.input_components = 4;
  // A libjpeg-turbo extension that takes four bytes a pixel and drops the alpha, which JPEG cannot
  // hold. The colour space must be set before jpeg_set_defaults, which derives its settings from
  // it; quality and progression come after, or the defaults would overwrite them.
  info.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  // jpeg_write_scanlines moves next_scanline on itself, so the loop has no counter of its own.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row =
        const_cast<std::uint8_t*>(&picture.rgba[static_cast<size_t>(info.next_scanline) * picture.width * 4]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // jpeg_mem_dest allocated the buffer, and destroying the compressor does not release it. The
  // bytes are copied first and the buffer is then freed here.
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return bytes;
}

std::string webpOf(const TestPicture& picture, bool lossless, int quality) {
  std::uint8_t* output = nullptr;
  const int stride = picture.width * 4;
  // The quality applies to the lossy branch only. The library allocates the output in both, so it
  // must go back through WebPFree.
  const size_t size = lossless
                          ? WebPEncodeLosslessRGBA(picture.rgba.data(), picture.width, picture.height, stride, &output)
                          : WebPEncodeRGBA(picture.rgba.data(), picture.width, picture.height, stride,
                                           static_cast<float>(quality), &output);
  std::string bytes(reinterpret_cast<const char*>(output), size);
  WebPFree(output);
  return bytes;
}

std::string animatedWebpOf(const std::vector<TestPicture>& frames) {
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  // The first frame sets the size of the canvas, so frames must not be empty.
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(frames[0].width, frames[0].height, &options);
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 1;
  int time = 0;
  for (const TestPicture& frame : frames) {
    WebPPicture picture;
    WebPPictureInit(&picture);
    // Lossless encoding works on ARGB pixels, so this is set before the import decides which
    // planes to fill.
    picture.use_argb = 1;
    picture.width = frame.width;
    picture.height = frame.height;
    WebPPictureImportRGBA(&picture, frame.rgba.data(), frame.width * 4);
    // The time is when the frame starts, in milliseconds: 0, 100, 200 and so on.
    WebPAnimEncoderAdd(encoder, &picture, time, &config);
    WebPPictureFree(&picture);
    time += 100;
  }
  // An empty frame marks the end, which gives the last real frame its 100 ms: with three frames
  // the end is at 300.
  WebPAnimEncoderAdd(encoder, nullptr, time, nullptr);
  WebPData data;
  WebPDataInit(&data);
  WebPAnimEncoderAssemble(encoder, &data);
  std::string bytes(reinterpret_cast<const char*>(data.bytes), data.size);
  WebPDataClear(&data);
  WebPAnimEncoderDelete(encoder);
  return bytes;
}

BmpOfPicture bmpOfShape(const BmpShape& shape, int width, int height, bool modesPalette) {
  BmpOfPicture out;
  out.picture = {width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height * 4)};
  const bool indexed = shape.bits <= 8, runs = shape.compression == 1 || shape.compression == 2;
  // At most 40 colours: 2 for 1 bit, 16 for 4 bits and 40 for 8 bits, so an 8-bit table is shorter
  // than its 256 possible entries.
  const size_t colours = indexed ? std::min<size_t>(size_t{1} << shape.bits, 40) : 0;
  std::vector<std::array<std::uint8_t, 3>> palette;
  for (size_t i = 0; i < colours; ++i) {
    const Rgb mode = defaultPalette256()[i];
    palette.push_back(modesPalette ? std::array<std::uint8_t, 3>{mode.r, mode.g, mode.b}
                                   : std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(i * 37 % 256),
                                                                 static_cast<std::uint8_t>(255 - i * 11 % 256),
                                                                 static_cast<std::uint8_t>(i * 73 % 256)});
  }
  std::array<std::uint32_t, 4> masks = shape.masks;
  const bool fields = shape.compression == 3 || shape.compression == 6;
  // Without masks in the file the depth implies them: five bits a channel for 16 bits, a byte a
  // channel for 32, with the highest byte as alpha.
  if (!fields && shape.bits == 16) masks = {0x7C00, 0x03E0, 0x001F, 0};
  if (!fields && shape.bits == 32) masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  // The rows as stored, bottom row first unless top-down.
  std::string pixels;
  out.indices.resize(indexed ? static_cast<size_t>(width) * height : 0);
  for (int stored = 0; stored < height; ++stored) {
    // Maps the order in the file to rows counted from the top: for a height of 3 stored bottom up,
    // the first row written is y = 2.
    const int y = shape.topDown ? stored : height - 1 - stored;
    std::uint8_t* rgba = &out.picture.rgba[static_cast<size_t>(y) * width * 4];
    std::string row;
    if (indexed) {
      std::vector<std::uint8_t> indices;
      for (int x = 0; x < width; ++x) indices.push_back(static_cast<std::uint8_t>((x * 3 + y * 5) % colours));
      if (runs) {
        // This may set the first two indices to 0, so the expected colours and indices are taken
        // from the row only after it.
        row = runLengthRow(indices, shape.compression == 2, y == 1);
      } else {
        std::uint32_t bitsAt = 0;
        row.assign((static_cast<size_t>(width) * shape.bits + 7) / 8, '\0');
        for (const std::uint8_t index : indices) {
          // The leftmost pixel takes the highest bits: at 1 bit a pixel the third one has bitsAt 2
          // and is shifted by 8 - 1 - 2 = 5.
          row[bitsAt / 8] = static_cast<char>(row[bitsAt / 8] | index << (8 - shape.bits - bitsAt % 8));
          bitsAt += shape.bits;
        }
      }
      for (int x = 0; x < width; ++x) {
        const std::array<std::uint8_t, 3>& c = palette[indices[x]];
        out.indices[static_cast<size_t>(y) * width + x] = indices[x];
        rgba[x * 4] = c[0], rgba[x * 4 + 1] = c[1], rgba[x * 4 + 2] = c[2], rgba[x * 4 + 3] = 255;
      }
    } else {
      for (int x = 0; x < width; ++x) {
        std::uint8_t* p = rgba + x * 4;
        if (shape.bits == 24) {
          p[0] = static_cast<std::uint8_t>(x * 40), p[1] = static_cast<std::uint8_t>(y * 60),
          p[2] = static_cast<std::uint8_t>((x + y) * 20 + 7);
          p[3] = 255;
          // BMP stores a 24-bit pixel as blue, green, red.
          row += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0])};
          continue;
        }
        std::uint32_t pixel = 0;
        // Each channel gets a value within its mask's range, shifted into place. For green in
        // 0x03E0 at (1, 1) that is 7 + 13 + 5 + 1 = 26, stored as 26 << 5 = 0x340 and expected as
        // 26 * 255 / 31, rounded to 214. A channel without a mask reads as 0, or as 255 for alpha.
        for (int c = 0; c < 4; ++c) {
          const std::uint32_t mask = masks[c];
          if (mask == 0) {
            p[c] = c == 3 ? 255 : 0;
            continue;
          }
          const std::uint32_t top = mask >> std::countr_zero(mask);
          const std::uint32_t value =
              static_cast<std::uint32_t>(c == 3 ? x * 50 + y * 90 : x * 7 + y * 13 + c * 5 + 1) % (top + 1);
          pixel |= value << std::countr_zero(mask);
          p[c] = widened(value, mask);
        }
        put16(row, pixel & 0xFFFF);
        if (shape.bits == 32) put16(row, pixel >> 16);
      }
    }
    // Uncompressed rows are padded to a multiple of four bytes: five 24-bit pixels take 15 bytes
    // and become 16. Run-length rows carry their own end marks instead.
    if (!runs) row.resize((row.size() + 3) / 4 * 4, '\0');
    pixels += row;
  }
  // Bytes 0, 1 end the picture. The length is given because the text starts with a zero byte,
  // which would otherwise make it empty.
  if (runs) pixels += std::string("\0\x01", 2);
  // The headers, the masks where the info header leaves them out, the colour table.
  std::string header;
  put32(header, shape.header);
  // The 12-byte header has 16-bit sizes and no compression field. The others have 32-bit sizes,
  // where a negative height marks rows stored from the top down.
  if (shape.header == 12) {
    put16(header, static_cast<unsigned>(width)), put16(header, static_cast<unsigned>(height));
    put16(header, 1), put16(header, shape.bits);
  } else {
    put32(header, static_cast<std::uint32_t>(width)),
        put32(header, static_cast<std::uint32_t>(shape.topDown ? -height : height));
    put16(header, 1), put16(header, shape.bits);
    if (shape.header > 16) {
      put32(header, shape.compression), put32(header, static_cast<std::uint32_t>(pixels.size()));
      put32(header, 2835), put32(header, 2835), put32(header, static_cast<std::uint32_t>(colours)), put32(header, 0);
    }
    // Headers of 52 bytes or more have room for the masks themselves, and for alpha from 56 on;
    // they stay 0 when the pixels use no bit fields. Shorter ones have the masks after the header,
    // so those are added once it has been filled up to its stated size.
    if (shape.header >= 52)
      for (int c = 0; c < (shape.header >= 56 ? 4 : 3); ++c) put32(header, fields ? masks[c] : 0);
    header.resize(shape.header, '\0');
    if (shape.header < 52 && fields)
      for (int c = 0; c < (shape.compression == 6 ? 4 : 3); ++c) put32(header, masks[c]);
  }
  // The core header has no count of colours: its table has them all.
  if (shape.header == 12) palette.resize(size_t{1} << shape.bits);
  // Entries are blue, green, red and a zero byte, which the 12-byte header's table leaves out.
  for (const auto& c : palette) {
    header += {static_cast<char>(c[2]), static_cast<char>(c[1]), static_cast<char>(c[0])};
    if (shape.header != 12) header += '\0';
  }
  std::string& bytes = out.bytes;
  bytes = "BM";
  put32(bytes, static_cast<std::uint32_t>(14 + header.size() + pixels.size()));
  put32(bytes, 0);
  // Where the pixels start: 14 bytes of file header, then the info header with its masks and
  // colour table. A 40-byte header with 16 colours gives 14 + 40 + 64 = 118.
  put32(bytes, static_cast<std::uint32_t>(14 + header.size()));
  bytes += header + pixels;
  // An alpha channel that is 0 everywhere counts as none, as the decoder takes it.
  bool anyAlpha = false;
  // A 1 x 1 picture of 32 bits with the default masks is such a case: its only alpha value is 0.
  // Only the expected picture changes here; the file keeps its zeros.
  for (size_t i = 3; i < out.picture.rgba.size(); i += 4) anyAlpha = anyAlpha || out.picture.rgba[i] != 0;
  if (!anyAlpha)
    for (size_t i = 3; i < out.picture.rgba.size(); i += 4) out.picture.rgba[i] = 255;
  return out;
}

}  // namespace qor::test
