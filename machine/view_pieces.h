#pragma once

namespace qor {

// A rectangle of the screen in its pixels, both corners included.
struct ViewRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  bool operator==(const ViewRect&) const = default;
};

// What the zoomed view shows of the editor screen, as the editor reports it each pass:
// the GridFrame, the panel right of it, the PaletteStrip with its PointerBox, and the
// Cursor's cell, which the view keeps in sight. A backend lays the view out from these
// alone.
struct ViewPieces {
  ViewRect grid, panel, strip, cursorCell;
  bool operator==(const ViewPieces&) const = default;
};

}  // namespace qor
