// The pace the platform gives the key reads that find nothing: a fixed point, where the
// backend may sleep until input, only when the pass before took no input and changed
// neither the screen nor the run's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "machine/keys.h"
#include "startend/program.h"
#include "testing/editor_checks.h"
#include "testing/editor_fixture.h"

namespace qor::test {
namespace {

// The number of key reads that find nothing, from the first on, that are not at a
// fixed point (a frame to wait for, or a press still being drawn); the rest of the run
// must then be at one. -1 when a read at a fixed point comes before one that is not.
int readsBeforeFixedPoint(const std::vector<Pace>& paces, size_t from) {
  size_t i = from;
  while (i < paces.size() && paces[i] != Pace::UntilInput) ++i;
  for (size_t j = i; j < paces.size(); ++j)
    if (paces[j] != Pace::UntilInput) return -1;
  return static_cast<int>(i - from);
}

// A sweep is never a fixed point, also where the clamp holds the pointer at a limit
// and the screen stays the same: it takes the same passes at each limit as in the
// middle, and the loop comes to rest in the pass after the one that ends it.
TEST(FixedPoint, SweepsRunTheirPassesAtEachLimit) {
  struct Case {
    const char* what;
    std::string keys;
    int p;
  };
  const Case cases[] = {
      {"left sweep in the middle", pluses(198) + ",", 171},
      {"left sweep at the left limit", ",", 2},
      {"left sweep reaching the left limit", pluses(8) + "<", 2},
      {"right sweep in the middle", pluses(100) + ".", 131},
      {"right sweep at the right limit", pluses(255) + ".", 257},
      {"right sweep reaching the right limit", pluses(250) + ">", 257},
  };
  constexpr int kIdle = 40;
  // The pass that reads the key and 28 more move the pointer, the 30th ends the sweep
  // without a move: the key reads of those 30 passes that follow the key are not at rest.
  constexpr int kSweepReads = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun r(16, 8);
    r.keys.keys(c.keys).idle(kIdle);
    EXPECT_EQ(r.start(), kScriptEnded);
    const auto& paces = r.keys.paces();
    ASSERT_EQ(paces.size(), static_cast<size_t>(kIdle));
    EXPECT_EQ(readsBeforeFixedPoint(paces, 0), kSweepReads);
    EXPECT_EQ(r.run.state.PalettePointer, c.p);
    EXPECT_EQ(r.run.state.SweepLeft, 0);
    EXPECT_EQ(r.run.state.SweepRight, 0);
  }
}

// A sweep that moves the pointer sets the program in motion: the pass that reads its
// key moves the pointer with the key's input, the 28 after it without input, and the
// reads after those 28 are in motion. Held at a limit, it changes no pixel and its
// reads wait for a frame or input.
TEST(FixedPoint, SweepIsInMotionWhileItMovesThePointer) {
  struct Case {
    const char* what;
    std::string keys;
    int inMotion;
  };
  const Case cases[] = {
      {"right sweep in the middle", pluses(100) + ".", 28},
      {"left sweep in the middle", pluses(198) + ",", 28},
      {"left sweep at the left limit", ",", 0},
      {"right sweep at the right limit", pluses(255) + ".", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun r(16, 8);
    r.keys.keys(c.keys).idle(40);
    EXPECT_EQ(r.start(), kScriptEnded);
    const auto& paces = r.keys.paces();
    ASSERT_FALSE(paces.empty());
    EXPECT_EQ(paces.front(), Pace::NextFrame) << "the read after the sweep's key";
    const auto moving = std::count(paces.begin(), paces.end(), Pace::InMotion);
    EXPECT_EQ(moving, c.inMotion);
    EXPECT_TRUE(std::all_of(paces.begin() + 1, paces.begin() + 1 + moving, [](Pace p) { return p == Pace::InMotion; }));
  }
}

// Counts the presses the machine holds for a frame.
class PressPacer : public HeadlessBackend {
 public:
  void beforePress(const Screen&) override { ++held; }
  int held = 0;
};

// A press that comes while the program is in motion waits for the next frame, so that
// the sweep keeps its pace; presses anywhere else are taken at once.
TEST(FixedPoint, PressesWaitForTheFrameOnlyInMotion) {
  struct Case {
    const char* what;
    std::function<void(HeadlessBackend&)> script;
    int held;
  };
  const Case cases[] = {
      {"q and + during a sweep", [](HeadlessBackend& k) { k.key(".").idle(3).key("q").idle(3).key("+"); }, 2},
      {"presses one after the other at rest", [](HeadlessBackend& k) { k.keys("++--q").key(" ").keys("d+"); }, 0},
      {"q after a sweep at the limit", [](HeadlessBackend& k) { k.key(",").idle(3).key("q"); }, 0},
      {"a key after a paint", [](HeadlessBackend& k) { k.key("+").idle(3).key(" ").key("q"); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    qor::Run run;
    PressPacer keys;
    Machine machine(keys);
    openEditor(keys, 8, 8, folder.file("sprite.bas")).idle(4);
    c.script(keys);
    keys.idle(40);
    EXPECT_EQ(machine.run(runProgram(machine, run)), kScriptEnded);
    EXPECT_EQ(keys.held, c.held);
  }
}

// Where nothing can change, the reads come to rest after the one pass that shows the
// screen as it stays; any key, even one that does nothing, wakes the loop for the
// passes that follow it.
TEST(FixedPoint, RestWhereNothingChanges) {
  struct Case {
    const char* what;
    std::function<void(HeadlessBackend&, const std::string& file)> script;
    size_t from;  // the first read of the part checked
    int notAtRest;
  };
  const Case cases[] = {
      // The first read of a prompt shows the prompt; the second finds it unchanged.
      {"the first prompt", [](HeadlessBackend& k, const std::string&) { k.idle(5); }, 0, 1},
      // The first pass arms the traps, the second finds them armed.
      {"the editor screen", [](HeadlessBackend& k, const std::string& file) { openEditor(k, 8, 8, file).idle(6); }, 0,
       2},
      // The pass that reads "1" leaves it in LastKey; the next one changes it back.
      {"a key that does nothing",
       [](HeadlessBackend& k, const std::string& file) { openEditor(k, 8, 8, file).idle(6).key("1").idle(6); }, 6, 2},
      {"a colour change",
       [](HeadlessBackend& k, const std::string& file) { openEditor(k, 8, 8, file).idle(6).key("+").idle(6); }, 6, 2},
      {"the closing screen",
       [](HeadlessBackend& k, const std::string& file) {
         openEditor(k, 8, 8, file).idle(6).key("\x1b").key("y").idle(4);
       },
       6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    HeadlessRun r;
    c.script(r.keys, folder.file("sprite.bas"));
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_EQ(readsBeforeFixedPoint(r.keys.paces(), c.from), c.notAtRest);
  }
}

// The screen as each key read that found nothing left it, with the pace it was given.
class FrameRecorder : public HeadlessBackend {
 public:
  struct Frame {
    Pace pace;
    std::vector<std::uint8_t> pixels;
  };
  using HeadlessBackend::idle;
  void idle(const Screen& screen, Pace pace) override {
    HeadlessBackend::idle(screen, pace);
    frames.push_back({pace, screen.pixels()});
  }
  std::vector<Frame> frames;
};

// The first frame shown after a press holds its whole effect: a press whose pass goes
// back to its top before the redraw (paint, erase, fill, undo) has the read after it go
// on without showing the screen, once; every other press is shown by the first read.
TEST(FixedPoint, FirstFrameAfterAPressIsWhole) {
  struct Case {
    const char* what;
    std::function<void(HeadlessBackend&)> press;
    bool keepsDrawing;
  };
  const Case cases[] = {
      {"paint", [](HeadlessBackend& k) { k.key("+").idle(4).key(" "); }, true},
      {"erase", [](HeadlessBackend& k) { k.key("+").idle(4).key(" ").idle(4).key("d"); }, true},
      {"fill", [](HeadlessBackend& k) { k.key("+").idle(4).key("b"); }, true},
      {"undo", [](HeadlessBackend& k) { k.key("+").idle(4).key(" ").idle(4).key(keys::kCtrlZ); }, true},
      {"rectangle mode", [](HeadlessBackend& k) { k.key("r"); }, true},
      {"colour", [](HeadlessBackend& k) { k.key("+"); }, false},
      {"trapped cursor key", [](HeadlessBackend& k) { k.keypad(kTrapRight); }, false},
      {"a key that does nothing", [](HeadlessBackend& k) { k.key("1"); }, false},
  };
  constexpr int kIdle = 6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    qor::Run run;
    FrameRecorder keys;
    Machine machine(keys);
    openEditor(keys, 8, 8, folder.file("sprite.bas")).idle(kIdle);
    c.press(keys);
    keys.idle(kIdle);
    EXPECT_EQ(machine.run(runProgram(machine, run)), kScriptEnded);
    ASSERT_GE(keys.frames.size(), static_cast<size_t>(kIdle));
    const auto after = keys.frames.end() - kIdle;
    EXPECT_EQ(after->pace == Pace::KeepDrawing, c.keepsDrawing);
    const auto firstShown = c.keepsDrawing ? after + 1 : after;
    EXPECT_EQ(firstShown->pace, Pace::NextFrame);
    EXPECT_EQ(keys.frames.back().pace, Pace::UntilInput);
    EXPECT_TRUE(firstShown->pixels == keys.frames.back().pixels)
        << "the first frame shown differs from the screen at rest";
    for (auto frame = firstShown; frame != keys.frames.end(); ++frame) EXPECT_NE(frame->pace, Pace::KeepDrawing);
  }
}

// Random editing with pauses, every fixed point checked: the pass after it, with no
// input, left the screen and the state as they were.
TEST(FixedPoint, RandomEditingWithPauses) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    TempFolder folder;
    qor::Run run;
    InvariantBackend keys(run, true);
    Machine machine(keys);
    openEditor(keys, 1 + static_cast<int>(random() % 60), 1 + static_cast<int>(random() % 42),
               folder.file("sprite.bas"));
    addRandomKeys(keys, random, 3000, 300, 4);
    EXPECT_EQ(machine.run(runProgram(machine, run)), kScriptEnded);
    EXPECT_EQ(keys.fault(), "");
    EXPECT_GT(keys.fixedPointsChecked(), 100);
  }
}

}  // namespace
}  // namespace qor::test
