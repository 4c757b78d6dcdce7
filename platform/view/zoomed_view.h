#pragma once
#include <array>
#include <optional>

#include "machine/backend.h"
#include "machine/view_pieces.h"

namespace qor {

// A rectangle of the picture shown in a rectangle of an area (a window's or a canvas's
// pixels), scaled nearest-neighbour.
struct Pane {
  int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;  // picture pixels
  int x = 0, y = 0, width = 0, height = 0;                          // area pixels
  bool operator==(const Pane&) const = default;
};

// A point of the picture.
struct PicturePoint {
  int x = 0, y = 0;
  bool operator==(const PicturePoint&) const = default;
};

// The zoomed view laid out in an area: the grid with the panel beside it (below it in
// an area too narrow for that), and the strip across the bottom edge, each piece shown
// with square pixels magnified by a whole factor, the grid as large as fits. The grid
// can be magnified further in whole steps and then shows part of itself, which the
// wheel and the fingers pan and which follows the Cursor's cell when it moves.
class ZoomedView {
 public:
  enum Piece { kGrid, kPanel, kStrip };

  // The pieces to show; when the Cursor's cell moved, the grid's part follows it.
  void setPieces(const ViewPieces& pieces);
  // The area's size.
  void setArea(int width, int height);
  // Whether the pieces fit the area, each at least at its own size; when they do not,
  // the whole screen is to be shown instead.
  bool fits() const { return fits_; }
  // The three panes in the order of Piece.
  const std::array<Pane, 3>& panes() const { return panes_; }
  int factor(Piece piece) const { return factors_[piece]; }
  // Area pixels from one grid line to the next, at the grid's factor.
  int cellPitch() const { return factors_[kGrid] * (pieces_.cursorCell.width() - 1); }

  // The pane showing area point (x, y), or nothing.
  std::optional<Piece> pieceAt(int x, int y) const;
  // The picture point pane piece shows at area point (x, y); beyond the pane, the point
  // the picture would have there.
  PicturePoint pictureAt(Piece piece, int x, int y) const;
  // A pointer action at area point (x, y) as a place of the picture: a press takes the
  // pane under it, and its drags and its release go on in that pane's places, also
  // beyond it. Nothing for a press off every pane and for what follows it.
  std::optional<PicturePoint> pointer(PointerEvent::Action action, int x, int y);

  // The grid magnified steps whole factors more (less when negative), never less than
  // as large as fits, nor so much that a whole cell no longer shows; the picture point
  // under area point (x, y) stays where it is, or the middle of the grid's part when
  // the point is off the grid.
  void zoom(int steps, int x, int y);
  // The grid's part moves by dx, dy area pixels (towards the grid's right and bottom
  // for positive ones), as far as the grid goes.
  void pan(int dx, int dy);

 private:
  void layOut();
  void placeGrid();
  void followCursor();
  void clampPart();

  ViewPieces pieces_;
  bool havePieces_ = false;
  int width_ = 0, height_ = 0;
  bool fits_ = false;
  std::array<Pane, 3> panes_{};
  std::array<int, 3> factors_{};
  // The grid's box at the factor that fits, and the factor added to that one.
  int fitFactor_ = 0, boxX_ = 0, boxY_ = 0, boxWidth_ = 0, boxHeight_ = 0;
  int extra_ = 0;
  std::optional<Piece> pressed_;
  // The top-left picture pixel of the grid's part, and a pan's area pixels that make
  // no whole picture pixel yet.
  int partX_ = 0, partY_ = 0, panLeftX_ = 0, panLeftY_ = 0;
};

}  // namespace qor
