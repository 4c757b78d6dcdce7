#include "startend/keys_help.h"

#include <array>

namespace qor {
namespace {

constexpr std::array<std::string_view, 24> kLines{
    "QOR KEYS                 any key: back",
    "THE EDITOR",
    " keypad 8 4 6 2  move the cursor",
    "  (the arrows too, with --arrow-keys)",
    " o p k l         move diagonally",
    " space d         paint, erase the cell",
    " b               fill all: background",
    " f               paint while moving",
    " r               rectangle; space e c",
    " - + , .         colour; sweep colours",
    " i g             pick, flood fill",
    " e c             ellipse, disc (drag)",
    " h v Ctrl+arrows mirror, flip, shift",
    " s Esc           save; leave: y or n",
    " Ctrl+Z Ctrl+Y   undo, redo",
    " F1 z            keys; the zoomed view",
    " press, drag     paint; right: erase",
    " middle, Ctrl    pick, flood fill",
    " Shift+drag      a straight line",
    " the strip       pick its colour",
    "THE DIALOG",
    " type, Enter     answer",
    " arrows Home End move in the answer",
    " Backspace Del   erase",
};

// The column beside the keys, in the text mode's 80 columns; its last cell stays
// blank, as the keys' column ends before the row does.
constexpr int kAsideColumn = 42;
constexpr size_t kAsideWidth = 38;

// Prints the text from row on in the column beside the keys, a line as many whole
// words as fit; returns the row after it.
int printAside(Screen& screen, int row, std::string_view text) {
  while (!text.empty()) {
    size_t end = text.size();
    if (end > kAsideWidth) {
      end = text.rfind(' ', kAsideWidth);
      if (end == std::string_view::npos || end == 0) end = kAsideWidth;
    }
    screen.locate(row++, kAsideColumn);
    screen.print(text.substr(0, end));
    text.remove_prefix(end);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return row;
}

}  // namespace

std::span<const std::string_view> keysHelpLines() { return kLines; }

void drawKeysHelp(Screen& screen) {
  screen.clear();
  screen.setTextColour(7);
  int row = 1;
  for (const std::string_view line : kLines) {
    // Each line is placed by its row, 1 to 25, and no line end is printed that could scroll the
    // full screen.
    screen.locate(row++, 1);
    screen.print(line);
  }
}

void drawDialogHelp(Screen& screen, std::string_view question, std::string_view answer) {
  drawKeysHelp(screen);
  screen.locate(1, kAsideColumn);
  screen.print("THE QUESTION");
  const int next = printAside(screen, 2, question);
  screen.locate(next + 1, kAsideColumn);
  screen.print("THE ANSWER");
  printAside(screen, next + 2, answer);
}

}  // namespace qor
