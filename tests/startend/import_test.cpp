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
#include "spritefile/sprite_reader.h"
#include "testing/test_support.h"
#include "tests/spritefile/basic_interpreter.h"
#include "tests/spritefile/test_pictures.h"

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
  const Sprite sprites[] = {
      randomSprite(1, 1, "x", "y", 0, 1),
      randomSprite(7, 5, "a;y=b", "%41", 16, 2),
      randomSprite(60, 1, " pos x ", "y=1", 255, 3),
      randomSprite(1, 42, "\x8F\xAE\xE1", "q%", 248, 4),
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
  EXPECT_EQ(Qor({"--import", png, b}).err.find("not 120 x 84 (--fit shrinks it)") != std::string::npos, true);
  ASSERT_EQ(Qor({"--import", png, b, "--fit"}).status, 0);
  Sprite halved{60, 42, "x", "y", 16, {}};
  for (int y = 0; y < 42; ++y)
    for (int x = 0; x < 60; ++x)
      halved.pixels.push_back(
          static_cast<std::uint8_t>(nearestIndex(oklabOf(defaultPalette256()[large.pixel(x / 2, y / 2)]))));
  EXPECT_TRUE(readFile(b) == programText(halved));
  for (const char* way : {"none", "ordered", "diffusion"}) {
    const Qor dithered({"--import", kPictures + "opaque.png", b, "--dither", way});
    EXPECT_EQ(dithered.status, 0) << way << ": " << dithered.err;
    const Result<PictureImport> direct = [&] {
      ImportChoices choices;
      choices.dither = std::string(way) == "none"      ? Dither::None
                       : std::string(way) == "ordered" ? Dither::Ordered
                                                       : Dither::Diffusion;
      return spriteOfPicture(readPictureFile(kPictures + "opaque.png").value(), choices);
    }();
    EXPECT_EQ(readFile(b), programText(direct.value().sprite)) << way;
  }
}

TEST(Import, WrongUseGetsOneLineAndStatus2) {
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
      {{"--fit", "a.png"}, "qor: --fit goes with --import or a picture to open, and a.png is not a picture"},
      {{"--fit"}, "qor: --fit goes with --import or a picture to open"},
      {{"--png", "a.bas", "b.png", "--fit"}, "qor: --fit goes with --import or a picture to open"},
      {{"--png", "a.bas", "b.png", "--dither", "none"}, "qor: --dither goes with --import or a picture to open"},
      {{"--png", "--import", "a.png", "b.bas"}, "qor: --png and --import go one at a time"},
  };
  for (const auto& [arguments, first] : cases) {
    const Qor qor(arguments);
    EXPECT_EQ(qor.status, 2) << first;
    EXPECT_EQ(qor.err, first + "\nTry qor --help for more.\n");
    EXPECT_FALSE(qor.windowOpened);
  }
}

TEST(Import, RefusalsWriteNothing) {
  TempFolder folder;
  const std::string out = folder.file("out.bas"), text = folder.file("text.png"), big = folder.file("big.bmp");
  writeFile(text, "SCREEN 13\r\n");
  std::string bmp = readFile(kPictures + "picture.bmp");
  bmp[18] = 60;  // 60 pixels wide, and the file too short for them
  writeFile(big, bmp);
  const std::string picture = folder.file("picture.png");
  fs::copy_file(kPictures + "picture.png", picture);
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--import", text, out}, "qor: " + text + ": expected a PNG, GIF, BMP, JPEG or WebP picture"},
      {{"--import", folder.file("none.png"), out},
       "qor: " + folder.file("none.png") + ": cannot be read: No such file or directory"},
      {{"--import", folder.path.string(), out}, "qor: " + folder.path.string() + ": expected a file, not a folder"},
      {{"--import", big, out}, "qor: " + big + ": expected a whole BMP picture"},
      {{"--import", picture, picture},
       "qor: " + picture + ": is the picture itself; the sprite program needs another name"},
  };
  for (const auto& [arguments, first] : cases) {
    const Qor qor(arguments);
    EXPECT_EQ(qor.status, 2) << first;
    EXPECT_EQ(qor.err.substr(0, first.size()), first);
    EXPECT_EQ(std::count(qor.err.begin(), qor.err.end(), '\n'), 1) << qor.err;
    EXPECT_FALSE(fs::exists(out));
  }
  EXPECT_EQ(readFile(picture), readFile(kPictures + "picture.png"));
  // An OUT that holds anything but a sprite program is never replaced, as by --form.
  const std::string notes = folder.file("notes.txt");
  for (const std::string& bytes : {std::string("shopping: milk\n"), readFile(kPictures + "picture.png")}) {
    writeFile(notes, bytes);
    const Qor kept({"--import", picture, notes});
    EXPECT_EQ(kept.status, 2);
    EXPECT_EQ(kept.err,
              "qor: " + notes + ": holds something other than a sprite program; the program needs another name\n");
    EXPECT_EQ(readFile(notes), bytes);
  }
  const Qor unwritable({"--import", picture, folder.file("no/such/folder/out.bas")});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err,
            "qor: " + picture +
                ": its transparent pixels stay undrawn: the sprite program takes the pset transparent form\n"
                "qor: " +
                folder.file("no/such/folder/out.bas") + ": No such file or directory\n");
}

