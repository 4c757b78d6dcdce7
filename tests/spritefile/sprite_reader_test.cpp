/*
 * Checks how saved BASIC text is read back into a sprite, and what is reported when it cannot be.
 * Accepted text goes through readSprite, and the sprite it yields is compared with the one meant;
 * in the layout test it is also written again with programText and compared byte for byte with a
 * saved file. Refused text must give both the line, counted from 1, and the exact wording of what
 * was expected there. One test reads through readSpriteFile instead, as the limit on a file's size
 * applies there.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <random>

#include "spritefile/basic_export.h"
#include "spritefile/sprite_reader.h"

namespace qor::test {
namespace {

using namespace std::string_literals;

// A 16 x 8 sprite on background 0 with pixel (3, 0) in 12 and (15, 7) in 1.
Sprite cat(const std::string& xName = "x", const std::string& yName = "y") {
  // Pixels are stored row by row, so (dx, dy) is at dy * 16 + dx: index 3 is (3, 0), and 7 * 16 +
  // 15 = 127 is (15, 7), the last one.
  Sprite sprite{16, 8, xName, yName, 0, std::vector<std::uint8_t>(16 * 8, 0)};
  sprite.pixels[3] = 12;
  sprite.pixels[7 * 16 + 15] = 1;
  return sprite;
}

// What programText gives for cat(), blanks included. The box ends at 15 and 7, one less than the
// width and height, and only the two pixels that differ from the background have a PSET line.
const std::string kSaved =
    "SCREEN 13\r\nline (x,y)-( 15 +x, 7 +y), 0 ,bf\r\nPSET ( 3 +x, 0 +y), 12 \r\nPSET ( 15 +x, 7 +y), 1 \r\n";

TEST(SpriteReader, ReadsTheSameSpriteInEveryLayoutOfBasic) {
  struct Case {
    const char* what;
    std::string text;
  };
  // Each text must give the same sprite. In the last one (3, 0) is set to 40 and later to 12: the
  // later line wins, as it would on the screen. The PSET in the background colour at (4, 0) is
  // accepted but changes nothing, so it does not come back when the sprite is written.
  const Case cases[] = {
      {"as a save writes it", kSaved},
      {"LF line ends",
       "SCREEN 13\nline (x,y)-( 15 +x, 7 +y), 0 ,bf\nPSET ( 3 +x, 0 +y), 12 \nPSET ( 15 +x, 7 +y), 1 \n"},
      {"no end after the last line",
       "SCREEN 13\r\nline (x,y)-( 15 +x, 7 +y), 0 ,bf\r\nPSET ( 3 +x, 0 +y), 12 \r\nPSET ( 15 +x, 7 +y), 1 "},
      {"blank lines",
       "\r\n  \r\nSCREEN 13\r\n\r\nline (x,y)-( 15 +x, 7 +y), 0 ,bf\r\n\t\r\nPSET ( 3 +x, 0 +y), 12 \r\n"
       "PSET ( 15 +x, 7 +y), 1 \r\n\r\n\r\n"},
      {"keywords in other cases",
       "screen 13\r\nLINE (x,y)-( 15 +x, 7 +y), 0 ,BF\r\npset ( 3 +x, 0 +y), 12 \r\nPsEt ( 15 +x, 7 +y), 1 \r\n"},
      {"as a BASIC IDE prints it",
       "SCREEN 13\r\nLINE (x, y)-(15 + x, 7 + y), 0, BF\r\nPSET (3 + x, 0 + y), 12\r\nPSET (15 + x, 7 + y), 1\r\n"},
      {"no blanks at all", "SCREEN13\nLINE(x,y)-(15+x,7+y),0,BF\nPSET(3+x,0+y),12\nPSET(15+x,7+y),1\n"},
      {"blanks and tabs everywhere",
       "  SCREEN   13  \n\tLINE ( x , y ) - ( 15 + x , 7 + y ) , 0 , BF \n  PSET\t( 3\t+ x , 0 + y ) , 12\n"
       "PSET ( 15 + x , 7 + y ) , 1   \n"},
      {"leading zeros",
       "SCREEN 13\nLINE (x, y)-(015 + x, 07 + y), 00, BF\nPSET (03 + x, 0 + y), 012\nPSET (15 + x, 7 + y), 1\n"},
      {"a DOS end-of-file byte", kSaved + "\x1a"},
      {"pixels out of order, twice and in the background",
       "SCREEN 13\nLINE (x, y)-(15 + x, 7 + y), 0, BF\nPSET (15 + x, 7 + y), 1\nPSET (3 + x, 0 + y), 40\n"
       "PSET (4 + x, 0 + y), 0\nPSET (3 + x, 0 + y), 12\n"},
  };
  for (const Case& c : cases) {
    const Result<SpriteReading> reading = readSprite(c.text);
    ASSERT_TRUE(reading.ok()) << c.what << ": line " << reading.failure().line << ": " << reading.reason();
    EXPECT_EQ(reading.value().sprite, cat()) << c.what;
    // However the text was laid out, writing the sprite must give exactly the saved layout, so no
    // trace of the input's blanks, cases or order may stay in the sprite.
    EXPECT_EQ(programText(reading.value().sprite), kSaved) << c.what;
  }
}

TEST(SpriteReader, NamesAsTheyStandInASavedFileAndTrimmedInAnotherLayout) {
  struct Case {
    std::string x, y;
  };
  // In the saved layout a name is taken exactly as it stands, so blanks at its ends, commas,
  // brackets and even pieces that look like the rest of the line must survive. Bytes above 127 are
  // part of a name too, not binary data.
  const Case names[] = {{"a b", "123"},
                        {"x+10", "y-1"},
                        {std::string(255, 'v'), std::string(255, '9')},
                        {"p,q", ",r,"},
                        {" x", "y "},
                        {"  ", " "},
                        {"\x8a\xae\xe2", "\xef\xa9\xe6\xae"},  // "Кот", "яйцо" in code page 866
                        {"x)-(", "), 0 ,bf"},
                        {"+ 1 +", ", 0 +"},
                        {"\"q", "a\"b"}};
  for (const Case& n : names) {
    const Sprite sprite = cat(n.x, n.y);
    const Result<SpriteReading> saved = readSprite(programText(sprite));
    ASSERT_TRUE(saved.ok()) << "[" << n.x << "] [" << n.y << "]: " << saved.reason();
    EXPECT_EQ(saved.value().sprite, sprite) << "[" << n.x << "] [" << n.y << "]";
  }
  // In another layout blanks may stand around a name, so those at its ends are dropped, while the
  // one inside "a b" belongs to the name and stays.
  const Result<SpriteReading> reformatted = readSprite(
      "SCREEN 13\nLINE ( a b ,  px )-(15 + a b, 7 + px), 0, BF\nPSET (3 + a b, 0 + px), 12\nPSET (15 +a b,7+ px),1\n");
  ASSERT_TRUE(reformatted.ok()) << reformatted.reason();
  EXPECT_EQ(reformatted.value().sprite, cat("a b", "px"));
}

// Names made of the layout's own pieces still read back as they were saved.
TEST(SpriteReader, RandomNamesOfTheLayoutsPiecesReadBackAsSaved) {
  // These are the pieces a reader would look for to find where a name ends. pick(0, 13) below
  // covers these 14 entries, so the two must be changed together.
  const char* const pieces[] = {" ", ",", " +", "+", ")-(", ")", "(", " 1 ", " 0 ", "x", "y", "), 3 ,bf", ",bf", "1"};
  // The fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937 random(8);
  const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const auto name = [&] {
    std::string text;
    for (int i = pick(1, 5); i > 0; --i) text += pieces[pick(0, 13)];
    return text;
  };
  for (int i = 0; i < 3000; ++i) {
    // The members in braces are evaluated from left to right, so the random draws for size, names
    // and background come in a fixed order.
    Sprite sprite{pick(1, 12), pick(1, 12), name(), name(), pick(0, 255), {}};
    // About two pixels in three take the background and the others a random colour, so the
    // programs mix drawn pixels with gaps.
    for (int p = 0; p < sprite.width * sprite.height; ++p)
      sprite.pixels.push_back(static_cast<std::uint8_t>(pick(0, 2) ? sprite.background : pick(0, 255)));
    const Result<SpriteReading> reading = readSprite(programText(sprite));
    ASSERT_TRUE(reading.ok()) << "[" << sprite.xName << "] [" << sprite.yName << "]: " << reading.reason();
    ASSERT_EQ(reading.value().sprite, sprite) << "[" << sprite.xName << "] [" << sprite.yName << "]";
  }
}

TEST(SpriteReader, RefusesWithTheLineAndWhatWasExpected) {
  const std::string head = "SCREEN 13\r\nline (x,y)-( 15 +x, 7 +y), 0 ,bf\r\n";
  const std::string kBackground = "expected LINE (x, y)-(N + x, N + y), COLOUR, BF";
  const std::string kPixel = "expected PSET (N + x, N + y), COLOUR";
  struct Case {
    const char* what;
    std::string text;
    int line;
    std::string fault;
  };
  // When something is missing, the line is the one where it should have stood: two blank lines
  // give 3, a lone SCREEN 13 gives 2. The size is the box's corner plus one, so a corner at 60 is
  // 61 wide. In the binary text 0xFF passes, since names may hold such bytes, and 0x12 is the
  // first one refused. Texts with a zero byte need the s suffix, as a plain literal would end at
  // that byte.
  const Case cases[] = {
      {"empty", "", 1, "expected SCREEN 13"},
      {"blank lines only", "\r\n \r\n", 3, "expected SCREEN 13"},
      {"another mode", "SCREEN 12\r\n", 1, "expected SCREEN 13"},
      {"a line number", "10 SCREEN 13\r\n", 1, "expected SCREEN 13"},
      {"no background line", "SCREEN 13\r\n", 2, kBackground},
      {"another statement", "SCREEN 13\r\nCLS\r\n", 2, kBackground},
      {"a box without its fill", "SCREEN 13\r\nline (x,y)-( 15 +x, 7 +y), 0 ,b\r\n", 2, kBackground},
      {"a corner off the names", "SCREEN 13\r\nline (z,y)-( 15 +x, 7 +y), 0 ,bf\r\n", 2, kBackground},
      {"the names differing in the box", "SCREEN 13\r\nline (x,y)-( 15 +x, 7 +q), 0 ,bf\r\n", 2, kBackground},
      {"binary", "\xff\x12\x34\x00\x01"s, 1, "expected text, not binary data (byte 0x12)"},
      {"a nul byte in a line", head + "PSET ( 3 +x, 0 +y), 12 \0\r\n"s, 3,
       "expected text, not binary data (byte 0x00)"},
      {"a stray CR", head + "PSET ( 3 +x, 0 +y), 12 \r\r\n", 3, "expected text, not binary data (byte 0x0D)"},
      {"too wide", "SCREEN 13\r\nline (x,y)-( 60 +x, 7 +y), 0 ,bf\r\n", 2,
       "expected a size from 1 x 1 to 60 x 42, not 61 x 8"},
      {"too tall", "SCREEN 13\r\nLINE (x, y)-(59 + x, 42 + y), 0, BF\r\n", 2,
       "expected a size from 1 x 1 to 60 x 42, not 60 x 43"},
      {"background past 255", "SCREEN 13\r\nline (x,y)-( 15 +x, 7 +y), 256 ,bf\r\n", 2,
       "expected a colour from 0 to 255, not 256"},
      {"a pixel right of the sprite", head + "PSET ( 16 +x, 0 +y), 12 \r\n", 3,
       "expected a pixel inside the 16 x 8 sprite, not (16, 0)"},
      {"a pixel below the sprite", head + "PSET ( 3 +x, 0 +y), 12 \r\nPSET ( 0 +x, 8 +y), 12 \r\n", 4,
       "expected a pixel inside the 16 x 8 sprite, not (0, 8)"},
      {"a colour past 255", head + "PSET ( 3 +x, 0 +y), 1000 \r\n", 3, "expected a colour from 0 to 255, not 1000"},
      {"a line of another kind", head + "CLS\r\n", 3, kPixel},
      {"a second box", head + "line (x,y)-( 15 +x, 7 +y), 0 ,bf\r\n", 3, kPixel},
      {"more after the pixel", head + "PSET (3 + x, 0 + y), 12: CLS\r\n", 3, kPixel},
      {"a negative offset", head + "PSET (-1 + x, 0 + y), 12\r\n", 3, kPixel},
      {"another x name", head + "PSET ( 3 +px, 0 +y), 12 \r\n", 3, kPixel},
      {"the names swapped", head + "PSET ( 3 +y, 0 +x), 12 \r\n", 3, kPixel},
      {"the mode line again", head + "SCREEN 13\r\n", 3, kPixel},
      {"names of a box with other names", "SCREEN 13\nLINE (a, b)-(15 + a, 7 + b), 0, BF\nPSET (3 + x, 0 + y), 12\n", 3,
       "expected PSET (N + a, N + b), COLOUR"},
      {"a line too long", head + "PSET (3 + x," + std::string(5000, ' ') + "0 + y), 12\r\n", 3,
       "expected a line of at most 4096 characters"},
  };
  for (const Case& c : cases) {
    const Result<SpriteReading> reading = readSprite(c.text);
    EXPECT_FALSE(reading.ok()) << c.what;
    // The failure is read even if the text was accepted by mistake, so what and the expected
    // wording identify the case in the output.
    EXPECT_EQ(reading.failure().line, c.line) << c.what;
    EXPECT_EQ(reading.reason(), c.fault) << c.what;
  }
}

}  // namespace
}  // namespace qor::test

namespace qor::test {
namespace {

// The cap on a file's size holds while it is read: a /proc file, whose size reads as 0
// and whose text has no end, stops at 64 MiB and one byte; a file of just 64 MiB is
// read (and refused for what it holds).
TEST(SpriteReader, FileReadStopsAtTheCapWhileReading) {
  // Needs Linux with /proc mounted. The cap must be enforced on the bytes actually read, since the
  // size reported for such a file says nothing about its length.
  const Result<SpriteReading> endless = readSpriteFile("/proc/self/pagemap");
  EXPECT_EQ(endless.reason(), "expected a sprite program, not a file of more than 67108864 bytes");
  // A writable array and not a pointer to a literal, because mkstemp replaces the six X characters
  // in place with the name it chose.
  char name[] = "/tmp/qor-capXXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  // Extending an empty file fills it with zero bytes without writing 64 MiB. 64 << 20 is 67108864,
  // exactly the cap, so the size is accepted and the first zero byte is what gets refused.
  ASSERT_EQ(::ftruncate(fd, 64 << 20), 0);
  ::close(fd);
  // The file is removed before the check, so a failed expectation does not leave it in /tmp.
  const Result<SpriteReading> full = readSpriteFile(name);
  ::unlink(name);
  EXPECT_EQ(full.reason(), "expected text, not binary data (byte 0x00)");
}

}  // namespace
}  // namespace qor::test
