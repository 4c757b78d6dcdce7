/*
 * Turns a BASIC program into a sprite while keeping several readings of it alive at once. Variable
 * names can hold commas and parentheses, so the background line may split in more than one way:
 * two searches collect the splits, and each pixel line then drops those it does not fit. Programs
 * with loops pass their readings to readLoops instead. readSprite finally writes the surviving
 * readings out again and takes the first that reads back unchanged. readSpriteFile adds the file
 * access and its stamp, and mayOverwrite relies on it to judge an existing file.
 */
#include "spritefile/sprite_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "machine/number_format.h"
#include "spritefile/basic_export.h"
#include "spritefile/basic_pieces.h"
#include "spritefile/file_bytes.h"
#include "spritefile/form_export.h"
#include "spritefile/loop_reader.h"

namespace qor {
namespace {

using namespace basic;

constexpr size_t kLongestName = 255;   // the longest answer the dialog takes
constexpr size_t kLongestLine = 4096;  // four times the longest line a save writes
// Each candidate carries its own pixels and is tried on each pixel line, so this bounds the work:
// at most 16 x 60 x 42 = 40,320 pixels are held. Readings past the limit are dropped.
constexpr size_t kMostCandidates = 16;

struct Pixel {
  int dx = 0, dy = 0, colour = 0;
};

// Matches the line against the names of one reading rather than finding names in it, so a line can
// fit one reading and fail another. The ranges are left to the caller.
std::optional<Pixel> readPixelLine(std::string_view line, const Sprite& names) {
  Pieces p(line);
  Pixel pixel;
  if (p.keyword("PSET") && p.symbol('(') && p.number(pixel.dx) && p.symbol('+') && p.name(names.xName) &&
      p.symbol(',') && p.number(pixel.dy) && p.symbol('+') && p.name(names.yName) && p.symbol(')') && p.symbol(',') &&
      p.number(pixel.colour) && p.end())
    return pixel;
  return std::nullopt;
}

bool readModeLine(std::string_view line) {
  Pieces p(line);
  int mode = 0;
  return p.keyword("SCREEN") && p.number(mode) && mode == 13 && p.end();
}

// Readings of the background line exactly as a save writes it (keywords in any case):
// the names stand there verbatim, so they are found by the lengths of the fixed parts.
void savedLayoutReadings(std::string_view line, std::vector<Sprite>& found) {
  constexpr std::string_view kHead = "line (", kTail = " ,bf";
  // The length test comes first because the tail is cut out by subtracting from the line's size,
  // which would wrap on a shorter line.
  if (line.size() < kHead.size() + kTail.size() + 20 || !sameLetters(line.substr(0, kHead.size()), kHead) ||
      !sameLetters(line.substr(line.size() - kTail.size()), kTail))
    return;
  int background = 0;
  const auto start = digitsBefore(line, line.size() - kTail.size(), background);
  // The head holds no ")", so a match here lies past it and the length of the core below cannot
  // wrap.
  if (!start || *start < 3 || line.substr(*start - 3, 3) != "), ") return;
  // Between the head and "), B ,bf": X "," Y ")-( " W-1 " +" X ", " H-1 " +" Y.
  const std::string_view core = line.substr(kHead.size(), *start - 3 - kHead.size());
  // X may itself hold commas, so each comma within reach is tried as its end.
  for (size_t a = 1; a <= kLongestName && a < core.size(); ++a) {
    if (core[a] != ',') continue;
    for (size_t right = 1; right <= 3; ++right)
      for (size_t bottom = 1; bottom <= 3; ++bottom) {
        const size_t fixed = 2 * a + 11 + right + bottom;
        // Y stands in the core twice, so what the other parts leave must be even. In "x,y)-( 3 +x,
        // 2 +y", 17 characters long, a = 1 and one digit each give fixed = 15, which leaves 2 and
        // so b = 1.
        if (core.size() <= fixed || (core.size() - fixed) % 2 != 0) continue;
        const size_t b = (core.size() - fixed) / 2;
        if (b > kLongestName) continue;
        // In that example the digits are at 7 and 13, which read as 3 and 2 and make a 4 x 3
        // sprite.
        const size_t rightAt = a + 1 + b + 4, bottomAt = rightAt + right + 2 + a + 2;
        int w = 0, h = 0;
        if (!digitsBefore(core, rightAt + right, w) || !digitsBefore(core, bottomAt + bottom, h)) continue;
        Sprite sprite{w + 1, h + 1, std::string(core.substr(0, a)), std::string(core.substr(a + 1, b)), background, {}};
        // So far only lengths, one comma and the digits are known to fit. Writing the line anew
        // and comparing proves the rest, such as the second copies of both names. The head and the
        // closing BF are left out, as their case may differ.
        const std::string written = backgroundLine(sprite);
        if (written.size() == line.size() &&
            line.substr(kHead.size(), line.size() - kHead.size() - 2) ==
                std::string_view(written).substr(kHead.size(), written.size() - kHead.size() - 2))
          found.push_back(std::move(sprite));
      }
  }
}

// Readings of the background line in any layout, the names without blanks around them:
// LINE (X, Y)-(W-1 + X, H-1 + Y), B, BF.
void anyLayoutReadings(std::string_view line, std::vector<Sprite>& found) {
  // The fixed end is peeled off from the back, since a search from the front could stop at a comma
  // or parenthesis inside a name.
  Pieces head(line);
  if (!head.keyword("LINE") || !head.symbol('(')) return;
  // The end, read backwards: ")" "," B "," "BF".
  std::string_view rest = trimEnd(line);
  if (rest.size() < 2 || !sameLetters(rest.substr(rest.size() - 2), "BF")) return;
  rest = trimEnd(rest.substr(0, rest.size() - 2));
  if (rest.empty() || rest.back() != ',') return;
  rest = trimEnd(rest.substr(0, rest.size() - 1));
  int background = 0;
  const auto start = digitsBefore(rest, rest.size(), background);
  if (!start) return;
  rest = trimEnd(rest.substr(0, *start));
  if (rest.empty() || rest.back() != ',') return;
  rest = trimEnd(rest.substr(0, rest.size() - 1));
  if (rest.empty() || rest.back() != ')') return;
  // What lies between the two parentheses: X "," Y ")-(" W-1 "+" X "," H-1 "+" Y.
  const size_t open = line.find('(');
  // The text left in rest still begins where the line does, so its size less one is the index of
  // the closing parenthesis in the line.
  std::string_view inner = line.substr(open + 1, rest.size() - 1 - (open + 1));
  inner.remove_prefix(leadingBlanks(inner));
  // Each comma may end X and each ")" may end Y; the names' second copies decide. For "a,b,c)-(3 +
  // a,b, 2 + c" the first comma gives X = "a", which fails where a number should follow. The
  // second gives "a,b" and "c", which fits with a width of 4 and a height of 3.
  for (size_t comma = inner.find(','); comma != std::string_view::npos; comma = inner.find(',', comma + 1)) {
    const std::string_view x = trimEnd(inner.substr(0, comma));
    // Later commas only make the name longer, so the search can stop; an empty name just moves on
    // to the next comma.
    if (x.size() > kLongestName) break;
    if (x.empty()) continue;
    std::string_view after = inner.substr(comma + 1);
    after.remove_prefix(leadingBlanks(after));
    for (size_t close = after.find(')'); close != std::string_view::npos; close = after.find(')', close + 1)) {
      const std::string_view y = trimEnd(after.substr(0, close));
      if (y.size() > kLongestName) break;
      if (y.empty()) continue;
      Pieces p(after.substr(close + 1));
      int w = 0, h = 0;
      if (p.symbol('-') && p.symbol('(') && p.number(w) && p.symbol('+') && p.name(x) && p.symbol(',') && p.number(h) &&
          p.symbol('+') && p.name(y) && p.end())
        found.push_back({w + 1, h + 1, std::string(x), std::string(y), background, {}});
    }
  }
}

Result<> inRange(const Sprite& s) {
  if (s.width > kWidestSprite || s.height > kTallestSprite)
    return Failure{"expected a size from 1 x 1 to 60 x 42, not " + std::to_string(s.width) + " x " +
                   std::to_string(s.height)};
  if (s.background > 255) return Failure{"expected a colour from 0 to 255, not " + std::to_string(s.background)};
  return {};
}

std::string pixelLineForm(const Sprite& s) {
  return "expected PSET (N + " + s.xName + ", N + " + s.yName + "), COLOUR";
}

Failure fault(int line, std::string text) { return Failure{std::move(text), line}; }

// Reads the loops of the data or rle form from lines[from] on, for the readings of
// the background line or, in a transparent form, for those of the loops.
Result<SpriteReading> loopForm(const std::vector<Line>& lines, size_t from, std::vector<Sprite> readings,
                               SpriteForm form, std::vector<Sprite>& agreed) {
  Result<LoopReading> loops = readLoops(lines, from, readings, form.transparent);
  if (!loops.ok()) return loops.failure();
  // The readings came in by value, so agreed can be replaced here even when the caller passed that
  // same vector for both.
  agreed = std::move(loops.value().sprites);
  form.kind = loops.value().kind;
  return SpriteReading{agreed.front(), form, {}};
}

// Reads the program: every reading of the background line that all the pixel lines
// agree with, in the order found, into agreed; the result is the first of them.
Result<SpriteReading> readOnce(std::string_view program, std::vector<Sprite>& agreed, int& backgroundLineNumber) {
  // Only one such byte at the very end is dropped; elsewhere it counts as a control byte and is
  // refused below.
  if (!program.empty() && program.back() == '\x1a') program.remove_suffix(1);
  std::vector<Line> lines;
  int number = 0;
  for (size_t from = 0; from < program.size();) {
    size_t end = program.find('\n', from);
    if (end == std::string_view::npos) end = program.size();
    std::string_view text = program.substr(from, end - from);
    from = end + 1;
    // Blank lines are counted though not kept, so a fault names the line as it stands in the file.
    ++number;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    // The cast lets bytes from 128 up through where char is signed; as negative numbers they would
    // count as below 32.
    for (const char ch : text)
      if ((static_cast<unsigned char>(ch) < 32 && ch != '\t') || ch == '\x7f') {
        const std::string byte = hexDigits(static_cast<unsigned char>(ch), 2, true);
        return fault(number, std::string(kBinaryFault) + " (byte 0x" + byte + ")");
      }
    if (text.size() > kLongestLine)
      return fault(number, "expected a line of at most " + std::to_string(kLongestLine) + " characters");
    if (leadingBlanks(text) < text.size()) lines.push_back({number, text});
  }
  const int past = number + 1;
  constexpr const char* kBackgroundForm = "expected LINE (x, y)-(N + x, N + y), COLOUR, BF";
  // The background line's place: after the mode line, or in the line that opens the
  // transparent pset form, "IF 0 THEN" and the background line.
  SpriteForm form;
  size_t at = 1;
  std::string_view backgroundText;
  Pieces first(lines.empty() ? std::string_view() : lines[0].text);
  int zero = -1;
  if (lines.empty()) return fault(past, "expected SCREEN 13");
  if (readModeLine(lines[0].text)) {
    if (lines.size() < 2) return fault(past, kBackgroundForm);
    backgroundText = lines[1].text;
  } else if (Pieces(lines[0].text).keyword("RESTORE")) {
    // Here the loops come first and no background line exists, so readLoops starts without
    // readings. The number of this line is kept for the refusal that readSprite may give later.
    form.transparent = true;
    backgroundLineNumber = lines[0].number;
    return loopForm(lines, 0, {}, form, agreed);
  } else if (first.keyword("IF") && first.number(zero) && zero == 0 && first.keyword("THEN")) {
    form.transparent = true;
    at = 0;
    backgroundText = first.rest();
  } else {
    return fault(lines[0].number, "expected SCREEN 13");
  }
  backgroundLineNumber = lines[at].number;
  std::vector<Sprite> readings;
  // The order matters, as earlier readings win: the saved layout keeps blanks that belong to a
  // name, while the other search trims them.
  savedLayoutReadings(backgroundText, readings);
  anyLayoutReadings(backgroundText, readings);
  if (readings.empty()) return fault(lines[at].number, kBackgroundForm);
  agreed.clear();
  for (Sprite& s : readings)
    if (inRange(s).ok() && agreed.size() < kMostCandidates &&
        std::find(agreed.begin(), agreed.end(), s) == agreed.end()) {
      // Pixels that no later line sets keep the background colour.
      s.pixels.assign(static_cast<size_t>(s.width * s.height), static_cast<std::uint8_t>(s.background));
      agreed.push_back(std::move(s));
    }
  // With agreed empty, no reading has been moved from, so the first one can still supply the
  // reason.
  if (agreed.empty()) return fault(lines[at].number, inRange(readings.front()).reason());
  if (!form.transparent && lines.size() > 2 && Pieces(lines[2].text).keyword("RESTORE"))
    return loopForm(lines, 2, agreed, form, agreed);
  // A reading survives a line only if it parses with its names and lies within its size and the
  // colour range. When none survives, a range fault of a reading that parsed is reported before
  // the general form, since it is more exact. Nothing has been moved out of agreed then, so its
  // front is still whole.
  for (size_t i = at + 1; i < lines.size(); ++i) {
    std::vector<Sprite> still;
    std::string outside;
    for (Sprite& s : agreed) {
      const auto pixel = readPixelLine(lines[i].text, s);
      if (!pixel) continue;
      if (pixel->colour > 255) {
        if (outside.empty()) outside = "expected a colour from 0 to 255, not " + std::to_string(pixel->colour);
      } else if (pixel->dx >= s.width || pixel->dy >= s.height) {
        if (outside.empty())
          outside = "expected a pixel inside the " + std::to_string(s.width) + " x " + std::to_string(s.height) +
                    " sprite, not (" + std::to_string(pixel->dx) + ", " + std::to_string(pixel->dy) + ")";
      } else {
        // Row by row: in a sprite 4 wide, (2, 1) is pixel 1 x 4 + 2 = 6. A later line for the same
        // place replaces the earlier colour.
        s.pixels[static_cast<size_t>(pixel->dy * s.width + pixel->dx)] = static_cast<std::uint8_t>(pixel->colour);
        still.push_back(std::move(s));
      }
    }
    if (still.empty()) return fault(lines[i].number, outside.empty() ? pixelLineForm(agreed.front()) : outside);
    agreed = std::move(still);
  }
  return SpriteReading{agreed.front(), form, {}};
}

}  // namespace

Result<SpriteReading> readSprite(std::string_view program) {
  std::vector<Sprite> agreed;
  int backgroundLineNumber = 0;
  const Result<SpriteReading> reading = readOnce(program, agreed, backgroundLineNumber);
  if (!reading.ok()) return reading;
  const SpriteForm form = reading.value().form;
  // Names that hold the pieces of the line around them can make a saved program read
  // otherwise; such a reading is passed over for the next one.
  for (const Sprite& sprite : agreed) {
    std::vector<Sprite> again;
    int ignored = 0;
    // Calls readOnce and not readSprite, which would check its own output without end. The first
    // reading of the rewritten text must equal this sprite, pixels and names included.
    const Result<SpriteReading> back = readOnce(formText(sprite, form), again, ignored);
    if (back.ok() && back.value().sprite == sprite) return SpriteReading{sprite, form, {}};
  }
  return fault(backgroundLineNumber, "expected variable names that read only one way");
}

Result<> mayOverwrite(const std::string& path) {
  // Only an existing regular file can be refused. stat follows links, so a link is judged by its
  // target; a regular file that cannot be read as a sprite, for whatever reason, is refused.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || readSpriteFile(path).ok()) return {};
  return Failure{"holds something other than a sprite program; the program needs another name"};
}

Result<SpriteReading> readSpriteFile(const std::string& path) {
  FileStamp stamp;
  const Result<std::string> text = readWholeFile(path, kLargestSpriteFile, "a sprite program", &stamp);
  if (!text.ok()) return text.failure();
  Result<SpriteReading> reading = readSprite(text.value());
  // The stamp is filled by the same call that read the bytes, so it goes with the content parsed
  // here.
  if (reading.ok()) reading.value().file = stamp;
  return reading;
}

}  // namespace qor
