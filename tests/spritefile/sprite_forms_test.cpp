/*
 * Checks the BASIC programs written for a sprite by running them, comparing their text and reading
 * them back. formText turns a sprite and a form (pset, data or rle, opaque or transparent) into
 * program text. runBasic then draws that text on a ModeScreen, which is compared with a screen
 * painted straight from the pixels, and readSprite turns the text back into a sprite and a form.
 * The sprites() list feeds both the drawing test and the round trip, so a new entry there goes
 * through all six forms in each. Further tests pin refusals with their line numbers, the other
 * forms of a saved file, and the strictness of the interpreter on which the drawing tests rest.
 */
#include <gtest/gtest.h>

#include <random>

#include "spritefile/basic_export.h"
#include "spritefile/form_export.h"
#include "spritefile/loop_export.h"
#include "spritefile/other_forms.h"
#include "spritefile/sprite_reader.h"
#include "tests/spritefile/basic_interpreter.h"

namespace qor::test {
namespace {

// Calls colour once for each pixel, row by row from the top and left to right within a row. That
// fixed order matters to a colour function that draws random numbers. The result is cut to a byte,
// so a colour function should stay within 0 to 255, as the ones here do.
Sprite filled(int width, int height, int background, const std::function<int(int, int)>& colour,
              const std::string& xName = "x", const std::string& yName = "y") {
  Sprite s{width, height, xName, yName, background, {}};
  for (int dy = 0; dy < height; ++dy)
    for (int dx = 0; dx < width; ++dx) s.pixels.push_back(static_cast<std::uint8_t>(colour(dx, dy)));
  return s;
}

// The background is the first number drawn, because the argument is evaluated before filled()
// starts asking for pixels. The seed fixes the whole sprite, so a failing case can be run again.
Sprite randomSprite(unsigned seed, const std::string& xName = "x", const std::string& yName = "y") {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> colour(0, 255);
  return filled(
      60, 42, colour(random), [&](int, int) { return colour(random); }, xName, yName);
}

// Both names have exactly 40 characters (1 + 38 + 1 and 1 + 39), the longest the interpreter
// accepts: its own test below sees 41 refused.
const std::string kLongX = "a" + std::string(38, 'b') + "9", kLongY = "Z" + std::string(39, 'y');

struct Named {
  const char* what;
  Sprite sprite;
};

// Each entry holds an edge case. The 1 x 1 of the background leaves a transparent form nothing to
// draw, one colour makes each row a single run, and the checkerboard has no two equal neighbours
// in a row, so each of its runs is one pixel long. The last two have names that clash with the
// loops' own variables, in another case or inside a longer name.
std::vector<Named> sprites() {
  return {
      {"1 x 1", filled(1, 1, 0, [](int, int) { return 200; })},
      {"1 x 1 of the background", filled(1, 1, 7, [](int, int) { return 7; })},
      {"one colour", filled(16, 12, 0, [](int, int) { return 9; })},
      {"checkerboard", filled(8, 8, 4, [](int dx, int dy) { return (dx + dy) % 2 ? 12 : 4; })},
      {"256 random colours", randomSprite(1)},
      {"names of 40 characters", randomSprite(2, kLongX, kLongY)},
      {"names like the loops' own",
       filled(
           60, 42, 3, [](int dx, int dy) { return dx % 7 == dy % 5 ? 3 : dx + dy; }, "QORCOL", "qorRow1")},
      {"a name holding a loop's name", filled(
                                           5, 3, 0, [](int dx, int) { return dx; }, "qorSprite1qoratx", "y")},
  };
}

// The screen as the program should leave it: the sprite at (x, y) over `under`, or over
// a cleared screen when the form sets the mode.
ModeScreen expected(const Sprite& s, int x, int y, bool transparent, const ModeScreen& under) {
  // An opaque form starts from an empty screen, so nothing of `under` may remain even outside the
  // sprite. A transparent one must leave all of it but the pixels it draws.
  ModeScreen screen = transparent ? under : ModeScreen{};
  // Pixels of the background colour are skipped only for a transparent form. The index is not
  // checked here, so the caller must place the whole sprite on the screen.
  for (int dy = 0; dy < s.height; ++dy)
    for (int dx = 0; dx < s.width; ++dx)
      if (!transparent || s.pixel(dx, dy) != s.background)
        screen.pixels[static_cast<size_t>((y + dy) * ModeScreen::kWidth + x + dx)] =
            static_cast<std::uint8_t>(s.pixel(dx, dy));
  return screen;
}

// Where two screens first differ, or "".
std::string firstDifference(const ModeScreen& got, const ModeScreen& want) {
  // Stops at the first wrong pixel, going along each row from the top, so a failure names one
  // position and its two colours instead of printing two whole screens.
  for (int y = 0; y < ModeScreen::kHeight; ++y)
    for (int x = 0; x < ModeScreen::kWidth; ++x)
      if (got.at(x, y) != want.at(x, y))
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(got.at(x, y)) + ", not " +
               std::to_string(want.at(x, y));
  return "";
}

// Every form draws exactly the sprite in the corners of the screen and nothing else.
TEST(SpriteForms, EveryFormDrawsExactlyTheSprite) {
  // A scene in which neighbours differ, so that a pixel wrongly drawn or wrongly kept shows up.
  // Since 251 does not divide the 320 * 7 step from one row to the next, the rows are shifted
  // against each other too.
  ModeScreen scene;
  for (size_t i = 0; i < scene.pixels.size(); ++i) scene.pixels[i] = static_cast<std::uint8_t>(i * 7 % 251);
  for (const Named& named : sprites()) {
    const Sprite& s = named.sprite;
    for (const FormKind kind : {FormKind::Pset, FormKind::Data, FormKind::Rle})
      for (const bool transparent : {false, true}) {
        const std::string program = formText(s, {kind, transparent});
        // The top left corner and the bottom right one: a 60 x 42 sprite goes to (260, 158), so
        // its last pixel lands on (319, 199). A form that draws one column or row too many there
        // leaves the screen, which the interpreter reports as a fault.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{320 - s.width, 200 - s.height}}) {
          SCOPED_TRACE(std::string(named.what) + ", " + std::string(formName(kind)) +
                       (transparent ? " transparent" : "") + " at " + std::to_string(x) + ", " + std::to_string(y));
          // Each run gets its own copy of the scene, as the program draws into the screen it is
          // given. The position reaches the program only through the two variables named in the
          // sprite, just as a person's own program would set them.
          ModeScreen screen = scene;
          ASSERT_EQ(runBasic(program, screen, {{s.xName, x}, {s.yName, y}}), "");
          EXPECT_EQ(firstDifference(screen, expected(s, x, y, transparent, scene)), "");
        }
      }
  }
}

// Gives the expected lines the same line ends as a written file, the last line included, so that
// blocks can be joined with +.
std::string lines(std::initializer_list<std::string> texts) { return fileText(std::vector<std::string>(texts)); }

// Pins the exact text. In the rle form the row 0, 15 becomes DATA 2,1,0,1,15, which is two runs,
// one pixel of 0 and one of 15; the row 15, 15 becomes DATA 1,2,15, one run of two pixels.
TEST(SpriteForms, TwoByTwoInEachForm) {
  const Sprite s{2, 2, "x", "y", 0, {0, 15, 15, 15}};
  const std::string head =
      lines({"SCREEN 13", "line (x,y)-( 1 +x, 1 +y), 0 ,bf", "RESTORE qorSprite5E9ED60C", "FOR qorRow = 0 TO 1"});
  EXPECT_EQ(formText(s, {FormKind::Data, false}),
            head + lines({"FOR qorCol = 0 TO 1", "READ qorColour",
                          "IF qorColour <> 0 THEN PSET (qorCol + x, qorRow + y), qorColour", "NEXT qorCol",
                          "NEXT qorRow", "qorSprite5E9ED60C:", "DATA 0,15", "DATA 15,15"}));
  EXPECT_EQ(formText(s, {FormKind::Rle, false}),
            head + lines({"READ qorRuns", "qorCol = 0", "FOR qorRun = 1 TO qorRuns", "READ qorLength, qorColour",
                          "FOR qorAt = qorCol TO qorCol + qorLength - 1",
                          "IF qorColour <> 0 THEN PSET (qorAt + x, qorRow + y), qorColour", "NEXT qorAt",
                          "qorCol = qorCol + qorLength", "NEXT qorRun", "NEXT qorRow",
                          "qorSprite5E9ED60C:", "DATA 2,1,0,1,15", "DATA 1,2,15"}));
  // The transparent pset form keeps its box line behind IF 0: the box is never drawn, but the text
  // still holds the size and the background that the reader needs.
  EXPECT_EQ(formText(s, {FormKind::Pset, true}),
            lines({"IF 0 THEN line (x,y)-( 1 +x, 1 +y), 0 ,bf", "PSET ( 1 +x, 0 +y), 15 ", "PSET ( 0 +x, 1 +y), 15 ",
                   "PSET ( 1 +x, 1 +y), 15 "}));
  // The 27 characters are the first line with its CR and LF. The transparent loop forms start
  // there, with neither SCREEN nor a box that would clear what lies beneath.
  EXPECT_EQ(formText(s, {FormKind::Data, true}).substr(0, 27), "RESTORE qorSprite5E9ED60C\r\n");
  EXPECT_EQ(formText(s, {FormKind::Pset, false}), programText(s));
}

// One number is added to all the loop names together until none of them occurs inside either name,
// whatever the case. With qorAt1 and QORRUN the plain names fail on both, and 1 fails on qorAt1,
// so 2 is taken. The names qor and qorX contain no whole loop name and change nothing.
TEST(SpriteForms, LoopNamesNeverStandInsideThePersonsNames) {
  struct Case {
    std::string x, y, column, label;
  };
  for (const Case& c :
       {Case{"x", "y", "qorCol", "qorSprite"}, Case{"QORCOL", "y", "qorCol1", "qorSprite1"},
        Case{"x", "myqorspriteB", "qorCol1", "qorSprite1"}, Case{"qorAt1", "QORRUN", "qorCol2", "qorSprite2"},
        Case{"qor", "qorX", "qorCol", "qorSprite"}}) {
    const LoopNames n = loopNames({1, 1, c.x, c.y, 0, {0}});
    EXPECT_EQ(n.column, c.column) << c.x << " / " << c.y;
    // The label ends in eight characters that depend on the sprite, as in qorSprite5E9ED60C, so
    // they are cut off and only the stem with its number is compared.
    EXPECT_EQ(n.label.substr(0, n.label.size() - 8), c.label) << c.x << " / " << c.y;
  }
}

// Two sprites in one program, one after the other, each draws as it should: their
// labels differ. The same sprite twice repeats its label, which BASIC refuses.
TEST(SpriteForms, TwoSpritesInOneProgram) {
  // The two overlap on purpose. At (10, 20) the first has rows of 1, 2, 3; the second, transparent
  // and one column further right, adds its 9 at (11, 20) and (12, 21). The rows must end as 1, 9,
  // 3 and 1, 2, 9.
  const Sprite a = filled(
      3, 2, 0, [](int dx, int) { return dx + 1; }, "ax", "ay");
  const Sprite b = filled(
      2, 2, 5, [](int dx, int dy) { return dx == dy ? 9 : 5; }, "bx", "by");
  for (const FormKind kind : {FormKind::Data, FormKind::Rle}) {
    SCOPED_TRACE(std::string(formName(kind)));
    ModeScreen screen;
    ASSERT_EQ(runBasic(formText(a, {kind, false}) + formText(b, {FormKind::Rle, true}), screen,
                       {{"ax", 10}, {"ay", 20}, {"bx", 11}, {"by", 20}}),
              "");
    ModeScreen want = expected(a, 10, 20, false, {});
    want = expected(b, 11, 20, true, want);
    EXPECT_EQ(firstDifference(screen, want), "");
    // The label comes from the sprite and not from its transparency, so the opaque and the
    // transparent text clash. No variables are passed: the repeated label has to be reported
    // before a statement runs, or the unset ax would be the fault instead.
    const std::string twice = runBasic(formText(a, {kind, false}) + formText(a, {kind, true}), screen, {});
    EXPECT_TRUE(twice.ends_with(": a label twice")) << twice;
  }
}

// A row of 60 runs goes on in a second DATA line; no line passes 255 characters.
TEST(SpriteForms, LongRowsOfRunsSpanDataLines) {
  // No two neighbours are equal, so there are 60 runs of one pixel. On one line they would take 7
  // characters for DATA 60 and 6 for each run, 367 in all, which is past 255.
  const Sprite s = filled(60, 1, 0, [](int dx, int) { return dx % 2 ? 255 : 254; });
  const std::vector<std::string> program = rleProgramLines(s);
  size_t data = 0;
  for (const std::string& line : program) {
    EXPECT_LE(line.size(), 255u) << line;
    if (line.starts_with("DATA ")) ++data;
  }
  EXPECT_EQ(data, 2u);
  // The count of runs stands only once, at the start of the first of the two DATA lines, and the
  // READ loop simply carries on into the second.
  EXPECT_TRUE(program[program.size() - 2].starts_with("DATA 60,1,254,1,255,")) << program[program.size() - 2];
}

// Every form reads back as its sprite and form, and writing the reading gives the
// same bytes; so do the loop forms as a BASIC editor may reformat them.
TEST(SpriteForms, EveryFormReadsBackAsWritten) {
  // Drops each CR but keeps the LF after it, closes up " = " and puts four keywords in lower case.
  // A pset form has neither loops nor assignments, so only its line ends change.
  const auto reformatted = [](std::string text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 2, "\r\n") == 0) continue;  // LF ends only
      if (text.compare(i, 3, " = ") == 0) {
        out += "=";
        // Two steps here and one from the loop pass the three characters of " = ".
        i += 2;
        continue;
      }
      out += text[i];
    }
    for (const char* word : {"FOR ", "NEXT ", "READ ", "DATA "}) {
      std::string lower = word;
      for (char& ch : lower) ch = static_cast<char>(std::tolower(ch));
      // The replacement has the same length as the word, so positions after it stay valid and the
      // search can go on from the next character.
      for (size_t at = out.find(word); at != std::string::npos; at = out.find(word, at + 1))
        out.replace(at, lower.size(), lower);
    }
    return out;
  };
  for (const Named& named : sprites())
    for (const FormKind kind : {FormKind::Pset, FormKind::Data, FormKind::Rle})
      for (const bool transparent : {false, true}) {
        const SpriteForm form{kind, transparent};
        const std::string text = formText(named.sprite, form);
        for (const std::string& variant : {text, reformatted(text)}) {
          SCOPED_TRACE(std::string(named.what) + ", " + std::string(formName(kind)) +
                       (transparent ? " transparent" : "") + (variant == text ? "" : ", reformatted"));
          const Result<SpriteReading> reading = readSprite(variant);
          ASSERT_TRUE(reading.ok()) << "line " << reading.failure().line << ": " << reading.reason();
          EXPECT_EQ(reading.value().sprite, named.sprite);
          EXPECT_EQ(reading.value().form, form);
          // Compared with text and not with variant: writing a reformatted program again must give
          // the standard layout back.
          EXPECT_EQ(formText(reading.value().sprite, reading.value().form), text);
        }
      }
}

