#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <vector>

#include "editor/command_loop.h"
#include "spritefile/basic_export.h"
#include "spritefile/picture_file.h"
#include "startend/command_line.h"
#include "startend/program.h"
#include "testing/editor_checks.h"
#include "testing/test_support.h"

namespace qor::test {
namespace {

std::vector<unsigned> seeds() {
  std::vector<unsigned> list = {1, 2, 3};
  if (const char* seed = std::getenv("QOR_SEED"))
    list.push_back(static_cast<unsigned>(std::strtoul(seed, nullptr, 10)));
  return list;
}

// A long random run with saves, undos and redos, on a sprite of random size made ready
// by start (the dialog's answers, or a file to open): after every pass the editor's
// invariants hold and every saved file reads back as the Preview; undoing everything
// at the end gives back the Sprite the run started with, and redoing everything the
// newest one.
void checkRandomRun(const std::function<void(int width, int height, std::mt19937& random, const TempFolder& folder,
                                             Run& run, HeadlessBackend& keys)>& start) {
  constexpr int kKeys = 4000;
  for (const unsigned seed : seeds()) {
    SCOPED_TRACE(testing::Message() << "seed " << seed << " (rerun with QOR_SEED=" << seed << ")");
    std::mt19937 random(seed);
    const int width = std::uniform_int_distribution<int>(1, 60)(random);
    const int height = std::uniform_int_distribution<int>(1, 42)(random);
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    TempFolder folder;
    qor::Run run;
    InvariantBackend keys(run, true);
    Machine machine(keys);
    start(width, height, random, folder, run, keys);
    addRandomKeys(keys, random, kKeys, 200);
    EXPECT_EQ(machine.run(runProgram(machine, run)), kScriptEnded);
    EXPECT_EQ(keys.fault(), "");
    EXPECT_TRUE(keys.finished());
    EXPECT_TRUE(keys.sawRectMode() && keys.sawFm()) << "the run should reach rectangle mode and FM painting";
    EXPECT_GT(keys.savesChecked(), 0);
    EXPECT_GT(keys.undoPresses(), 0) << "the run should end with changes to undo";
    EXPECT_GT(keys.redoPresses(), 0);
  }
}

TEST(EditorInvariants, RandomKeys) {
  checkRandomRun([](int width, int height, std::mt19937&, const TempFolder& folder, qor::Run&, HeadlessBackend& keys) {
    openEditor(keys, width, height, folder.file("sprite.bas"));
  });
}

// The same on a sprite of random colours opened from its file.
TEST(EditorInvariants, RandomKeysOnAnOpenedFile) {
  checkRandomRun(
      [](int width, int height, std::mt19937& random, const TempFolder& folder, qor::Run& run, HeadlessBackend&) {
        std::uniform_int_distribution<int> colour(0, 255);
        Sprite sprite{width, height, "x", "y", colour(random), {}};
        for (int i = 0; i < width * height; ++i) sprite.pixels.push_back(static_cast<std::uint8_t>(colour(random)));
        const std::string path = folder.file("opened.bas");
        writeFile(path, programText(sprite));
        ASSERT_TRUE(prepareRun(path, run, readPictureFile).ok());
      });
}

}  // namespace
}  // namespace qor::test