// A coin of a sprite: a disc of orange shades with a dark rim; outside it the pixels
// are background, painted matte (opaque, or transparent with that junk colour).
TestPicture coin(std::array<std::uint8_t, 3> matte, std::uint8_t outside) {
  constexpr int kSize = 24;
  TestPicture picture{kSize, kSize, {}};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int dx = 2 * x - kSize + 1, dy = 2 * y - kSize + 1, r2 = dx * dx + dy * dy;
      if (r2 > 20 * 20) {
        picture.rgba.insert(picture.rgba.end(), {matte[0], matte[1], matte[2], outside});
      } else if (r2 > 17 * 17) {
        picture.rgba.insert(picture.rgba.end(), {90, 40, 0, 255});
      } else {
        const std::uint8_t shade = static_cast<std::uint8_t>(200 + (x * 3 + y) % 55);
        picture.rgba.insert(picture.rgba.end(), {shade, static_cast<std::uint8_t>(shade / 2 + 20), 10, 255});
      }
    }
  return picture;
}

// The palette colour nearest in OKLab, by trying each one; the lowest of equals.
int bruteForceNearest(const std::uint8_t* rgb) {
  int best = 0;
  double least = 1e9;
  for (int i = 0; i < 256; ++i) {
    const double d = distance2(oklabOf({rgb[0], rgb[1], rgb[2]}), oklabOf(defaultPalette256()[i]));
    if (d < least) least = d, best = i;
  }
  return best;
}

