#pragma once
#include <cstdint>

namespace qor {

// A finger on the picture, in the window and on the page alike: its press waits until
// it moves kStillPixels or more, lifts, or has stayed put for kLongPressMs, which makes
// it the secondary press.
inline constexpr std::uint64_t kLongPressMs = 500;
inline constexpr int kStillPixels = 8;

}  // namespace qor
