#pragma once
#include <SDL.h>

#include <span>
#include <vector>

#include "machine/render.h"
#include "platform/pacing/rendered_picture.h"
#include "platform/view/zoomed_view.h"

namespace qor::sdl {

// Paints the picture into a window's surface, in panes (the whole picture in the
// surface's letterbox, or the zoomed view's pieces), each scaled nearest-neighbour,
// black around them, and tells which rectangles of the surface it changed: after the
// first paint only the tiles of the picture that changed since are painted again.
class SurfacePainter {
 public:
  // Brings the surface up to date with the picture shown in the panes, whose tiles
  // `tiles` changed since the last paint, and appends the rectangles of the surface that
  // changed to `changed`. A surface the painter has not painted, or one of another size,
  // a picture of another size and other panes are painted whole.
  void paint(const Picture& picture, const TileChanges& tiles, std::span<const Pane> panes, SDL_Surface* surface,
             std::vector<SDL_Rect>& changed);
  // The same, the whole picture in the surface's letterbox.
  void paint(const Picture& picture, const TileChanges& tiles, SDL_Surface* surface, std::vector<SDL_Rect>& changed);
  // The surface's contents are no longer what was painted: the next paint is whole.
  void forget() { paintedWidth_ = paintedHeight_ = 0; }

 private:
  void paintWhole(const Picture& picture, SDL_Surface* surface, std::vector<SDL_Rect>& changed);
  void paintChanges(const Picture& picture, const TileChanges& tiles, SDL_Surface* surface,
                    std::vector<SDL_Rect>& changed);
  // Paints the picture's columns x0..x1-1 of rows y0..y1-1 (a rectangle of the
  // picture), as far as pane `index` shows them.
  void paintPart(const Picture& picture, SDL_Surface* surface, size_t index, int x0, int y0, int x1, int y1,
                 std::vector<SDL_Rect>& changed);

  int paintedWidth_ = 0, paintedHeight_ = 0;  // the size of the picture the surface shows
  const SDL_Surface* surface_ = nullptr;
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  std::vector<Pane> panes_;
  // For each pane, the picture column each of its columns shows.
  std::vector<std::vector<int>> columns_;
  std::vector<Uint32> native_;  // a picture row's pixels in the surface's format
};

}  // namespace qor::sdl