// Pictures as people have them: every pixel of at least half alpha comes out as its
// nearest colour, and every program the import writes, run over a screen that already
// holds something, draws exactly those pixels and leaves the others as they were.
TEST(Import, RealShapedPicturesKeepTheirTransparency) {
  TempFolder folder;
  const std::array<std::uint8_t, 3> green{0, 160, 0}, orange{230, 135, 10};
  const TestPicture bordered = coin(green, 0), matted = coin(orange, 0), opaque = coin(green, 255);
  const struct {
    std::string name, bytes;
  } pictures[] = {
      {"transparent border.png", pngOfPicture(bordered)},
      {"matte also inside.png", pngOfPicture(matted)},
      {"opaque.png", pngOfPicture(opaque)},
      {"grey alpha.png", greyAlphaPngOf(bordered)},
      {"palette with tRNS.png", palettePngOf(matted)},
      {"photo.jpg", jpegOf(opaque, 90, true)},
      {"lossless.webp", webpOf(bordered, true)},
      {"lossy.webp", webpOf(matted, false, 90)},
      {"animated.webp", animatedWebpOf({bordered, opaque})},
      {"transparent colour.gif", readFile(kPictures + "picture.gif")},
  };
  for (const auto& picture : pictures) {
    SCOPED_TRACE(picture.name);
    const std::string file = folder.file(picture.name), out = folder.file("out.bas");
    writeFile(file, picture.bytes);
    const Qor import({"--import", file, out});
    ASSERT_EQ(import.status, 0) << import.err;
    const Result<RgbaPicture> decoded = readPictureFile(file);
    ASSERT_TRUE(decoded.ok()) << decoded.reason();
    const RgbaPicture& pixels = decoded.value();
    std::vector<bool> drawn;
    for (size_t i = 0; i < pixels.rgba.size(); i += 4) drawn.push_back(pixels.rgba[i + 3] >= 128);
    const bool transparent = std::find(drawn.begin(), drawn.end(), false) != drawn.end();
    EXPECT_EQ(transparent,
              picture.name.find("opaque") == std::string::npos && picture.name.find("jpg") == std::string::npos);
    EXPECT_EQ(import.err,
              transparent
                  ? "qor: " + file +
                        ": its transparent pixels stay undrawn: the sprite program takes the pset transparent form\n"
                  : "");
    const Result<SpriteReading> sprite = readSprite(readFile(out));
    ASSERT_TRUE(sprite.ok()) << sprite.reason();
    EXPECT_EQ(sprite.value().form, (SpriteForm{FormKind::Pset, transparent}));
    for (size_t i = 0; i < drawn.size(); ++i) {
      if (!drawn[i]) continue;
      ASSERT_EQ(sprite.value().sprite.pixels[i], bruteForceNearest(&pixels.rgba[i * 4])) << "pixel " << i;
    }
    // Every form, transparent ones for a picture with transparent pixels.
    for (const char* form : {"", "pset", "data", "rle"}) {
      SCOPED_TRACE(form);
      if (*form) {
        std::vector<std::string> arguments{"--import", file, out, "--form", form};
        if (transparent) arguments.push_back("--transparent");
        ASSERT_EQ(Qor(arguments).status, 0);
      }
      ModeScreen screen;
      for (size_t i = 0; i < screen.pixels.size(); ++i) screen.pixels[i] = static_cast<std::uint8_t>(i * 7 % 251 + 1);
      const ModeScreen before = screen;
      const int left = 30, top = 20;
      ASSERT_EQ(runBasic(readFile(out), screen, {{"x", left}, {"y", top}}), "");
      for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
          const size_t i = static_cast<size_t>(y) * pixels.width + x;
          const int expected = drawn[i] ? sprite.value().sprite.pixels[i] : before.at(left + x, top + y);
          ASSERT_EQ(screen.at(left + x, top + y), expected) << x << ", " << y;
        }
    }
  }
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
  EXPECT_EQ(qor.err, "qor: " + picture +
                         ": its transparent pixels stay undrawn: the sprite program takes the pset transparent form\n");
  EXPECT_EQ(readFile(program),
            formText(spriteOfPicture(readPictureFile(picture).value(), {}).value().sprite, {FormKind::Pset, true}));
  // Now that cat.bas is there, the picture is not opened over it.
  const Qor again({picture}, keys);
  EXPECT_EQ(again.status, 2);
  EXPECT_FALSE(again.windowOpened);
  EXPECT_EQ(again.err, "qor: " + program + " exists: open it with qor " + program +
                           ", or import to another name with qor --import " + picture + " OTHER.bas\n");
  // A picture of no extension gets one.
  const std::string plain = folder.file("picture");
  fs::copy_file(kPictures + "picture.bmp", plain);
  EXPECT_EQ(Qor({plain}, keys).status, kScriptEnded);
  EXPECT_TRUE(fs::exists(folder.file("picture.bas")));
}

// The editor of a picture never saves over a file that is no sprite program, which
// may come under its name while it runs; once that file is gone, the save goes ahead.
TEST(OpenPicture, ASaveNeverReplacesAFileThatIsNoSpriteProgram) {
  TempFolder folder;
  const std::string picture = folder.file("cat.gif"), program = folder.file("cat.bas");
  fs::copy_file(kPictures + "picture.gif", picture);
  HeadlessRun r;
  ASSERT_TRUE(prepareRun(picture, r.run, readPictureFile).ok());
  r.keys.mark([&] { writeFile(program, "notes\n"); });
  int refusals = 0;
  for (int i = 0; i < 2; ++i) {
    r.keys.key("s");
    r.keys.mark([&] {
      EXPECT_EQ(glyphsAt(r.machine.screen, 22, 33, 6, 40), "FAILED");
      EXPECT_EQ(readFile(program), "notes\n");
      EXPECT_NE(r.keys.title().find("holds something other than a sprite program"), std::string::npos)
          << r.keys.title();
      ++refusals;
    });
  }
  r.keys.mark([&] { fs::remove(program); });
  r.keys.key("s");
  bool saved = false;
  r.keys.mark([&] {
    EXPECT_EQ(readFile(program),
              formText(spriteOfPicture(readPictureFile(picture).value(), {}).value().sprite, {FormKind::Pset, true}));
    saved = true;
  });
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_EQ(refusals, 2);
  EXPECT_TRUE(saved);
}

