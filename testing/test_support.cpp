/*
 * Lets a test drive the whole program from a script and then examine what it left: screen cells as
 * text, Preview pixels, editor state and files. Marks travel through the ordinary key queue under
 * a reserved key string, and poll() filters them out before the program sees them. The folder and
 * FIFO types tie their cleanup to the object's lifetime.
 */
#include "testing/test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <random>
#include <sstream>

#include "editor/preview.h"
#include "editor/screen_layout.h"
#include "machine/font.h"
#include "spritefile/png.h"
#include "startend/program.h"

namespace qor::test {
namespace {

// A key string no keyboard gives: the place of a mark in the script.
const std::string kMarkKey = std::string(1, '\0') + '\xff';

// Rows and columns count from 1, so row 2, column 3 covers x 16..23 and y 8..15. The highest bit
// of a glyph byte is its leftmost pixel. Unset bits must be colour 0, so a single stray pixel
// makes the cell fail.
bool cellShows(const Screen& screen, int row, int column, unsigned char ch, int colour) {
  const auto& glyph = font::kGraphics8x8[ch];
  for (int dy = 0; dy < 8; ++dy)
    for (int dx = 0; dx < 8; ++dx)
      if (screen.pixel(8 * (column - 1) + dx, 8 * (row - 1) + dy) != ((glyph[dy] >> (7 - dx)) & 1 ? colour : 0))
        return false;
  return true;
}

}  // namespace

MarkedBackend& MarkedBackend::mark(std::function<void()> action) {
  marks_.push_back(std::move(action));
  // The n-th mark key in the script belongs to the n-th action in marks_; both must be queued
  // together to stay paired.
  key(kMarkKey);
  return *this;
}

std::optional<InputEvent> MarkedBackend::poll(PollPoint where) {
  for (;;) {
    // After a mark, the loop polls again within the same read. A mark at the end of the script
    // therefore runs its action first, and then the empty script ends the run.
    auto event = HeadlessBackend::poll(where);
    if (!event || event->kind != InputEvent::Kind::Key || event->key != kMarkKey) return event;
    // Taken off the queue before it runs, so an action may itself add marks.
    auto action = std::move(marks_.front());
    marks_.pop_front();
    action();
  }
}

int HeadlessRun::start() {
  status = machine.run(runProgram(machine, run));
  return status;
}

void HeadlessRun::saveScreen(const std::string& name) const {
  Picture picture;
  render(machine.screen, picture);
  if (const Result<> written = writePng(picture, name + ".png"); !written.ok())
    std::fprintf(stderr, "cannot write %s.png: %s\n", name.c_str(), written.reason().c_str());
}

std::string textAt(const Screen& screen, int row, int from, int count) {
  std::string text;
  // Stops at the screen's last column, so the text can be shorter than count.
  for (int c = from; c < from + count && c <= screen.columns(); ++c) text += static_cast<char>(screen.cell(row, c).ch);
  return text;
}

std::string glyphsAt(const Screen& screen, int row, int from, int count, int colour) {
  std::string text;
  for (int c = from; c < from + count; ++c) {
    char shown = '?';
    // Tries the printable characters from space to '~' and keeps the first match. A real '?' on
    // the screen reads the same as a cell that matches nothing.
    for (unsigned char ch = ' '; ch < 127 && shown == '?'; ++ch)
      if (cellShows(screen, row, c, ch, colour)) shown = static_cast<char>(ch);
    text += shown;
  }
  return text;
}

HeadlessBackend& openEditor(HeadlessBackend& keys, int width, int height, const std::string& file,
                            const std::string& xName, const std::string& yName) {
  // Each answer ends with its own Enter: width 16 becomes the keys 1, 6, Enter. The last key
  // follows the five answers.
  return keys.answer(std::to_string(width))
      .answer(std::to_string(height))
      .answer(file)
      .answer(xName)
      .answer(yName)
      .key("\r");
}

std::vector<int> previewColours(const Screen& screen, const RunParameters& params) {
  const std::vector<std::uint8_t> pixels = previewPixels(screen, params);
  return {pixels.begin(), pixels.end()};
}

std::string editingDifferences(const EditorState& a, const EditorState& b) {
  std::string names;
  const auto note = [&names](bool same, const char* name) {
    // Names are joined by single spaces, as in "Cursor FmFlag". A field is compared only if it has
    // a line below.
    if (!same) names += names.empty() ? name : std::string(" ") + name;
  };
  note(a.Cursor == b.Cursor, "Cursor");
  note(a.PalettePointer == b.PalettePointer, "PalettePointer");
  note(a.DrawColour == b.DrawColour, "DrawColour");
  note(a.BackgroundColour == b.BackgroundColour, "BackgroundColour");
  note(a.FmFlag == b.FmFlag, "FmFlag");
  note(a.RectMode == b.RectMode, "RectMode");
  note(a.RectAnchor == b.RectAnchor, "RectAnchor");
  note(a.RectLastCorner == b.RectLastCorner, "RectLastCorner");
  note(a.SweepLeft == b.SweepLeft, "SweepLeft");
  note(a.SweepRight == b.SweepRight, "SweepRight");
  return names;
}

TempFolder::TempFolder() {
  std::random_device random;
  path = std::filesystem::temp_directory_path() / ("qor-test-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(path);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // A test may have taken away write permission, without which the entries could not be removed.
  // The error codes keep the destructor from throwing.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path, ignored);
}

Fifo::Fifo(std::string at) : path(std::move(at)) {
  // mkfifo also fails when the path already exists.
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("cannot make the FIFO " + path);
}

Fifo::~Fifo() { closeReader(); }

bool Fifo::openReader() {
  // Without O_NONBLOCK the open would block until a writer opened the other end.
  reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  return reader >= 0;
}

void Fifo::closeReader() {
  if (reader >= 0) ::close(reader);
  // Resetting to -1 makes a second call harmless, so the destructor can follow an explicit close.
  reader = -1;
}

std::string Fifo::drain() const {
  std::string got;
  char buffer[4096];
  // Ends on 0, when no writer is left, and on -1, when a writer is open but nothing is waiting.
  for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
  return got;
}

// The order is whatever the directory iterator gives, so sort before relying on positions.
std::vector<std::filesystem::path> journalsIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  if (std::filesystem::exists(folder))
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.is_regular_file() && entry.path().extension() == ".journal") found.push_back(entry.path());
  return found;
}

std::string readFile(const std::string& path) {
  // Binary mode keeps CR LF as stored. A file that cannot be opened gives "", as an empty one
  // does.
  std::ifstream in(path, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

void writeFile(const std::string& path, const std::string& contents) {
  // The temporary stream closes at the end of the statement, so the contents are flushed before
  // the function returns.
  std::ofstream(path, std::ios::binary) << contents;
}

}  // namespace qor::test
