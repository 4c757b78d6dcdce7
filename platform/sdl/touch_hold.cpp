/*
 * Turns one finger's touches into pointer presses, drags and releases. down() only records the
 * place and time; whichever of moved(), lifted() or at() first settles the wait sends the press,
 * and later actions keep its button.
 */
#include "platform/sdl/touch_hold.h"

#include <cstdlib>

namespace qor::sdl {

void TouchHold::down(int x, int y, std::uint64_t ms) {
  down_ = waiting_ = true;
  secondary_ = false;
  x_ = x, y_ = y, since_ = ms;
}

void TouchHold::press(bool secondary, std::vector<Action>& out) {
  waiting_ = false;
  secondary_ = secondary;
  // The press is reported where the finger came down, even when a move settled it.
  out.push_back({PointerEvent::Action::Press, secondary, x_, y_});
}

std::vector<TouchHold::Action> TouchHold::moved(int x, int y) {
  std::vector<Action> out;
  if (!down_) return out;
  if (waiting_) {
    // From (100, 100), a move to (107, 107) still waits; (108, 100) presses and drags.
    if (std::abs(x - x_) < kStillPixels && std::abs(y - y_) < kStillPixels) return out;
    press(false, out);
  }
  out.push_back({PointerEvent::Action::Drag, secondary_, x, y});
  return out;
}

std::vector<TouchHold::Action> TouchHold::lifted(int x, int y) {
  std::vector<Action> out;
  if (!down_) return out;
  if (waiting_) press(false, out);
  out.push_back({PointerEvent::Action::Release, secondary_, x, y});
  down_ = false;
  return out;
}

std::vector<TouchHold::Action> TouchHold::at(std::uint64_t ms) {
  std::vector<Action> out;
  if (down_ && waiting_ && ms >= since_ + kLongPressMs) press(true, out);
  return out;
}

std::optional<std::uint64_t> TouchHold::dueAt() const {
  if (!down_ || !waiting_) return std::nullopt;
  return since_ + kLongPressMs;
}

}  // namespace qor::sdl
