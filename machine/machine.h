#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/backend.h"
#include "machine/files.h"
#include "machine/screen.h"
#include "machine/screen_snapshot.h"
#include "machine/task.h"

namespace qor {

// What a read of the input gives: a key string, or a pointer action with an empty key.
struct Input {
  std::string key;
  std::optional<PointerEvent> pointer{};
};

// The emulated PC as the program sees it: the screen, the keyboard with its four
// key traps, file number 1, and the ways a run ends.
class Machine {
 public:
  explicit Machine(Backend& backend);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Screen screen;
  Files files;

  // The key read: the next key, or "" when none is waiting. It never waits for a
  // key; when none is there, the program waits (see the host's side below) as the
  // pace says: until the next display frame, or, at a fixed point, until input arrives.
  Task<std::string> readKey();
  // The same read, where the pointer counts as well: the next key or pointer action,
  // in the order they came.
  Task<Input> readInput();
  // Reads keys until one comes, and returns it.
  Task<std::string> waitForKey();

  // Shows the screen at once, before work that may take a while.
  void show() { backend_.show(screen); }
  // The window's title (UTF-8); the backend is told only when it changes.
  void setTitle(std::string_view title) {
    if (title == title_) return;
    title_ = title;
    backend_.setTitle(title);
  }

  // The zoomed view (z, --view zoomed): while it is chosen and the screen has pieces to
  // show (the editor reports them each pass; nothing outside the editor), the backend
  // shows those pieces magnified instead of the whole screen. The keys' help shows the
  // whole screen. Only what is shown changes, never the screen.
  void chooseZoomedView(bool zoomed) {
    zoomedView_ = zoomed;
    tellView();
  }
  bool zoomedViewChosen() const { return zoomedView_; }
  void reportViewPieces(const std::optional<ViewPieces>& pieces) {
    viewPieces_ = pieces;
    tellView();
  }

  // A problem the person should know of beyond the screen (a failed save): one line,
  // "qor: " and the text, on standard error.
  void reportProblem(std::string_view text);
  // The keys' help: how it is drawn, and the help shown over the screen until the next
  // key or pointer press, which is thrown away; then the screen is as it was, pixel for
  // pixel, and the traps are as they were.
  void setHelp(std::function<void(Screen&)> draw);
  Task<void> help();
  bool helpShown() const { return helpShown_; }

  // Line input after a prompt; a wrong answer gets "Redo from start" and the prompt again.
  Task<double> inputNumber(std::string_view prompt);
  // typed: what the field holds when it opens, to be edited or taken with Enter (it
  // lasts as long as the read): only an answer that the field can hold and that reads
  // back as itself (otherwise the field opens empty).
  Task<std::string> inputText(std::string_view prompt, const std::string& typed);
  Task<std::string> inputText(std::string_view prompt);

  // The part of the run's state, besides the screen and the traps, that a pass can
  // change without input: a key read that finds nothing is at a fixed point only when
  // this too is as it was at the key read before. state must outlive the machine's use.
  template <class State>
  void watchRunState(const State& state) {
    runStateChanged_ = [&state, last = state]() mutable {
      if (state == last) return false;
      last = state;
      return true;
    };
  }

  // Key traps 11 to 14. A press of a trapped key never reaches the key read; its
  // handler runs at the next boundary. Switching a trap off drops its waiting presses.
  void setTrapHandler(int trap, std::function<void()> handler);
  void trapOn(int trap);
  void trapOff(int trap);
  bool trapIsOn(int trap) const { return trapOn_[index(trap)]; }

  // --arrow-keys: the separate arrow keys come through the keypad's traps as well.
  void setArrowKeysMove(bool on) { arrowKeysMove_ = on; }

  // A boundary between two steps: takes input that has arrived and, when a trapped
  // press is waiting, runs its handler and gives true. step numbers the boundary. It
  // never waits for input; only a Ctrl+Break taken there goes on to the break report,
  // which waits for its key.
  class Boundary;
  Boundary boundary(int step = 0);
  // The editor's pass has drawn everything the presses taken before it changed. A
  // pass that goes back to its top before that leaves a press half drawn: the key read
  // that follows goes on without showing the screen (Pace::KeepDrawing).
  void passDrawn() { pressUndrawn_ = false; }
  // The number of the boundary the machine came to last.
  int boundaryStep() const { return boundaryStep_; }

  // What a close request from the window system does. While asks() holds it is taken
  // as the key instead (the editor's Escape, which asks before leaving); otherwise, and
  // while nothing is set, the run ends at once with status 0.
  void setCloseRequest(std::function<bool()> asks, std::string key) {
    closeAsks_ = std::move(asks);
    closeKey_ = std::move(key);
  }
  // Work due by a time on the backend's clock (the recovery journal's write): the first
  // key read at or after that time runs it, and until then a key read that finds no key
  // waits no longer than a frame. A second call replaces the first.
  void runAt(std::uint64_t milliseconds, std::function<void()> task) {
    dueAt_ = milliseconds;
    dueTask_ = std::move(task);
  }
  void cancelDueWork() { dueTask_ = nullptr; }
  bool workIsDue() const { return static_cast<bool>(dueTask_); }
  std::uint64_t milliseconds() { return backend_.milliseconds(); }
  // Tells the backend whether the run holds unsaved work (only when it changes), and
  // that files were written.
  void setUnsavedWork(bool unsaved) {
    if (unsaved == unsavedWork_) return;
    unsavedWork_ = unsaved;
    backend_.setUnsavedWork(unsaved);
  }
  void filesChanged() { backend_.filesChanged(); }
  bool filesMayHaveChanged() { return backend_.filesMayHaveChanged(); }
  // Keeps a whole file a save has just written where the backend keeps files (the
  // page's browser storage), waiting while the backend does: whether it is kept, or why
  // not.
  Task<Result<>> keep(const std::string& path);
  // Keeps the run's work (the recovery journal) up to date; run before every end of the
  // run, before the error and break reports wait for their key, and when the backend
  // loses its display.
  void setBeforeEnd(std::function<void()> keep) {
    beforeEnd_ = std::move(keep);
    backend_.setWorkToKeep(beforeEnd_);
  }

