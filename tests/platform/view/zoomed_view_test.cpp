#include "platform/view/zoomed_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qor {
namespace {

// The editor screen's pieces for a sprite of width x height pixels, the Cursor on
// cell (column, row).
ViewPieces piecesOf(int width, int height, int column = 0, int row = 0) {
  const int x = 4 + 4 * column, y = 4 + 4 * row;
  return {{0, 0, 4 * width + 8, 4 * height + 8}, {255, 0, 319, 199}, {2, 178, 259, 191}, {x, y, x + 4, y + 4}};
}

ZoomedView viewOf(const ViewPieces& pieces, int width, int height) {
  ZoomedView view;
  view.setPieces(pieces);
  view.setArea(width, height);
  return view;
}

bool overlap(const Pane& a, const Pane& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Every pane inside the area, none over another, each a whole factor of its part.
void expectSound(const ZoomedView& view, int width, int height) {
  for (int i = 0; i < 3; ++i) {
    const Pane& p = view.panes()[static_cast<size_t>(i)];
    SCOPED_TRACE("pane " + std::to_string(i));
    const int f = view.factor(static_cast<ZoomedView::Piece>(i));
    EXPECT_GE(f, 1);
    EXPECT_EQ(p.width, p.sourceWidth * f);
    EXPECT_EQ(p.height, p.sourceHeight * f);
    EXPECT_GE(p.x, 0);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.x + p.width, width);
    EXPECT_LE(p.y + p.height, height);
    for (int j = i + 1; j < 3; ++j) EXPECT_FALSE(overlap(p, view.panes()[static_cast<size_t>(j)])) << "and pane " << j;
  }
}

Pane wholeOf(const ViewRect& r) { return {r.left, r.top, r.width(), r.height()}; }
Pane sourceOf(const Pane& p) { return {p.sourceX, p.sourceY, p.sourceWidth, p.sourceHeight}; }

TEST(ZoomedView, LaysOutEveryPieceWholeAtTheLargestWholeFactorThatFits) {
  struct Case {
    int areaWidth, areaHeight, spriteWidth, spriteHeight;
    int grid, panel, strip;  // factors
    char way;                // the panel right of the grid (R), below it (B), or beside the strip below it (S)
  };
  const Case cases[] = {
      // The default window: cells of 4 x 9 = 36 pixels a side, grid lines included.
      {960, 720, 16, 16, 9, 3, 3, 'R'},
      {960, 720, 60, 42, 3, 3, 3, 'R'},
      {1366, 768, 16, 16, 10, 3, 2, 'R'},
      // The smallest window holds the largest sprite at its own size.
      {320, 240, 60, 42, 1, 1, 1, 'R'},
      {320, 240, 1, 1, 17, 1, 1, 'R'},
      // A phone's canvas: too narrow for the panel beside the grid.
      {390, 600, 16, 16, 5, 1, 1, 'B'},
      {390, 844, 16, 16, 5, 2, 1, 'B'},
      {780, 944, 16, 16, 10, 1, 1, 'B'},
      {780, 935, 16, 16, 10, 1, 2, 'S'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.areaWidth) + " x " + std::to_string(c.areaHeight) + ", sprite " +
                 std::to_string(c.spriteWidth) + " x " + std::to_string(c.spriteHeight));
    const ViewPieces pieces = piecesOf(c.spriteWidth, c.spriteHeight);
    const ZoomedView view = viewOf(pieces, c.areaWidth, c.areaHeight);
    ASSERT_TRUE(view.fits());
    EXPECT_EQ(view.factor(ZoomedView::kGrid), c.grid);
    EXPECT_EQ(view.factor(ZoomedView::kPanel), c.panel);
    EXPECT_EQ(view.factor(ZoomedView::kStrip), c.strip);
    expectSound(view, c.areaWidth, c.areaHeight);
    const Pane& grid = view.panes()[ZoomedView::kGrid];
    const Pane& panel = view.panes()[ZoomedView::kPanel];
    const Pane& strip = view.panes()[ZoomedView::kStrip];
    EXPECT_EQ(sourceOf(grid), wholeOf(pieces.grid));
    EXPECT_EQ(sourceOf(panel), wholeOf(pieces.panel));
    EXPECT_EQ(sourceOf(strip), wholeOf(pieces.strip));
    if (c.way == 'R') {
      EXPECT_EQ(panel.x, grid.x + grid.width);
    } else {
      EXPECT_EQ(panel.y, grid.y + grid.height);
    }
    if (c.way == 'S') {
      EXPECT_EQ(strip.x, panel.x + panel.width);
    }
    EXPECT_EQ(strip.y + strip.height, c.areaHeight);  // across the bottom edge
  }
}

