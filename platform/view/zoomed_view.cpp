#include "platform/view/zoomed_view.h"

#include <algorithm>

namespace qor {
namespace {

int floorDiv(int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The strip grows to no more than this share of the area's height.
constexpr int kStripShare = 10;

// A piece's size in picture pixels.
struct Size {
  int width = 0, height = 0;
};
Size sizeOf(const ViewRect& r) { return {r.width(), r.height()}; }

// The pieces' factors, and where an arrangement puts them: the panes' top-left corners.
struct Factors {
  int grid = 1, panel = 1, strip = 1;
};
struct Places {
  int gridX = 0, gridY = 0, panelX = 0, panelY = 0, stripX = 0, stripY = 0;
};

// The ways the pieces go in an area; each gives the places when the pieces fit at
// those factors. The strip is always at the bottom edge.
enum class Way {
  Beside,          // the panel right of the grid, the strip below both
  Below,           // the panel below the grid, the strip below it
  BesideTheStrip,  // the panel and the strip side by side below the grid
};
constexpr Way kWays[] = {Way::Beside, Way::Below, Way::BesideTheStrip};

std::optional<Places> place(Way way, Size g, Size p, Size s, Factors f, int width, int height) {
  const int gw = g.width * f.grid, gh = g.height * f.grid, pw = p.width * f.panel, ph = p.height * f.panel;
  const int sw = s.width * f.strip, sh = s.height * f.strip;
  Places at;
  at.stripY = height - sh;
  switch (way) {
    case Way::Beside:
      if (gw + pw > width || sw > width || std::max(gh, ph) + sh > height) return std::nullopt;
      at.gridX = (width - gw - pw) / 2;
      at.gridY = (height - sh - std::max(gh, ph)) / 2;
      at.panelX = at.gridX + gw;
      at.panelY = at.gridY;
      at.stripX = (width - sw) / 2;
      return at;
    case Way::Below:
      if (std::max({gw, pw, sw}) > width || gh + ph + sh > height) return std::nullopt;
      at.gridX = (width - gw) / 2;
      at.gridY = (height - sh - gh - ph) / 2;
      at.panelX = (width - pw) / 2;
      at.panelY = at.gridY + gh;
      at.stripX = (width - sw) / 2;
      return at;
    case Way::BesideTheStrip:
      if (gw > width || pw + sw > width || gh + std::max(ph, sh) > height) return std::nullopt;
      at.gridX = (width - gw) / 2;
      at.gridY = (height - gh - std::max(ph, sh)) / 2;
      at.panelX = (width - pw - sw) / 2;
      at.panelY = at.gridY + gh;
      at.stripX = at.panelX + pw;
      return at;
  }
  return std::nullopt;
}

Pane whole(const ViewRect& r, int x, int y, int factor) {
  return {r.left, r.top, r.width(), r.height(), x, y, r.width() * factor, r.height() * factor};
}

}  // namespace

void ZoomedView::setPieces(const ViewPieces& pieces) {
  const bool first = !havePieces_, moved = pieces.cursorCell != pieces_.cursorCell;
  const bool gridChanged = pieces.grid != pieces_.grid;
  pieces_ = pieces;
  havePieces_ = true;
  if (first || gridChanged) layOut();
  if (moved && fits_) followCursor();
  if (fits_) placeGrid();
}

void ZoomedView::setArea(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  layOut();
  if (fits_) {
    followCursor();
    placeGrid();
  }
}

// The largest grid factor of any way with the panel and the strip at their own size;
// then the panel, and the strip, as large as still fits that way.
void ZoomedView::layOut() {
  fits_ = false;
  if (!havePieces_) return;
  const Size grid = sizeOf(pieces_.grid), panel = sizeOf(pieces_.panel), strip = sizeOf(pieces_.strip);
  const auto fitsAt = [&](Way way, Factors f) {
    return place(way, grid, panel, strip, f, width_, height_).has_value();
  };
  Factors f;
  std::optional<Way> way;
  for (f.grid = std::max(1, width_ / grid.width); f.grid >= 1 && !way; --f.grid)
    for (const Way w : kWays)
      if (!way && fitsAt(w, f)) way = w;
  if (!way) return;
  ++f.grid;  // the loop went one past the factor that fits
  while (fitsAt(*way, {f.grid, f.panel + 1, f.strip})) ++f.panel;
  while ((f.strip + 1) * strip.height * kStripShare <= height_ && fitsAt(*way, {f.grid, f.panel, f.strip + 1}))
    ++f.strip;
  const Places at = *place(*way, grid, panel, strip, f, width_, height_);
  fits_ = true;
  factors_ = {f.grid, f.panel, f.strip};
  fitFactor_ = f.grid;
  boxX_ = at.gridX;
  boxY_ = at.gridY;
  boxWidth_ = f.grid * grid.width;
  boxHeight_ = f.grid * grid.height;
  panes_[kPanel] = whole(pieces_.panel, at.panelX, at.panelY, f.panel);
  panes_[kStrip] = whole(pieces_.strip, at.stripX, at.stripY, f.strip);
  extra_ = std::min(extra_, std::min(boxWidth_, boxHeight_) / pieces_.cursorCell.width() - fitFactor_);
  placeGrid();
}

// The grid's pane: as much of the grid as its box holds at its factor, in the box's
// middle.
void ZoomedView::placeGrid() {
  const int f = fitFactor_ + extra_;
  factors_[kGrid] = f;
  Pane& pane = panes_[kGrid];
  pane.sourceWidth = std::min(pieces_.grid.width(), boxWidth_ / f);
  pane.sourceHeight = std::min(pieces_.grid.height(), boxHeight_ / f);
  clampPart();
  pane.sourceX = partX_;
  pane.sourceY = partY_;
  pane.width = pane.sourceWidth * f;
  pane.height = pane.sourceHeight * f;
  pane.x = boxX_ + (boxWidth_ - pane.width) / 2;
  pane.y = boxY_ + (boxHeight_ - pane.height) / 2;
}

void ZoomedView::clampPart() {
  const Pane& pane = panes_[kGrid];
  partX_ = std::clamp(partX_, pieces_.grid.left, pieces_.grid.right + 1 - pane.sourceWidth);
  partY_ = std::clamp(partY_, pieces_.grid.top, pieces_.grid.bottom + 1 - pane.sourceHeight);
}

// The least move of the grid's part that shows the whole of the Cursor's cell.
void ZoomedView::followCursor() {
  placeGrid();
  const Pane& pane = panes_[kGrid];
  const ViewRect& cell = pieces_.cursorCell;
  partX_ = std::max(std::min(partX_, cell.left), cell.right + 1 - pane.sourceWidth);
  partY_ = std::max(std::min(partY_, cell.top), cell.bottom + 1 - pane.sourceHeight);
}

std::optional<ZoomedView::Piece> ZoomedView::pieceAt(int x, int y) const {
  for (const Piece piece : {kGrid, kPanel, kStrip}) {
    const Pane& p = panes_[piece];
    if (x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height) return piece;
  }
  return std::nullopt;
}

PicturePoint ZoomedView::pictureAt(Piece piece, int x, int y) const {
  const Pane& p = panes_[piece];
  const int f = factors_[piece];
  return {p.sourceX + floorDiv(x - p.x, f), p.sourceY + floorDiv(y - p.y, f)};
}

std::optional<PicturePoint> ZoomedView::pointer(PointerEvent::Action action, int x, int y) {
  if (action == PointerEvent::Action::Press) pressed_ = pieceAt(x, y);
  if (!pressed_) return std::nullopt;
  const PicturePoint at = pictureAt(*pressed_, x, y);
  if (action == PointerEvent::Action::Release) pressed_.reset();
  return at;
}

void ZoomedView::zoom(int steps, int x, int y) {
  if (!fits_) return;
  const int most = std::min(boxWidth_, boxHeight_) / pieces_.cursorCell.width() - fitFactor_;
  const int extra = std::clamp(extra_ + steps, 0, std::max(0, most));
  if (extra == extra_) return;
  const Pane before = panes_[kGrid];
  if (pieceAt(x, y) != kGrid) x = before.x + before.width / 2, y = before.y + before.height / 2;
  const PicturePoint kept = pictureAt(kGrid, x, y);
  extra_ = extra;
  placeGrid();
  // The pane's place for the new factor, and the part that puts kept under (x, y).
  const int f = factors_[kGrid];
  partX_ = kept.x - floorDiv(x - panes_[kGrid].x, f);
  partY_ = kept.y - floorDiv(y - panes_[kGrid].y, f);
  placeGrid();
}

void ZoomedView::pan(int dx, int dy) {
  if (!fits_) return;
  const int f = factors_[kGrid];
  panLeftX_ += dx;
  panLeftY_ += dy;
  const int wantedX = partX_ + panLeftX_ / f, wantedY = partY_ + panLeftY_ / f;
  partX_ = wantedX;
  partY_ = wantedY;
  placeGrid();
  // What is left of a pan carries on, unless the part stopped at the grid's edge.
  panLeftX_ = partX_ == wantedX ? panLeftX_ % f : 0;
  panLeftY_ = partY_ == wantedY ? panLeftY_ % f : 0;
}

}  // namespace qor
