// Pictures in: qor --import and qor IMAGE, with the headless backend standing in for
// the window.
#include <gtest/gtest.h>

#include <random>

#include "machine/palette.h"
#include "spritefile/basic_export.h"
#include "spritefile/form_export.h"
#include "spritefile/picture_file.h"
#include "spritefile/picture_import.h"
#include "testing/command_line_run.h"
#include "testing/test_support.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;

// Pictures go through the command line, and the sprite programs that come out are compared byte
// for byte with text built by calling programText, formText or spriteOfPicture directly. Round
// trips start from a randomSprite, write it with --png and read it back with --import, so they
// check both directions together. kPictures holds fixed sample pictures in the source tree, found
// through QOR_SOURCE_DIR, which the build must define. Tests that write beside a sample or name it
// as output first copy it to a TempFolder, so the samples stay unchanged.
const std::string kPictures = std::string(QOR_SOURCE_DIR) + "/tests/spritefile/pictures/";

// The same seed gives the same sprite on every run, as the standard fixes the sequence of mt19937,
// so a failure can be repeated.
Sprite randomSprite(int width, int height, std::string x, std::string y, int background, unsigned seed) {
  std::mt19937 random(seed);
  // Black is colour 0, 16 and 248 to 255: every one of them must come back as itself.
  const int blacks[] = {0, 16, 248, 251, 255};
  Sprite sprite{width, height, std::move(x), std::move(y), background, {}};
  // About a third of the pixels are drawn from the blacks. Those indices share one colour, so an
  // import that matched pixels by colour alone would merge them and fail the round trip.
  for (int i = 0; i < width * height; ++i)
    sprite.pixels.push_back(static_cast<std::uint8_t>(random() % 3 == 0 ? blacks[random() % 5] : random() % 256));
  return sprite;
}

// A PNG that --png wrote imports as the same bytes, and in any form asked for.
TEST(Import, PngOfASpriteImportsAsTheSameBytes) {
  TempFolder folder;
  const std::string a = folder.file("a.bas"), png = folder.file("a.png"), b = folder.file("b.bas");
  // The sizes include the smallest, 1 x 1, the largest, 60 x 42, and a single row and column. The
  // names hold semicolons, equals and percent signs, outer spaces and bytes above 0x7F, all of
  // which must survive being stored in the picture. The four backgrounds, 0, 16, 248 and 255, are
  // all black and must still be told apart.
  const Sprite sprites[] = {
      randomSprite(1, 1, "x", "y", 0, 1),          randomSprite(7, 5, "a;y=b", "%41", 16, 2),
      randomSprite(60, 1, " pos x ", "y=1", 255, 3), randomSprite(1, 42, "\x8F\xAE\xE1", "q%", 248, 4),
      randomSprite(60, 42, "spriteX", "spriteY", 16, 5),
  };
  for (const Sprite& sprite : sprites) {
    SCOPED_TRACE(testing::Message() << sprite.width << " x " << sprite.height << " " << sprite.xName);
    writeFile(a, programText(sprite));
    ASSERT_EQ(Qor({"--png", a, png}).status, 0);
    const Qor import({"--import", png, b});
    EXPECT_EQ(import.status, 0);
    EXPECT_EQ(import.err, "");
    EXPECT_FALSE(import.windowOpened);
    // Equal files mean that the names and the background came back as well as the pixels.
    EXPECT_EQ(readFile(b), readFile(a));
    // --form: the same sprite in the form asked for.
    for (const FormKind kind : {FormKind::Pset, FormKind::Data, FormKind::Rle})
      for (const bool transparent : {false, true}) {
        SCOPED_TRACE(std::string(formName(kind)) + (transparent ? " transparent" : ""));
        std::vector<std::string> arguments{"--import", png, b, "--form", std::string(formName(kind))};
        if (transparent) arguments.push_back("--transparent");
        EXPECT_EQ(Qor(arguments).status, 0);
        EXPECT_EQ(readFile(b), formText(sprite, {kind, transparent}));
      }
  }
}

