/*
 * Turns a BMP file's bytes into RGBA pixels, and into palette indices too when holdsPaletteIndices
 * accepts the palette. The size is read by hand from the header and put to decodingRefusal before
 * SDL decodes anything. The surface from SDL then takes one of two ways: 8-bit paletted ones go
 * through readIndexed, others are converted to RGBA32 and copied row by row. A failure at any step
 * comes back as text in the reading's fault.
 */
#include "spritefile/bmp_decoder.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace qor {
namespace {

// The cast keeps bytes from 0x80 up from turning negative where char is signed. The index is not
// checked here, so callers test the size first.
unsigned byteAt(std::string_view bytes, size_t at) { return static_cast<std::uint8_t>(bytes[at]); }
unsigned little16(std::string_view bytes, size_t at) { return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8; }
std::int32_t little32(std::string_view bytes, size_t at) {
  return static_cast<std::int32_t>(little16(bytes, at) | static_cast<std::uint32_t>(little16(bytes, at + 2)) << 16);
}

using SurfacePointer = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

std::string broken() { return std::string("expected a whole BMP picture (") + SDL_GetError() + ")"; }

// An 8-bit surface of palette indices: its colours, and its indices when the palette
// is the mode's own.
void readIndexed(const SDL_Surface& surface, RgbaPicture& picture) {
  const SDL_Palette& palette = *surface.format->palette;
  std::uint8_t colours[256 * 3]{};
  for (int i = 0; i < palette.ncolors && i < 256; ++i)
    colours[i * 3] = palette.colors[i].r, colours[i * 3 + 1] = palette.colors[i].g, colours[i * 3 + 2] = palette.colors[i].b;
  const bool keep = holdsPaletteIndices(colours, palette.ncolors, 3);
  if (keep) picture.indices.reserve(static_cast<size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t index = static_cast<const std::uint8_t*>(surface.pixels)[y * surface.pitch + x];
      // An index past the end of the palette becomes black instead of a read outside the colours.
      const SDL_Color c = index < palette.ncolors ? palette.colors[index] : SDL_Color{0, 0, 0, 255};
      picture.rgba.insert(picture.rgba.end(), {c.r, c.g, c.b, 255});
      if (keep) picture.indices.push_back(index);
    }
}

}  // namespace

PictureReading decodeBmp(std::string_view bytes) {
  PictureReading reading;
  // The farthest field read below is the 32-bit height in bytes 22 to 25, hence 26.
  if (bytes.size() < 26) {
    reading.fault = "expected a whole BMP picture (the file ends before its size)";
    return reading;
  }
  // A header length of 12 marks the old core header, with unsigned 16-bit sizes. Longer headers
  // hold signed 32-bit ones, where a negative height means rows stored from the top down: -32
  // counts as 32.
  const bool core = little32(bytes, 14) == 12;
  const std::uint64_t width = core ? little16(bytes, 18) : static_cast<std::uint64_t>(std::llabs(little32(bytes, 18)));
  const std::uint64_t height = core ? little16(bytes, 20) : static_cast<std::uint64_t>(std::llabs(little32(bytes, 22)));
  if (reading.fault = decodingRefusal(width, height); !reading.ok()) return reading;
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 has SDL close the stream, whether or not the loading succeeds.
  const SurfacePointer surface(stream ? SDL_LoadBMP_RW(stream, 1) : nullptr, SDL_FreeSurface);
  if (!surface) {
    reading.fault = broken();
    return reading;
  }
  RgbaPicture& picture = reading.picture;
  picture.width = surface->w;
  picture.height = surface->h;
  picture.rgba.reserve(static_cast<size_t>(picture.width) * picture.height * 4);
  if (surface->format->palette && surface->format->BytesPerPixel == 1) {
    readIndexed(*surface, picture);
    return reading;
  }
  const SurfacePointer rgba(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  if (!rgba) {
    reading.fault = broken();
    // The width and height are set by now, so the picture is emptied to leave nothing half filled
    // beside the fault.
    picture = RgbaPicture{};
    return reading;
  }
  for (int y = 0; y < picture.height; ++y) {
    // Rows lie pitch bytes apart, which can be more than width * 4, so each is copied on its own.
    const std::uint8_t* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    picture.rgba.insert(picture.rgba.end(), row, row + static_cast<size_t>(picture.width) * 4);
  }
  return reading;
}

}  // namespace qor
