/*
 * Tells whether a screen still equals a recorded one by comparing four cursor and colour values
 * beside the change count; taken_ keeps a fresh snapshot's zeros from matching a real screen.
 */
#include "machine/screen_snapshot.h"

namespace qor {

bool ScreenSnapshot::matches(const Screen& screen) const {
  return taken_ && changes_ == screen.changeCount() && cursorRow_ == screen.cursorRow() &&
         cursorColumn_ == screen.cursorColumn() && textColour_ == screen.textColour() &&
         inputCursor_ == screen.inputCursorShown();
}

void ScreenSnapshot::take(const Screen& screen) {
  taken_ = true;
  cursorRow_ = screen.cursorRow();
  cursorColumn_ = screen.cursorColumn();
  textColour_ = screen.textColour();
  inputCursor_ = screen.inputCursorShown();
  changes_ = screen.changeCount();
}

}  // namespace qor
