/*
 * Renders into a spare picture and swaps it in only when its size or pixels differ, so an
 * identical result leaves the current one in place.
 */
#include "platform/pacing/rendered_picture.h"

#include <utility>

namespace qor {

bool RenderedPicture::update(const Screen& screen, bool caret) {
  if (rendered_.matches(screen) && caret == caret_) return false;
  rendered_.take(screen);
  caret_ = caret;
  render(screen, made_, caret);
  if (made_.width == picture_.width && made_.height == picture_.height && made_.pixels == picture_.pixels) return false;
  std::swap(picture_, made_);
  return true;
}

}  // namespace qor
