#include "machine/machine.h"

#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "machine/exit_status.h"
#include "machine/keys.h"
#include "machine/program_end.h"
#include "machine/whole_file.h"

namespace qor {

Machine::Machine(Backend& backend) : backend_(backend) { backend.attach(*this); }

void Machine::reportProblem(std::string_view text) { writeAll(STDERR_FILENO, "qor: " + std::string(text) + "\n"); }

Input Machine::take(const InputEvent& event) {
  ++inputs_;
  int trap = event.trap;
  pressUndrawn_ = true;
  boundarySincePress_ = false;
  switch (event.kind) {
    case InputEvent::Kind::Break: breakTaken_ = true; return {};
    case InputEvent::Kind::Pointer: return {"", event.pointer};
    case InputEvent::Kind::Key:
      trap = arrowKeysMove_ ? keys::arrowKeyTrap(event.key) : 0;
      if (trap == 0) return {event.key};
      [[fallthrough]];
    case InputEvent::Kind::Keypad:
      if (trapIsOn(trap)) {
        trappedPresses_.push_back(trap);
        return {};
      }
      return {event.key};
    case InputEvent::Kind::Close:
      if (closeAsks_ && closeAsks_()) return {closeKey_};
      end(exit_status::kDone);
    case InputEvent::Kind::Signal: end(exit_status::afterSignal(event.signal));
    case InputEvent::Kind::End: end(event.signal);
  }
  return {};
}

Task<Input> Machine::taken(const InputEvent& event) {
  Input input = take(event);
  if (breakTaken_) co_await breakReport();
  co_return input;
}

Task<Input> Machine::readInput() {
  runDueWork();
  if (!typedAhead_.empty()) {
    Input input = std::move(typedAhead_.front());
    typedAhead_.erase(typedAhead_.begin());
    co_return input;
  }
  const auto event = co_await poll(PollPoint::KeyRead);
  if (!event) co_return Input{};
  co_return co_await taken(*event);
}

Task<std::optional<InputEvent>> Machine::poll(PollPoint where) {
  Pace paced = pace();
  auto event = backend_.poll(where);
  if (event) {
    if (paced == Pace::InMotion) co_await Wait{*this, paced, Wait::For::PressShown};
    co_return event;
  }
  // Work that is due soon wants the read back by then, not at the next input.
  if (dueTask_ && paced == Pace::UntilInput) paced = Pace::NextFrame;
  co_await Wait{*this, paced};
  co_return event;
}

void Machine::hostWait() {
  switch (waitFor_) {
    case Wait::For::Pace: backend_.idle(screen, waitPace_); return;
    case Wait::For::PressShown: backend_.beforePress(screen); return;
    case Wait::For::Kept: backend_.awaitKept(); return;
  }
}

Task<Result<>> Machine::keep(const std::string& path) {
  backend_.keepWritten(path);
  for (;;) {
    if (std::optional<Result<>> kept = backend_.kept()) co_return *kept;
    co_await Wait{*this, Pace::UntilInput, Wait::For::Kept};
  }
}

void Machine::resume() {
  if (!waiting_) throw std::logic_error("the program is not waiting");
  resumeTasks(std::exchange(waiting_, nullptr));
}

void Machine::runDueWork() {
  if (!dueTask_ || backend_.milliseconds() < dueAt_) return;
  const auto task = std::move(dueTask_);
  dueTask_ = nullptr;
  task();
}

void Machine::keepWork() {
  if (beforeEnd_) beforeEnd_();
}

// Outside the editor the pointer does nothing: its actions are read and dropped.
Task<std::string> Machine::readKey() { co_return (co_await readInput()).key; }

void Machine::setHelp(std::function<void(Screen&)> draw) { drawHelp_ = std::move(draw); }

Task<void> Machine::help() {
  if (!drawHelp_) co_return;
  const Screen before = screen;
  const std::array<bool, 4> traps = trapOn_;
  trapOn_.fill(false);  // every key returns, the keypad's too
  screen.showInputCursor(false);
  drawHelp_(screen);
  helpShown_ = true;
  tellView();
  for (;;) {
    const Input input = co_await readInput();
    if (!input.key.empty() || (input.pointer && input.pointer->action == PointerEvent::Action::Press)) break;
  }
  helpShown_ = false;
  tellView();
  trapOn_ = traps;
  screen.restore(before);
}

void Machine::tellView() {
  const std::optional<ViewPieces> shown = zoomedView_ && !helpShown_ ? viewPieces_ : std::nullopt;
  if (shown == viewTold_) return;
  viewTold_ = shown;
  backend_.setView(shown);
}

// The program is deterministic: a pass that took no input and left the screen, the
// traps and the run's state as they were at the key read before will run again the
// same, and so will every pass after it, until input arrives. A pass that took no input
// and changed the screen sets the program in motion, until one that took none leaves
// the screen as it was. The first key read after a press that no pass has drawn whole
// yet goes on at once, and the pass it starts counts as the press's own.
Pace Machine::pace() {
  const bool input = inputs_ != inputsAtIdle_ || !typedAhead_.empty() || !trappedPresses_.empty();
  const bool screenChanged = screenAtIdle_.update(screen);
  bool changed = input || screenChanged;
  if (trapOn_ != trapsAtIdle_) trapsAtIdle_ = trapOn_, changed = true;
  if (runStateChanged_ && runStateChanged_()) changed = true;
  if (pressUndrawn_ && boundarySincePress_) {
    pressUndrawn_ = false;
    return Pace::KeepDrawing;
  }
  inputsAtIdle_ = inputs_;
  if (!changed) {
    inMotion_ = false;
    return Pace::UntilInput;
  }
  if (!input) inMotion_ = screenChanged;
  return inMotion_ ? Pace::InMotion : Pace::NextFrame;
}

Task<std::string> Machine::waitForKey() {
  for (;;) {
    std::string key = co_await readKey();
    if (!key.empty()) co_return key;
  }
}

void Machine::setTrapHandler(int trap, std::function<void()> handler) { handlers_[index(trap)] = std::move(handler); }

void Machine::trapOn(int trap) { trapOn_[index(trap)] = true; }

void Machine::trapOff(int trap) {
  trapOn_[index(trap)] = false;
  std::erase(trappedPresses_, trap);
}

Machine::Boundary Machine::boundary(int step) {
  boundaryStep_ = step;
  boundarySincePress_ = true;
  if (trappedPresses_.empty()) {
    if (const auto event = backend_.poll(PollPoint::Boundary)) {
      Input input = take(*event);
      if (breakTaken_) return {*this, false};
      if (!input.key.empty() || input.pointer) typedAhead_.push_back(std::move(input));
    }
  }
  if (trappedPresses_.empty()) return {*this, false};
  const int trap = trappedPresses_.front();
  trappedPresses_.erase(trappedPresses_.begin());
  if (handlers_[index(trap)]) handlers_[index(trap)]();
  return {*this, true};
}

void Machine::end(int status) {
  files.abandon();
  keepWork();
  throw ProgramEnd{status};
}

Task<void> Machine::reportAndEnd(std::string text, int status) {
  breakTaken_ = false;
  keepWork();
  // The report goes where the text cursor is: the whole screen shows it.
  reportViewPieces(std::nullopt);
  screen.showInputCursor(false);
  screen.setTextColour(screen.mode() == kMode640 ? 15 : 7);
  if (screen.cursorColumn() != 1) screen.newLine();
  screen.print(text, true);
  screen.print("Hit any key to return to system", true);
  typedAhead_.clear();
  trappedPresses_.clear();
  trapOn_.fill(false);
  co_await waitForKey();
  end(status);
}

Task<void> Machine::errorReport(std::string message, std::string_view place) {
  files.abandon();
  return reportAndEnd(message + " in " + std::string(place), exit_status::kFailed);
}

Task<void> Machine::breakReport() { return reportAndEnd("*Break*", exit_status::kBreak); }

}  // namespace qor
