/*
 * Puts the leave question on screen and suspends the pass on key reads until y or n arrives, in
 * either case.
 */
#include "editor/exit_confirmation.h"

#include "editor/movement.h"
#include "editor/screen_layout.h"

namespace qor {
namespace {

void printQuestion(Screen& screen, int colour) {
  screen.setTextColour(colour);
  const layout::TextPlace at = layout::kExitQuestion;
  screen.locate(at.row, at.column);
  screen.print("ARE YOU", true);
  screen.locate(at.row + 1, at.column);
  screen.print("SURE", true);
  screen.locate(at.row + 2, at.column);
  screen.print("(Y/N)?", true);
}

}  // namespace

Task<Next> confirmExit(Editor& editor) {
  // Off while waiting, so that an arrow key cannot move the Cursor.
  disarmArrowTraps(editor.machine);
  printQuestion(editor.screen, layout::kMarkColour);
  for (;;) {
    const std::string key = co_await editor.machine.readKey();
    if (key == "y" || key == "Y") co_return Next::Leave;
    if (key == "n" || key == "N") break;
    // The view can still be switched here; other keys leave the question standing.
    if (layout::switchesView(key)) editor.machine.chooseZoomedView(!editor.machine.zoomedViewChosen());
  }
  printQuestion(editor.screen, 0);
  editor.screen.setTextColour(7);
  co_return Next::Top;
}

}  // namespace qor
