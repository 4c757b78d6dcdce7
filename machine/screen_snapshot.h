#pragma once
#include <cstdint>

#include "machine/screen.h"

namespace qor {

// What the screen holds at a moment (its mode, picture, text cursor and text colour),
// kept to tell later whether anything of it has changed. The picture, the mode and
// scrolling are told by the screen's count of changes, so that a snapshot costs
// nothing to take or compare.
class ScreenSnapshot {
 public:
  // Whether nothing of the screen has changed since it was last taken; false before
  // the first take.
  bool matches(const Screen& screen) const;
  void take(const Screen& screen);
  // Takes the screen when it differs from the snapshot; true when it did.
  bool update(const Screen& screen) {
    if (matches(screen)) return false;
    take(screen);
    return true;
  }

 private:
  bool taken_ = false;
  int cursorRow_ = 0, cursorColumn_ = 0, textColour_ = 0;
  bool inputCursor_ = false;
  std::uint64_t changes_ = 0;
};

}  // namespace qor
