#pragma once

namespace qor::sdl {

// A window's place and size on the screen, in the screen's coordinates.
struct WindowPlace {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowPlace&) const = default;
};

// Where the window opens on a screen whose usable area is `usable`: at the default
// size, centred, when that fits; on a smaller screen as large a 4:3 window as fits,
// but no smaller than the smallest size, placed wholly on the screen where it fits and
// at its top left corner where even the smallest does not.
WindowPlace placeWindow(const WindowPlace& usable, int defaultWidth, int defaultHeight, int smallestWidth,
                        int smallestHeight);

}  // namespace qor::sdl
