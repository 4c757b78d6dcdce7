#include "platform/view/zoomed_view.h"

#include <algorithm>

namespace qor {
namespace {

int floorDiv(int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The strip may take up to this share of the area's height.
constexpr int kStripShare = 10;

// A piece's size in picture pixels.
struct Size {
  int width = 0, height = 0;
};
Size sizeOf(const ViewRect& r) { return {r.width(), r.height()}; }

// Where the pieces go at their factors: the boxes' top-left corners in the area.
struct Arrangement {
  int grid = 0, panel = 0;  // factors; 0 when the arrangement does not fit
  int gridX = 0, gridY = 0, panelX = 0, panelY = 0;
};

// The panel right of the grid, the two side by side in the middle of the height above
// the strip.
Arrangement beside(Size grid, Size panel, int width, int height) {
  Arrangement a;
  if (panel.width > width || panel.height > height) return a;
  a.grid = std::min((width - panel.width) / grid.width, height / grid.height);
  if (a.grid < 1) return Arrangement{};
  a.panel = std::min((width - a.grid * grid.width) / panel.width, height / panel.height);
  const int across = a.grid * grid.width + a.panel * panel.width;
  a.gridX = (width - across) / 2;
  a.gridY = (height - std::max(a.grid * grid.height, a.panel * panel.height)) / 2;
  a.panelX = a.gridX + a.grid * grid.width;
  a.panelY = a.gridY;
  return a;
}

// The panel below the grid, each in the middle of the width.
Arrangement below(Size grid, Size panel, int width, int height) {
  Arrangement a;
  if (panel.width > width || panel.height > height) return a;
  a.grid = std::min(width / grid.width, (height - panel.height) / grid.height);
  if (a.grid < 1) return Arrangement{};
  a.panel = std::min(width / panel.width, (height - a.grid * grid.height) / panel.height);
  const int down = a.grid * grid.height + a.panel * panel.height;
  a.gridX = (width - a.grid * grid.width) / 2;
  a.gridY = (height - down) / 2;
  a.panelX = (width - a.panel * panel.width) / 2;
  a.panelY = a.gridY + a.grid * grid.height;
  return a;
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

void ZoomedView::layOut() {
  fits_ = false;
  if (!havePieces_) return;
  const Size grid = sizeOf(pieces_.grid), panel = sizeOf(pieces_.panel), strip = sizeOf(pieces_.strip);
  if (strip.width > width_) return;
  const int stripFactor = std::max(1, std::min(width_ / strip.width, height_ / (kStripShare * strip.height)));
  const int above = height_ - stripFactor * strip.height;
  const Arrangement side = beside(grid, panel, width_, above), under = below(grid, panel, width_, above);
  const Arrangement& a = under.grid > side.grid ? under : side;
  if (a.grid < 1) return;
  fits_ = true;
  factors_ = {a.grid, a.panel, stripFactor};
  fitFactor_ = a.grid;
  boxX_ = a.gridX;
  boxY_ = a.gridY;
  boxWidth_ = a.grid * grid.width;
  boxHeight_ = a.grid * grid.height;
  panes_[kPanel] = whole(pieces_.panel, a.panelX, a.panelY, a.panel);
  panes_[kStrip] = whole(pieces_.strip, (width_ - stripFactor * strip.width) / 2, above, stripFactor);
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
