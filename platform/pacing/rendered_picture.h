#pragma once
#include "machine/render.h"
#include "machine/screen.h"
#include "machine/screen_snapshot.h"

namespace qor {

// The picture of the screen, made again only when the screen or the text cursor's
// blink changed since it was made.
class RenderedPicture {
 public:
  // Makes the picture anew when the screen or the caret differ from those it was made
  // from; true when the picture now differs from the one before (a moved text cursor or
  // a new text colour need not change it).
  bool update(const Screen& screen, bool caret);
  const Picture& picture() const { return picture_; }

 private:
  ScreenSnapshot rendered_;
  bool caret_ = false;
  Picture picture_, made_;
};

}  // namespace qor
