#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "machine/backend.h"
#include "platform/pacing/touch_timing.h"

namespace qor::sdl {

// A finger on the window, as on the page: its press waits until the finger moves,
// lifts or has stayed put for kLongPressMs, which makes it the secondary press (what d
// does). Places are window pixels; the actions come out in the order they happened.
class TouchHold {
 public:
  static constexpr std::uint64_t kLongPressMs = qor::kLongPressMs;
  static constexpr int kStillPixels = qor::kStillPixels;

  struct Action {
    PointerEvent::Action action;
    bool secondary;
    int x, y;
    bool operator==(const Action&) const = default;
  };

  // The finger comes down at (x, y) at time ms; nothing is reported yet.
  void down(int x, int y, std::uint64_t ms);
  // The finger moves or lifts: a press still waiting comes first, as the primary one.
  std::vector<Action> moved(int x, int y);
  std::vector<Action> lifted(int x, int y);
  // The time is ms: a press that has waited kLongPressMs comes as the secondary one.
  std::vector<Action> at(std::uint64_t ms);
  // When a waiting press becomes the secondary one; nothing while none waits.
  std::optional<std::uint64_t> dueAt() const;

 private:
  void press(bool secondary, std::vector<Action>& out);

  bool down_ = false, waiting_ = false, secondary_ = false;
  int x_ = 0, y_ = 0;
  std::uint64_t since_ = 0;
};

}  // namespace qor::sdl
