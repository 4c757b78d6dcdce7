/*
 * Draws on fresh Screens and compares what was painted with points worked out separately. inked()
 * turns a screen into a set of its non-zero pixels and rectangle() builds the expected set, so a
 * comparison also catches stray pixels that should have stayed blank. Since colour 0 counts as
 * blank there, shapes checked through inked() are drawn in other colours. The flood fill tests
 * read colours pixel by pixel instead, because a fill must be told from its outline.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "machine/screen.h"

namespace qor {
namespace {

using Points = std::set<std::pair<int, int>>;

// Every pixel that is not colour 0.
Points inked(const Screen& screen) {
  Points points;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x)
      if (screen.pixel(x, y) != 0) points.insert({x, y});
  return points;
}

// Both corners belong to the rectangle: (10, 10)-(14, 13) gives 5 * 4 = 20 points, or 14 when
// outlineOnly is set. The corners must come in ascending order; otherwise the loops do not run and
// the set is empty.
Points rectangle(int left, int top, int right, int bottom, bool outlineOnly) {
  Points points;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (!outlineOnly || x == left || x == right || y == top || y == bottom) points.insert({x, y});
  return points;
}

// A Screen that was never given a mode is a text screen and has no pixels to read, so the mode has
// to be set before anything is drawn.
Screen graphicsScreen(int mode = kMode320) {
  Screen screen;
  screen.setMode(mode);
  return screen;
}

// A line has both end points and one pixel for each step along its longer axis, in
// whichever direction it is drawn.
TEST(ScreenDrawing, LineIncludesBothEndsInAnyDirection) {
  struct Case {
    int x1, y1, x2, y2;
  };
  // Horizontal, vertical and 45 degree lines each come in opposite directions; then a single
  // point, and three lines whose longer axis is x, y and x again.
  for (const Case c :
       {Case{10, 5, 14, 5}, Case{14, 5, 10, 5}, Case{7, 3, 7, 9}, Case{7, 9, 7, 3}, Case{3, 3, 7, 7}, Case{7, 7, 3, 3},
        Case{3, 7, 7, 3}, Case{20, 20, 20, 20}, Case{0, 0, 30, 11}, Case{30, 0, 21, 40}, Case{50, 60, 0, 55}}) {
    Screen screen = graphicsScreen();
    screen.line(c.x1, c.y1, c.x2, c.y2, 5);
    const Points points = inked(screen);
    // The line (30, 0)-(21, 40) has dx 9 and dy 40, so it must have 41 points. A gap or a doubled
    // step along the way changes the count.
    const int dx = std::abs(c.x2 - c.x1), dy = std::abs(c.y2 - c.y1);
    EXPECT_TRUE(points.contains({c.x1, c.y1})) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    EXPECT_TRUE(points.contains({c.x2, c.y2})) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    EXPECT_EQ(points.size(), static_cast<size_t>(std::max(dx, dy) + 1))
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    for (const auto& [x, y] : points) {
      EXPECT_EQ(screen.pixel(x, y), 5);
      EXPECT_TRUE(x >= std::min(c.x1, c.x2) && x <= std::max(c.x1, c.x2) && y >= std::min(c.y1, c.y2) &&
                  y <= std::max(c.y1, c.y2))
          << x << "," << y;
    }
    // Only level, upright and 45 degree lines have one possible path, so only these are checked
    // point by point. For (7, 7)-(3, 3) both steps are -1; for a single point both are 0 and the
    // loop runs once. The other slopes depend on rounding, so they are held to their ends, count
    // and bounding box.
    if (dy == 0 || dx == 0 || dx == dy) {
      const int sx = c.x2 > c.x1 ? 1 : c.x2 < c.x1 ? -1 : 0, sy = c.y2 > c.y1 ? 1 : c.y2 < c.y1 ? -1 : 0;
      for (int i = 0; i <= std::max(dx, dy); ++i) EXPECT_TRUE(points.contains({c.x1 + i * sx, c.y1 + i * sy})) << i;
    }
  }
}

TEST(ScreenDrawing, BoxOutlineAndFilledBoxWithCornersInAnyOrder) {
  struct Corners {
    int x1, y1, x2, y2;
  };
  // The same rectangle, named by each of its four corners as the first point.
  for (const Corners c :
       {Corners{10, 10, 14, 13}, Corners{14, 13, 10, 10}, Corners{14, 10, 10, 13}, Corners{10, 13, 14, 10}}) {
    Screen outline = graphicsScreen();
    outline.box(c.x1, c.y1, c.x2, c.y2, 3);
    EXPECT_EQ(inked(outline), rectangle(10, 10, 14, 13, true)) << c.x1 << "," << c.y1;
    Screen filled = graphicsScreen();
    filled.fillBox(c.x1, c.y1, c.x2, c.y2, 3);
    EXPECT_EQ(inked(filled), rectangle(10, 10, 14, 13, false)) << c.x1 << "," << c.y1;
  }
  Screen dot = graphicsScreen();
  dot.fillBox(8, 9, 8, 9, 3);
  EXPECT_EQ(inked(dot), (Points{{8, 9}}));
}

// What lies off the screen is dropped; nothing comes back at the other side or on a
// neighbouring row.
TEST(ScreenDrawing, ClippedToTheScreen) {
  enum class Shape { Line, Box, Fill };
  struct Case {
    Shape shape;
    int x1, y1, x2, y2;
    Points expected;
  };
  // The 320-column mode ends at column 319 and row 199. The clipped lines are level or upright, so
  // the visible part is exact and does not depend on how a slope is rounded.
  const Case cases[] = {
      {Shape::Line, -5, 10, 5, 10, rectangle(0, 10, 5, 10, false)},
      {Shape::Line, 315, 100, 325, 100, rectangle(315, 100, 319, 100, false)},
      {Shape::Line, 40, -20, 40, 3, rectangle(40, 0, 40, 3, false)},
      {Shape::Line, 40, 195, 40, 260, rectangle(40, 195, 40, 199, false)},
      {Shape::Line, 400, 10, 500, 10, {}},
      {Shape::Fill, -10, -10, 5, 5, rectangle(0, 0, 5, 5, false)},
      {Shape::Fill, 310, 190, 400, 300, rectangle(310, 190, 319, 199, false)},
      {Shape::Fill, 400, 10, 500, 20, {}},
      {Shape::Fill, 100, 250, 120, 300, {}},
      {Shape::Box, 300, 190, 330, 210,
       [] {
         // Only the top and left edges are on the screen. The edges at x 330 and y 210 must
         // vanish, not be drawn along column 319 or row 199. The corner (300, 190) is in both
         // parts, and the set keeps it once.
         Points p = rectangle(300, 190, 319, 190, false);
         p.merge(rectangle(300, 190, 300, 199, false));
         return p;
       }()},
  };
  for (const Case& c : cases) {
    Screen screen = graphicsScreen();
    switch (c.shape) {
      case Shape::Line: screen.line(c.x1, c.y1, c.x2, c.y2, 6); break;
      case Shape::Box: screen.box(c.x1, c.y1, c.x2, c.y2, 6); break;
      case Shape::Fill: screen.fillBox(c.x1, c.y1, c.x2, c.y2, 6); break;
    }
    EXPECT_EQ(inked(screen), c.expected) << static_cast<int>(c.shape) << " " << c.x1 << "," << c.y1 << " " << c.x2
                                         << "," << c.y2;
  }
}

TEST(ScreenDrawing, PixelReadOutsideIsMinusOne) {
  Screen screen = graphicsScreen();
  screen.setPixel(319, 199, 8);
  // With pixels stored row by row, an unchecked write to (320, 0) would land on (0, 1), and one to
  // (-1, 5) on (319, 4). The set of inked points would show either.
  screen.setPixel(320, 0, 8);
  screen.setPixel(-1, 5, 8);
  EXPECT_EQ(inked(screen), (Points{{319, 199}}));
  for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {320, 0}, {0, 200}, {320, 200}})
    EXPECT_EQ(screen.pixel(x, y), -1);
  EXPECT_EQ(screen.pixel(0, 0), 0);
  const Screen text;
  EXPECT_EQ(text.pixel(0, 0), -1);
}

// Colour -1 is the text colour; the 256-colour mode counts colours by their low
// 8 bits and the 16-colour mode by their low 4 bits, for every drawing operation.
TEST(ScreenDrawing, ColourNumbersCountByTheModesColours) {
  struct Case {
    int mode, textColour, colour, drawn;
  };
  // Worked through: 300 is 256 + 44 and draws 44, 17 is 16 + 1 and draws 1 in the 16-colour mode,
  // and -2 keeps its low bits as 254 or 14. Only -1 is looked up as the text colour before any
  // bits are cut; otherwise it would give 255 or 15.
  for (const Case c :
       {Case{kMode320, 40, -1, 40}, Case{kMode320, 7, 256, 0}, Case{kMode320, 7, -2, 254}, Case{kMode320, 7, 300, 44},
        Case{kMode640, 9, -1, 9}, Case{kMode640, 7, 17, 1}, Case{kMode640, 7, -2, 14}, Case{kMode640, 7, 255, 15}}) {
    Screen screen = graphicsScreen(c.mode);
    screen.setTextColour(c.textColour);
    screen.setPixel(1, 1, c.colour);
    screen.line(10, 1, 12, 1, c.colour);
    screen.box(20, 0, 22, 2, c.colour);
    screen.fillBox(30, 0, 31, 1, c.colour);
    // The fill needs a closed border of its own; colour 3 is none of the drawn colours, so border
    // and fill stay distinct.
    screen.box(40, 0, 44, 4, 3);
    screen.floodFill(42, 2, c.colour, 3);
    for (const auto& [x, y] : {std::pair{1, 1}, {10, 1}, {12, 1}, {20, 0}, {22, 2}, {31, 1}, {42, 2}})
      EXPECT_EQ(screen.pixel(x, y), c.drawn) << c.mode << " colour " << c.colour << " at " << x << "," << y;
  }
}

// Colour 1 outlines, colour 4 fills.
constexpr int kEdge = 1, kFill = 4;

TEST(ScreenFloodFill, ClosedOutlineFillsInsideOnly) {
  Screen screen = graphicsScreen();
  screen.box(10, 10, 20, 16, kEdge);
  screen.setPixel(14, 13, 9);  // another colour inside does not bound the fill
  screen.floodFill(15, 12, kFill, kEdge);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      // The area checked reaches beyond the box on all sides, so a fill that leaks out is caught
      // as well as one that stops short.
      const bool edge = rectangle(10, 10, 20, 16, true).contains({x, y});
      const bool inside = x > 10 && x < 20 && y > 10 && y < 16;
      EXPECT_EQ(screen.pixel(x, y), edge ? kEdge : inside ? kFill : 0) << x << "," << y;
    }
  }
}

TEST(ScreenFloodFill, StartOnBorderColourDoesNothing) {
  Screen screen = graphicsScreen();
  screen.box(10, 10, 20, 16, kEdge);
  const auto before = screen.pixels();
  screen.floodFill(10, 12, kFill, kEdge);
  EXPECT_EQ(screen.pixels(), before);
  // A start point off the screen must also leave the pixels alone.
  screen.floodFill(-1, 12, kFill, kEdge);
  EXPECT_EQ(screen.pixels(), before);
}

// Outlines of sloping lines touch only at corners in places; a fill from inside stays
// inside, and one from outside stays outside.
TEST(ScreenFloodFill, DiagonalStepsOfAnOutlineDoNotLeak) {
  // The corners are joined in order and the last one back to the first; inside is a point from
  // which the fill can start within the outline.
  struct Polygon {
    std::vector<std::pair<int, int>> corners;
    std::pair<int, int> inside;
  };
  const Polygon polygons[] = {
      {{{50, 30}, {70, 50}, {50, 70}, {30, 50}}, {50, 50}},
      {{{100, 20}, {160, 40}, {110, 90}}, {123, 50}},
      {{{200, 100}, {290, 110}, {285, 150}, {210, 160}}, {245, 130}},
  };
  for (const Polygon& polygon : polygons) {
    for (const bool fromInside : {true, false}) {
      Screen screen = graphicsScreen();
      for (size_t i = 0; i < polygon.corners.size(); ++i) {
        const auto [x1, y1] = polygon.corners[i];
        // The remainder closes the outline: with three corners, i = 2 joins corner 2 to corner 0.
        const auto [x2, y2] = polygon.corners[(i + 1) % polygon.corners.size()];
        screen.line(x1, y1, x2, y2, kEdge);
      }
      // Taken before the fill, since afterwards inked() would count the filled pixels too.
      const Points outline = inked(screen);
      // The point (0, 0) lies outside all three polygons.
      const auto [sx, sy] = fromInside ? polygon.inside : std::pair{0, 0};
      screen.floodFill(sx, sy, kFill, kEdge);
      int filled = 0;
      for (int y = 0; y < screen.height(); ++y) {
        // The polygons are convex: a row's inside lies between its outermost outline pixels.
        int left = screen.width(), right = -1;
        // A row the outline does not touch keeps left at the width and right at -1, so no pixel in
        // it counts as inside.
        for (const auto& [x, oy] : outline)
          if (oy == y) left = std::min(left, x), right = std::max(right, x);
        for (int x = 0; x < screen.width(); ++x) {
          if (outline.contains({x, y})) continue;
          const bool inside = x > left && x < right;
          const int pixel = screen.pixel(x, y);
          filled += pixel == kFill;
          // This is the side the fill must not reach, so it has to be blank still. ASSERT ends the
          // test at the first leaked pixel instead of reporting thousands.
          if (inside != fromInside) {
            ASSERT_EQ(pixel, 0) << x << "," << y << (fromInside ? " leaked out" : " leaked in");
          }
        }
      }
      // Without this, a fill that did nothing would pass, as the loop above only demands blank
      // pixels on the other side.
      EXPECT_GT(filled, 0);
      EXPECT_EQ(screen.pixel(sx, sy), kFill);
    }
  }
}

}  // namespace
}  // namespace qor
