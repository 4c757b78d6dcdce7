/*
 * Checks how numbers and dates become text, and how a Screen places, colours, scrolls and blanks
 * what is printed on it. Each test builds its own Screen, sets mode, position and colour, prints,
 * then reads back the cursor, the cells or the pixels. A change of mode blanks the screen and
 * homes the cursor, so setMode has to come before locate and any drawing. Rows and columns count
 * from 1 but pixels from 0: in the graphics modes the cell at row 2, column 3 begins at pixel (16,
 * 8).
 */
#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>

#include "machine/font.h"
#include "machine/number_format.h"
#include "machine/screen.h"
#include "testing/test_support.h"

namespace qor::test {
namespace {

TEST(NumberFormat, BlankOrMinusDigitsBlank) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case c : {Case{0, " 0 "}, Case{7, " 7 "}, Case{255, " 255 "}, Case{-7, "-7 "}, Case{1234567, " 1234567 "},
                       Case{0.5, " .5 "}, Case{-0.5, "-.5 "}, Case{-1.25, "-1.25 "}, Case{1234567.8, " 1234568 "},
                       Case{12345678, " 1.234568E+07 "}, Case{9999999.6, " 1E+07 "}, Case{1.0 / 3, " .3333333 "}}) {
    EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
  }
}

// The C library's own output is the expected value, so years that are short, negative or longer
// than four digits need no hand-written text. The largest year still fits an int after 1900 is
// taken off and added back.
TEST(NumberFormat, DateAndMinuteAsStrftimeWritesThem) {
  struct Case {
    int year, month, day, hour, minute;
  };
  for (const Case c : {Case{2027, 1, 2, 3, 4}, Case{1999, 12, 31, 23, 59}, Case{1970, 10, 10, 10, 10},
                       Case{999, 1, 1, 0, 0}, Case{5, 6, 7, 8, 9}, Case{0, 1, 1, 0, 0}, Case{-5, 1, 1, 0, 0},
                       Case{10000, 2, 29, 12, 30}, Case{2147481747, 1, 1, 0, 0}}) {
    std::tm time{};
    time.tm_year = c.year - 1900;
    time.tm_mon = c.month - 1;
    time.tm_mday = c.day;
    time.tm_hour = c.hour;
    time.tm_min = c.minute;
    char text[64];
    // A return of 0 leaves the buffer's contents unspecified, so the test must stop here before
    // comparing.
    ASSERT_GT(std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &time), 0u);
    EXPECT_EQ(dateAndMinute(time), text) << c.year;
  }
}

// An item that does not fit the rest of the row starts at column 1 of the next row;
// one that fits stays, even when it ends in the last column.
TEST(ScreenPrint, ItemThatDoesNotFitStartsOnNextRow) {
  // An item fits when column + length - 1 is at most the row's width. In 80 columns, six
  // characters from column 75 end at 80 and stay, while seven would need column 81 and move. In 40
  // columns, " 255 " from column 36 ends exactly at 40.
  struct Case {
    int mode;
    int column;
    bool number;
    const char* text;  // the text, or the number's printed form
    int row, firstColumn;
  };
  for (const Case c : {Case{kTextMode, 75, false, "abcdef", 1, 75}, Case{kTextMode, 75, false, "abcdefg", 2, 1},
                       Case{kTextMode, 77, true, " 255 ", 2, 1}, Case{kTextMode, 76, true, " 255 ", 1, 76},
                       Case{kMode320, 36, false, "abcdef", 2, 1}, Case{kMode320, 36, true, " 255 ", 1, 36}}) {
    Screen screen;
    screen.setMode(c.mode);
    screen.locate(1, c.column);
    const std::string text = c.text;
    if (c.number) {
      // The blanks around a number count towards its length, so " 255 " takes five columns.
      screen.printNumber(std::stod(text));
    } else {
      screen.print(text);
    }
    const int length = static_cast<int>(text.size());
    EXPECT_EQ(screen.cursorRow(), c.row) << c.mode << " " << c.column << " " << text;
    // An item ending in the last column leaves the cursor one past it, at 81 or 41; the wrap waits
    // for the next output.
    EXPECT_EQ(screen.cursorColumn(), c.firstColumn + length) << c.mode << " " << c.column << " " << text;
    if (c.mode == kTextMode) {
      EXPECT_EQ(textAt(screen, c.row, c.firstColumn, length), text);
    }
  }
}

TEST(ScreenPrint, ItemOfAWholeRowAndOneMore) {
  Screen screen;
  // With 81 characters no row can hold the item, so it is split after column 80 instead of being
  // moved whole.
  const std::string item = std::string(80, 'a') + "z";
  screen.print(item);
  EXPECT_EQ(textAt(screen, 1, 1, 80), std::string(80, 'a'));
  EXPECT_EQ(textAt(screen, 2, 1, 2), "z ");
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 2);

  // A row filled to its last column and then a line end gives no empty row.
  screen.locate(5, 1);
  // The cursor is still on row 5 when the line end comes. Wrapping as soon as column 80 was filled
  // would make the line end go on to row 7.
  screen.print(std::string(80, 'b'), true);
  EXPECT_EQ(screen.cursorRow(), 6);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(ScreenPrint, LineEndOnBottomRowScrolls) {
  Screen screen;
  screen.print("top", true);
  screen.print("second", true);
  screen.locate(25, 1);
  screen.print("last", true);
  EXPECT_EQ(textAt(screen, 1, 1, 6), "second");
  EXPECT_EQ(textAt(screen, 24, 1, 4), "last");
  EXPECT_EQ(textAt(screen, 25, 1, 4), "    ");
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorColumn(), 1);

  // In a graphics mode the picture moves up by one character cell.
  Screen graphics;
  graphics.setMode(kMode320);
  graphics.setPixel(5, 3, 9);
  graphics.setPixel(5, 8 * 24 + 3, 12);
  graphics.locate(25, 1);
  // An empty item with a line end scrolls without drawing a glyph, so the pixels below change
  // through the scroll alone: the one at y 195 moves to 187.
  graphics.print("", true);
  EXPECT_EQ(graphics.pixel(5, 3), 0);
  EXPECT_EQ(graphics.pixel(5, 8 * 23 + 3), 12);
  EXPECT_EQ(graphics.pixel(5, 8 * 24 + 3), 0);
  EXPECT_EQ(graphics.cursorRow(), 25);
}

