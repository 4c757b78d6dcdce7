// The pace the platform gives the key reads that find nothing: a fixed point, where the
// backend may sleep until input, only when the pass before took no input and changed
// neither the screen nor the run's state.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "startend/program.h"
#include "testing/editor_checks.h"
#include "testing/editor_fixture.h"

namespace qor::test {
namespace {

// The number of key reads that find nothing, from the first on, that are not at a
// fixed point; the rest of the run must then be at one. -1 when a read at a fixed point
// comes before one that is not.
int readsBeforeFixedPoint(const std::vector<Pace>& paces, size_t from) {
  size_t i = from;
  while (i < paces.size() && paces[i] == Pace::NextFrame) ++i;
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
      {"the editor screen", [](HeadlessBackend& k, const std::string& file) { openEditor(k, 8, 8, file).idle(6); }, 0, 2},
      // The pass that reads "1" leaves it in LastKey; the next one changes it back.
      {"a key that does nothing",
       [](HeadlessBackend& k, const std::string& file) { openEditor(k, 8, 8, file).idle(6).key("1").idle(6); }, 6, 2},
      {"a colour change", [](HeadlessBackend& k, const std::string& file) { openEditor(k, 8, 8, file).idle(6).key("+").idle(6); }, 6, 2},
      {"the closing screen",
       [](HeadlessBackend& k, const std::string& file) { openEditor(k, 8, 8, file).idle(6).key("\x1b").key("y").idle(4); }, 6, 1},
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
    EXPECT_EQ(runProgram(machine, run), kScriptEnded);
    EXPECT_EQ(keys.fault(), "");
    EXPECT_GT(keys.fixedPointsChecked(), 100);
  }
}

}  // namespace
}  // namespace qor::test
