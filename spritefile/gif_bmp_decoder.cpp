/*
 * Decodes a GIF's first frame or a BMP into RGBA, with palette indices kept when the palette
 * allows it. The size is first parsed from the raw bytes and put to decodingRefusal, then
 * SDL_image decodes, and the surface's own size is put to the same test. Only then is the
 * picture's buffer sized, which readIndexed or readTrueColour fills in place; both rely on width,
 * height and rgba being set beforehand.
 */
#include "spritefile/gif_bmp_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace qor {
namespace {

struct Size {
  std::uint64_t width = 0, height = 0;
};

unsigned byteAt(std::string_view bytes, size_t at) { return static_cast<std::uint8_t>(bytes[at]); }
unsigned little16(std::string_view bytes, size_t at) { return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8; }
std::int32_t little32(std::string_view bytes, size_t at) {
  return static_cast<std::int32_t>(little16(bytes, at) | static_cast<std::uint32_t>(little16(bytes, at + 2)) << 16);
}

// The size of a GIF's first frame, from its image descriptor; nothing when the file
// ends before it.
std::optional<Size> gifFrameSize(std::string_view bytes) {
  // The signature takes 6 bytes and the logical screen descriptor 7; blocks or a global colour
  // table follow.
  if (bytes.size() < 13) return std::nullopt;
  size_t at = 13;
  // The top bit says that a table follows, the low three bits how long it is: 0 gives 3 << 1 = 6
  // bytes for 2 colours, 7 gives 3 << 8 = 768 bytes for 256.
  if (byteAt(bytes, 10) & 0x80) at += 3u << ((byteAt(bytes, 10) & 7) + 1);  // the global colour table
  while (at < bytes.size()) {
    const unsigned block = byteAt(bytes, at);
    if (block == 0x2C) {
      // From the separator on, the width is in bytes 5 and 6 and the height in bytes 7 and 8, so 9
      // bytes must be there.
      if (at + 9 > bytes.size()) return std::nullopt;
      return Size{little16(bytes, at + 5), little16(bytes, at + 7)};
    }
    // Only extensions may be stepped over; another block, the trailer included, ends the search
    // without a size.
    if (block != 0x21 || at + 2 > bytes.size()) return std::nullopt;
    at += 2;  // an extension: its label, then sub-blocks up to an empty one
    while (at < bytes.size() && byteAt(bytes, at) != 0) at += 1 + byteAt(bytes, at);
    // Steps over the empty sub-block's zero byte. If the bytes ran out first, at is already past
    // the end and the outer loop stops.
    ++at;
  }
  return std::nullopt;
}

std::optional<Size> bmpSize(std::string_view bytes) {
  if (bytes.size() < 26) return std::nullopt;
  // The 12-byte core header has unsigned 16-bit sizes; the longer ones have signed 32-bit sizes,
  // whose sign is dropped.
  if (little32(bytes, 14) == 12) return Size{little16(bytes, 18), little16(bytes, 20)};
  const std::int64_t height = little32(bytes, 22);
  return Size{static_cast<std::uint64_t>(std::llabs(little32(bytes, 18))), static_cast<std::uint64_t>(std::llabs(height))};
}

using SurfacePointer = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The pixels of a surface of 8-bit palette indices: the indices themselves when the
// palette is the mode's own, and RGBA, the colour key transparent.
void readIndexed(const SDL_Surface& surface, RgbaPicture& picture) {
  const SDL_Palette& palette = *surface.format->palette;
  std::uint8_t colours[256 * 3]{};
  for (int i = 0; i < palette.ncolors && i < 256; ++i)
    colours[i * 3] = palette.colors[i].r, colours[i * 3 + 1] = palette.colors[i].g, colours[i * 3 + 2] = palette.colors[i].b;
  const bool keep = holdsPaletteIndices(colours, palette.ncolors, 3);
  Uint32 key = 0;
  // The call gives 0 only when the surface has a colour key. On a paletted surface the key is a
  // palette index, so it can be compared with index below.
  const bool keyed = SDL_GetColorKey(const_cast<SDL_Surface*>(&surface), &key) == 0;
  if (keep) picture.indices.resize(static_cast<size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t index = static_cast<const std::uint8_t*>(surface.pixels)[y * surface.pitch + x];
      // The picture's rows are packed while the surface's lie pitch bytes apart. At width 10, x 3
      // and y 2 give pixel 23, whose RGBA starts at byte 92.
      const size_t pixel = static_cast<size_t>(y) * picture.width + x;
      const SDL_Color c = index < palette.ncolors ? palette.colors[index] : SDL_Color{0, 0, 0, 255};
      std::uint8_t* p = &picture.rgba[pixel * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = keyed && index == key ? 0 : 255;
      if (keep) picture.indices[pixel] = index;
    }
}

// Converts to R, G, B, A byte order and copies row by row, since the pitch may exceed the row's
// own bytes. On failure it only sets fault; decodeGifOrBmp then empties the picture.
void readTrueColour(SDL_Surface& surface, RgbaPicture& picture, std::string& fault) {
  const SurfacePointer rgba(SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  if (!rgba) {
    fault = std::string("expected a picture that there is memory to convert (") + SDL_GetError() + ")";
    return;
  }
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(&picture.rgba[static_cast<size_t>(y) * picture.width * 4],
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(picture.width) * 4);
}

}  // namespace

PictureReading decodeGifOrBmp(std::string_view bytes, PictureFormat format) {
  PictureReading reading;
  // Serves both the fault texts and SDL_image, which takes it as the type to decode.
  const char* name = format == PictureFormat::Gif ? "GIF" : "BMP";
  const std::optional<Size> size = format == PictureFormat::Gif ? gifFrameSize(bytes) : bmpSize(bytes);
  if (!size) {
    reading.fault = std::string("expected a whole ") + name + " picture (the file ends before its size)";
    return reading;
  }
  if (reading.fault = decodingRefusal(size->width, size->height); !reading.fault.empty()) return reading;
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  const SurfacePointer surface(stream ? IMG_LoadTyped_RW(stream, 1, name) : nullptr, SDL_FreeSurface);
  if (!surface) {
    reading.fault = std::string("expected a whole ") + name + " picture (" + SDL_GetError() + ")";
    return reading;
  }
  RgbaPicture& picture = reading.picture;
  // The buffers follow the surface's size, so that has to pass too, not just the size parsed from
  // the bytes.
  if (std::string refusal = decodingRefusal(static_cast<unsigned>(surface->w), static_cast<unsigned>(surface->h)); !refusal.empty()) {
    reading.fault = refusal;
    return reading;
  }
  picture.width = surface->w;
  picture.height = surface->h;
  picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
  if (surface->format->palette && surface->format->BytesPerPixel == 1)
    readIndexed(*surface, picture);
  else
    readTrueColour(*surface, picture, reading.fault);
  if (!reading.ok()) picture = RgbaPicture{};
  return reading;
}

}  // namespace qor
