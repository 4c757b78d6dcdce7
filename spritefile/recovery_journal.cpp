/*
 * Writes and reads the text of a recovery journal, which keeps a sprite, its form, the target path
 * and a start time. Writing produces the second form; reading accepts both, sharing the head and
 * then parting by the first line. The readers take fields off the front of one Lines value in a
 * fixed order, so a change to the writer's order must be made in the reader too. The first
 * malformed line ends the reading with its line number. A journal file is opened and its status
 * checked on the descriptor before its text is parsed.
 */
#include "spritefile/recovery_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "machine/fnv_hash.h"
#include "machine/number_format.h"
#include "spritefile/file_bytes.h"

namespace qor {
namespace {

constexpr std::string_view kFirstForm = "QOR recovery journal", kSecondForm = "QOR recovery journal 2";
constexpr std::string_view kTarget = "target: ", kStarted = "started: ", kFile = "file: ", kSprite = "sprite: ";
constexpr std::string_view kNone = "none", kTransparent = " transparent";
constexpr std::string_view kHex = "0123456789abcdef";
// The head lines of the first form, before its sprite program.
constexpr int kFirstFormHead = 4;

// Keeps a path on one line. The percent sign is escaped as well, so that a path holding the
// characters %0A comes back as itself: it is written %250A.
std::string escaped(const std::string& path) {
  std::string out;
  for (const char ch : path) {
    if (ch == '%')
      out += "%25";
    else if (ch == '\n')
      out += "%0A";
    else
      out += ch;
  }
  return out;
}

// Undoes escaped, appending to out, which should start empty. Codes other than the two that
// escaped writes are refused.
bool unescape(std::string_view text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // substr gives fewer than two characters near the end, so a lone % at the end matches neither
    // code and is refused.
    const std::string_view code = text.substr(i + 1, 2);
    if (code == "25")
      out += '%';
    else if (code == "0A")
      out += '\n';
    else
      return false;
    // Together with the loop's own step this passes the three characters of a code: in a%25b, i
    // goes from 1 to 3, then to 4 at the b.
    i += 2;
  }
  return true;
}

Failure fault(int line, std::string what) { return Failure{std::move(what), line}; }

// Reads lines off the front of a text.
struct Lines {
  std::string_view text;
  // The next line without its end; false at the end of the text.
  bool take(std::string_view& line) {
    const size_t end = text.find('\n');
    // A last line without its line end counts as missing, so a journal cut off in the middle of a
    // line is refused.
    if (end == std::string_view::npos) return false;
    line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return true;
  }
  // The next line, which starts with prefix: the rest of it.
  bool field(std::string_view prefix, std::string_view& rest) {
    // The line is used up even when the prefix is wrong; callers stop at the first false, so
    // nothing is read after it.
    if (!take(rest) || !rest.starts_with(prefix)) return false;
    rest.remove_prefix(prefix.size());
    return true;
  }
};

// A whole number in digits at the front of text, taken off with the blank after it
// when one follows.
template <typename Number>
bool number(std::string_view& text, Number& value) {
  // The first character must be a digit because from_chars would accept a minus sign for a signed
  // type. Later range checks rely on this and test no lower bound where 0 is allowed.
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for its type is an error here, not a wrapped value.
  if (error != std::errc()) return false;
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  // Takes one blank only, so a name that itself starts with a blank keeps it.
  if (!text.empty() && text[0] == ' ') text.remove_prefix(1);
  return true;
}

std::string fileLine(const std::optional<FileRecord>& file) {
  // A missing record and a record of a file that does not exist are both written as none, so
  // reading cannot tell them apart.
  if (!file || !file->stamp.exists) return std::string(kNone);
  const FileStamp& s = file->stamp;
  return std::to_string(s.device) + " " + std::to_string(s.inode) + " " + std::to_string(s.size) + " " +
         std::to_string(s.modified) + " " + hexDigits(file->hash, 16);
}

bool readFileLine(std::string_view text, FileRecord& file) {
  // Leaves file as the caller made it.
  if (text == kNone) return true;
  FileStamp& s = file.stamp;
  s.exists = true;
  if (!number(text, s.device) || !number(text, s.inode) || !number(text, s.size) || !number(text, s.modified) ||
      text.size() != 16)
    return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), file.hash, 16);
  // The end must be reached too: from_chars stops without an error at the first character that is
  // not a hexadecimal digit.
  return error == std::errc() && end == text.data() + text.size();
}

