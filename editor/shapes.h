#pragma once
#include <vector>

#include "machine/function_ref.h"

namespace qor {

// A cell of the Sprite by its column and row.
struct Cell {
  int column = 0, row = 0;
  bool operator==(const Cell&) const = default;
};

// The cells of the straight line from a to b, both included: those Bresenham's
// algorithm gives from cell centre to cell centre, in order from a.
std::vector<Cell> lineCells(Cell a, Cell b);

// The cells of the ellipse inscribed in the block of cells with corners a and b (in
// any order): its outline, or with filled the whole of it. Either is symmetric about
// the block's middle lines and touches the block's four sides.
std::vector<Cell> ellipseCells(Cell a, Cell b, bool filled);

// The 4-connected region of cells of from's colour that holds from, in a sprite of
// width x height cells whose colours colourAt gives.
std::vector<Cell> regionCells(int width, int height, Cell from, FunctionRef<int(Cell)> colourAt);

}  // namespace qor
