#include "platform/pacing/pacer.h"

#include <cmath>

namespace qor {
namespace {

// A backend's waits end to the whole millisecond, a little before the time waited for:
// a frame that is due as closely as that has come.
constexpr Millis kClockSlack = 1;

}  // namespace

bool Pacer::caretShown(const Screen& screen, Millis now) const {
  return screen.inputCursorShown() && static_cast<long long>((now - blinkStart_) / kCaretBlinkMs) % 2 == 0;
}

PaceStep Pacer::idle(const Screen& screen, Pace pace, Millis now) {
  switch (pace) {
    case Pace::KeepDrawing: return {};
    case Pace::NextFrame: return frame(now, PaceStep::Wait::FrameOrInput);
    case Pace::InMotion: return frame(now, PaceStep::Wait::Frame);
    case Pace::UntilInput: break;
  }
  PaceStep step{true, PaceStep::Wait::Input, -1};
  if (screen.inputCursorShown()) step.ms = kCaretBlinkMs - std::fmod(now - blinkStart_, kCaretBlinkMs);
  return step;
}

// The beat goes on from frame to frame; one that has fallen behind (after a rest, or a
// pass longer than a frame) starts again from now.
PaceStep Pacer::frame(Millis now, PaceStep::Wait wait) {
  if (now + kClockSlack >= nextFrame_) {
    nextFrame_ += period_;
    if (nextFrame_ <= now) nextFrame_ = now + period_;
  }
  return {true, wait, nextFrame_ - now};
}

}  // namespace qor