  // The normal end: unwinds to main with the status.
  [[noreturn]] void end(int status = 0);
  // The report of an error no stage recovers from, then a key wait and the end (the
  // task ends with ProgramEnd).
  Task<void> errorReport(std::string message, std::string_view place);
  // Ctrl+Break: "*Break*", then a key wait and the end.
  Task<void> breakReport();

  // The host's side of the waits. A task of the program runs until it comes to a wait
  // or ends. At a wait the host calls hostWait(): the backend shows the screen and
  // waits as the program asks (the window and the tests wait there; the page notes
  // when to go on and returns to the browser); then resume() takes the program on to
  // its next wait or its end.
  bool waiting() const { return static_cast<bool>(waiting_); }
  void hostWait();
  void resume();
  // Runs a task (or any awaitable) of the program to its end, the host waiting in
  // place at each wait: the window's loop and the tests'.
  template <class Awaitable>
  auto run(Awaitable work) {
    auto task = awaiting(std::move(work));
    task.start();
    while (!task.done()) {
      hostWait();
      resume();
    }
    return task.result();
  }

 private:
  // Where a read that found no input waits: the host shows the screen and waits as
  // pace says (beforePress: a press is waiting while in motion, see
  // Backend::beforePress), then resumes the program.
  struct Wait {
    // The paced wait of a read that found nothing, the frame before a press taken in
    // motion, or the backend keeping a written file.
    enum class For { Pace, PressShown, Kept };
    Machine& machine;
    Pace pace;
    For what = For::Pace;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<> program) noexcept {
      machine.waiting_ = program;
      machine.waitPace_ = pace;
      machine.waitFor_ = what;
    }
    void await_resume() const noexcept {}
  };

  static size_t index(int trap) { return static_cast<size_t>(trap - kTrapUp); }
  // Files an arrived press: a key string for the key read, or a trapped press.
  // Returns the key string of a press that the key read takes at once. A Ctrl+Break is
  // noted (breakTaken_) for the read to report.
  Input take(const InputEvent& event);
  // take() at a key read or line input, the break report following a Ctrl+Break.
  Task<Input> taken(const InputEvent& event);
  // typed: what the field opens with; it lasts as long as the read.
  Task<std::string> readLine(std::string_view prompt, const std::string& typed);
  // A key read of the backend: the press that has arrived, or nothing, paced as the
  // pass before asks; where nothing has arrived the program waits as the pace says.
  Task<std::optional<InputEvent>> poll(PollPoint where);
  Pace pace();
  Task<void> reportAndEnd(std::string text, int status);
  void runDueWork();
  void keepWork();
  // Tells the backend the view to show, when it changed.
  void tellView();

  Backend& backend_;
  // Both read first in, first out: the few presses taken while a step ran.
  std::vector<Input> typedAhead_;
  std::vector<int> trappedPresses_;
  std::array<bool, 4> trapOn_{};
  std::array<std::function<void()>, 4> handlers_;
  // What the key read before this one left, to tell a fixed point.
  // The run's start counts as input: what it draws before its first key read is no motion.
  std::uint64_t inputs_ = 1, inputsAtIdle_ = 0;
  ScreenSnapshot screenAtIdle_;
  std::array<bool, 4> trapsAtIdle_{};
  std::function<bool()> runStateChanged_;
  // A press was taken, a boundary came after it, and no pass has been drawn since.
  bool pressUndrawn_ = false, boundarySincePress_ = false;
  bool inMotion_ = false;  // see Pace::InMotion
  std::string title_;
  std::function<void(Screen&)> drawHelp_;
  bool helpShown_ = false;
  int boundaryStep_ = 0;
  std::function<bool()> closeAsks_;
  std::string closeKey_;
  std::uint64_t dueAt_ = 0;
  std::function<void()> dueTask_;
  std::function<void()> beforeEnd_;
  bool unsavedWork_ = false;
  bool arrowKeysMove_ = false;
  bool breakTaken_ = false;
  coro::coroutine_handle<> waiting_;
  Pace waitPace_ = Pace::NextFrame;
  Wait::For waitFor_ = Wait::For::Pace;
  bool zoomedView_ = false;
  std::optional<ViewPieces> viewPieces_, viewTold_;
};

// What machine.boundary(step) gives to co_await: whether a trapped press was handled.
// Only a Ctrl+Break taken at the boundary suspends, in the break report.
class [[nodiscard]] Machine::Boundary {
 public:
  Boundary(Machine& machine, bool trapped) : machine_(machine), trapped_(trapped) {}
  bool await_ready() const noexcept { return !machine_.breakTaken_; }
  bool await_suspend(coro::coroutine_handle<> caller) {
    report_.emplace(machine_.breakReport());
    return report_->await_suspend(caller);
  }
  bool await_resume() {
    if (report_) report_->await_resume();
    return trapped_;
  }

 private:
  Machine& machine_;
  bool trapped_;
  std::optional<Task<void>> report_;
};

}  // namespace qor
