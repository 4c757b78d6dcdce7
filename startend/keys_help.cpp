/*
 * Holds the key help as one fixed table, which is handed out for printing or drawn over the
 * screen.
 */
#include "startend/keys_help.h"

#include <array>

namespace qor {
namespace {

// The size is written out, so a 26th line does not compile, while a line taken out without
// lowering it leaves an empty one at the end.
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

}  // namespace qor
