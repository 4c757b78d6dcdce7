// The command line: the ways in, the refusals and the PNG, with the headless backend
// standing in for the window.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "machine/palette.h"
#include "spritefile/basic_export.h"
#include "spritefile/form_export.h"
#include "spritefile/sprite_reader.h"
#include "machine/keys.h"
#include "startend/command_line.h"
#include "testing/command_line_run.h"
#include "startend/keys_help.h"
#include "testing/headless_backend.h"
#include "testing/test_support.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;

// Runs the program's command line in-process through Qor objects and checks what each run leaves
// behind: exit status, standard output, standard error, whether a window opened, and the files on
// disk. Tests that need files make them in a TempFolder, and those that edit pass a
// HeadlessBackend holding the key presses. PNG output is read back with libpng through IndexedPng,
// independently of the code that wrote it. The text below is a 16 x 8 sprite of colour 0 with two
// pixels set, (3, 0) to 12 and (15, 7) to 1, in the exact spacing and line ends a save produces.
const std::string kCat =
    "SCREEN 13\r\nline (x,y)-( 15 +x, 7 +y), 0 ,bf\r\nPSET ( 3 +x, 0 +y), 12 \r\nPSET ( 15 +x, 7 +y), 1 \r\n";

TEST(CommandLine, HelpAndVersionPrintAndOpenNoWindow) {
  const Qor help({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, usageText());
  // The comparison with usageText() would hold for a wrong text too, so one line of the usage is
  // also pinned word for word.
  EXPECT_NE(help.out.find("qor --png FILE OUT.png [--scale N]"), std::string::npos);
  EXPECT_EQ(help.err, "");
  EXPECT_FALSE(help.windowOpened);
  EXPECT_EQ(Qor({"-h"}).out, usageText());
  const Qor version({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "qor 1.0\n");
  EXPECT_FALSE(version.windowOpened);
}

TEST(CommandLine, WrongUseGetsOneLineAndTheHelpsNameOnStandardErrorAndStatus2) {
  // The arguments of one wrong call and the first line expected on standard error; the second line
  // is the same for all of them and is added in the loop.
  struct Case {
    std::vector<std::string> arguments;
    std::string first;
  };
  // The test creates none of the files named here, so the expected messages have to come from the
  // arguments alone, before a file is opened. Several rows break a rule only by position or
  // repetition, such as an option at the end with no value after it.
  const Case cases[] = {
      {{"--frobnicate"}, "qor: unknown option --frobnicate"},
      {{"-z"}, "qor: unknown option -z"},
      {{"a.bas", "b.bas"}, "qor: one file at a time"},
      {{""}, "qor: the file name is empty"},
      {{"--png", "a.bas"}, "qor: --png takes a sprite file and a PNG file"},
      {{"--png", "a.bas", "b.png", "c"}, "qor: --png takes a sprite file and a PNG file"},
      {{"--scale", "2", "a.bas"}, "qor: --scale goes with --png"},
      {{"--png", "a.bas", "b.png", "--scale"}, "qor: --scale needs a value"},
      {{"--form", "gif", "a.bas", "b.bas"}, "qor: --form takes pset, data or rle"},
      {{"--form", "data", "a.bas"}, "qor: --form goes with --import or a picture to open, and a.bas is not a picture"},
      {{"--form", "rle", "a.bas", "b.bas", "c.bas"},
       "qor: --form takes a sprite file and the sprite program to write, or a picture to open"},
      {{"--form", "rle", "a.bas", ""}, "qor: an empty file name"},
      {{"--png", "a.bas", ""}, "qor: an empty file name"},
      {{"--png", "a.bas", "b.png", "--scale", "2", "--scale", "3"}, "qor: --scale given twice"},
      {{"--png", "--png", "a.bas", "b.png"}, "qor: --png given twice"},
      {{"--form", "data", "--form", "rle", "a.bas", "b.bas"}, "qor: --form given twice"},
      {{"--form", "pset", "--png", "a.bas", "b.png"},
       "qor: --form and --png write two different things; one at a time"},
      {{"--transparent", "a.bas"}, "qor: --transparent goes with --form"},
      {{"--import", "a.png", "b.bas", "--form", "gif"}, "qor: --form takes pset, data or rle"},
      {{"a.bas", "--form"}, "qor: --form needs a value"},
      {{"--lang", "de", "a.bas"}, "qor: --lang takes en or ru"},
      {{"--lang", "EN"}, "qor: --lang takes en or ru"},
      {{"--lang"}, "qor: --lang needs a value"},
      {{"--lang", "en", "--lang", "ru"}, "qor: --lang given twice"},
      {{"--lang", "en", "--png", "a.bas", "b.png"}, "qor: --lang goes with editing"},
      {{"--lang", "en", "--discard", "a.bas"}, "qor: --lang goes with editing"},
  };
  // Constructing a Qor performs the run, so its results can be read on the next line. Standard
  // output must stay empty, which keeps error text out of a pipe.
  for (const Case& c : cases) {
    const Qor qor(c.arguments);
    EXPECT_EQ(qor.status, 2) << c.first;
    EXPECT_EQ(qor.err, c.first + "\nTry qor --help for more.\n");
    EXPECT_EQ(qor.out, "");
    EXPECT_FALSE(qor.windowOpened);
  }
  // 0 and 65 lie just outside the range 1 to 64. The others are not plain whole numbers: a sign, a
  // fraction, leading zeros and an empty value are refused even where a lenient parser would find
  // a number, as 7 in 007.
  for (const char* scale : {"0", "65", "x", "-1", "1.5", "007", ""}) {
    const Qor qor({"--png", "a.bas", "b.png", "--scale", scale});
    EXPECT_EQ(qor.status, 2) << scale;
    EXPECT_EQ(qor.err, "qor: --scale takes a whole number from 1 to 64\nTry qor --help for more.\n") << scale;
  }
}

// Every refusal: one line on standard error naming the file, the line and what was
// expected; status 2; no window; the file as it was.
TEST(CommandLine, RefusedFilesOpenNoWindowAndStayUntouched) {
  struct Case {
    const char* what;
    std::string contents;  // "" with folder: a folder of that name
    bool folder;
    std::string message;            // after "qor: FILE"
    // Members are initialised in the order they are declared, so this default can copy message
    // only while it stands after it. A row that leaves it out expects the same words from both
    // ways in; the binary row gives its own.
    std::string opening = message;  // the same for qor FILE, which also opens pictures
  };
  const std::string head = "SCREEN 13\r\nline (x,y)-( 15 +x, 7 +y), 0 ,bf\r\n";
  // The binary case splits its literal after \x7f because the E that follows is a hex digit and
  // would be taken into the escape. Its length of 9 is given so that the two zero bytes at the end
  // are kept. In the size case the corner (60, 41) is inclusive, which makes the sprite 61 x 42,
  // one column too wide.
  const Case cases[] = {
      {"a folder", "", true, ": expected a file, not a folder"},
      {"binary",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0",
                   9),
       false, ":1: expected text, not binary data (byte 0x7F)",
       ": expected a sprite program or a PNG, GIF, BMP, JPEG or WebP picture"},
      {"empty", "", false, ":1: expected SCREEN 13"},
      {"a pixel outside", head + "PSET ( 16 +x, 0 +y), 3 \r\n", false,
       ":3: expected a pixel inside the 16 x 8 sprite, not (16, 0)"},
      {"a colour outside", head + "PSET ( 1 +x, 0 +y), 300 \r\n", false,
       ":3: expected a colour from 0 to 255, not 300"},
      {"a size outside", "SCREEN 13\r\nline (x,y)-( 60 +x, 41 +y), 0 ,bf\r\n", false,
       ":2: expected a size from 1 x 1 to 60 x 42, not 61 x 42"},
      {"a line of another kind", head + "PRINT \"MEOW\"\r\n", false, ":3: expected PSET (N + x, N + y), COLOUR"},
      {"names differing", head + "PSET ( 1 +x, 0 +yy), 3 \r\n", false, ":3: expected PSET (N + x, N + y), COLOUR"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const std::string path = folder.file("cat.bas");
    if (c.folder) {
      fs::create_directory(path);
    } else {
      writeFile(path, c.contents);
    }
    // Taken after the file or folder is made and before the runs. Comparing it afterwards also
    // catches a rewrite with identical bytes, which the comparison of contents would miss.
    const auto written = fs::last_write_time(path);
    // The same bad input goes through both ways in: first opened for editing, then as the source
    // of a PNG, which must not appear either.
    for (const bool picture : {false, true}) {
      const Qor qor = picture ? Qor({"--png", path, folder.file("cat.png")}) : Qor({path});
      EXPECT_EQ(qor.status, 2) << c.what;
      EXPECT_EQ(qor.err, "qor: " + path + (picture ? c.message : c.opening) + "\n") << c.what;
      EXPECT_FALSE(qor.windowOpened) << c.what;
      EXPECT_FALSE(fs::exists(folder.file("cat.png"))) << c.what;
    }
    EXPECT_EQ(fs::last_write_time(path), written) << c.what;
    if (!c.folder) {
      EXPECT_EQ(readFile(path), c.contents) << c.what;
    }
  }
}

// A file the user may not read is refused; one the user may read but not write too,
// as its edits could never be saved (run again as an ordinary user under root).
TEST(CommandLine, ReadOnlyOrUnreadableFileIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may read and write any file";
  TempFolder folder;
  const std::string path = folder.file("cat.bas");
  writeFile(path, kCat);
  ::chmod(path.c_str(), 0);
  const Qor unreadable({path});
  EXPECT_EQ(unreadable.status, 2);
  EXPECT_EQ(unreadable.err, "qor: " + path + ": cannot be read: Permission denied\n");
  EXPECT_FALSE(unreadable.windowOpened);
  ::chmod(path.c_str(), 0444);
  const Qor readOnly({path});
  EXPECT_EQ(readOnly.status, 2);
  EXPECT_EQ(readOnly.err, "qor: " + path + ": expected a file that can be written, to save it again\n");
  EXPECT_FALSE(readOnly.windowOpened);
  // The file is still mode 0444 here: the refusal above concerns saving back, so an export that
  // only reads the file must succeed.
  EXPECT_EQ(Qor({"--png", path, folder.file("cat.png")}).status, 0) << "a picture needs only to read it";
  EXPECT_EQ(readFile(path), kCat);
}

TEST(CommandLine, FileOpensInTheWindowAndSavesBack) {
  TempFolder folder;
  const std::string path = folder.file("cat.bas");
  // The same sprite as kCat in another layout: bare line feeds, other spacing and capitals. Saving
  // must turn it into kCat exactly, so the final comparison shows both that it was understood and
  // that the file was rewritten.
  writeFile(path, "SCREEN 13\nLINE (x, y)-(15 + x, 7 + y), 0, BF\nPSET (3 + x, 0 + y), 12\nPSET (15 + x, 7 + y), 1\n");
  HeadlessBackend keys;
  keys.key("s");
  const Qor qor({path}, keys);
  EXPECT_TRUE(qor.windowOpened);
  // The script holds only the save key and nothing that leaves the editor, so the run stops when
  // the script is used up and reports that status.
  EXPECT_EQ(qor.status, kScriptEnded);
  EXPECT_EQ(qor.err, "");
  EXPECT_EQ(readFile(path), kCat);
}

// --keys prints the help's table, the one F1 shows; --arrow-keys lets the arrow keys
// move the Cursor in the window, where without it they move nothing.
TEST(CommandLine, KeysTableAndArrowKeys) {
  const Qor listed({"--keys"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_FALSE(listed.windowOpened);
  std::string table;
  // The expected output is built from the same table the help uses, one line feed after each row,
  // so a change to the table needs no change here.
  for (const std::string_view line : keysHelpLines()) table += std::string(line) + "\n";
  EXPECT_EQ(listed.out, table);
  EXPECT_NE(listed.out.find("keypad 8 4 6 2"), std::string::npos);

  TempFolder folder;
  const std::string path = folder.file("cat.bas");
  for (const bool arrows : {false, true}) {
    SCOPED_TRACE(arrows ? "--arrow-keys" : "no --arrow-keys");
    // Written afresh on both passes, because the script saves over the file and the second pass
    // must not find the pixel painted in the first.
    writeFile(path, kCat);
    HeadlessBackend script;
    // The Cursor right and down by the arrow keys, then space paints in colour 3.
    script.keys("+++").idle().key(keys::kRight).key(keys::kRight).key(keys::kDown).idle().keys(" s");
    std::vector<std::string> arguments{path};
    if (arrows) arguments.insert(arguments.begin(), "--arrow-keys");
    const Qor qor(arguments, script);
    EXPECT_EQ(qor.status, kScriptEnded);
    const Result<SpriteReading> reading = readSpriteFile(path);
    ASSERT_TRUE(reading.ok());
    // With the arrow keys on, two steps right and one down reach (2, 1), which is index 1 * 16 + 2
    // = 18. Without them the Cursor stays at (0, 0), index 0. Both pixels are 0 in kCat, so a 3
    // can only come from the painting.
    EXPECT_EQ(reading.value().sprite.pixels[arrows ? 1 * 16 + 2 : 0], 3);
  }
  const Qor wrong({"--arrow-keys", "--png", "a.bas", "b.png"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.err, "qor: --arrow-keys goes with editing\nTry qor --help for more.\n");
}

// An indexed PNG decoded by libpng: the palette and the index of every pixel.
struct IndexedPng {
  // Empty when the picture was read in full. The other members can be empty or half filled
  // otherwise, so a test must check this first.
  std::string fault;
  png_uint_32 width = 0, height = 0;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> indices;

  // Reads the whole file on construction and reports failure through fault rather than by
  // throwing. It accepts only 8-bit palette images and asks libpng for no conversion, so the
  // indices are those stored in the file.
  explicit IndexedPng(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
      fault = "cannot open it";
      return;
    }
    // With no error handlers given, libpng reports a fatal error by jumping to the point set by
    // setjmp below.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Has to run before the first read call. It returns 0 when set, and a libpng error later in
    // the else branch comes back here with a nonzero value.
    if (setjmp(png_jmpbuf(png))) {
      fault = "libpng cannot read it";
    } else {
      png_init_io(png, file);
      png_read_info(png, info);
      int depth = 0, type = 0;
      png_get_IHDR(png, info, &width, &height, &depth, &type, nullptr, nullptr, nullptr);
      png_colorp entries = nullptr;
      int count = 0;
      if (type != PNG_COLOR_TYPE_PALETTE || depth != 8 || !png_get_PLTE(png, info, &entries, &count)) {
        fault = "not 8-bit indexed";
      } else {
        for (int i = 0; i < count; ++i) palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
        // At depth 8 an index takes one byte, so a row is exactly width bytes and row y starts at
        // y * width. The buffer must have its final size before the row pointers below are taken,
        // since resizing could move it.
        indices.resize(static_cast<size_t>(width) * height);
        std::vector<png_bytep> rows;
        for (png_uint_32 y = 0; y < height; ++y) rows.push_back(indices.data() + static_cast<size_t>(y) * width);
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
      }
    }
    // Both the normal path and the error jump arrive here, so libpng's structures and the file are
    // released either way.
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
  }
};

TEST(CommandLine, PngOfTheSpriteAtEveryScaleWithThePalette) {
  TempFolder folder;
  const std::string path = folder.file("cat.bas"), picture = folder.file("cat.png");
  Sprite sprite{7, 5, "x", "y", 12, std::vector<std::uint8_t>(35, 12)};
  // Pixels 0, 3, 6 up to 33 get the colours 1, 22, 43 up to 232, all within a byte. Neighbours
  // therefore differ, and a shifted or swapped row or column would show.
  for (int i = 0; i < 35; i += 3) sprite.pixels[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i * 7 + 1);
  // The highest colour, in the last pixel: index 34 is not a multiple of 3, so the loop above left
  // it at 12.
  sprite.pixels[34] = 255;
  writeFile(path, programText(sprite));
  const std::array<Rgb, 256>& palette = defaultPalette256();
  for (const int scale : {1, 3, 64}) {
    SCOPED_TRACE(scale);
    // Scale 1 is run without the option, which tests the default as well.
    const Qor qor =
        scale == 1 ? Qor({"--png", path, picture}) : Qor({"--png", path, picture, "--scale", std::to_string(scale)});
    EXPECT_EQ(qor.status, 0);
    EXPECT_EQ(qor.err, "");
    EXPECT_FALSE(qor.windowOpened);
    const IndexedPng png(picture);
    ASSERT_EQ(png.fault, "");
    ASSERT_EQ(png.width, static_cast<png_uint_32>(7 * scale));
    ASSERT_EQ(png.height, static_cast<png_uint_32>(5 * scale));
    // All 256 entries must be there in order, including colours the sprite does not use; otherwise
    // the indices would not equal the sprite's colour numbers.
    EXPECT_EQ(png.palette, std::vector<Rgb>(palette.begin(), palette.end()));
    // Mismatches are counted so that a broken picture gives one failure, not up to 448 x 320 of
    // them at scale 64. Integer division maps a picture pixel back to its sprite pixel: at scale
    // 3, (20, 14) belongs to (6, 4).
    int wrong = 0;
    for (int y = 0; y < 5 * scale; ++y)
      for (int x = 0; x < 7 * scale; ++x)
        if (png.indices[static_cast<size_t>(y * 7 * scale + x)] != sprite.pixel(x / scale, y / scale)) ++wrong;
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_EQ(readFile(path), programText(sprite));
}

// --form writes the sprite in the form asked for, from a file of any form, with no
// window; back in the pset form it is the file it came from, byte for byte.
TEST(CommandLine, FormConversionsBetweenEveryTwoForms) {
  TempFolder folder;
  Sprite sprite{7, 5, "px", "py", 12, std::vector<std::uint8_t>(35, 12)};
  for (int i = 0; i < 35; i += 4) sprite.pixels[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i * 7 + 1);
  const std::string original = folder.file("cat.bas");
  writeFile(original, programText(sprite));
  // The rows also vary how the options are written: --transparent before or after --form, and the
  // value joined with an equals sign.
  const std::pair<std::vector<std::string>, SpriteForm> forms[] = {
      {{"--form", "pset"}, {FormKind::Pset, false}},
      {{"--form", "data"}, {FormKind::Data, false}},
      {{"--form", "rle"}, {FormKind::Rle, false}},
      {{"--transparent", "--form", "pset"}, {FormKind::Pset, true}},
      {{"--form", "data", "--transparent"}, {FormKind::Data, true}},
      {{"--form=rle", "--transparent"}, {FormKind::Rle, true}},
  };
  // The outer loop makes in.bas in one form from the original, and the inner loop converts it to
  // all six, its own form included, giving 36 pairs. Both output files are overwritten on later
  // passes, which is allowed because they already hold sprite programs.
  for (const auto& [from, fromForm] : forms) {
    const std::string in = folder.file("in.bas");
    std::vector<std::string> arguments = from;
    arguments.insert(arguments.end(), {original, in});
    ASSERT_EQ(Qor(arguments).status, 0);
    EXPECT_EQ(readFile(in), formText(sprite, fromForm));
    for (const auto& [to, toForm] : forms) {
      SCOPED_TRACE(std::string(formName(fromForm.kind)) + (fromForm.transparent ? " transparent" : "") + " to " +
                   std::string(formName(toForm.kind)) + (toForm.transparent ? " transparent" : ""));
      const std::string out = folder.file("out.bas");
      arguments = to;
      arguments.insert(arguments.end(), {in, out});
      const Qor qor(arguments);
      EXPECT_EQ(qor.status, 0);
      EXPECT_EQ(qor.err, "");
      EXPECT_FALSE(qor.windowOpened);
      EXPECT_EQ(readFile(out), formText(sprite, toForm));
      // Reading the output back must also recognise its form and transparency, not just its
      // pixels.
      EXPECT_EQ(readSprite(readFile(out)).value().form, toForm);
    }
    ASSERT_EQ(Qor({"--png", in, folder.file("in.png")}).status, 0) << "--png takes any form";
    ASSERT_EQ(Qor({"--png", original, folder.file("original.png")}).status, 0);
    // The pictures must match byte for byte, so nothing about the source form may reach the PNG.
    EXPECT_EQ(readFile(folder.file("in.png")), readFile(folder.file("original.png")));
    // Input and output are the same path, so the source must be read completely before it is
    // overwritten. This comes last in the pass because it turns in.bas into the pset form, and the
    // steps above need the form under test.
    ASSERT_EQ(Qor({"--form", "pset", in, in}).status, 0) << "a file converted in place";
    EXPECT_EQ(readFile(in), readFile(original));
  }
}

// --form refuses a sprite file that is not one, and an OUT that holds anything but a
// sprite program, and leaves both as they were; an OUT that cannot be written is 1.
TEST(CommandLine, FormConversionRefusals) {
  TempFolder folder;
  const std::string cat = folder.file("cat.bas"), notes = folder.file("notes.txt"), broken = folder.file("broken.bas");
  writeFile(cat, kCat);
  writeFile(notes, "shopping: milk\n");
  writeFile(broken, "SCREEN 12\r\n");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  // Status 2 marks input or a target that is refused, status 1 a failure of the file system while
  // writing.
  const Case cases[] = {
      {{"--form", "data", broken, folder.file("out.bas")}, 2, "qor: " + broken + ":1: expected SCREEN 13\n"},
      {{"--form", "data", cat, notes},
       2,
       "qor: " + notes + ": holds something other than a sprite program; the program needs another name\n"},
      {{"--form", "rle", cat, folder.file("no/such/folder/out.bas")},
       1,
       "qor: " + folder.file("no/such/folder/out.bas") + ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    const Qor qor(c.arguments);
    EXPECT_EQ(qor.status, c.status) << c.err;
    EXPECT_EQ(qor.err, c.err);
  }
  EXPECT_EQ(readFile(cat), kCat);
  EXPECT_EQ(readFile(notes), "shopping: milk\n");
  // The refused source must not leave an empty or partial output file behind.
  EXPECT_FALSE(fs::exists(folder.file("out.bas")));
}

TEST(CommandLine, PngThatCannotBeWrittenIsStatus1) {
  TempFolder folder;
  const std::string path = folder.file("cat.bas");
  writeFile(path, kCat);
  // The parent folders do not exist, so opening the output fails although the sprite itself is
  // valid.
  const std::string picture = folder.file("no/such/folder/cat.png");
  const Qor qor({"--png", path, picture});
  EXPECT_EQ(qor.status, 1);
  EXPECT_EQ(qor.err, "qor: " + picture + ": No such file or directory\n");
}

}  // namespace
}  // namespace qor::test

namespace qor::test {
namespace {

// A name with control bytes is shown in double quotes with C-style escapes, so that the
// message stays one line and no byte of it reaches the terminal as a control.
TEST(CommandLine, NamesWithControlBytesAreQuotedAndEscaped) {
  TempFolder folder;
  const std::string sprite = folder.file("cat.bas");
  writeFile(sprite, kCat);
  struct Case {
    std::string name, shown;
  };
  // The fourth name holds U+009B, a control character that UTF-8 encodes as two bytes, and both
  // are escaped. The last one is Cyrillic text in UTF-8 without controls, so it must appear
  // unquoted and unchanged: bytes above 0x7F alone are no reason to escape.
  const Case cases[] = {
      {"a\nb.png", "\"a\\nb.png\""},
      {"\x1b[31mred.png", "\"\\x1b[31mred.png\""},
      {"tab\there \"q\".png", "\"tab\\there \\\"q\\\".png\""},
      {"c1\xc2\x9b.png", "\"c1\\xc2\\x9b.png\""},
      {"plain \xd0\xba\xd0\xbe\xd1\x82.png", "plain \xd0\xba\xd0\xbe\xd1\x82.png"},
  };
  for (const Case& c : cases) {
    // The folder is never created, so each run fails at the output and has to print the name.
    const std::string out = folder.file("missing/") + c.name;
    const Qor qor({"--png", sprite, out});
    EXPECT_EQ(qor.status, 1);
    // The quotes enclose the whole path, not just the last part. For a quoted case the opening
    // quote is therefore put before the folder, and substr(1) drops the one shown begins with; the
    // closing quote is already at its end.
    EXPECT_EQ(qor.err, "qor: " +
                           (c.shown.front() == '"' ? "\"" + folder.file("missing/") + c.shown.substr(1)
                                                   : folder.file("missing/") + c.shown) +
                           ": No such file or directory\n");
  }
}

}  // namespace
}  // namespace qor::test
