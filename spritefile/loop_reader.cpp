#include "spritefile/loop_reader.h"

#include "spritefile/form_export.h"

namespace qor {
namespace {

using namespace basic;

constexpr size_t kLongestName = 255;

// The text without its blanks, in upper case: code lines compare so, in any layout.
std::string squeezed(std::string_view text) {
  std::string out;
  for (const char ch : text)
    if (!blank(ch)) out += upper(ch);
  return out;
}

// The loops of the form for the size, names and background of s, from the RESTORE to
// the label, with the label the file has (its digits come from the pixels, read later).
std::vector<std::string> codeLines(Sprite s, FormKind kind, bool transparent, const std::string& label) {
  s.pixels.assign(static_cast<size_t>(s.width * s.height), static_cast<std::uint8_t>(s.background));
  std::vector<std::string> lines = formLines(s, {kind, transparent});
  while (!lines.empty() && lines.back().starts_with("DATA ")) lines.pop_back();
  lines.erase(lines.begin(), lines.begin() + (transparent ? 0 : 2));
  lines.front() = "RESTORE " + label;
  lines.back() = label + ":";
  return lines;
}

// Where the IF line stands among the loops of each form.
size_t drawLineAt(FormKind kind) { return kind == FormKind::Data ? 4 : 7; }

// The number a line ends in (FOR ... TO N), or -1.
int endingNumber(std::string_view line) {
  int value = -1;
  const std::string_view text = trimEnd(line);
  return digitsBefore(text, text.size(), value) ? value : -1;
}

// Readings of a transparent form's loops: the background from the IF line
// "IF C <> B THEN PSET (V + X, R + Y), C", the names around the two plus signs, the
// height from the row loop and, for the data form, the width from the column loop.
std::vector<Sprite> loopCandidates(const std::vector<Line>& lines, size_t from, FormKind kind) {
  const size_t at = from + drawLineAt(kind);
  if (at >= lines.size()) return {};
  const std::string_view line = lines[at].text;
  const size_t compare = line.find("<>"), open = line.find('('), close = trimEnd(line).rfind(')');
  if (compare == std::string_view::npos || open == std::string_view::npos || close == std::string_view::npos ||
      close < open)
    return {};
  Pieces afterCompare(line.substr(compare + 2));
  int background = 0;
  if (!afterCompare.number(background)) return {};
  const int height = endingNumber(lines[from + 1].text) + 1;
  const int width = kind == FormKind::Data ? endingNumber(lines[from + 2].text) + 1 : 0;
  const std::string_view inner = line.substr(open + 1, close - open - 1);
  std::vector<Sprite> found;
  const size_t firstPlus = inner.find('+');
  if (firstPlus == std::string_view::npos) return {};
  for (size_t comma = inner.find(',', firstPlus); comma != std::string_view::npos; comma = inner.find(',', comma + 1)) {
    std::string_view x = trimEnd(inner.substr(firstPlus + 1, comma - firstPlus - 1));
    x.remove_prefix(leadingBlanks(x));
    const size_t plus = inner.find('+', comma);
    if (plus == std::string_view::npos) break;
    std::string_view y = trimEnd(inner.substr(plus + 1));
    y.remove_prefix(leadingBlanks(y));
    if (x.empty() || y.empty() || x.size() > kLongestName || y.size() > kLongestName) continue;
    found.push_back({width, height, std::string(x), std::string(y), background, {}});
  }
  return found;
}

struct Item {
  int value, line;
};

// The DATA lines' items, or the line that is not a DATA line of whole numbers.
std::optional<int> dataItems(const std::vector<Line>& lines, size_t from, std::vector<Item>& items) {
  for (size_t i = from; i < lines.size(); ++i) {
    Pieces p(lines[i].text);
    if (!p.keyword("DATA")) return lines[i].number;
    do {
      int value = 0;
      if (!p.number(value)) return lines[i].number;
      items.push_back({value, lines[i].number});
    } while (p.symbol(','));
    if (!p.end()) return lines[i].number;
  }
  return std::nullopt;
}

// Fills the sprite's pixels from the items, or says what is wrong and on which line
// (lastLine, the program's last, when no item tells).
Result<> fillPixels(Sprite& s, FormKind kind, const std::vector<Item>& items, int lastLine) {
  int line = lastLine;
  const auto refused = [&](std::string reason) { return Failure{std::move(reason), line}; };
  const auto colourFault = [&](const Item& item) -> Result<> {
    line = item.line;
    if (item.value > 255) return refused("expected a colour from 0 to 255, not " + std::to_string(item.value));
    return {};
  };
  s.pixels.clear();
  size_t next = 0;
  if (kind == FormKind::Data) {
    for (; next < items.size() && s.pixels.size() < static_cast<size_t>(s.width * s.height); ++next) {
      if (Result<> colour = colourFault(items[next]); !colour.ok()) return colour;
      s.pixels.push_back(static_cast<std::uint8_t>(items[next].value));
    }
  } else {
    for (int row = 0; row < s.height; ++row) {
      if (next >= items.size()) break;
      const Item runs = items[next++];
      line = runs.line;
      int filled = 0;
      for (int run = 0; run < runs.value && next + 1 < items.size(); ++run, next += 2) {
        const Item length = items[next], colour = items[next + 1];
        if (Result<> inRange = colourFault(colour); !inRange.ok()) return inRange;
        filled += length.value;
        if (length.value < 1 || filled > kWidestSprite) break;
        s.pixels.insert(s.pixels.end(), static_cast<size_t>(length.value), static_cast<std::uint8_t>(colour.value));
      }
      // The rle form's loops leave the width out: the first row tells it, and a row has a pixel at least.
      if (s.width == 0 && filled >= 1 && filled <= kWidestSprite) s.width = filled;
      if (s.width == 0) return refused("expected runs of 1 or more pixels in each row");
      if (filled != s.width)
        return refused("expected runs of 1 or more pixels that fill a row of " + std::to_string(s.width));
    }
  }
  if (s.pixels.size() != static_cast<size_t>(s.width * s.height) || next != items.size()) {
    line = items.empty() ? line : items.back().line;
    return refused("expected DATA for " + std::to_string(s.width) + " x " + std::to_string(s.height) + " pixels");
  }
  return {};
}

}  // namespace

Result<LoopReading> readLoops(const std::vector<Line>& lines, size_t from, const std::vector<Sprite>& candidates,
                              bool transparent) {
  LoopReading reading;
  Failure wrong{"expected the loops of the data or rle form", lines[from].number};
  int farthest = 0;
  const auto tell = [&](Failure failure) {
    if (failure.line <= farthest) return;
    farthest = failure.line;
    wrong = std::move(failure);
  };
  Pieces restore(lines[from].text);
  const std::string label(restore.keyword("RESTORE") ? trimEnd(restore.rest()) : "");
  for (const FormKind kind : {FormKind::Data, FormKind::Rle}) {
    const std::vector<Sprite> readings = transparent ? loopCandidates(lines, from, kind) : candidates;
    for (Sprite s : readings) {
      // A width of 0 is the rle form's, whose loops leave it out: the first row tells it.
      if (s.height < 1 || s.height > kTallestSprite || s.width < 0 || s.width > kWidestSprite) continue;
      const std::vector<std::string> code = codeLines(s, kind, transparent, label);
      size_t matched = 0;
      while (matched < code.size() && from + matched < lines.size() &&
             squeezed(lines[from + matched].text) == squeezed(code[matched]))
        ++matched;
      if (matched < code.size()) {
        tell({"expected " + code[matched],
              from + matched < lines.size() ? lines[from + matched].number : lines.back().number + 1});
        continue;
      }
      std::vector<Item> items;
      if (const auto notData = dataItems(lines, from + code.size(), items)) {
        tell({"expected DATA and whole numbers with commas between them", *notData});
        continue;
      }
      if (Result<> filled = fillPixels(s, kind, items, lines.back().number); !filled.ok()) {
        tell(filled.failure());
        continue;
      }
      reading.kind = kind;
      reading.sprites.push_back(std::move(s));
    }
    if (!reading.sprites.empty()) return reading;
  }
  return wrong;
}

}  // namespace qor
