// The drawing tools: pick, flood fill, lines, ellipses, mirror, flip and shift, each on
// a small sprite given as rows of colours, with the pixels expected after it, after
// Ctrl+Z (the sprite it started from) and after Ctrl+Y (the expected ones again).
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor/shapes.h"
#include "machine/keys.h"
#include "spritefile/basic_export.h"
#include "spritefile/picture_file.h"
#include "startend/open_file.h"
#include "testing/editor_fixture.h"

namespace qor::test {
namespace {

using Action = PointerEvent::Action;
// A sprite row by row: '.' is colour 0, a digit that colour.
using Art = std::vector<std::string>;

// Only '.' and the digits work here, so an Art can show colours 0 to 9 and no higher; '.' and '0'
// both give 0.
int colourOf(char ch) { return ch == '.' ? 0 : ch - '0'; }

// The width comes from the first row and the pixels are appended row after row, so an Art needs at
// least one row and all its rows must be equally long. {"12.", "345"} becomes a 3 x 2 sprite with
// the pixels 1 2 0 3 4 5.
Sprite spriteOf(const Art& art) {
  Sprite sprite{static_cast<int>(art[0].size()), static_cast<int>(art.size()), "x", "y", 0, {}};
  for (const std::string& row : art)
    for (const char ch : row) sprite.pixels.push_back(static_cast<std::uint8_t>(colourOf(ch)));
  return sprite;
}

// Gives "" when the screen shows the art. The art is indexed row first, so cell (i, j) is
// art[j][i], and it must be at least as large as the sprite the run has open.
std::string spriteDifference(const Screen& screen, const RunParameters& params, const Art& art) {
  return spriteFault(screen, params,
                     [&](int i, int j) { return colourOf(art[static_cast<size_t>(j)][static_cast<size_t>(i)]); });
}

// The middle of cell (i, j) on the screen.
int cellX(int i) { return 6 + 4 * i; }
// Cell n lies between the grid lines at 4 + 4n and 8 + 4n, so 6 + 4n is halfway: cell 3 lies
// between 16 and 20 and its middle is 18.
int cellY(int j) { return 6 + 4 * j; }

// The steps are relative: (i, j) is the cell reached only when the Cursor starts at cell (0, 0),
// as it does in the scripts here. In rectangle mode the same steps move the free corner, which may
// go one step past the last cell, onto the far edge.
void moveTo(HeadlessBackend& k, int i, int j) {
  for (int n = 0; n < i; ++n) k.keypad(kTrapRight);
  for (int n = 0; n < j; ++n) k.keypad(kTrapDown);
}

// The position is a cell's middle, clear of the grid lines that neighbouring cells share, so the
// event belongs to exactly one cell.
PointerEvent at(Action action, int i, int j, bool shift = false, bool ctrl = false) {
  PointerEvent event{action, false, cellX(i), cellY(j)};
  event.shift = shift;
  event.ctrl = ctrl;
  return event;
}

// A drag of the primary button from cell (i0, j0) to (i1, j1), Shift held for a line.
void drag(HeadlessBackend& k, int i0, int j0, int i1, int j1, bool shift = false) {
  // One Drag event jumps straight to the last cell, so the cells between are never pointed at;
  // whatever appears there was worked out by the editor.
  k.pointer(at(Action::Press, i0, j0, shift)).pointer(at(Action::Drag, i1, j1, shift));
  k.pointer(at(Action::Release, i1, j1, shift));
}

// The cases are filled in by position, so the order of the fields matters. The text of what is
// only pointed to and must outlive the call of check.
struct Case {
  const char* what;
  Art start;
  // Only queues input on the backend. Nothing reaches the editor until check calls start().
  std::function<void(HeadlessBackend&)> script;
  Art expected;
  // The changes the script makes, and the sprite one Ctrl+Z gives back: by default
  // one change (none when the expected sprite is the start) and the start.
  int changes = -1;
  // Left empty, it stands for the start. A script of two changes has to give it, because one
  // Ctrl+Z takes back just the last: after "hH" the sprite is still mirrored once.
  Art undone{};
};

// The case's sprite opened, its script run after one pass, then Ctrl+Z and Ctrl+Y; the
// sprite checked after each, with the history's count of changes and the grid lines.
void check(const Case& c) {
  SCOPED_TRACE(c.what);
  TempFolder folder;
  const std::string path = folder.file("tools.bas");
  // The sprite reaches the editor as a saved program read back from disk, so each case also
  // depends on the export and the reader agreeing.
  writeFile(path, programText(spriteOf(c.start)));
  HeadlessRun r;
  ASSERT_TRUE(prepareRun(path, r.run, readPictureFile).ok());
  // The comparison turns into 1 or 0. It can't see changes that cancel out, which is why the cases
  // that mirror or flip twice give their count of 2 themselves.
  const std::size_t changes = c.changes >= 0 ? static_cast<std::size_t>(c.changes) : c.start != c.expected;
  const Art& undone = c.undone.empty() ? c.start : c.undone;
  // Counts the marks that really ran; without it a run that ended early would pass with nothing
  // checked.
  int checked = 0;
  // Queues a check for this point of the script. It runs inside start(), after this call has
  // returned, so when is copied, while art refers to a sprite that lives until check ends.
  const auto expect = [&](const Art& art, const char* when) {
    r.keys.mark([&, when] {
      SCOPED_TRACE(when);
      const Screen& screen = r.machine.screen;
      EXPECT_EQ(spriteDifference(screen, r.run.params, art), "");
      // The same count is expected after the undo and the redo as after the script: an undone
      // change stays in the history so that Ctrl+Y can bring it back.
      EXPECT_EQ(r.run.history.changeCount(), changes);
      const EditorState& s = r.run.state;
      // The highlighted grid lines run round the marked rectangle in rectangle mode, otherwise
      // round the Cursor's cell, whose upper left corner is the Cursor and whose sides are 4
      // pixels long.
      const Point a = s.RectMode ? s.RectAnchor : s.Cursor;
      const Point b = s.RectMode ? s.RectLastCorner : Point{s.Cursor.x + 4, s.Cursor.y + 4};
      EXPECT_EQ(gridLineFault(screen, r.run.params, a, b), "");
      ++checked;
    });
  };
  r.keys.idle();
  c.script(r.keys);
  r.keys.idle();
  expect(c.expected, "done");
  // When the script changes nothing, these two keys must change nothing either, since all three
  // checks then expect the start.
  r.keys.key(keys::kCtrlZ).idle();
  expect(undone, "undone");
  r.keys.key(keys::kCtrlY).idle();
  expect(c.expected, "redone");
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_EQ(checked, 3);
}

TEST(SpriteTools, FloodFill) {
  // Two regions of colour 0 that don't touch: the way from the upper left cell round to the lower
  // right one, and a pocket of three cells in column 4, rows 2 to 4. The cells of colour 1 also
  // form two regions, as the three at the top of column 1 stand alone.
  const Art maze{
      ".1.....", ".1.111.", ".1.1.1.", "...1.1.", "1111.1.",
  };
  const Case cases[] = {
      {"through a maze, a pocket left alone",
       maze,
       [](HeadlessBackend& k) { k.keys("+++g"); },
       {"3133333", "3131113", "3131.13", "3331.13", "1111.13"}},
      {"from the far corner, in capitals",
       maze,
       [](HeadlessBackend& k) {
         // DrawColour starts at 0 and each + adds one, so four presses give the 4 in the expected
         // rows.
         moveTo(k, 6, 4);
         k.keys("++++G");
       },
       {"4144444", "4141114", "4141.14", "4441.14", "1111.14"}},
      {"into the pocket only",
       maze,
       [](HeadlessBackend& k) {
         moveTo(k, 4, 2);
         k.keys("++g");
       },
       {".1.....", ".1.111.", ".1.121.", "...121.", "111121."}},
      {"a region of another colour",
       maze,
       [](HeadlessBackend& k) {
         // The fill starts on a wall cell. The three cells of column 1 keep colour 1, because the
         // empty cell (1, 3) parts them from the wall below.
         moveTo(k, 0, 4);
         k.keys("+++++g");
       },
       {".1.....", ".1.555.", ".1.5.5.", "...5.5.", "5555.5."}},
      {"no way through a corner", {".1", "1."}, [](HeadlessBackend& k) { k.keys("++g"); }, {"21", "1."}},
      {"the whole sprite to its four edges",
       {"...", "...", "..."},
       [](HeadlessBackend& k) {
         moveTo(k, 1, 1);
         k.keys("+g");
       },
       {"111", "111", "111"}},
      {"the DrawColour itself: nothing", maze, [](HeadlessBackend& k) { k.keys("g"); }, maze},
      {"a press with Ctrl fills from its cell",
       maze,
       [](HeadlessBackend& k) {
         // The Cursor is still on cell (0, 0), outside the pocket, so a fill from there instead of
         // from the pressed cell would give a different sprite.
         k.keys("+++").pointer(at(Action::Press, 4, 3, false, true)).pointer(at(Action::Release, 4, 3));
       },
       {".1.....", ".1.111.", ".1.131.", "...131.", "111131."}},
      {"in rectangle mode, the cell right of and below the Cursor",
       maze,
       [](HeadlessBackend& k) {
         // The mode is entered first, so the steps after it move a grid point. Point (4, 2) is the
         // upper left corner of cell (4, 2), the top of the pocket.
         k.keys("r");
         moveTo(k, 4, 2);
         k.keys("+++g");
       },
       {".1.....", ".1.111.", ".1.131.", "...131.", "111131."}},
      {"in rectangle mode, nothing on the grid's far edge", maze,
       [](HeadlessBackend& k) {
         // A sprite 7 cells wide and 5 high has grid points up to (7, 5). That last point has no
         // cell to its right or below it, so there is nothing to fill and no change is recorded.
         k.keys("r");
         moveTo(k, 7, 5);
         k.keys("+++g");
       },
       maze},
      {"nothing while a sweep runs", maze, [](HeadlessBackend& k) { k.keys("+++.g").idle(30); }, maze},
  };
  for (const Case& c : cases) check(c);
}

// From cell (3, 3) to each octant, three cells along for one across: the cells nearest
// the straight line between the two cells' centres.
TEST(SpriteTools, LinesInAllEightOctants) {
  // Cell (3, 3) is the middle of a 7 x 7 sprite, leaving three cells in every direction.
  const Art blank(7, ".......");
  struct Line {
    int i, j;
    Art expected;
  };
  // For the line to (6, 4), row 3 rises by a third per column: 3.33 at column 4 rounds to 3 and
  // 3.67 at column 5 to 4, which gives (3, 3), (4, 3), (5, 4), (6, 4). Thirds never fall halfway
  // between two cells, so each expected line is the only right one.
  const Line lines[] = {
      {6, 4, {".......", ".......", ".......", "...11..", ".....11", ".......", "......."}},
      {6, 2, {".......", ".......", ".....11", "...11..", ".......", ".......", "......."}},
      {0, 4, {".......", ".......", ".......", "..11...", "11.....", ".......", "......."}},
      {0, 2, {".......", ".......", "11.....", "..11...", ".......", ".......", "......."}},
      {4, 6, {".......", ".......", ".......", "...1...", "...1...", "....1..", "....1.."}},
      {2, 6, {".......", ".......", ".......", "...1...", "...1...", "..1....", "..1...."}},
      {4, 0, {"....1..", "....1..", "...1...", "...1...", ".......", ".......", "......."}},
      {2, 0, {"..1....", "..1....", "...1...", "...1...", ".......", ".......", "......."}},
  };
  for (const Line& line : lines) {
    // Kept in a named string because the Case holds only a pointer to its characters, which check
    // still uses in its trace.
    const std::string what = "to (" + std::to_string(line.i) + ", " + std::to_string(line.j) + ")";
    check({what.c_str(), blank, [&line](HeadlessBackend& k) { k.keys("+"), drag(k, 3, 3, line.i, line.j, true); },
           line.expected});
  }
  check({"the release's cell counts, not the way there",
         blank,
         [](HeadlessBackend& k) {
           // Shift is held at the press alone. The later events come without it and the drag must
           // still draw a line.
           k.keys("+")
               .pointer(at(Action::Press, 0, 0, true))
               .pointer(at(Action::Drag, 6, 0))
               .pointer(at(Action::Drag, 2, 5));
           // The release is on a cell that no Drag event named, so the end must come from the
           // release itself: (0, 0) to (6, 6) is the plain diagonal.
           k.pointer(at(Action::Release, 6, 6));
         },
         {"1......", ".1.....", "..1....", "...1...", "....1..", ".....1.", "......1"}});
}

TEST(SpriteTools, Ellipses) {
  const Case cases[] = {
      {"an outline dragged",
       Art(5, "....."),
       [](HeadlessBackend& k) {
         // The key only arms the tool; the next drag gives the block the ellipse has to fit, here
         // 5 x 5 cells.
         k.keys("++e");
         drag(k, 0, 0, 4, 4);
       },
       {".222.", "2...2", "2...2", "2...2", ".222."}},
      {"a filled one dragged up and left",
       Art(4, "......"),
       [](HeadlessBackend& k) {
         // Starting at the lower right corner must give the same ellipse as starting at the upper
         // left one.
         k.keys("+++C");
         drag(k, 5, 3, 0, 0);
       },
       {".3333.", "333333", "333333", ".3333."}},
      {"armed, then a colour picked on the strip",
       Art(3, "...."),
       [](HeadlessBackend& k) {
         // A click on the colour strip leaves the tool armed and changes its colour to 4, unlike a
         // press of + or another key, which disarms it.
         k.keys("E").click(3 + 4, 185);
         drag(k, 0, 0, 3, 2);
       },
       {".44.", "4..4", ".44."}},
      {"a 1 x 1 one is its cell",
       Art(2, "..."),
       [](HeadlessBackend& k) {
         k.keys("+c");
         drag(k, 1, 1, 1, 1);
       },
       {"...", ".1."}},
      {"another key disarms it: the drag paints its way",
       Art(2, "...."),
       [](HeadlessBackend& k) {
         // With the tool disarmed by +, this is an ordinary painting drag: the cells between (0,
         // 0) and (3, 1) are joined up in colour 1.
         k.keys("c+");
         drag(k, 0, 0, 3, 1);
       },
       {"11..", "..11"}},
      {"in rectangle mode, inscribed in the marked rectangle",
       Art(5, "......"),
       [](HeadlessBackend& k) {
         // The Cursor is moved before r so that the anchor is at (1, 1). The further steps take
         // the other corner to (5, 4), which marks columns 1 to 4 and rows 1 to 3. The key then
         // draws at once, with no drag.
         k.keys("++++++");
         moveTo(k, 1, 1);
         k.keys("r");
         moveTo(k, 4, 3);
         k.keys("e");
       },
       {"......", "..66..", ".6..6.", "..66..", "......"}},
      {"in rectangle mode, filled, the corner on the far edges",
       Art(5, "....."),
       [](HeadlessBackend& k) {
         // The corner (5, 5) lies on the far edges, so the rectangle takes in all 5 x 5 cells, the
         // last row and column included.
         k.keys("+r");
         moveTo(k, 5, 5);
         k.keys("c");
       },
       {".111.", "11111", "11111", "11111", ".111."}},
      {"in rectangle mode, an empty rectangle: nothing", Art(2, "..."),
       [](HeadlessBackend& k) {
         // Two steps right and none down leave a rectangle without height, which holds no cell.
         k.keys("+r");
         moveTo(k, 2, 0);
         k.keys("c");
       },
       Art(2, "...")},
  };
  for (const Case& c : cases) check(c);
}

TEST(SpriteTools, MirrorFlipAndShift) {
  // No two rows or columns are alike, so each of the six operations gives a sprite of its own and
  // a mix-up between them shows.
  const Art start{"12.", "345", "..6"};
  const std::string L = keys::kCtrlLeft, R = keys::kCtrlRight, U = keys::kCtrlUp, D = keys::kCtrlDown;
  // A shift wraps round: "12." moved left is "2.1". The rectangle mode case expects every column
  // mirrored, so the operation takes the whole sprite and not just the marked part.
  const Case cases[] = {
      {"mirrored", start, [](HeadlessBackend& k) { k.keys("h"); }, {".21", "543", "6.."}},
      {"flipped", start, [](HeadlessBackend& k) { k.keys("V"); }, {"..6", "345", "12."}},
      {"mirrored twice", start, [](HeadlessBackend& k) { k.keys("hH"); }, start, 2, {".21", "543", "6.."}},
      {"flipped twice", start, [](HeadlessBackend& k) { k.keys("vv"); }, start, 2, {"..6", "345", "12."}},
      {"shifted left", start, [L](HeadlessBackend& k) { k.key(L); }, {"2.1", "453", ".6."}},
      {"shifted right", start, [R](HeadlessBackend& k) { k.key(R); }, {".12", "534", "6.."}},
      {"shifted up", start, [U](HeadlessBackend& k) { k.key(U); }, {"345", "..6", "12."}},
      {"shifted down", start, [D](HeadlessBackend& k) { k.key(D); }, {"..6", "12.", "345"}},
      {"in rectangle mode", start, [](HeadlessBackend& k) { k.keys("rlh"); }, {".21", "543", "6.."}},
      {"nothing while a sweep runs", start, [L](HeadlessBackend& k) { k.keys(",hv").key(L).idle(30); }, start},
  };
  for (const Case& c : cases) check(c);
  // A sprite one pixel wide: left and right give it back, up and down turn it round.
  const Art narrow{"1", "2", ".", "4"};
  // Turning a row of one pixel gives the same row, so the left and right cases expect no change in
  // the history at all, not one that happens to alter nothing.
  const Case shifts[] = {
      {"1 wide, left", narrow, [L](HeadlessBackend& k) { k.key(L); }, narrow},
      {"1 wide, right", narrow, [R](HeadlessBackend& k) { k.key(R); }, narrow},
      {"1 wide, up", narrow, [U](HeadlessBackend& k) { k.key(U); }, {"2", ".", "4", "1"}},
      {"1 wide, down", narrow, [D](HeadlessBackend& k) { k.key(D); }, {"4", "1", "2", "."}},
  };
  for (const Case& c : shifts) check(c);
}

// i and the middle button take a cell's colour as the DrawColour: the same screen and
// state as the presses of + that reach it.
TEST(SpriteTools, PickIsThePlusPressesToTheColour) {
  struct Pick {
    const char* what;
    std::function<void(HeadlessBackend&)> pick, plus;
  };
  // In the first pair, 9 is painted and five presses of - bring the DrawColour to 4, so picking
  // the 9 must equal five presses of +. Where the pick is to do nothing, the other script idles
  // one pass in place of the key, so that both runs last equally long.
  const Pick picks[] = {
      {"i on the Cursor's cell", [](HeadlessBackend& k) { k.keys(pluses(9) + " " + "-----" + "i"); },
       [](HeadlessBackend& k) { k.keys(pluses(9) + " " + "-----" + "+++++"); }},
      {"I, from a higher colour down", [](HeadlessBackend& k) { k.keys(pluses(200) + " " + "lI"); },
       [](HeadlessBackend& k) { k.keys(pluses(200) + " " + "l" + std::string(200, '-')); }},
      {"the middle button",
       [](HeadlessBackend& k) {
         // Cell (0, 0) gets colour 70, then the Cursor steps right and the DrawColour drops to 68.
         // The matching script steps back left before its two presses of +, so the middle button
         // must move the Cursor as well as take the colour.
         k.keys(pluses(70) + " ").keypad(kTrapRight).keys("--");
         PointerEvent press{Action::Press, false, cellX(0), cellY(0)};
         press.middle = true;
         k.pointer(press);
         press.action = Action::Release;
         k.pointer(press);
       },
       [](HeadlessBackend& k) { k.keys(pluses(70) + " ").keypad(kTrapRight).keys("--").keypad(kTrapLeft).keys("++"); }},
      {"in rectangle mode, the cell right of and below the Cursor",
       [](HeadlessBackend& k) { k.keys(pluses(30) + " ---r").keypad(kTrapLeft).keys("i"); },
       [](HeadlessBackend& k) { k.keys(pluses(30) + " ---r").keypad(kTrapLeft).keys("+++"); }},
      {"in rectangle mode, nothing on the far edge",
       [](HeadlessBackend& k) { k.keys(pluses(30) + " ---r").keypad(kTrapRight).keypad(kTrapRight).keys("i"); },
       [](HeadlessBackend& k) { k.keys(pluses(30) + " ---r").keypad(kTrapRight).keypad(kTrapRight).idle(); }},
      {"nothing while a sweep runs", [](HeadlessBackend& k) { k.keys(pluses(30) + " ---,i").idle(35); },
       [](HeadlessBackend& k) { k.keys(pluses(30) + " ---,").idle(36); }},
  };
  for (const Pick& p : picks) {
    SCOPED_TRACE(p.what);
    Screen screens[2];
    EditorState states[2];
    // Each script gets a fresh 2 x 1 editor. The screen and the state are copied out because the
    // run is gone at the end of each turn.
    for (int k = 0; k < 2; ++k) {
      EditorRun r(2, 1);
      r.keys.idle();
      (k == 0 ? p.pick : p.plus)(r.keys);
      r.keys.idle(2);
      EXPECT_EQ(r.start(), kScriptEnded);
      screens[k] = r.machine.screen;
      states[k] = r.run.state;
    }
    EXPECT_EQ(screenDifference(screens[0], screens[1]), "");
    EXPECT_EQ(editingDifferences(states[0], states[1]), "");
  }
}

// While a shape is dragged its cells are outlined on the grid in the mark colour and
// the Sprite is as it was; the release restores every grid line and paints the cells.
TEST(SpriteTools, ShapeShowsWhileDraggedAndGoesWithoutATrace) {
  EditorRun r(8, 6);
  bool dragged = false, released = false;
  r.keys.idle().keys("+++");
  // The first Drag stretches the line to (7, 5), the second brings it back to row 1. Marks left
  // over from the longer line would show up in the checks below.
  r.keys.pointer(at(Action::Press, 1, 1, true)).pointer(at(Action::Drag, 7, 5)).pointer(at(Action::Drag, 5, 1));
  r.keys.idle();
  r.keys.mark([&] {
    const Screen& screen = r.machine.screen;
    EXPECT_EQ(spriteDifference(screen, r.run.params, Art(6, "........")), "");
    // A mark is the upper left grid point of its cell, 4 + 4n: cells (1, 1) to (5, 1) give x from
    // 8 to 24 at y = 8.
    const std::vector<Point> marks{{8, 8}, {12, 8}, {16, 8}, {20, 8}, {24, 8}};
    EXPECT_EQ(r.run.shapeMarks, marks);
    EXPECT_EQ(gridLineFault(screen, r.run.params,
                            [&](int x, int y) {
                              // True for a pixel on the outline of a marked cell, provided it has
                              // the mark colour 40. Neighbouring marks share an edge, so one match
                              // is enough.
                              for (const Point m : marks)
                                if (onOutline(x, y, m, {m.x + 4, m.y + 4})) return screen.pixel(x, y) == 40;
                              return false;
                            }),
              "");
    // Five cells of 4 pixels make an unbroken upper edge from x = 8 to x = 28, both ends included.
    for (int x = 8; x <= 28; ++x) EXPECT_EQ(screen.pixel(x, 8), 40) << x;
    dragged = true;
  });
  r.keys.pointer(at(Action::Release, 5, 1)).idle();
  r.keys.mark([&] {
    const Screen& screen = r.machine.screen;
    EXPECT_EQ(spriteDifference(screen, r.run.params,
                               {"........", ".33333..", "........", "........", "........", "........"}),
              "");
    EXPECT_TRUE(r.run.shapeMarks.empty());
    const Point c = r.run.state.Cursor;
    // The Cursor ends on the cell of the release, (5, 1), whose upper left corner is (24, 8).
    EXPECT_EQ(c, (Point{24, 8}));
    EXPECT_EQ(gridLineFault(screen, r.run.params, c, {c.x + 4, c.y + 4}), "");
    released = true;
  });
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_TRUE(dragged && released);
}

// A key in the middle of a shape's drag ends it: the marks go and nothing is painted.
TEST(SpriteTools, AKeyEndsAShapesDrag) {
  EditorRun r(8, 6);
  bool checked = false;
  r.keys.idle().keys("+++c");
  // The idle pass lets the marks be drawn before the key comes, so there is something to take
  // away.
  r.keys.pointer(at(Action::Press, 0, 0)).pointer(at(Action::Drag, 6, 4)).idle().key("-");
  // The button is still down after the key. The rest of this drag must neither take up the ellipse
  // again nor paint as an ordinary drag would.
  r.keys.pointer(at(Action::Drag, 7, 5)).pointer(at(Action::Release, 7, 5)).idle();
  r.keys.mark([&] {
    const Screen& screen = r.machine.screen;
    EXPECT_EQ(spriteDifference(screen, r.run.params, Art(6, "........")), "");
    EXPECT_TRUE(r.run.shapeMarks.empty());
    const Point c = r.run.state.Cursor;
    EXPECT_EQ(gridLineFault(screen, r.run.params, c, {c.x + 4, c.y + 4}), "");
    // Not even an empty change may be recorded, or the next Ctrl+Z would seem to do nothing.
    EXPECT_EQ(r.run.history.changeCount(), 0u);
    checked = true;
  });
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_TRUE(checked);
}

// Every ellipse from 1 x 1 to 60 x 42: inside its block, touching its four sides,
// symmetric about both middle lines, its outline one 8-connected ring, the filled one
// a run of cells in each row that holds the outline's cells.
TEST(SpriteTools, EllipsesOfEverySizeAreInscribedAndSymmetric) {
  for (int w = 1; w <= 60; ++w)
    for (int h = 1; h <= 42; ++h) {
      SCOPED_TRACE(testing::Message() << w << " x " << h);
      // Indexed by filled: 0 is the outline, 1 the filled ellipse. The far corner is passed first,
      // so the order of the corners must not matter.
      std::set<std::pair<int, int>> shapes[2];
      for (const bool filled : {false, true})
        for (const Cell c : ellipseCells({w - 1, h - 1}, {0, 0}, filled)) shapes[filled].insert({c.column, c.row});
      for (const auto& cells : shapes) {
        std::set<int> columns, rows;
        for (const auto& [x, y] : cells) {
          ASSERT_TRUE(x >= 0 && x < w && y >= 0 && y < h);
          // The mirror of column x is w - 1 - x: with w = 5, column 1 needs column 3. A middle
          // column or row is its own mirror.
          ASSERT_TRUE(cells.count({w - 1 - x, y}) && cells.count({x, h - 1 - y})) << x << ", " << y;
          columns.insert(x), rows.insert(y);
        }
        ASSERT_TRUE(columns.count(0) && columns.count(w - 1) && rows.count(0) && rows.count(h - 1));
        // The rows are already known to lie between 0 and h - 1, so h different ones mean that no
        // row is empty.
        ASSERT_EQ(rows.size(), static_cast<size_t>(h));
      }
      const auto& outline = shapes[0];
      const auto& filled = shapes[1];
      for (const auto& cell : outline) ASSERT_TRUE(filled.count(cell));
      for (int y = 0; y < h; ++y) {
        // A row is unbroken when its count equals the distance from first to last plus one. An
        // empty row fails too: its count is 0, but the starting values give -w.
        int first = w, last = -1, count = 0;
        for (int x = 0; x < w; ++x)
          if (filled.count({x, y})) first = std::min(first, x), last = std::max(last, x), ++count;
        ASSERT_EQ(count, last - first + 1) << "row " << y;
      }
      // Walks from one outline cell to all that can be reached by side or corner steps. A cell
      // waits only when newly inserted, so each is visited once and the walk ends.
      std::set<std::pair<int, int>> reached{*outline.begin()};
      std::vector<std::pair<int, int>> waiting{*outline.begin()};
      while (!waiting.empty()) {
        const auto [x, y] = waiting.back();
        waiting.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (outline.count({x + dx, y + dy}) && reached.insert({x + dx, y + dy}).second)
              waiting.push_back({x + dx, y + dy});
      }
      // Equal sizes mean that every outline cell was reached, so no part lies apart from the rest.
      ASSERT_EQ(reached.size(), outline.size()) << "the outline is one ring";
    }
}

// The largest ellipse drawn in the editor, over the whole 60 x 42 sprite.
TEST(SpriteTools, LargestEllipseFillsTheSpritesMiddle) {
  const Art blank(42, std::string(60, '.'));
  Art expected = blank;
  // The expected cells come from the same function the test above examines, so the run below shows
  // that the editor paints just those cells; the two checks that follow look at the shape itself.
  for (const Cell c : ellipseCells({0, 0}, {59, 41}, true))
    expected[static_cast<size_t>(c.row)][static_cast<size_t>(c.column)] = '7';
  // With 42 rows the middle ones are 20 and 21, where the ellipse is as wide as the sprite.
  EXPECT_EQ(expected[21], std::string(60, '7'));
  // The top row has as many empty cells on the left as on the right: a first 7 at column n needs
  // the last at 59 - n.
  EXPECT_EQ(expected[0].find('7'), 60 - 1 - expected[0].rfind('7'));
  check({"60 x 42", blank,
         [](HeadlessBackend& k) {
           k.keys(pluses(7) + "c");
           // Dragged from the far corner to the first, the opposite of the order used for the
           // expected cells.
           drag(k, 59, 41, 0, 0);
         },
         expected});
}

}  // namespace
}  // namespace qor::test
