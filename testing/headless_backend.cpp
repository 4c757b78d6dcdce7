/*
 * Holds a test's input as a queue and hands it out through poll(), one item at a time from the
 * front. The builder methods append items and return the backend, so calls chain in the order the
 * program will meet them. An item whose moment has not come stays at the front and holds back the
 * rest. attach() must come before the first poll, since timing is read from the machine's screen
 * and boundary step.
 */
#include "testing/headless_backend.h"

#include <stdexcept>

#include "machine/keys.h"
#include "machine/program_end.h"

namespace qor {
std::string keypadKey(int trap) {
  switch (trap) {
    case kTrapUp: return keys::kUp;
    case kTrapLeft: return keys::kLeft;
    case kTrapRight: return keys::kRight;
    default: return keys::kDown;
  }
}

HeadlessBackend& HeadlessBackend::key(std::string key) {
  script_.push_back({Item::Kind::Key, std::move(key)});
  return *this;
}

HeadlessBackend& HeadlessBackend::keys(std::string_view characters) {
  for (char ch : characters) key(std::string(1, ch));
  return *this;
}

HeadlessBackend& HeadlessBackend::answer(std::string_view text) {
  keys(text);
  return key(keys::kEnter);
}

HeadlessBackend& HeadlessBackend::idle(int reads) {
  // A count of 0 must not be queued: poll() counts down before it compares with 0, so the item
  // would stay at the front.
  if (reads > 0) script_.push_back({Item::Kind::Idle, "", 0, reads});
  return *this;
}

HeadlessBackend& HeadlessBackend::keypad(int trap) {
  script_.push_back({Item::Kind::Keypad, keypadKey(trap), trap});
  return *this;
}

HeadlessBackend& HeadlessBackend::keypadAtStep(int trap, int step) {
  script_.push_back({Item::Kind::Keypad, keypadKey(trap), trap, 0, step});
  return *this;
}

HeadlessBackend& HeadlessBackend::keypadAfterDraws(int trap, int draws) {
  // The -1 leaves the step unset; poll() tests the step first, and a step of 0 or more would hide
  // the draws.
  script_.push_back({Item::Kind::Keypad, keypadKey(trap), trap, 0, -1, draws});
  return *this;
}

HeadlessBackend& HeadlessBackend::ctrlBreak() {
  script_.push_back({Item::Kind::Break, ""});
  return *this;
}

HeadlessBackend& HeadlessBackend::closeRequest() {
  script_.push_back({Item::Kind::Close, ""});
  return *this;
}

HeadlessBackend& HeadlessBackend::endSignal(int number) {
  script_.push_back({Item::Kind::Signal, "", number});
  return *this;
}

HeadlessBackend& HeadlessBackend::pointer(PointerEvent::Action action, int x, int y, bool secondary) {
  return pointer(PointerEvent{action, secondary, x, y});
}

HeadlessBackend& HeadlessBackend::pointer(const PointerEvent& event) {
  Item item{Item::Kind::Pointer, ""};
  item.pointer = event;
  script_.push_back(std::move(item));
  return *this;
}

HeadlessBackend& HeadlessBackend::click(int x, int y, bool secondary) {
  pointer(PointerEvent::Action::Press, x, y, secondary);
  // Press and release are two items, so it takes two key reads to consume a click.
  return pointer(PointerEvent::Action::Release, x, y, secondary);
}

const Machine& HeadlessBackend::machine() const {
  if (!machine_) throw std::logic_error("the headless backend serves no machine: attach it first");
  return *machine_;
}

std::optional<InputEvent> HeadlessBackend::poll(PollPoint where) {
  const Screen& screen = machine().screen;
  const int step = machine().boundaryStep();
  const bool keyRead = where != PollPoint::Boundary;
  // Two key reads with no boundary between them: the program waits for a key outside
  // the editor's passes, where a press waiting for a step or for drawing comes at once.
  const bool waiting = keyRead && lastPollReadKey_;
  // Updated before the empty-script exit and for boundary polls too, so that one boundary between
  // two key reads clears the waiting state.
  lastPollReadKey_ = keyRead;
  if (script_.empty()) {
    if (keyRead) throw ProgramEnd{kScriptEnded};
    return std::nullopt;
  }
  Item& item = script_.front();
  std::optional<InputEvent> event;
  switch (item.kind) {
    case Item::Kind::Key:
      if (keyRead) event = InputEvent{InputEvent::Kind::Key, item.key};
      break;
    case Item::Kind::Idle:
      // Boundary polls leave the count alone: idle(2) gives nothing to two key reads, and the
      // second removes the item.
      if (keyRead && --item.count == 0) script_.pop_front();
      return std::nullopt;
    // Unlike the other kinds, a break is delivered at a boundary as well as at a key read.
    case Item::Kind::Break: event = InputEvent{InputEvent::Kind::Break, ""}; break;
    case Item::Kind::Close:
      if (keyRead) event = InputEvent{InputEvent::Kind::Close, ""};
      break;
    case Item::Kind::Signal:
      if (keyRead) event = InputEvent{InputEvent::Kind::Signal, "", 0, item.trap};
      break;
    case Item::Kind::Pointer:
      if (keyRead) event = InputEvent{InputEvent::Kind::Pointer, "", 0, 0, item.pointer};
      break;
    case Item::Kind::Keypad: {
      // Counting starts at the first poll that finds this item in front: with 100 operations done
      // by then and draws 3, the key is due at 103.
      if (item.draws >= 0 && !item.waiting) item.waiting = true, item.since = screen.drawCount();
      const bool due = waiting           ? true
                       : item.step >= 0  ? where == PollPoint::Boundary && step == item.step
                       : item.draws >= 0 ? screen.drawCount() >= item.since + static_cast<std::uint64_t>(item.draws)
                                         : keyRead;
      if (due) event = InputEvent{InputEvent::Kind::Keypad, item.key, item.trap};
      break;
    }
  }
  if (event) script_.pop_front();
  return event;
}

// The clock is derived from this list's length: 3 entries make 50 ms.
void HeadlessBackend::idle(const Screen&, Pace pace) { paces_.push_back(pace); }

HeadlessBackend& HeadlessBackend::refuseKeeping(std::string why) {
  keptAnswer_ = Failure{std::move(why)};
  return *this;
}

std::optional<Result<>> HeadlessBackend::kept() {
  // No answer while a save is pending; awaitKept() ends that. A refusal stays in force for later
  // saves too.
  if (keeping_) return std::nullopt;
  return keptAnswer_;
}

}  // namespace qor
