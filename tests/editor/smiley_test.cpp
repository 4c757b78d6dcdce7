// The smiley the window test draws with the drawing tools (tests/xvfb/scenarios/smiley.scn),
// played on the headless backend: the file it saves holds the smiley pixel for pixel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "spritefile/sprite_reader.h"
#include "tests/xvfb/scenario_script.h"
#include "testing/test_support.h"

namespace qor::test {
namespace {

TEST(Smiley, DrawnWithTheToolsAndSaved) {
  // Light blue around a yellow disc, black eyes and mouth.
  const std::vector<std::string> smiley{
      "................", "......YYYY......", "....YYYYYYYY....", "...YYYYYYYYYY...",
      "..YYY#YYYY#YYY..", "..YYY#YYYY#YYY..", ".YYYY#YYYY#YYYY.", ".YYYYYYYYYYYYYY.",
      ".YYYYYYYYYYYYYY.", ".YYYYYYYYYYYYYY.", "..YY#YYYYYY#YY..", "..YYY#YYYY#YYY..",
      "...YYY####YYY...", "....YYYYYYYY....", "......YYYY......", "................",
  };
  const auto colourOf = [](char ch) { return ch == '.' ? 9 : ch == 'Y' ? 14 : 0; };
  TempFolder folder;
  const auto start = std::filesystem::current_path();
  std::filesystem::current_path(folder.path);
  HeadlessRun r;
  scenario::script(scenario::readScenario(QOR_SOURCE_DIR "/tests/xvfb/scenarios/smiley.scn"), r.keys);
  EXPECT_EQ(r.start(), kScriptEnded);
  std::filesystem::current_path(start);
  const Result<SpriteReading> reading = readSprite(readFile(folder.file("smiley.bas")));
  ASSERT_TRUE(reading.ok()) << reading.reason();
  const Sprite& sprite = reading.value().sprite;
  ASSERT_EQ(sprite.width, 16);
  ASSERT_EQ(sprite.height, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(sprite.pixel(x, y), colourOf(smiley[static_cast<size_t>(y)][static_cast<size_t>(x)])) << x << ", " << y;
}

}  // namespace
}  // namespace qor::test
