#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/backend.h"
#include "machine/machine.h"

namespace qor {

// Status of a run that ended because its script ran out.
inline constexpr int kScriptEnded = 100;

// The tests' backend: a scripted keyboard, the screen in memory, no waiting. When the
// program asks for a key and the script is used up, the run ends with kScriptEnded.
class HeadlessBackend : public Backend {
 public:
  // One key, taken by a key read or line input.
  HeadlessBackend& key(std::string key);
  // One key a character.
  HeadlessBackend& keys(std::string_view characters);
  // A whole answer for line input: its characters, then Enter.
  HeadlessBackend& answer(std::string_view text);
  // Key reads that find no key.
  HeadlessBackend& idle(int reads = 1);
  // A keypad cursor key (trap number 11..14), pressed when the program next reads a key.
  HeadlessBackend& keypad(int trap);
  // A keypad cursor key arriving at the boundary after the numbered step (a step of the
  // editor's pass is numbered by its index). Keys that
  // wait for a step or for drawing come at once while the program waits for a key
  // outside the editor's passes.
  HeadlessBackend& keypadAtStep(int trap, int step);
  // A keypad cursor key arriving once that many more drawing operations have been done.
  HeadlessBackend& keypadAfterDraws(int trap, int draws);
  HeadlessBackend& ctrlBreak();
  // The window system's close request, and a signal that asks the run to end.
  HeadlessBackend& closeRequest();
  HeadlessBackend& endSignal(int number);
  // A pointer action at a position of the picture, taken by a key read as keys are.
  HeadlessBackend& pointer(PointerEvent::Action action, int x, int y, bool secondary = false);
  // The same with the middle button or Shift or Ctrl held as the event says.
  HeadlessBackend& pointer(const PointerEvent& event);
  // A press and its release at one place.
  HeadlessBackend& click(int x, int y, bool secondary = false);
  // Files a save writes are kept after one wait of the host, or refused with why.
  HeadlessBackend& refuseKeeping(std::string why);
  // What filesMayHaveChanged answers from now on (true at first, as a window's).
  void answerFilesMayHaveChanged(bool answer) { filesMayHaveChanged_ = answer; }
  bool filesMayHaveChanged() override { return filesMayHaveChanged_; }
  // The files saves asked to keep, in order.
  const std::vector<std::string>& keptFiles() const { return kept_; }

  bool finished() const { return script_.empty(); }
  // Key reads that found nothing, over the whole run, and the pace the platform gave each.
  std::uint64_t emptyReads() const { return paces_.size(); }
  const std::vector<Pace>& paces() const { return paces_; }
  // The screen as shown at each show(), and the last title set.
  const std::vector<Screen>& shownScreens() const { return shown_; }
  const std::string& title() const { return title_; }
  // Each view the backend was told to show, in order: nothing for the whole screen.
  const std::vector<std::optional<ViewPieces>>& views() const { return views_; }
  // The clock: each key read that finds no key is a frame of 1/60 s.
  std::uint64_t milliseconds() override { return paces_.size() * 1000 / 60; }

  // The machine served: the script's timing reads its screen and boundaries.
  void attach(const Machine& machine) override { machine_ = &machine; }
  const Machine& machine() const;

  std::optional<InputEvent> poll(PollPoint where) override;
  void idle(const Screen& screen, Pace pace) override;
  void show(const Screen& screen) override { shown_.push_back(screen); }
  void setTitle(std::string_view title) override { title_ = title; }
  void setView(const std::optional<ViewPieces>& view) override { views_.push_back(view); }
  void keepWritten(const std::string& path) override { kept_.push_back(path), keeping_ = true; }
  std::optional<Result<>> kept() override;
  void awaitKept() override { keeping_ = false; }

 private:
  struct Item {
    enum class Kind { Key, Idle, Keypad, Break, Close, Signal, Pointer } kind;
    std::string key;
    int trap = 0;             // Keypad: the trap; Signal: the signal's number
    int count = 0;            // Idle: reads left
    int step = -1;            // Keypad: the boundary it waits for, or -1
    int draws = -1;           // Keypad: drawing operations to wait for, or -1
    std::uint64_t since = 0;  // drawCount when the wait for draws began
    bool waiting = false;
    PointerEvent pointer{};
  };

  const Machine* machine_ = nullptr;
  std::deque<Item> script_;
  std::vector<Pace> paces_;
  bool lastPollReadKey_ = false;
  std::vector<Screen> shown_;
  std::string title_;
  std::vector<std::optional<ViewPieces>> views_;
  std::vector<std::string> kept_;
  bool keeping_ = false;
  bool filesMayHaveChanged_ = true;
  Result<> keptAnswer_;  // what kept() answers once the host has waited
};

// The key string a keypad cursor key gives when its trap is off.
std::string keypadKey(int trap);

}  // namespace qor