TEST(SpriteForms, LoopFormsThatAreNotSpritesAreRefusedWithTheirLine) {
  const Sprite s{2, 2, "x", "y", 0, {0, 15, 15, 15}};
  // Replaces the first match only. A missing match fails the test, so a case cannot quietly go on
  // with an unedited program. EXPECT_ is used because ASSERT_ returns no value and would not
  // compile in a lambda that returns a string.
  const auto edited = [](std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  const std::string data = formText(s, {FormKind::Data, false}), rle = formText(s, {FormKind::Rle, false});
  const std::string clear = formText(s, {FormKind::Data, true});
  struct Case {
    const char* what;
    std::string text;
    int line;
    std::string fault;
  };
  // Line numbers count from 1 over the whole program: in the opaque data form the DATA lines are
  // 11 and 12, in the rle form 16 and 17. The run of no pixels comes with one of 2, so the row
  // adds up to 2 and only the zero length is wrong. A transparent rle form has no box to give its
  // width, so rows without runs would leave it unknown.
  const Case cases[] = {
      {"a pixel short", edited(data, "DATA 15,15", "DATA 15"), 12, "expected DATA for 2 x 2 pixels"},
      {"a pixel too many", edited(data, "DATA 15,15", "DATA 15,15,1"), 12, "expected DATA for 2 x 2 pixels"},
      {"a colour past 255", edited(data, "DATA 0,15", "DATA 0,256"), 11, "expected a colour from 0 to 255, not 256"},
      {"not a number", edited(data, "DATA 0,15", "DATA 0,a"), 11,
       "expected DATA and whole numbers with commas between them"},
      {"another loop", edited(data, "FOR qorCol = 0 TO 1", "FOR qorCol = 0 TO 2"), 5, "expected FOR qorCol = 0 TO 1"},
      {"a row of runs too short", edited(rle, "DATA 1,2,15", "DATA 1,1,15"), 17,
       "expected runs of 1 or more pixels that fill a row of 2"},
      {"a run of no pixels", edited(rle, "DATA 2,1,0,1,15", "DATA 2,0,0,2,15"), 16,
       "expected runs of 1 or more pixels that fill a row of 2"},
      {"rows of no runs, where the loops leave the width out (a fuzzer's find)",
       "RESTORE qorSprite6A5606EF\r\nFOR qorRow = 0 TO 5\r\nREAD qorRuns\r\nqorCol = 0\r\n"
       "FOR qorRun = 1 TO qorRuns\r\nREAD qorLength, qorColour\r\nFOR qorAt = qorCol TO qorCol + qorLength - 1\r\n"
       "IF qoRColour <> 12 THEN PSET (qorAt + x, qorRow + y), qorColour\r\nNEXT qorAt\r\n"
       "qorCol = qorCol + qorLength\r\nNEXT qorRun\r\nNEXT qorRow\r\nqorSprite6A5606EF:\r\nDATA 0,8,12\r\n",
       14, "expected runs of 1 or more pixels in each row"},
      {"a transparent form with its IF line gone", edited(clear, "IF qorColour <> 0 THEN ", ""), 1,
       "expected the loops of the data or rle form"},
  };
  for (const Case& c : cases) {
    const Result<SpriteReading> reading = readSprite(c.text);
    EXPECT_FALSE(reading.ok()) << c.what;
    EXPECT_EQ(reading.failure().line, c.line) << c.what;
    EXPECT_EQ(reading.reason(), c.fault) << c.what;
  }
}

// The page's further downloads: the sprite in every form but the file as it stands,
// named after the file; nothing for a file that is no sprite program.
TEST(SpriteForms, OtherFormsOfASavedFile) {
  const Sprite s{2, 2, "x", "y", 0, {0, 15, 15, 15}};
  // The file is in the opaque rle form as written, so that one is left out and the other five
  // follow, opaque ones first.
  const std::vector<OtherForm> forms = otherForms("cat.bas", formText(s, {FormKind::Rle, false}));
  std::vector<std::string> labels, names;
  for (const OtherForm& form : forms) {
    labels.push_back(form.label);
    names.push_back(form.name);
    const Result<SpriteReading> reading = readSprite(form.text);
    EXPECT_EQ(reading.value().sprite, s) << form.label;
    EXPECT_EQ(form.text, formText(s, reading.value().form)) << form.label;
  }
  EXPECT_EQ(labels,
            (std::vector<std::string>{"pset", "data", "pset transparent", "data transparent", "rle transparent"}));
  EXPECT_EQ(names, (std::vector<std::string>{"cat-pset.bas", "cat-data.bas", "cat-pset-transparent.bas",
                                             "cat-data-transparent.bas", "cat-rle-transparent.bas"}));
  // A name without an extension keeps all of itself and gains .bas. The file is already in the
  // pset form, so data comes first.
  EXPECT_EQ(otherForms("SPRITE", programText(s))[0].name, "SPRITE-data.bas");
  EXPECT_EQ(otherForms("cat.bas", "SCREEN 13\nLINE (x, y)-(1 + x, 1 + y), 0, BF\n")[0].name, "cat-pset.bas")
      << "a reformatted file in its own form as QOR writes it";
  EXPECT_TRUE(otherForms("notes.txt", "shopping: milk\n").empty());
}

// The interpreter refuses what the forms must not hold.
TEST(BasicInterpreter, RefusesWhatTheFormsMustNotHold) {
  struct Case {
    const char* what;
    std::string program, fault;
  };
  // GOTO is no statement to the interpreter, so it is taken for a variable and an = is expected
  // after it. The long line has 5 + 251 = 256 characters. The box from 310 to 320 first leaves the
  // screen at the end of its top row, at (320, 190). A loop left open is reported on the line
  // after the last.
  const Case cases[] = {
      {"line numbers", "10 PSET (1, 1), 2\r\n", "line 1: a line number"},
      {"GOTO", "GOTO done\r\n", "line 1: expected ="},
      {"a long line", "x = 1" + std::string(251, ' ') + "\r\n", "line 1: a line longer than 255 characters"},
      {"a long name", "a" + std::string(40, 'b') + " = 1\r\n", "line 1: a name longer than 40 characters"},
      {"an unset variable", "PSET (q, 1), 2\r\n", "line 1: Q is used before it is set"},
      {"off the screen", "LINE (310, 190)-(320, 199), 1, BF\r\n", "line 1: drawing off the screen at (320, 190)"},
      {"out of DATA", "RESTORE d\r\nREAD a, b\r\nd:\r\nDATA 1\r\n", "line 2: out of DATA"},
      {"a loop left open", "FOR i = 1 TO 2\r\n", "line 2: FOR without NEXT"},
  };
  for (const Case& c : cases) {
    ModeScreen screen;
    EXPECT_EQ(runBasic(c.program, screen, {}), c.fault) << c.what;
  }
  ModeScreen screen;
  // From 3 up to 1 the body must not run, and i must still be 3 afterwards. The later lines depend
  // on that value: one draws at (i, 0), the other draws only if i = 3.
  EXPECT_EQ(runBasic("FOR i = 3 TO 1\r\nPSET (i, 0), 1\r\nNEXT i\r\nPSET (i, 0), 2\r\nIF i = 3 THEN PSET (0, 1), 4\r\n",
                     screen, {}),
            "");
  EXPECT_EQ(screen.at(3, 0), 2) << "a loop that runs no time leaves its variable at the start";
  EXPECT_EQ(screen.at(0, 1), 4);
}

}  // namespace
}  // namespace qor::test
