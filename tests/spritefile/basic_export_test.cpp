/*
 * Scripts keystrokes into a headless editor run, saves with the s key and compares the BASIC text
 * written to disk. Keys are queued first and played by start(), so a test reads the file after
 * start() returns, or from a mark in the script when it needs the state between two saves. The
 * expected text is a SCREEN line, a filled box in the background colour, then a PSET for each
 * pixel that differs from the background, row by row. The round trip at the end paints at random
 * and checks the file against the Preview's pixels and the sprite reader.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "editor/screen_layout.h"
#include "machine/keys.h"
#include "spritefile/basic_export.h"
#include "spritefile/sprite_reader.h"
#include "testing/test_support.h"

namespace qor::test {
namespace {

// A run that reaches the editor with its output file in a fresh folder.
struct ExportRun : HeadlessRun {
  // Declared before path, whose initialiser asks this folder for the file name; members are built
  // in declaration order.
  TempFolder folder;
  std::string path = folder.file("sprite.bas");

  // The opening keys go into the script here, so whatever a test queues afterwards is typed in the
  // editor.
  ExportRun(int width, int height, const std::string& xName = "x", const std::string& yName = "y") {
    openEditor(keys, width, height, path, xName, yName);
  }
  std::string saved() const { return readFile(path); }
};

void press(HeadlessBackend& keys, int trap, int times) {
  for (int i = 0; i < times; ++i) keys.keypad(trap);
}

// The last line ends in CR LF as well, and the blank after a PSET's colour has to be part of the
// given text.
std::string lines(std::initializer_list<std::string> texts) {
  std::string file;
  for (const std::string& text : texts) file += text + "\r\n";
  return file;
}

// The box's far corner is the size less one, so 2 x 2 gives 1 and 1. One step right puts the
// painted pixel at (1, 0). The three lines take 11, 33 and 25 bytes with their line ends, 69
// together.
TEST(Export, WorkedExampleByteForByte) {
  ExportRun r(2, 2);
  r.keys.keys(std::string(15, '+')).keypad(kTrapRight).keys(" s");  // DrawColour 15
  EXPECT_EQ(r.start(), kScriptEnded);
  const std::string file = r.saved();
  EXPECT_EQ(file, "SCREEN 13\r\nline (x,y)-( 1 +x, 1 +y), 0 ,bf\r\nPSET ( 1 +x, 0 +y), 15 \r\n");
  EXPECT_EQ(file.size(), 69u);
  EXPECT_EQ(glyphsAt(r.machine.screen, 22, 33, 6, 0), "      ") << "the SAVING label is erased";
}

// An arrow arriving while the save runs waits until the file is complete and the label
// erased, and is then taken.
TEST(Export, ArrowDuringASaveWaitsForItsEnd) {
  // The draw counts make the arrow arrive at different points. The script has stepped right once
  // before saving, so the left arrow brings the Cursor back to the first cell at (4, 4); a lost
  // arrow would leave it one cell further right.
  for (const int draws : {1, 4, 9}) {
    SCOPED_TRACE(draws);
    ExportRun r(2, 2);
    r.keys.keys(std::string(15, '+')).keypad(kTrapRight).keys(" s").keypadAfterDraws(kTrapLeft, draws).idle();
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_EQ(r.saved(), "SCREEN 13\r\nline (x,y)-( 1 +x, 1 +y), 0 ,bf\r\nPSET ( 1 +x, 0 +y), 15 \r\n");
    EXPECT_EQ(glyphsAt(r.machine.screen, 22, 33, 6, 0), "      ") << "the SAVING label is erased";
    EXPECT_EQ(r.run.state.Cursor, (Point{4, 4})) << "the arrow is taken after the save";
  }
}

TEST(Export, SizesBackgroundsAndScanOrder) {
  struct Case {
    const char* what;
    int width, height;
    std::function<void(HeadlessBackend&)> paint;
    std::string file;
  };
  const Case cases[] = {
      {"untouched", 16, 8, [](HeadlessBackend&) {}, lines({"SCREEN 13", "line (x,y)-( 15 +x, 7 +y), 0 ,bf"})},
      {"1 x 1 untouched", 1, 1, [](HeadlessBackend&) {}, lines({"SCREEN 13", "line (x,y)-( 0 +x, 0 +y), 0 ,bf"})},
      {"1 x 1 painted", 1, 1, [](HeadlessBackend& k) { k.keys("+ "); },
       lines({"SCREEN 13", "line (x,y)-( 0 +x, 0 +y), 0 ,bf", "PSET ( 0 +x, 0 +y), 1 "})},
      {"background 12", 4, 2,
       [](HeadlessBackend& k) {
         // The cell painted in 12 equals the background, so the expected file has no PSET for (0,
         // 0).
         k.keys(std::string(12, '+') + "b ");                    // colour 12 everywhere, then a cell in 12 again
         k.keypad(kTrapRight).keys("+ ");                        // colour 13
         // Thirteen steps down from 13 reach 0. Over background 12 a pixel of colour 0 still needs
         // its PSET: what counts is the difference from the background, not from 0.
         k.keypad(kTrapRight).keys(std::string(13, '-') + " ");  // colour 0
       },
       lines({"SCREEN 13", "line (x,y)-( 3 +x, 1 +y), 12 ,bf", "PSET ( 1 +x, 0 +y), 13 ", "PSET ( 2 +x, 0 +y), 0 "})},
      {"scan order", 6, 2,
       [](HeadlessBackend& k) {
         // Paints (5, 0), then (0, 1). A scan by columns would write (0, 1) first, so the expected
         // order shows that rows come first.
         k.key("+");
         press(k, kTrapRight, 5);
         k.key(" ");
         press(k, kTrapLeft, 5);
         k.keypad(kTrapDown).key(" ");
       },
       lines({"SCREEN 13", "line (x,y)-( 5 +x, 1 +y), 0 ,bf", "PSET ( 5 +x, 0 +y), 1 ", "PSET ( 0 +x, 1 +y), 1 "})},
  };
  for (const Case& c : cases) {
    ExportRun r(c.width, c.height);
    c.paint(r.keys);
    r.keys.key("s");
    EXPECT_EQ(r.start(), kScriptEnded) << c.what;
    EXPECT_EQ(r.saved(), c.file) << c.what;
  }
}

TEST(Export, LargestSpriteFilledWholeInScanOrder) {
  ExportRun r(60, 42);
  r.keys.keys(std::string(15, '+') + "r");
  // From the first cell 59 and 41 steps reach the far corner, so the last press each way runs
  // against the edge. The full fill expected below holds only if the Cursor stops there instead of
  // wrapping round.
  press(r.keys, kTrapRight, 60);
  press(r.keys, kTrapDown, 42);
  r.keys.keys(" s");
  EXPECT_EQ(r.start(), kScriptEnded);
  std::string expected = lines({"SCREEN 13", "line (x,y)-( 59 +x, 41 +y), 0 ,bf"});
  // The row is the outer loop, to match the scan order: 60 x 42 gives 2520 PSET lines.
  for (int dy = 0; dy < 42; ++dy)
    for (int dx = 0; dx < 60; ++dx)
      expected += "PSET ( " + std::to_string(dx) + " +x, " + std::to_string(dy) + " +y), 15 \r\n";
  EXPECT_EQ(r.saved(), expected);
}

TEST(Export, VariableNamesGoInUnchanged) {
  struct Case {
    std::string x, y;
  };
  // Names with blanks, names of digits alone and very long ones must reach the file as typed, in
  // the box line and the PSET alike.
  for (const Case& c : {Case{"a b", "123"}, Case{"x 1", "a b"}, Case{"123", "x 1"},
                        Case{std::string(120, 'v'), "y" + std::string(100, '9')}}) {
    ExportRun r(2, 1, c.x, c.y);
    r.keys.keys("+++").keypad(kTrapRight).keys(" s");
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_EQ(r.saved(), lines({"SCREEN 13", "line (" + c.x + "," + c.y + ")-( 1 +" + c.x + ", 0 +" + c.y + "), 0 ,bf",
                                "PSET ( 1 +" + c.x + ", 0 +" + c.y + "), 3 "}))
        << c.x << " / " << c.y;
  }
}

TEST(Export, LongerOldFileIsReplacedWhole) {
  TempFolder folder;
  const std::string path = folder.file("old.bas");
  std::string old;
  // The old file is 500 lines of 24 bytes, 12000 in all, while the new one has 44. Overwriting
  // just the start would leave old PSET lines behind it.
  for (int i = 0; i < 500; ++i) old += "PSET ( 9 +x, 9 +y), 9 \r\n";
  writeFile(path, old);
  HeadlessRun r;
  openEditor(r.keys, 3, 3, path).key("s");
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_EQ(readFile(path), lines({"SCREEN 13", "line (x,y)-( 2 +x, 2 +y), 0 ,bf"}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1) << "no temporary file is left";
}

// The same sprite saved twice, in rectangle mode with the RubberBand over painted cells
// and during a palette sweep gives the same file each time.
TEST(Export, SameFileAgainInRectangleModeAndDuringASweep) {
  ExportRun r(5, 4);
  r.keys.keys("+++ ");                                                           // (0, 0) in 3
  r.keys.keypad(kTrapRight).keypad(kTrapDown).keys(std::string(30, '+') + " ");  // (1, 1) in 33
  r.keys.keypad(kTrapRight).keys("s");
  std::vector<std::string> files;
  // Runs when the script reaches a mark, so it reads the file before the next save replaces it.
  const auto keep = [&r, &files] { files.push_back(r.saved()); };
  r.keys.mark(keep);
  r.keys.key("s");
  r.keys.mark(keep);
  // The Cursor stands at (2, 1) when the rectangle starts and moves to (0, 3), so the RubberBand's
  // block takes in the painted cell (1, 1). The save must write that cell's own colour, 33.
  r.keys.keys("r").keypad(kTrapLeft).keypad(kTrapLeft).keypad(kTrapDown).keypad(kTrapDown).key("s");
  r.keys.mark([&] {
    keep();
    EXPECT_EQ(r.run.state.RectMode, 1);
  });
  // The second r leaves rectangle mode without painting, and the comma starts the sweep that
  // SweepLeft shows as negative during the last save.
  r.keys.keys("r,s");
  r.keys.mark([&] {
    keep();
    EXPECT_LT(r.run.state.SweepLeft, 0);
  });
  EXPECT_EQ(r.start(), kScriptEnded);
  const std::string expected =
      lines({"SCREEN 13", "line (x,y)-( 4 +x, 3 +y), 0 ,bf", "PSET ( 0 +x, 0 +y), 3 ", "PSET ( 1 +x, 1 +y), 33 "});
  // Checked before the loop, which would pass over too few files without complaint if a mark had
  // not run.
  ASSERT_EQ(files.size(), 4u);
  for (const std::string& file : files) EXPECT_EQ(file, expected);
}

// Random editing through the keyboard: colour changes, sweeps, moves, painting,
// erasing, background fills, paint-while-moving and rectangles.
void paintRandomly(HeadlessBackend& keys, std::mt19937& random, int actions) {
  const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const int arrows[] = {kTrapUp, kTrapLeft, kTrapRight, kTrapDown};
  // Moves in any direction, or for a rectangle's corner in two directions only, so
  // that the block grows.
  const auto moves = [&](int count, bool spread) {
    // One direction across and one up or down are fixed for the whole call, so with spread no step
    // undoes an earlier one.
    const int across = pick(0, 1) ? kTrapLeft : kTrapRight, upOrDown = pick(0, 1) ? kTrapUp : kTrapDown;
    for (int i = 0; i < count; ++i) {
      if (spread)
        keys.keypad(pick(0, 1) ? across : upOrDown);
      else if (pick(0, 4) == 0)
        keys.key(std::string(1, "opkl"[pick(0, 3)]));
      else
        keys.keypad(arrows[pick(0, 3)]);
    }
  };
  if (pick(0, 1)) keys.keys(std::string(static_cast<size_t>(pick(1, 255)), '+') + "b");  // a background first
  // Weights of the actions below, in their order; a fill of the whole sprite is rare,
  // as it wipes out what came before.
  std::discrete_distribution<int> action({30, 5, 30, 30, 1, 20, 10, 10, 5});
  // The number drawn is the case label, so the weights and the cases must change together. They
  // add up to 141, which makes the fill, case 4, about one action in 141.
  for (int i = 0; i < actions; ++i) {
    switch (action(random)) {
      case 0: keys.keys(std::string(static_cast<size_t>(pick(1, 40)), "+-"[pick(0, 1)])); break;
      case 1: keys.key(pick(0, 1) ? "," : "."); break;
      case 2: moves(pick(1, 8), false); break;
      case 3: keys.key(" "); break;
      case 4: keys.key("b"); break;
      case 5:
        keys.key("r");
        moves(pick(1, 20), true);
        // Five times in six the blank paints the rectangle; otherwise r gives it up.
        keys.key(pick(0, 5) ? " " : "r");
        break;
      case 6: keys.key("f"); break;
      case 7: keys.key("d"); break;
      case 8: keys.idle(pick(1, 30)); break;
    }
  }
}

// Whatever the editing, the saved file reads back as the run's size, names and
// background and as the Preview's pixels, and saving that reading gives the same bytes.
TEST(ExportRoundTrip, SavedFileReadsBackAsThePreview) {
  const char* const names[] = {"x", "y", "px", "a b", "X1", "123"};
  constexpr unsigned kSprites = 30;
  unsigned colourful = 0;
  for (unsigned seed = 1; seed <= kSprites; ++seed) {
    // The seed fixes the whole run, so a failure can be repeated from the number in its message,
    // given the same standard library: the distributions' results are left to the implementation.
    std::mt19937 random(seed);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const int width = pick(1, 60), height = pick(1, 42);
    // The upper bound 5 is the last index of names and has to follow its length. Both names may
    // come out the same.
    const std::string xName = names[pick(0, 5)], yName = names[pick(0, 5)];
    ExportRun r(width, height, xName, yName);
    paintRandomly(r.keys, random, pick(50, 250));
    r.keys.key("s");
    ASSERT_EQ(r.start(), kScriptEnded) << "seed " << seed;
    // Taken from the screen's Preview, not from the file, so the reading below is compared with
    // what the user saw.
    const std::vector<int> preview = previewColours(r.machine.screen, r.run.params);
    if (std::set<int>(preview.begin(), preview.end()).size() > 1) ++colourful;
    const Result<SpriteReading> reading = readSprite(r.saved());
    ASSERT_TRUE(reading.ok()) << "seed " << seed << ": line " << reading.failure().line << ": " << reading.reason();
    const Sprite& sprite = reading.value().sprite;
    EXPECT_EQ(sprite.width, width) << "seed " << seed;
    EXPECT_EQ(sprite.height, height) << "seed " << seed;
    EXPECT_EQ(sprite.xName, xName) << "seed " << seed;
    EXPECT_EQ(sprite.yName, yName) << "seed " << seed;
    EXPECT_EQ(sprite.background, r.run.state.BackgroundColour) << "seed " << seed;
    EXPECT_EQ(std::vector<int>(sprite.pixels.begin(), sprite.pixels.end()), preview) << "seed " << seed;
    EXPECT_EQ(programText(sprite), r.saved()) << "seed " << seed;
  }
  // At least 16 of the 30 sprites must show more than one colour; blank sprites would pass the
  // round trip without testing the PSET lines.
  EXPECT_GT(colourful, kSprites / 2) << "the random editing paints too little to show anything";
}

}  // namespace
}  // namespace qor::test