// "x: LENGTH NAME" and its line end, the name any bytes.
bool readName(Lines& lines, std::string_view prefix, std::string& name) {
  // A reference, so what is removed here moves lines itself on.
  std::string_view& text = lines.text;
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  std::uint64_t length = 0;
  // The length, not the line end, bounds the name, so a name may hold a line end. The size is
  // compared before text[length] is read. For "1 x" and a line end, the number takes "1 ", and
  // text[1] must be that line end.
  if (!number(text, length) || length == 0 || length > kLongestNames || text.size() <= length || text[length] != '\n')
    return false;
  name = text.substr(0, length);
  text.remove_prefix(length + 1);
  return true;
}

bool readSpriteLine(std::string_view text, JournalContent& journal) {
  Sprite& sprite = journal.sprite;
  if (!number(text, sprite.width) || !number(text, sprite.height) || !number(text, sprite.background)) return false;
  // These limits come before the pixel rows are read, so they bound both the row length and the
  // number of rows.
  if (sprite.width < 1 || sprite.width > kWidestSprite || sprite.height < 1 || sprite.height > kTallestSprite ||
      sprite.background > 255)
    return false;
  // The suffix is taken off before the lookup, as formNamed is given the bare name of the form.
  journal.form.transparent = text.ends_with(kTransparent);
  if (journal.form.transparent) text.remove_suffix(kTransparent.size());
  const std::optional<FormKind> kind = formNamed(text);
  if (!kind) return false;
  journal.form.kind = *kind;
  return true;
}

bool readPixelRow(std::string_view text, Sprite& sprite) {
  // Two digits stand for a pixel, so a sprite 60 wide needs exactly 120 characters.
  if (text.size() != static_cast<size_t>(2 * sprite.width)) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    // The position in kHex is the digit's value: 1f gives 1 * 16 + 15 = 31. Capital letters are
    // not in kHex and are refused.
    const size_t high = kHex.find(text[i]), low = kHex.find(text[i + 1]);
    if (high == std::string_view::npos || low == std::string_view::npos) return false;
    sprite.pixels.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return true;
}

// The head both forms share: the target and the start.
Result<> readHead(Lines& lines, JournalContent& reading) {
  std::string_view line;
  if (!lines.field(kTarget, line) || !unescape(line, reading.target) || reading.target.empty() ||
      reading.target[0] != '/')
    return fault(2, "expected target: and the absolute path of a file");
  // At most 18 digits stay below 10^18, which a signed 64-bit number holds. The digit test covers
  // the whole line because number alone would take 12 from "12 34" and leave the rest.
  if (!lines.field(kStarted, line) || line.size() > 18 ||
      line.find_first_not_of("0123456789") != std::string_view::npos || !number(line, reading.started))
    return fault(3, "expected started: SECONDS");
  return {};
}

Result<JournalContent> readFirstForm(Lines& lines, JournalContent reading) {
  std::string_view line;
  if (!lines.take(line) || !line.empty())
    return fault(kFirstFormHead, "expected a blank line before the sprite program");
  Result<SpriteReading> sprite = readSprite(lines.text);
  if (!sprite.ok()) {
    const Failure& refused = sprite.failure();
    return fault(refused.line > 0 ? refused.line + kFirstFormHead : 0, refused.reason);
  }
  reading.sprite = std::move(sprite.value().sprite);
  reading.form = sprite.value().form;
  return reading;
}

Result<JournalContent> readSecondForm(Lines& lines, JournalContent reading) {
  std::string_view line;
  FileRecord file;
  if (!lines.field(kFile, line) || !readFileLine(line, file))
    return fault(4, "expected file: and the file as the run last saw it, or none");
  // Set even when the line says none, so a journal of this form has a record where one of the
  // first form leaves it unset.
  reading.file = file;
  if (!lines.field(kSprite, line) || !readSpriteLine(line, reading))
    return fault(5, "expected sprite: WIDTH HEIGHT BACKGROUND FORM");
  if (!readName(lines, "x: ", reading.sprite.xName)) return fault(6, "expected x: LENGTH NAME");
  if (!readName(lines, "y: ", reading.sprite.yName)) return fault(7, "expected y: LENGTH NAME");
  for (int row = 0; row < reading.sprite.height; ++row)
    if (!lines.take(line) || !readPixelRow(line, reading.sprite))
      return fault(8 + row,
                   "expected a row of " + std::to_string(reading.sprite.width) + " pixels in hexadecimal digits");
  // Bytes after the last row are refused, so a sprite line with too small a height does not pass
  // with rows left over.
  if (!lines.text.empty()) return fault(8 + reading.sprite.height, "expected the end of the journal after the pixels");
  return reading;
}

}  // namespace

