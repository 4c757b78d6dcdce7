/*
 * Works out the opening window's size, shrinking the default to fit a small screen, then centres
 * it in the usable area.
 */
#include "platform/sdl/window_place.h"

#include <algorithm>

namespace qor::sdl {

WindowPlace placeWindow(const WindowPlace& usable, int defaultWidth, int defaultHeight, int smallestWidth,
                        int smallestHeight) {
  WindowPlace place{0, 0, defaultWidth, defaultHeight};
  if (usable.width < defaultWidth || usable.height < defaultHeight) {
    // The largest window of the default's shape that fits.
    const long long byWidth = static_cast<long long>(usable.width) * defaultHeight;
    const long long byHeight = static_cast<long long>(usable.height) * defaultWidth;
    // Cross products compare the shapes without fractions. For a 960x720 default on 800x700,
    // 576000 is below 672000, so width limits and height becomes 576000 / 960 = 600.
    if (byWidth <= byHeight) {
      place.width = usable.width;
      place.height = static_cast<int>(byWidth / defaultWidth);
    } else {
      place.height = usable.height;
      place.width = static_cast<int>(byHeight / defaultHeight);
    }
    place.width = std::max(place.width, smallestWidth);
    place.height = std::max(place.height, smallestHeight);
  }
  // A window larger than the area gets offset 0, not a negative one.
  place.x = usable.x + std::max(0, (usable.width - place.width) / 2);
  place.y = usable.y + std::max(0, (usable.height - place.height) / 2);
  return place;
}

}  // namespace qor::sdl
