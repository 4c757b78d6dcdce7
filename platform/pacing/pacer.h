#pragma once
#include "machine/backend.h"
#include "machine/screen.h"

namespace qor {

// Milliseconds on a backend's steady clock.
using Millis = double;

// How long the text cursor of line input shows, and then how long it is hidden.
inline constexpr Millis kCaretBlinkMs = 530;

// What a backend does at a key read: show the screen or not, then wait.
struct PaceStep {
  enum class Wait {
    None,
    // Until the display frame is due, whatever arrives meanwhile.
    Frame,
    // Until the display frame is due or input arrives.
    FrameOrInput,
    // Until input arrives, or at most ms (the text cursor's next blink).
    Input,
  };
  bool show = false;
  Wait wait = Wait::None;
  // Frame, FrameOrInput: the time until the frame is due. Input: the longest wait, or
  // for ever when negative.
  Millis ms = -1;
};

// The pace of a backend: a steady beat of display frames while the program is in
// motion, and at rest no wake-up but the text cursor's blinks. The backend reads its
// clock and passes the time in, and does what the step it is given says.
class Pacer {
 public:
  Pacer(Millis framePeriod, Millis now) : period_(framePeriod), nextFrame_(now), blinkStart_(now) {}

  void setFramePeriod(Millis period) { period_ = period; }
  Millis framePeriod() const { return period_; }

  // A press was handed to the program: the text cursor shows steadily while typing
  // goes on, and blinks from here.
  void typed(Millis now) { blinkStart_ = now; }
  // Whether the text cursor is drawn at now: while the screen shows it, in the first
  // half of each blink.
  bool caretShown(const Screen& screen, Millis now) const;

  // A key read found nothing; pace is the machine's.
  PaceStep idle(const Screen& screen, Pace pace, Millis now);
  // A press is waiting at a key read while the program is in motion: the frame of the
  // pass before is shown, and the press is handed out when the next one is due.
  PaceStep beforePress(Millis now) { return frame(now, PaceStep::Wait::Frame); }

 private:
  PaceStep frame(Millis now, PaceStep::Wait wait);

  Millis period_;
  Millis nextFrame_;   // when the next frame of the beat is due
  Millis blinkStart_;  // when the text cursor last began to show
};

}  // namespace qor
