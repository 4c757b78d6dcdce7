/*
 * Scales a picture into an SDL surface, pane by pane, and collects the surface rectangles it
 * touched. The simpler public call makes one letterboxed pane and passes it to the other, which
 * compares the surface, its size, the picture's size and the panes with those remembered from the
 * last paint. A difference leads to a whole repaint; otherwise the changed tiles alone are redone.
 * Both routes write through the same clipping and scaling routine, which relies on the column
 * tables built by the last whole repaint.
 */
#include "platform/sdl/surface_painter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/sdl/letterbox.h"

namespace qor::sdl {
namespace {

// A pixel of a surface of 1 to 3 bytes a pixel (4 are written directly).
void store(std::uint8_t* at, std::uint32_t value, int bytes) {
  // Narrowing first puts the wanted bits in the two bytes copied, whatever the host's byte order.
  if (bytes == 2) {
    const auto half = static_cast<std::uint16_t>(value);
    std::memcpy(at, &half, 2);
  } else {
    std::memcpy(at, &value, static_cast<size_t>(bytes));
  }
}

}  // namespace

void SurfacePainter::paint(const Picture& picture, const TileChanges& tiles, SDL_Surface* surface,
                           std::vector<SDL_Rect>& changed) {
  const Letterbox area = Letterbox::of(surface->w, surface->h);
  const Pane whole{0, 0, picture.width, picture.height, area.x, area.y, area.width, area.height};
  paint(picture, tiles, std::span(&whole, 1), surface, changed);
}

void SurfacePainter::paint(const Picture& picture, const TileChanges& tiles, std::span<const Pane> panes,
                           SDL_Surface* surface, std::vector<SDL_Rect>& changed) {
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  // The surface is recognised by its address and size alone. forget() zeroes the remembered
  // picture size, so any picture that has pixels fails this test and is painted whole.
  if (surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_ ||
      picture.width != paintedWidth_ || picture.height != paintedHeight_ ||
      !std::equal(panes.begin(), panes.end(), panes_.begin(), panes_.end())) {
    // The panes are stored first because paintWhole and paintPart read panes_, not the argument.
    panes_.assign(panes.begin(), panes.end());
    paintWhole(picture, surface, changed);
  } else {
    paintChanges(picture, tiles, surface, changed);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void SurfacePainter::paintWhole(const Picture& picture, SDL_Surface* surface, std::vector<SDL_Rect>& changed) {
  surface_ = surface;
  surfaceWidth_ = surface->w;
  surfaceHeight_ = surface->h;
  // The entries are columns of the picture, with sourceX already added, so paintPart can index a
  // picture row with them directly.
  columns_.resize(panes_.size());
  for (size_t i = 0; i < panes_.size(); ++i) {
    const Pane& pane = panes_[i];
    columns_[i].resize(static_cast<size_t>(pane.width));
    for (int x = 0; x < pane.width; ++x)
      columns_[i][static_cast<size_t>(x)] = pane.sourceX + Letterbox::shownAt(x, pane.sourceWidth, pane.width);
  }
  // paintPart writes only inside the panes, so the black around them comes from this fill and
  // stays until the next whole paint.
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  // These rectangles are thrown away: the fill touched everything, so the whole surface is
  // reported once instead.
  std::vector<SDL_Rect> parts;
  for (size_t i = 0; i < panes_.size(); ++i) paintPart(picture, surface, i, 0, 0, picture.width, picture.height, parts);
  paintedWidth_ = picture.width;
  paintedHeight_ = picture.height;
  changed.push_back({0, 0, surface->w, surface->h});
}

void SurfacePainter::paintChanges(const Picture& picture, const TileChanges& tiles, SDL_Surface* surface,
                                  std::vector<SDL_Rect>& changed) {
  constexpr int kTile = TileChanges::kTile;
  for (int row = 0; row < tiles.rows; ++row) {
    const int y0 = row * kTile, y1 = std::min(y0 + kTile, picture.height);
    // A row of changed tiles side by side is painted as one rectangle.
    for (int column = 0; column < tiles.columns;) {
      if (!tiles.at(column, row)) {
        ++column;
        continue;
      }
      const int first = column;
      while (column < tiles.columns && tiles.at(column, row)) ++column;
      // Here column is one past the run: changed tiles 2, 3 and 4 give first = 2 and column = 5,
      // so picture columns 2 * kTile to 5 * kTile - 1, cut at the picture's edge. Each pane clips
      // this for itself.
      for (size_t i = 0; i < panes_.size(); ++i)
        paintPart(picture, surface, i, first * kTile, y0, std::min(column * kTile, picture.width), y1, changed);
    }
  }
}

void SurfacePainter::paintPart(const Picture& picture, SDL_Surface* surface, size_t index, int x0, int y0, int x1,
                               int y1, std::vector<SDL_Rect>& changed) {
  const Pane& pane = panes_[index];
  // The rectangle is cut to the pane's source and made relative to it. With sourceX 100 and
  // sourceWidth 50, x0 = 90 and x1 = 120 become 0 and 20. One that lies outside the pane comes out
  // empty and is not reported.
  x0 = std::max(x0, pane.sourceX) - pane.sourceX;
  x1 = std::min(x1, pane.sourceX + pane.sourceWidth) - pane.sourceX;
  y0 = std::max(y0, pane.sourceY) - pane.sourceY;
  y1 = std::min(y1, pane.sourceY + pane.sourceHeight) - pane.sourceY;
  if (x0 >= x1 || y0 >= y1) return;
  const int left = pane.x + Letterbox::firstShowing(x0, pane.sourceWidth, pane.width);
  const int right = pane.x + Letterbox::firstShowing(x1, pane.sourceWidth, pane.width);
  const int top = pane.y + Letterbox::firstShowing(y0, pane.sourceHeight, pane.height);
  const int bottom = pane.y + Letterbox::firstShowing(y1, pane.sourceHeight, pane.height);
  // A pane smaller than its source leaves out some picture pixels, so a part can become empty
  // after scaling too. Past this check, right - 1 is at least left and the lookups below have a
  // column to read.
  if (left >= right || top >= bottom) return;
  const int bytes = surface->format->BytesPerPixel;
  const size_t span = static_cast<size_t>(right - left) * static_cast<size_t>(bytes);
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  const auto rowAt = [&](int y) {
    return pixels + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch) + static_cast<size_t>(left) * bytes;
  };
  // The picture's columns that the part shows, converted once a row to the surface's
  // pixel format.
  const std::vector<int>& columns = columns_[index];
  const int first = columns[static_cast<size_t>(left - pane.x)];
  const int last = columns[static_cast<size_t>(right - 1 - pane.x)];
  // Both ends are inclusive, hence the + 1. The buffer is a member so that its storage is reused
  // from one part to the next.
  native_.resize(static_cast<size_t>(last - first + 1));
  for (int y = top; y < bottom;) {
    // One row of the surface is painted from the picture's row; the rows below it
    // that show the same picture row are copies of it.
    const int row = Letterbox::shownAt(y - pane.y, pane.sourceHeight, pane.height);
    // If surface rows 10 and 11 show the same picture row, next is 12: row 10 is painted and row
    // 11 copied. firstShowing must agree with shownAt, since the loop ends only if next lies past
    // y.
    const int next = std::min(bottom, pane.y + Letterbox::firstShowing(row + 1, pane.sourceHeight, pane.height));
    const Rgb* in = &picture.pixels[static_cast<size_t>(pane.sourceY + row) * static_cast<size_t>(picture.width)];
    Rgb colour = in[first];
    Uint32 value = SDL_MapRGB(surface->format, colour.r, colour.g, colour.b);
    for (int x = first; x <= last; ++x) {
      // Converting only where the colour changes makes a run of equal pixels cost one SDL_MapRGB
      // call.
      if (in[x] != colour) colour = in[x], value = SDL_MapRGB(surface->format, colour.r, colour.g, colour.b);
      native_[static_cast<size_t>(x - first)] = value;
    }
    std::uint8_t* out = rowAt(y);
    const int* column = &columns[static_cast<size_t>(left - pane.x)];
    if (bytes == 4) {
      auto* pixel = reinterpret_cast<std::uint32_t*>(out);
      for (int i = 0; i < right - left; ++i) pixel[i] = native_[static_cast<size_t>(column[i] - first)];
    } else {
      for (int i = 0; i < right - left; ++i, out += bytes)
        store(out, native_[static_cast<size_t>(column[i] - first)], bytes);
    }
    // Copying span bytes rather than a whole pitch leaves the pixels beside the part alone.
    for (int copy = y + 1; copy < next; ++copy) std::memcpy(rowAt(copy), rowAt(y), span);
    y = next;
  }
  changed.push_back({left, top, right - left, bottom - top});
}

}  // namespace qor::sdl
