/*
 * Plays one whole editor session per seed, on a sprite of random size with random keys, through a
 * backend whose gathered fault and counters are examined once the program has ended.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>
#include <vector>

#include "editor/command_loop.h"
#include "startend/program.h"
#include "tests/editor_checks.h"
#include "tests/test_support.h"

namespace qor::test {
namespace {

std::vector<unsigned> seeds() {
  std::vector<unsigned> list = {1, 2, 3};
  // Adds to the fixed seeds rather than replacing them; text that is not a number gives seed 0.
  if (const char* seed = std::getenv("QOR_SEED"))
    list.push_back(static_cast<unsigned>(std::strtoul(seed, nullptr, 10)));
  return list;
}

// After every pass of a long random run with saves, the editor's invariants hold and
// every saved file redraws exactly the Preview.
TEST(EditorInvariants, RandomKeys) {
  constexpr int kKeys = 4000;
  for (const unsigned seed : seeds()) {
    SCOPED_TRACE(testing::Message() << "seed " << seed << " (rerun with QOR_SEED=" << seed << ")");
    // Width, height and then the keys draw on this one generator, so reordering the draws changes
    // the session a seed reproduces.
    std::mt19937 random(seed);
    const int width = std::uniform_int_distribution<int>(1, 60)(random);
    const int height = std::uniform_int_distribution<int>(1, 42)(random);
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    TempFolder folder;
    qor::Run run;
    InvariantBackend keys(run, true);
    Machine machine(keys);
    openEditor(keys, width, height, folder.file("sprite.bas"));
    addRandomKeys(keys, random, kKeys, 200);
    EXPECT_EQ(runProgram(machine, run), kScriptEnded);
    EXPECT_EQ(keys.fault(), "");
    EXPECT_TRUE(keys.finished());
    EXPECT_TRUE(keys.sawRectMode() && keys.sawFm()) << "the run should reach rectangle mode and FM painting";
    // Without a save, the file comparison would pass having compared nothing.
    EXPECT_GT(keys.savesChecked(), 0);
  }
}

}  // namespace
}  // namespace qor::test
