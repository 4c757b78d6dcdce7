// qor FILE: a saved sprite opened in the editor, the dialog skipped.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "machine/keys.h"
#include "spritefile/form_export.h"
#include "spritefile/picture_file.h"
#include "startend/open_file.h"
#include "testing/editor_fixture.h"

namespace qor::test {
namespace {

Sprite randomSprite(std::mt19937& random, int width, int height, int background, const std::string& xName,
                    const std::string& yName) {
  Sprite sprite{width, height, xName, yName, background, {}};
  std::uniform_int_distribution<int> colour(0, 255), roll(0, 3);
  for (int i = 0; i < width * height; ++i)
    sprite.pixels.push_back(static_cast<std::uint8_t>(roll(random) ? background : colour(random)));
  return sprite;
}

// The screen and the state of a fresh run of that size at its first key read, for
// all that must be as it is there.
struct FreshRun : HeadlessRun {
  Screen screen;
  EditorState state;
  FreshRun(int width, int height) {
    TempFolder folder;
    openEditor(keys, width, height, folder.file("fresh.bas"));
    keys.mark([this] {
      screen = machine.screen;
      state = run.state;
    });
    start();
  }
};

// Whether (x, y) shows a sprite pixel: a cell's interior or the Preview.
bool showsSprite(int x, int y, const Sprite& s) {
  const bool cell = x >= 4 && y >= 4 && x < 4 + 4 * s.width && y < 4 + 4 * s.height && x % 4 && y % 4;
  const bool preview = x >= 256 && y >= 51 && x < 256 + s.width && y < 51 + s.height;
  return cell || preview;
}

// The opened run at its first key read: the sprite in the CellGrid and the Preview,
// the rest of the screen and the state as in a fresh run but for BackgroundColour.
std::string openedScreenFault(const HeadlessRun& r, const Sprite& sprite, const FreshRun& fresh) {
  const Screen& screen = r.machine.screen;
  if (screen.mode() != kMode320) return "not the editor's mode";
  std::string fault = spriteFault(screen, r.run.params, [&](int i, int j) { return sprite.pixel(i, j); });
  if (!fault.empty()) return fault;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (!showsSprite(x, y, sprite) && screen.pixel(x, y) != fresh.screen.pixel(x, y))
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ") differs from a fresh run's";
  EditorState expected = fresh.state;
  expected.BackgroundColour = sprite.background;
  return editingDifferences(r.run.state, expected);
}

// Any file QOR saved, in any form, opened and saved again unchanged, gives the same
// bytes and keeps its form; the editor starts on it as on a new sprite of the file's
// size, names and background.
TEST(OpenFile, SavedAgainUnchangedGivesTheSameBytes) {
  struct Size {
    int width, height;
  };
  struct Names {
    std::string x, y;
  };
  std::mt19937 random(11);
  const Size sizes[] = {{1, 1},  {60, 42}, {1, 42},
                        {60, 1}, {23, 17}, {std::uniform_int_distribution(1, 60)(random), 9}};
  const Names names[] = {{"x", "y"},
                         {"a b", "x+10"},
                         {"123", std::string(255, 'n')},
                         {"p,q", ",r"},
                         {"\x8a\xae\xe2", "\x8f\xe1"}};  // "Кот", "Пс" in code page 866
  int index = 0;
  for (const Size size : sizes) {
    const FreshRun fresh(size.width, size.height);
    for (const int background : {0, 12, 255}) {
      const Names& n = names[static_cast<size_t>(index++) % std::size(names)];
      SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << " on " << background << ", [" << n.x
                                      << "] [" << n.y << "]");
      const Sprite sprite = randomSprite(random, size.width, size.height, background, n.x, n.y);
      for (const FormKind kind : {FormKind::Pset, FormKind::Data, FormKind::Rle})
        for (const bool transparent : {false, true}) {
          SCOPED_TRACE(std::string(formName(kind)) + (transparent ? " transparent" : ""));
          TempFolder folder;
          const std::string path = folder.file("cat.bas"), saved = formText(sprite, {kind, transparent});
          writeFile(path, saved);
          HeadlessRun r;
          ASSERT_TRUE(prepareRun(path, r.run, readPictureFile).ok());
          EXPECT_EQ(r.run.params.form, (SpriteForm{kind, transparent}));
          // Once the sprite is open the file is overwritten: only the save can give the
          // bytes back. The first save finds the file changed by another program; the
          // second replaces it.
          r.keys.mark([&] {
            EXPECT_EQ(openedScreenFault(r, sprite, fresh), "");
            writeFile(path, "overwritten");
          });
          r.keys.key("s").key("s");
          EXPECT_EQ(r.start(), kScriptEnded);
          EXPECT_EQ(r.run.params.OutputFileName, path);
          EXPECT_EQ(readFile(path), saved);
        }
    }
  }
}

// The sprite as a BASIC IDE reformats it opens too, and the save writes it back in
// the editor's own layout.
TEST(OpenFile, FileReformattedByABasicIdeOpens) {
  TempFolder folder;
  const std::string path = folder.file("cat.bas");
  writeFile(path, "SCREEN 13\nLINE (x, y)-(15 + x, 7 + y), 0, BF\nPSET (3 + x, 0 + y), 12\nPSET (15 + x, 7 + y), 1\n");
  Sprite sprite{16, 8, "x", "y", 0, std::vector<std::uint8_t>(16 * 8, 0)};
  sprite.pixels[3] = 12;
  sprite.pixels[7 * 16 + 15] = 1;
  const FreshRun fresh(16, 8);
  HeadlessRun r;
  ASSERT_TRUE(prepareRun(path, r.run, readPictureFile).ok());
  r.keys.mark([&] { EXPECT_EQ(openedScreenFault(r, sprite, fresh), ""); }).key("s");
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_EQ(readFile(path),
            "SCREEN 13\r\nline (x,y)-( 15 +x, 7 +y), 0 ,bf\r\nPSET ( 3 +x, 0 +y), 12 \r\nPSET ( 15 +x, 7 +y), 1 \r\n");
}

// Editing an opened sprite goes on from the file: a fill, a paint, a save.
TEST(OpenFile, EditingGoesOnFromTheFile) {
  TempFolder folder;
  const std::string path = folder.file("cat.bas");
  writeFile(path, "SCREEN 13\r\nline (px,py)-( 2 +px, 1 +py), 12 ,bf\r\nPSET ( 1 +px, 0 +py), 40 \r\n");
  HeadlessRun r;
  ASSERT_TRUE(prepareRun(path, r.run, readPictureFile).ok());
  r.keys.keys("+++d").idle().keypad(kTrapRight).key(" ").keypad(kTrapDown).key("d").key("s");
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_EQ(readFile(path), "SCREEN 13\r\nline (px,py)-( 2 +px, 1 +py), 12 ,bf\r\nPSET ( 1 +px, 0 +py), 3 \r\n")
      << "erasing gives the file's background, painting the colour picked";
}

// qor FILE for a file not there yet: the dialog as usual, the file question's field
// showing FILE typed, so that Enter gives it; it is edited as any answer, and a name
// the field cannot hold as itself (a comma) leaves it empty, Enter still giving FILE.
TEST(OpenFile, MissingFileIsTheDialogsDefaultName) {
  TempFolder folder;
  // Whether some row of the screen shows the text.
  const auto shown = [](const Screen& screen, const std::string& text) {
    for (int row = 1; row <= screen.rows(); ++row)
      if (textAt(screen, row, 1, screen.columns()).find(text) != std::string::npos) return true;
    return false;
  };
  struct Case {
    const char* what;
    std::string given;                                                       // the file of qor FILE
    std::function<void(HeadlessBackend&, const std::string& given)> answer;  // the file question's keys
    std::string saved;                                                       // the file the save writes
    bool typed;                                                              // the field showed the name typed
  };
  const std::string other = folder.file("other.bas");
  const Case cases[] = {
      {"Enter", folder.file("new.bas"), [](HeadlessBackend& keys, const std::string&) { keys.answer(""); },
       folder.file("new.bas"), true},
      {"edited", folder.file("unused.bas"),
       [&](HeadlessBackend& keys, const std::string& given) {
         for (size_t i = 0; i < given.size(); ++i) keys.key(keys::kBackspace);
         keys.answer(other);
       },
       other, true},
      {"a comma", folder.file("a,b.bas"), [](HeadlessBackend& keys, const std::string&) { keys.answer(""); },
       folder.file("a,b.bas"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessRun r;
    ASSERT_TRUE(prepareRun(c.given, r.run, readPictureFile).ok());
    EXPECT_TRUE(r.run.startSprite.empty());
    r.keys.answer("4").answer("2").idle(1);
    r.keys.mark([&] { EXPECT_EQ(shown(r.machine.screen, c.given), c.typed); });
    c.answer(r.keys, c.given);
    r.keys.answer("").answer("").key("\r").key("s");
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_EQ(r.run.params.OutputFileName, c.saved);
    EXPECT_EQ(readFile(c.saved), "SCREEN 13\r\nline (x,y)-( 3 +x, 1 +y), 0 ,bf\r\n");
    if (c.saved != c.given) {
      EXPECT_FALSE(std::filesystem::exists(c.given));
    }
  }
}

// A file given from outside, its bytes elsewhere, is judged as the file of its name in
// the folder would be, and nothing is written there.
TEST(OpenFile, BytesFromElsewhereOpenUnderTheirName) {
  TempFolder folder, elsewhere;
  const std::string picture = readFile(std::string(QOR_SOURCE_DIR) + "/tests/spritefile/pictures/picture.png");
  const std::string sprite = "SCREEN 13\r\nline (x,y)-( 2 +x, 1 +y), 4 ,bf\r\nPSET ( 1 +x, 0 +y), 40 \r\n";
  writeFile(folder.file("kept.bas"), sprite);
  struct Case {
    std::string name, bytes, refusal, output;
  };
  const Case cases[] = {
      {"new.bas", sprite, "", "new.bas"},
      {"kept.bas", sprite, "", "kept.bas"},
      {"photo.png", picture, "", "photo.bas"},
      {"kept.png", picture,
       "kept.bas exists: open it with qor kept.bas, or import to another name with qor --import kept.png OTHER.bas",
       ""},
      {"kept.bas", picture,
       "kept.bas exists: open it with qor kept.bas, or import to another name with qor --import kept.bas OTHER.bas",
       ""},
      {"drawn.bas", picture,
       "drawn.bas exists: open it with qor drawn.bas, or import to another name with qor --import drawn.bas OTHER.bas",
       ""},
      {"junk.bas", std::string("\x00\x01\x02", 3),
       "junk.bas: expected a sprite program or a PNG, GIF, BMP, JPEG or WebP picture", ""},
      {"\xe7\x8c\xab.bas", sprite, "\xe7\x8c\xab.bas: expected a file name of code page 866 letters", ""},
  };
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::current_path(folder.path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string content = elsewhere.file("given");
    writeFile(content, c.bytes);
    qor::Run run;
    const Result<> prepared = prepareRunFrom(c.name, content, run, readPictureFile);
    EXPECT_EQ(prepared.ok(), c.refusal.empty());
    EXPECT_EQ(prepared.reason(), c.refusal);
    if (c.refusal.empty()) {
      EXPECT_EQ(run.params.OutputFileName, c.output);
      EXPECT_EQ(run.startSprite.size(), c.bytes == sprite ? 6u : 9u * 6u);
    }
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) files.push_back(entry.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"kept.bas"});
  }
  std::filesystem::current_path(home);
}

}  // namespace
}  // namespace qor::test
