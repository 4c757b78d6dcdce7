#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "machine/result.h"
#include "machine/screen.h"
#include "machine/view_pieces.h"

namespace qor {

class Machine;

// Trap numbers of the keypad's four cursor keys.
inline constexpr int kTrapUp = 11;
inline constexpr int kTrapLeft = 12;
inline constexpr int kTrapRight = 13;
inline constexpr int kTrapDown = 14;

// A mouse button, a pen or a finger on the picture, in the current mode's pixels
// (x 0..319, y 0..199 in the editor's mode; a drag beyond the picture gives positions
// outside it).
struct PointerEvent {
  enum class Action { Press, Drag, Release };
  Action action = Action::Press;
  bool secondary = false;  // the right button, a pen's barrel button or a long press
  int x = 0, y = 0;
  bool middle = false;  // the middle button
  bool shift = false;   // Shift held at the action
  bool ctrl = false;    // Ctrl held at the action
  bool operator==(const PointerEvent&) const = default;
};

// One press as a backend reports it.
struct InputEvent {
  // Close: the window system asks the program to close (a window manager's close
  // button). Signal: the system asks the run to end (SIGTERM, SIGHUP, SIGINT, ...).
  // End: the backend ends the run with a status (the page opens another file).
  enum class Kind { Key, Keypad, Break, Close, Signal, Pointer, End };
  Kind kind = Kind::Key;
  // Key: the key string ("a", or character 0 and a scan code). Keypad: the key string
  // the press gives when its trap is off.
  std::string key;
  int trap = 0;            // Keypad: kTrapUp .. kTrapDown
  int signal = 0;          // Signal: the signal's number; End: the status
  PointerEvent pointer{};  // Pointer
};

// Where the program asks for input: a key read, a line input, or the boundary after
// a step of a pass.
enum class PollPoint { KeyRead, LineInput, Boundary };

// How long a key read that found nothing may wait; the platform decides, the backend
// waits accordingly.
enum class Pace {
  // Something may still change without input: show the screen, then wait for the next
  // display frame or for input.
  NextFrame,
  // The program moves by itself: a pass that took no input changed the screen (a
  // palette sweep), and it goes on until a pass changes nothing. Show the screen, then
  // wait for the next display frame whatever arrives meanwhile, so that it moves one
  // pass a frame.
  InMotion,
  // A fixed point: since the key read before, no input was taken and neither the
  // screen nor the run's state changed, so every pass from here is the same until input
  // arrives. Show the screen, then wait for input (a key, an expose, a resize), or for
  // the next blink of the text cursor while one shows.
  UntilInput,
  // A press was taken, and the pass that took it went back to its top before it drew
  // everything the press changed: the screen is not shown yet and nothing is waited
  // for, so that the first frame after the press shows its whole effect.
  KeepDrawing,
};

// The thin part that differs between the window and the tests: it shows the screen,
// turns the outside world's key presses into input events, and paces the program.
class Backend {
 public:
  virtual ~Backend() = default;
  // The machine this backend serves, told by the machine when it is made.
  virtual void attach(const Machine&) {}
  // The next press that has arrived, or nothing. Never waits.
  virtual std::optional<InputEvent> poll(PollPoint where) = 0;
  // Nothing is waiting at a key read: show the screen, then wait as pace says. The
  // program has returned to its host, which calls this (Machine::hostWait) before it
  // resumes the program.
  virtual void idle(const Screen& screen, Pace pace) = 0;
  // A press is waiting at a key read while the program is in motion
  // (Pace::InMotion): show the screen and wait for the next display frame before the
  // press is taken, so that the program moves one pass a frame whatever input arrives.
  virtual void beforePress(const Screen&) {}
  // Shows the screen at once, before work that may take a while (a save to slow storage).
  virtual void show(const Screen&) {}
  // The window's title.
  virtual void setTitle(std::string_view) {}
  // What to show of the screen: the whole of it (nothing), or the zoomed view of these
  // pieces. Told only when it changes.
  virtual void setView(const std::optional<ViewPieces>&) {}
  // Whether the run holds work that no file keeps yet (unsaved changes), so that a
  // backend can warn before it is closed by other means than the program's.
  virtual void setUnsavedWork(bool) {}
  // Files were written (a save, the recovery journal): a backend that keeps them
  // elsewhere too (the page's storage) starts writing them there. (A save waits for its
  // own file through keepWritten.)
  virtual void filesChanged() {}
  // Whether anything outside the program may have changed its files since the last
  // answer (once a pass, before the editor looks at its lock file). A backend whose
  // files only the program and its own page change answers true only after news of
  // another change; the others always do.
  virtual bool filesMayHaveChanged() { return true; }
  // A whole file a save has just written (path as the file system names it), to be
  // kept where the backend keeps files (the page's browser storage): starts keeping it.
  virtual void keepWritten(const std::string&) {}
  // Nothing while the file is still being kept: then the program waits, the host
  // calling awaitKept(). Then whether it is kept, or why not, which fails the save.
  virtual std::optional<Result<>> kept() { return Result<>{}; }
  virtual void awaitKept() {}
  // The work to keep (the recovery journal's write) should the backend lose its display
  // and the run end without going back to the program; nothing clears it.
  virtual void setWorkToKeep(const std::function<void()>&) {}
  // Milliseconds on the backend's clock, from any fixed start: the steady clock, as
  // clock_gettime gives it (std::chrono's reports a failure with a system_error, whose
  // messages would weigh on the page).
  virtual std::uint64_t milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
  }
};

}  // namespace qor
