/*
 * Tells whether a screen is still as it was when last taken by comparing its mode, cursor, colour
 * and two counters, not its contents. Until take has run, matches gives false, so a first look
 * counts as a change.
 */
#include "platform/screen_snapshot.h"

namespace qor {

bool ScreenSnapshot::matches(const Screen& screen) const {
  return taken_ && mode_ == screen.mode() && cursorRow_ == screen.cursorRow() &&
         cursorColumn_ == screen.cursorColumn() && textColour_ == screen.textColour() &&
         inputCursor_ == screen.inputCursorShown() && scrolls_ == screen.scrollCount() &&
         changes_ == screen.changeCount();
}

void ScreenSnapshot::take(const Screen& screen) {
  taken_ = true;
  mode_ = screen.mode();
  cursorRow_ = screen.cursorRow();
  cursorColumn_ = screen.cursorColumn();
  textColour_ = screen.textColour();
  inputCursor_ = screen.inputCursorShown();
  scrolls_ = screen.scrollCount();
  changes_ = screen.changeCount();
}

}  // namespace qor
