#include "startend/keys_help.h"

#include <array>

namespace qor {
namespace {

constexpr std::array<std::string_view, 25> kLines{
    "QOR KEYS                 any key: back",
    "THE EDITOR",
    " keypad 8 4 6 2  move the cursor",
    "  (the arrows too, with --arrow-keys)",
    " o p k l         move diagonally",
    " space           paint the cell",
    " d               erase the cell",
    " b               fill all: background",
    " f               paint while moving",
    " r               rectangle; space fills",
    " - +             colour left, right",
    " , .             sweep the colours",
    " s               save",
    " Ctrl+Z Ctrl+Y   undo, redo",
    " Esc             leave: y or n",
    " F1              these keys",
    " a press         paints; the right",
    "                 button erases, a drag",
    "                 paints a line; on the",
    "                 strip, picks a colour",
    "THE DIALOG",
    " type, Enter     answer",
    " Left Right      move in the answer",
    " Home End        go to its ends",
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