TEST(Import, ChoicesOverrideTheTagAndShrinkOrDither) {
  TempFolder folder;
  const std::string a = folder.file("a.bas"), png = folder.file("a.png"), b = folder.file("b.bas");
  const Sprite sprite = randomSprite(6, 4, "x", "y", 16, 9);
  writeFile(a, programText(sprite));
  ASSERT_EQ(Qor({"--png", a, png}).status, 0);
  ASSERT_EQ(Qor({"--import", png, b, "--names", "left,top", "--background", "0"}).status, 0);
  // Only the three chosen fields change. The pixels keep their indices, those equal to the old
  // background 16 included.
  Sprite renamed = sprite;
  renamed.xName = "left";
  renamed.yName = "top";
  renamed.background = 0;
  EXPECT_EQ(readFile(b), programText(renamed));
  // 30 x 21 at scale 4 is 120 x 84, which --fit halves: every area of 2 x 2 pixels
  // is one colour, which comes back as the lowest index of that colour.
  const Sprite large = randomSprite(30, 21, "x", "y", 16, 10);
  writeFile(a, programText(large));
  ASSERT_EQ(Qor({"--png", a, png, "--scale", "4"}).status, 0);
  // Without --fit a picture over 60 x 42 is refused, and the message names the option that would
  // help.
  EXPECT_EQ(Qor({"--import", png, b}).err.find("not 120 x 84 (--fit shrinks it)") != std::string::npos, true);
  ASSERT_EQ(Qor({"--import", png, b, "--fit"}).status, 0);
  // A source pixel covers 4 x 4 in the picture and 2 x 2 after halving, so column 5 here comes
  // from column 2 of the sprite. Exact indices are lost in shrinking: a black stored as 248 comes
  // back as 0.
  Sprite halved{60, 42, "x", "y", 16, {}};
  for (int y = 0; y < 42; ++y)
    for (int x = 0; x < 60; ++x) halved.pixels.push_back(static_cast<std::uint8_t>(nearestIndex(oklabOf(defaultPalette256()[large.pixel(x / 2, y / 2)]))));
  EXPECT_TRUE(readFile(b) == programText(halved));
  for (const char* way : {"none", "ordered", "diffusion"}) {
    const Qor dithered({"--import", kPictures + "opaque.png", b, "--dither", way});
    EXPECT_EQ(dithered.status, 0) << way << ": " << dithered.err;
    // The expected sprite is made from the same picture with the same choice but without the
    // command line, so this checks that the option's word reaches the importer, not how good the
    // dithering looks.
    const PictureImport direct = [&] {
      ImportChoices choices;
      choices.dither = std::string(way) == "none" ? Dither::None : std::string(way) == "ordered" ? Dither::Ordered : Dither::Diffusion;
      return spriteOfPicture(readPictureFile(kPictures + "opaque.png").picture, choices);
    }();
    EXPECT_EQ(readFile(b), programText(direct.sprite)) << way;
  }
}

TEST(Import, WrongUseGetsTheUsageAndStatus2) {
  // --names needs exactly one comma with text on both sides: "xy" has none, "x,y,z" has two and
  // ",y" lacks the first name. The -1 after --background is taken as its value, not as an unknown
  // option. --fit is refused without --import even when a picture is named.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--import", "a.png"}, "qor: --import takes a picture and a sprite file"},
      {{"--import", "a.png", "b.bas", "c"}, "qor: --import takes a picture and a sprite file"},
      {{"--import", "a.png", "b.bas", "--names", "xy"}, "qor: --names takes two names, X,Y"},
      {{"--import", "a.png", "b.bas", "--names", "x,y,z"}, "qor: --names takes two names, X,Y"},
      {{"--import", "a.png", "b.bas", "--names", ",y"}, "qor: --names takes two names, X,Y"},
      {{"--import", "a.png", "b.bas", "--background", "256"}, "qor: --background takes a colour from 0 to 255"},
      {{"--import", "a.png", "b.bas", "--background", "-1"}, "qor: --background takes a colour from 0 to 255"},
      {{"--import", "a.png", "b.bas", "--dither", "floyd"}, "qor: --dither takes none, ordered or diffusion"},
      {{"--import", "a.png", "b.bas", "--scale", "2"}, "qor: --scale goes with --png"},
      {{"--fit", "a.png"}, "qor: --fit goes with --import"},
      {{"--png", "a.bas", "b.png", "--dither", "none"}, "qor: --dither goes with --import"},
      {{"--png", "--import", "a.png", "b.bas"}, "qor: --png and --import go one at a time"},
  };
  for (const auto& [arguments, first] : cases) {
    const Qor qor(arguments);
    EXPECT_EQ(qor.status, 2) << first;
    EXPECT_EQ(qor.err, first + "\n" + usageText());
    EXPECT_FALSE(qor.windowOpened);
  }
}

