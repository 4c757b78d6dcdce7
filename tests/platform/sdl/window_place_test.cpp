#include "platform/sdl/window_place.h"

#include <gtest/gtest.h>

#include "platform/sdl/letterbox.h"

namespace qor::sdl {
namespace {

TEST(WindowPlace, WhollyOnTheScreen) {
  struct Case {
    WindowPlace usable, expected;
  };
  const Case cases[] = {
      // The default size fits: centred.
      {{0, 0, 1280, 1024}, {160, 152, 960, 720}},
      {{0, 0, 960, 720}, {0, 0, 960, 720}},
      // A panel above the usable area.
      {{0, 30, 1920, 1050}, {480, 195, 960, 720}},
      // Smaller screens: the largest 4:3 window that fits, on the screen.
      {{0, 0, 800, 600}, {0, 0, 800, 600}},
      {{0, 0, 1024, 600}, {112, 0, 800, 600}},
      {{0, 0, 640, 480}, {0, 0, 640, 480}},
      {{0, 0, 960, 600}, {80, 0, 800, 600}},
      {{0, 24, 800, 576}, {16, 24, 768, 576}},
      {{1280, 0, 800, 600}, {1280, 0, 800, 600}},
      // Smaller than the smallest window: the smallest, at the top left.
      {{0, 0, 300, 200}, {0, 0, 320, 240}},
  };
  for (const Case& c : cases) {
    const WindowPlace place = placeWindow(c.usable, 960, 720, 320, 240);
    SCOPED_TRACE(testing::Message() << c.usable.width << " x " << c.usable.height << " at " << c.usable.x << ", "
                                    << c.usable.y);
    EXPECT_EQ(place, c.expected) << place.x << ", " << place.y << " " << place.width << " x " << place.height;
  }
}

}  // namespace
}  // namespace qor::sdl

namespace qor {
namespace {

// Where the pointer is in the picture: inside the letterbox each picture column
// covers its share of the window's, and beyond it the columns go on at the same pace,
// below 0 on the left and from n on the right, so that a drag past the edge reads as
// past the edge.
TEST(Letterbox, PointerPlacesInsideAndBeyondThePicture) {
  struct Case {
    int at, n, span, expected;
  };
  const Case cases[] = {
      {0, 320, 960, 0},     {2, 320, 960, 0},     {3, 320, 960, 1},    {959, 320, 960, 319},
      {960, 320, 960, 320}, {-1, 320, 960, -1},   {-3, 320, 960, -1},  {-4, 320, 960, -2},
      {0, 200, 720, 0},     {718, 200, 720, 199}, {-30, 200, 720, -9}, {719, 200, 600, 239},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Letterbox::shownAt(c.at, c.n, c.span), c.expected) << c.at << " of " << c.span << " for " << c.n;
}

}  // namespace
}  // namespace qor