FileRecord recordOfFile(const std::string& path) {
  FileRecord record;
  FileStamp stamp;
  // The stamp comes from the same read as the bytes that are hashed. It is put in the record only
  // after the read succeeds; a failed read returns the record as it was made.
  const Result<std::string> bytes = readWholeFile(path, kLargestSpriteFile, "a sprite program", &stamp);
  if (!bytes.ok()) return record;
  record.stamp = stamp;
  record.hash = fnv1a(bytes.value());
  return record;
}

// Builds the second form in the order that readHead and readSecondForm take it. The colours must
// lie in 0..255, as each is written as two digits.
std::string journalText(const JournalContent& journal) {
  const Sprite& sprite = journal.sprite;
  std::string text(kSecondForm);
  text += "\n";
  text += kTarget;
  text += escaped(journal.target) + "\n";
  text += kStarted;
  text += std::to_string(journal.started) + "\n";
  text += kFile;
  text += fileLine(journal.file) + "\n";
  text += kSprite;
  text += std::to_string(sprite.width) + " " + std::to_string(sprite.height) + " " + std::to_string(sprite.background) +
          " " + std::string(formName(journal.form.kind)) + (journal.form.transparent ? std::string(kTransparent) : "") +
          "\n";
  // The length is in bytes and the name goes in unescaped; readName relies on the count to find
  // its end.
  text += "x: " + std::to_string(sprite.xName.size()) + " " + sprite.xName + "\n";
  text += "y: " + std::to_string(sprite.yName.size()) + " " + sprite.yName + "\n";
  for (int y = 0; y < sprite.height; ++y) {
    for (int x = 0; x < sprite.width; ++x) {
      const int colour = sprite.pixel(x, y);
      // The high digit comes first: colour 31 has 31 >> 4 = 1 and 31 & 15 = 15, so it is written
      // 1f.
      text += kHex[static_cast<size_t>(colour >> 4)];
      text += kHex[static_cast<size_t>(colour & 15)];
    }
    text += "\n";
  }
  return text;
}

Result<JournalContent> readJournal(std::string_view text) {
  if (text.empty()) return fault(0, "expected a QOR recovery journal, not an empty file");
  Lines lines{text};
  std::string_view first;
  // The whole line is compared, because the first form's title is also the start of the second's.
  if (!lines.take(first) || (first != kFirstForm && first != kSecondForm))
    return fault(1, "expected QOR recovery journal");
  JournalContent reading;
  if (Result<> head = readHead(lines, reading); !head.ok()) return head.failure();
  return first == kFirstForm ? readFirstForm(lines, std::move(reading)) : readSecondForm(lines, std::move(reading));
}

Result<JournalContent> readJournalFile(const std::string& path) {
  // O_NOFOLLOW refuses a path that ends in a symbolic link. O_NONBLOCK keeps the open of a pipe
  // from waiting for a writer, so that the file type check below can refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fault(0, std::string("cannot be read: ") + std::strerror(errno));
  struct stat status {};
  Result<std::string> text = Failure{"expected a regular file"};
  // Asks about the open descriptor, not the path, so the file that is checked is the one that is
  // read, even if the path is renamed meanwhile. The outcomes are kept in text rather than
  // returned, so that they all reach the one close.
  if (::fstat(fd, &status) != 0)
    text = Failure{std::string("cannot be read: ") + std::strerror(errno)};
  else if (!S_ISREG(status.st_mode))
    text = Failure{"expected a regular file"};
  else if (status.st_uid != ::geteuid())
    text = Failure{"expected a journal of this user's own"};
  else if (status.st_nlink != 1)
    text = Failure{"expected a journal with no other name"};
  else
    text = readToEnd(fd, kLargestJournal, "a recovery journal");
  ::close(fd);
  if (!text.ok()) return text.failure();
  return readJournal(text.value());
}

}  // namespace qor