TEST(Import, RefusalsWriteNothing) {
  TempFolder folder;
  const std::string out = folder.file("out.bas"), text = folder.file("text.png"), big = folder.file("big.bmp");
  writeFile(text, "SCREEN 13\r\n");
  std::string bmp = readFile(kPictures + "picture.bmp");
  // Offset 18 is the low byte of the little-endian width, which follows the 14-byte file header
  // and the 4-byte size of the next header.
  bmp[18] = 61;  // 61 pixels wide, and the file too short for them
  writeFile(big, bmp);
  const std::string picture = folder.file("picture.png");
  fs::copy_file(kPictures + "picture.png", picture);
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--import", text, out}, "qor: " + text + ": expected a PNG, GIF or BMP picture"},
      {{"--import", folder.file("none.png"), out}, "qor: " + folder.file("none.png") + ": cannot be read: No such file or directory"},
      {{"--import", folder.path.string(), out}, "qor: " + folder.path.string() + ": expected a file, not a folder"},
      {{"--import", big, out}, "qor: " + big + ": expected a whole BMP picture"},
      {{"--import", picture, picture}, "qor: " + picture + ": is the picture itself; the sprite program needs another name"},
  };
  for (const auto& [arguments, first] : cases) {
    const Qor qor(arguments);
    EXPECT_EQ(qor.status, 2) << first;
    // Only the beginning is compared, so a reason may follow it, but the count below still holds
    // the message to a single line.
    EXPECT_EQ(qor.err.substr(0, first.size()), first);
    EXPECT_EQ(std::count(qor.err.begin(), qor.err.end(), '\n'), 1) << qor.err;
    // All rows share this output name, so the check after each run shows which refusal left a file
    // behind.
    EXPECT_FALSE(fs::exists(out));
  }
  EXPECT_EQ(readFile(picture), readFile(kPictures + "picture.png"));
  const Qor unwritable({"--import", picture, folder.file("no/such/folder/out.bas")});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err, "qor: " + folder.file("no/such/folder/out.bas") + ": No such file or directory\n");
}

TEST(OpenPicture, OpensInTheEditorAndSavesAsTheBasFile) {
  TempFolder folder;
  const std::string picture = folder.file("cat.gif"), program = folder.file("cat.bas");
  fs::copy_file(kPictures + "picture.gif", picture);
  HeadlessBackend keys;
  keys.key("s");
  const Qor qor({picture}, keys);
  EXPECT_TRUE(qor.windowOpened);
  EXPECT_EQ(qor.status, kScriptEnded);
  EXPECT_EQ(qor.err, "");
  // Opening a picture uses the default choices, so the saved program equals a direct import with
  // none set.
  EXPECT_EQ(readFile(program), programText(spriteOfPicture(readPictureFile(picture).picture, {}).sprite));
  // Now that cat.bas is there, the picture is not opened over it.
  const Qor again({picture}, keys);
  // The refusal protects edits already saved in cat.bas, which a fresh import would replace.
  EXPECT_EQ(again.status, 2);
  EXPECT_FALSE(again.windowOpened);
  EXPECT_EQ(again.err, "qor: " + program + " exists: open it with qor " + program +
                           ", or import to another name with qor --import " + picture + " OTHER.bas\n");
  // A picture of no extension gets one.
  const std::string plain = folder.file("picture");
  // The copy has no extension at all, so the kind of picture must be told from its contents.
  fs::copy_file(kPictures + "picture.bmp", plain);
  EXPECT_EQ(Qor({plain}, keys).status, kScriptEnded);
  EXPECT_TRUE(fs::exists(folder.file("picture.bas")));
}

TEST(OpenPicture, SpriteFileNames) {
  // Only the last extension of the last path part is replaced: the dot in the folder a.b does not
  // count, and cat.tar.png keeps its .tar. A leading dot begins a name and not an extension, so
  // .hidden gains .bas. A name already ending in .bas maps to itself.
  const std::pair<std::string, std::string> cases[] = {
      {"cat.png", "cat.bas"}, {"dir/cat.gif", "dir/cat.bas"}, {"a.b/cat", "a.b/cat.bas"},
      {".hidden", ".hidden.bas"}, {"cat.tar.png", "cat.tar.bas"}, {"cat.bas", "cat.bas"}};
  for (const auto& [picture, program] : cases) EXPECT_EQ(spriteFileNameOf(picture), program);
}

}  // namespace
}  // namespace qor::test
