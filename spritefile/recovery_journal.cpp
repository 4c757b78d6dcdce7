#include "spritefile/recovery_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "spritefile/file_bytes.h"

namespace qor {
namespace {

constexpr std::string_view kFirstLine = "QOR recovery journal";
constexpr std::string_view kTarget = "target: ", kStarted = "started: ";
constexpr int kHeadLines = 4;
// Far more than the largest sprite's program with its head.
constexpr off_t kLargestJournal = 1 << 20;

std::string escaped(const std::string& path) {
  std::string out;
  for (const char ch : path) {
    if (ch == '%') out += "%25";
    else if (ch == '\n') out += "%0A";
    else out += ch;
  }
  return out;
}

bool unescape(std::string_view text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    const std::string_view code = text.substr(i + 1, 2);
    if (code == "25") out += '%';
    else if (code == "0A") out += '\n';
    else return false;
    i += 2;
  }
  return true;
}

JournalReading fault(int line, std::string what) {
  JournalReading reading;
  reading.line = line;
  reading.fault = std::move(what);
  return reading;
}

// Takes the next line (without its end) from the front of text; false at the end.
bool takeLine(std::string_view& text, std::string_view& line) {
  const size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  line = text.substr(0, end);
  text.remove_prefix(end + 1);
  return true;
}

}  // namespace

std::string journalText(const std::string& target, std::int64_t started, std::string_view program) {
  std::string text(kFirstLine);
  text += "\n";
  text += kTarget;
  text += escaped(target) + "\n";
  text += kStarted;
  text += std::to_string(started) + "\n\n";
  text += program;
  return text;
}

JournalReading readJournal(std::string_view text) {
  if (text.empty()) return fault(0, "expected a QOR recovery journal, not an empty file");
  std::string_view line;
  if (!takeLine(text, line) || line != kFirstLine) return fault(1, "expected QOR recovery journal");
  JournalReading reading;
  if (!takeLine(text, line) || line.substr(0, kTarget.size()) != kTarget ||
      !unescape(line.substr(kTarget.size()), reading.target) || reading.target.empty() || reading.target[0] != '/')
    return fault(2, "expected target: and the absolute path of a file");
  if (!takeLine(text, line) || line.substr(0, kStarted.size()) != kStarted) return fault(3, "expected started: SECONDS");
  const std::string_view seconds = line.substr(kStarted.size());
  if (seconds.empty() || seconds.size() > 18 || seconds.find_first_not_of("0123456789") != std::string_view::npos)
    return fault(3, "expected started: SECONDS");
  for (const char digit : seconds) reading.started = reading.started * 10 + (digit - '0');
  if (!takeLine(text, line) || !line.empty()) return fault(4, "expected a blank line before the sprite program");
  SpriteReading sprite = readSprite(text);
  if (!sprite.ok()) return fault(sprite.line > 0 ? sprite.line + kHeadLines : 0, sprite.fault);
  reading.sprite = std::move(sprite.sprite);
  reading.form = sprite.form;
  return reading;
}

JournalReading readJournalFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fault(0, std::string("cannot be read: ") + std::strerror(errno));
  struct stat status {};
  Result<std::string> text = Failure{"expected a regular file"};
  if (::fstat(fd, &status) != 0)
    text = Failure{std::string("cannot be read: ") + std::strerror(errno)};
  else if (!S_ISREG(status.st_mode))
    text = Failure{"expected a regular file"};
  else if (status.st_uid != ::geteuid())
    text = Failure{"expected a journal of this user's own"};
  else
    text = readToEnd(fd, static_cast<std::uint64_t>(kLargestJournal), "a recovery journal");
  ::close(fd);
  if (!text.ok()) return fault(0, text.reason());
  return readJournal(text.value());
}

}  // namespace qor