TEST(ScreenPrint, LocateRowAloneKeepsColumn) {
  Screen screen;
  screen.locate(3, 10);
  screen.locateRow(7);
  screen.print("x");
  EXPECT_EQ(screen.cell(7, 10).ch, 'x');
}

TEST(ScreenPrint, TextModeCellsTakeTheTextColour) {
  Screen screen;
  // Colour 20 is stored as 20 & 15 = 4. Having 15 between 4 and 20 means a cell left over from an
  // earlier pass cannot match.
  for (const int colour : {4, 15, 20}) {
    screen.setTextColour(colour);
    screen.locate(1, 1);
    screen.print("a");
    EXPECT_EQ(screen.cell(1, 1), (TextCell{'a', static_cast<std::uint8_t>(colour & 15)})) << colour;
  }
}

// In a graphics mode a character owns its whole cell: the glyph in the text colour and
// every other pixel colour 0, whatever was there before.
TEST(ScreenPrint, GraphicsCharacterFillsItsCell) {
  struct Case {
    int mode, textColour, ink;
  };
  for (const Case c : {Case{kMode320, 40, 40}, Case{kMode640, 14, 14}}) {
    Screen screen;
    screen.setMode(c.mode);
    // Filling with 9 first makes a pixel that the character failed to clear differ from the
    // expected 0.
    screen.fillBox(0, 0, 40, 30, 9);
    screen.setTextColour(c.textColour);
    screen.locate(2, 3);
    screen.print("A");
    const auto& glyph = font::kGraphics8x8['A'];
    int ink = 0;
    for (int dy = 0; dy < 8; ++dy) {
      for (int dx = 0; dx < 8; ++dx) {
        // The highest bit of a glyph row is its leftmost pixel.
        const bool set = (glyph[dy] >> (7 - dx)) & 1;
        ink += set;
        EXPECT_EQ(screen.pixel(16 + dx, 8 + dy), set ? c.ink : 0) << dx << "," << dy;
      }
    }
    // A glyph with no ink, or nothing but ink, would leave half of the rule above unchecked.
    EXPECT_GT(ink, 0);
    EXPECT_LT(ink, 64);
    EXPECT_EQ(screen.pixel(15, 8), 9) << "the cell to the left is untouched";
    EXPECT_EQ(screen.pixel(24, 15), 9) << "the cell to the right is untouched";
    EXPECT_EQ(screen.pixel(16, 16), 9) << "the cell below is untouched";
  }
}

// The 640 x 200 mode has 16 colours: a text colour kept from the 256-colour mode
// counts by its low 4 bits there.
TEST(ScreenPrint, TextColourFromOtherModeCountsByModeColours) {
  Screen screen;
  screen.setMode(kMode320);
  screen.setTextColour(40);
  screen.setMode(kMode640);
  screen.print("A");
  std::set<int> ink;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ink.insert(screen.pixel(x, y));
  // Colour 40 becomes 40 & 15 = 8, beside the background's 0.
  EXPECT_EQ(ink, (std::set<int>{0, 40 & 15}));
}

TEST(ScreenMode, SameModeKeepsScreenOtherModeBlanks) {
  Screen text;
  text.setMode(kTextMode);
  text.locate(4, 6);
  text.print("kept");
  text.setMode(kTextMode);
  EXPECT_EQ(textAt(text, 4, 6, 4), "kept");
  EXPECT_EQ(text.cursorRow(), 4);
  EXPECT_EQ(text.cursorColumn(), 10);

  Screen graphics;
  graphics.setMode(kMode320);
  graphics.setPixel(100, 100, 7);
  graphics.locate(10, 10);
  graphics.setMode(kMode320);
  EXPECT_EQ(graphics.pixel(100, 100), 7);
  EXPECT_EQ(graphics.cursorRow(), 10);

  graphics.setMode(kMode640);
  // The same pixel is set in both modes, so the 0 expected after going back shows that neither
  // picture survives a change of mode.
  graphics.setPixel(100, 100, 7);
  graphics.setMode(kMode320);
  EXPECT_EQ(graphics.pixel(100, 100), 0);
  EXPECT_EQ(graphics.cursorRow(), 1);
  EXPECT_EQ(graphics.cursorColumn(), 1);

  text.setMode(kMode320);
  text.setMode(kTextMode);
  EXPECT_EQ(textAt(text, 4, 6, 4), "    ");
  EXPECT_EQ(text.cursorRow(), 1);
}

}  // namespace
}  // namespace qor::test