TEST(ZoomedView, DoesNotFitAnAreaSmallerThanThePiecesAtTheirOwnSize) {
  for (const auto& [width, height] : {std::pair{257, 400}, std::pair{320, 213}, std::pair{300, 240}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    EXPECT_FALSE(viewOf(piecesOf(60, 42), width, height).fits());
  }
  EXPECT_FALSE(ZoomedView().fits());
}

TEST(ZoomedView, MapsEveryAreaPixelOfAPaneToThePicturePixelItShows) {
  const ZoomedView view = viewOf(piecesOf(16, 16), 960, 720);
  for (const ZoomedView::Piece piece : {ZoomedView::kGrid, ZoomedView::kPanel, ZoomedView::kStrip}) {
    const Pane& p = view.panes()[piece];
    const int f = view.factor(piece);
    for (int y = p.y; y < p.y + p.height; y += 7)
      for (int x = p.x; x < p.x + p.width; x += 5) {
        ASSERT_EQ(view.pieceAt(x, y), piece) << x << ", " << y;
        ASSERT_EQ(view.pictureAt(piece, x, y), (PicturePoint{p.sourceX + (x - p.x) / f, p.sourceY + (y - p.y) / f}));
      }
  }
  // Beyond a pane: the points the picture would have there, and no pane under them.
  const Pane& grid = view.panes()[ZoomedView::kGrid];
  const int f = view.factor(ZoomedView::kGrid);
  EXPECT_EQ(view.pictureAt(ZoomedView::kGrid, grid.x - 1, grid.y - f - 1), (PicturePoint{-1, -2}));
  EXPECT_EQ(view.pictureAt(ZoomedView::kGrid, grid.x + grid.width, grid.y), (PicturePoint{73, 0}));
  EXPECT_FALSE(view.pieceAt(grid.x - 1, grid.y));
  EXPECT_FALSE(view.pieceAt(0, 0));
}

// A press takes its pane; the drag beyond it and the release stay that pane's.
TEST(ZoomedView, PointerGoesOnInThePaneOfItsPress) {
  using Action = PointerEvent::Action;
  ZoomedView view = viewOf(piecesOf(16, 16), 960, 720);
  const Pane grid = view.panes()[ZoomedView::kGrid], strip = view.panes()[ZoomedView::kStrip];
  struct Step {
    Action action;
    int x, y;
    std::optional<PicturePoint> at;
  };
  const Step steps[] = {
      {Action::Press, grid.x + 9 * 10, grid.y + 9 * 20, PicturePoint{10, 20}},
      // Over the strip and beyond the window's left edge: still the grid's places.
      {Action::Drag, strip.x + 3, strip.y + 3, PicturePoint{(strip.x + 3 - grid.x) / 9, (strip.y + 3 - grid.y) / 9}},
      {Action::Drag, grid.x - 9 * 13 - 1, grid.y, PicturePoint{-14, 0}},
      {Action::Release, grid.x, grid.y, PicturePoint{0, 0}},
      // A press off every pane, and its drag and release, are no places.
      {Action::Press, 0, 0, std::nullopt},
      {Action::Drag, grid.x, grid.y, std::nullopt},
      {Action::Release, grid.x, grid.y, std::nullopt},
      {Action::Press, strip.x + 3 * 5, strip.y + 3 * 13, PicturePoint{2 + 5, 178 + 13}},
      {Action::Release, strip.x, strip.y, PicturePoint{2, 178}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "at " << step.x << ", " << step.y);
    EXPECT_EQ(view.pointer(step.action, step.x, step.y), step.at);
  }
}

TEST(ZoomedView, ZoomsInWholeStepsAroundThePointUnderThePointer) {
  ZoomedView view = viewOf(piecesOf(16, 16), 960, 720);
  const Pane box = view.panes()[ZoomedView::kGrid];
  // The middle of cell (10, 12).
  const int x = box.x + (4 + 4 * 10 + 2) * 9 + 4, y = box.y + (4 + 4 * 12 + 2) * 9 + 4;
  const PicturePoint under = view.pictureAt(ZoomedView::kGrid, x, y);
  for (const auto& [steps, factor] : {std::pair{1, 10}, std::pair{3, 13}, std::pair{-2, 11}, std::pair{1000, 131},
                                      std::pair{1, 131}, std::pair{-1000, 9}, std::pair{-1, 9}}) {
    SCOPED_TRACE("zoom " + std::to_string(steps));
    view.zoom(steps, x, y);
    EXPECT_EQ(view.factor(ZoomedView::kGrid), factor);
    EXPECT_EQ(view.pictureAt(ZoomedView::kGrid, x, y), under);
    const Pane& grid = view.panes()[ZoomedView::kGrid];
    // Within the box the grid had, a whole cell at least.
    EXPECT_GE(grid.x, box.x);
    EXPECT_LE(grid.x + grid.width, box.x + box.width);
    EXPECT_GE(grid.sourceWidth, 5);
    expectSound(view, 960, 720);
  }
  // Zoomed out again the whole grid shows.
  EXPECT_EQ(view.panes()[ZoomedView::kGrid], box);
}

TEST(ZoomedView, PansAsFarAsTheGridGoesAndKeepsTheCursorsCellInSight) {
  ZoomedView view = viewOf(piecesOf(16, 16, 8, 8), 960, 720);
  view.zoom(27, 0, 0);  // factor 36: 18 of the grid's 73 pixels a side show
  const Pane& grid = view.panes()[ZoomedView::kGrid];
  ASSERT_EQ(view.factor(ZoomedView::kGrid), 36);
  ASSERT_EQ(grid.sourceWidth, 18);
  const int startX = grid.sourceX, startY = grid.sourceY;
  // Less than a picture pixel waits for more; then a pixel.
  view.pan(35, -35);
  EXPECT_EQ(grid.sourceX, startX);
  view.pan(1, -1);
  EXPECT_EQ(grid.sourceX, startX + 1);
  EXPECT_EQ(grid.sourceY, startY - 1);
  view.pan(-100000, 100000);
  EXPECT_EQ(grid.sourceX, 0);
  EXPECT_EQ(grid.sourceY, 73 - 18);
  // The Cursor's cell moves out of sight: the part moves as little as shows it whole.
  struct Move {
    int column, row, sourceX, sourceY;
  };
  const Move moves[] = {
      {0, 0, 0, 4}, {15, 0, 68 - 17, 4}, {14, 0, 68 - 17, 4}, {15, 15, 68 - 17, 68 - 17}, {3, 3, 16, 16}};
  for (const Move& m : moves) {
    SCOPED_TRACE("cell " + std::to_string(m.column) + ", " + std::to_string(m.row));
    view.setPieces(piecesOf(16, 16, m.column, m.row));
    EXPECT_EQ(grid.sourceX, m.sourceX);
    EXPECT_EQ(grid.sourceY, m.sourceY);
    EXPECT_EQ(view.factor(ZoomedView::kGrid), 36);
  }
  // A pan away from the Cursor stays until the Cursor moves.
  view.pan(36 * 20, 0);
  EXPECT_EQ(grid.sourceX, 36);
  view.setPieces(piecesOf(16, 16, 3, 3));
  EXPECT_EQ(grid.sourceX, 36);
  view.setPieces(piecesOf(16, 16, 4, 3));
  EXPECT_EQ(grid.sourceX, 20);
}

}  // namespace
}  // namespace qor