// qor IMAGE takes the import's options, and its saves write the form asked for.
TEST(OpenPicture, TakesTheImportsOptions) {
  TempFolder folder;
  TestPicture big = coin({0, 160, 0}, 0);
  big.height = 48;  // the coin twice over, one below the other
  big.rgba.insert(big.rgba.end(), big.rgba.begin(), big.rgba.end());
  const std::string picture = folder.file("big.png"), program = folder.file("big.bas"), imported = folder.file("i.bas");
  writeFile(picture, pngOfPicture(big));
  HeadlessBackend keys;
  keys.key("s");
  const Qor refused({picture}, keys);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err,
            "qor: " + picture + ": expected a picture of at most 60 x 42 pixels, not 24 x 48 (--fit shrinks it)\n");
  EXPECT_FALSE(refused.windowOpened);
  const Qor opened({picture, "--fit", "--form", "data", "--names", "u,v", "--dither", "ordered"}, keys);
  EXPECT_EQ(opened.status, kScriptEnded) << opened.err;
  ASSERT_EQ(
      Qor({"--import", picture, imported, "--fit", "--form", "data", "--names", "u,v", "--dither", "ordered"}).status,
      0);
  EXPECT_EQ(readFile(program), readFile(imported));
  EXPECT_EQ(readSprite(readFile(program)).value().form, (SpriteForm{FormKind::Data, false}));
  fs::remove(program);
  EXPECT_EQ(Qor({picture, "--fit", "--background", "7"}, keys).status, kScriptEnded);
  EXPECT_EQ(readSprite(readFile(program)).value().form, (SpriteForm{FormKind::Pset, true}));
  EXPECT_EQ(readSprite(readFile(program)).value().sprite.background, 7);
  // The options need a picture; a sprite program is not one.
  const Qor wrong({program, "--dither", "diffusion"}, keys);
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.err, "qor: --dither goes with --import or a picture to open, and " + program +
                           " is not a picture\nTry qor --help for more.\n");
  EXPECT_FALSE(wrong.windowOpened);
}

// A picture larger than a sprite is refused from its header: this PNG ends right
// after it.
TEST(OpenPicture, TooLargeIsRefusedFromTheHeader) {
  TempFolder folder;
  std::string png = pngOfPicture(coin({0, 0, 0}, 0));
  png = png.substr(0, 33);                                                                  // the signature and IHDR
  for (const int at : {16, 20}) png[at + 2] = 0x0F, png[at + 3] = static_cast<char>(0xA0);  // 4000
  const std::string picture = folder.file("huge.png");
  writeFile(picture, png);
  for (const bool import : {true, false}) {
    const Qor qor = import ? Qor({"--import", picture, folder.file("out.bas")}) : Qor({picture});
    EXPECT_EQ(qor.status, 2);
    EXPECT_EQ(qor.err, "qor: " + picture +
                           ": expected a picture of at most 60 x 42 pixels, not 4000 x 4000 (--fit shrinks it)\n");
  }
  EXPECT_EQ(Qor({"--import", picture, folder.file("out.bas"), "--fit"}).err.find("expected a whole PNG picture"),
            5 + picture.size() + 2);
}

TEST(OpenPicture, SpriteFileNames) {
  const std::pair<std::string, std::string> cases[] = {{"cat.png", "cat.bas"},         {"dir/cat.gif", "dir/cat.bas"},
                                                       {"a.b/cat", "a.b/cat.bas"},     {".hidden", ".hidden.bas"},
                                                       {"cat.tar.png", "cat.tar.bas"}, {"cat.bas", "cat.bas"}};
  for (const auto& [picture, program] : cases) EXPECT_EQ(spriteFileNameOf(picture), program);
}

}  // namespace
}  // namespace qor::test
