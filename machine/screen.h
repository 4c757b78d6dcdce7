#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace qor {

// Display modes: 0 is text 80 x 25, 13 is 320 x 200 in 256 colours, 8 is 640 x 200
// in 16 colours. The graphics modes show text in 8 x 8 character cells.
inline constexpr int kTextMode = 0;
inline constexpr int kMode320 = 13;
inline constexpr int kMode640 = 8;

// A character cell of the text mode.
struct TextCell {
  std::uint8_t ch = ' ';
  std::uint8_t colour = 7;
  bool operator==(const TextCell&) const = default;
};

// The emulated display: the current mode's picture, the text cursor and the text
// colour, with the text output and drawing rules that every stage relies on.
class Screen {
 public:
  Screen();

  // Switching to another mode blanks the screen; setting the current mode changes nothing.
  void setMode(int mode);
  int mode() const { return mode_; }
  bool graphics() const { return mode_ != kTextMode; }
  int width() const { return width_; }  // pixels in a graphics mode, 0 in the text mode
  int height() const { return height_; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }

  // Text output. Rows and columns count from 1.
  void locate(int row, int column);
  void locateRow(int row);
  // Puts the cursor just after the cell (row, column); after the last column the next
  // character wraps.
  void placeAfter(int row, int column);
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  void setTextColour(int colour);
  int textColour() const { return textColour_; }
  void clear();
  // Prints one item; an item that does not fit the rest of the row starts on the next.
  void print(std::string_view text, bool lineEnd = false);
  void printNumber(double value, bool lineEnd = false);
  void newLine();
  // Puts one character at the cursor, wrapping to the next row and scrolling as needed.
  void putChar(std::uint8_t ch);
  // Number of times the screen has scrolled, so that line input can follow its field.
  std::uint64_t scrollCount() const { return scrolls_; }

  // Drawing, clipped to the screen. Colour -1 is the text colour.
  void setPixel(int x, int y, int colour);
  int pixel(int x, int y) const;  // -1 outside the screen or in the text mode
  void line(int x1, int y1, int x2, int y2, int colour);
  void box(int x1, int y1, int x2, int y2, int colour);
  void fillBox(int x1, int y1, int x2, int y2, int colour);
  // Fills the region around (x, y) that is bounded by pixels of the border colour.
  void floodFill(int x, int y, int colour, int border);

  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  const std::vector<TextCell>& cells() const { return cells_; }
  const TextCell& cell(int row, int column) const;

  // Counts drawing operations and text output, so a backend or a test can tell that
  // something was drawn.
  std::uint64_t drawCount() const { return draws_; }
  // Counts the changes to the picture: a drawing that leaves every pixel and every
  // character as it was does not count.
  std::uint64_t changeCount() const { return changes_; }

  // Puts back all that the screen showed when saved was copied from it; the counts go
  // on, so that a backend sees a change.
  void restore(const Screen& saved);

  // Where line input types, shown by the window as a blinking cursor.
  bool inputCursorShown() const { return inputCursor_; }
  void showInputCursor(bool shown) { inputCursor_ = shown; }

 private:
  int colourIndex(int colour) const;
  void plot(int x, int y, std::uint8_t colour);
  void drawChar(int row, int column, std::uint8_t ch);
  void scrollUp();

  int mode_ = kTextMode;
  int width_ = 0, height_ = 0, columns_ = 80, rows_ = 25;
  int row_ = 1, column_ = 1;
  int textColour_ = 7;
  bool inputCursor_ = false;
  std::uint64_t scrolls_ = 0;
  std::uint64_t draws_ = 0;
  std::uint64_t changes_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::vector<TextCell> cells_;
};

}  // namespace qor
