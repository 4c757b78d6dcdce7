#pragma once
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "machine/machine.h"
#include "machine/program_end.h"
#include "testing/headless_backend.h"

namespace qor::test {

// The headless backend with marks in its script: a mark runs the test's own code at
// the key read that comes to it, with the screen and the state as the program left
// them; the same read then goes on to the next item of the script.
class MarkedBackend : public HeadlessBackend {
 public:
  MarkedBackend& mark(std::function<void()> action);
  std::optional<InputEvent> poll(PollPoint where) override;

 private:
  std::deque<std::function<void()>> marks_;
};

// A whole run of the program on the headless backend.
struct HeadlessRun {
  MarkedBackend keys;
  Machine machine{keys};
  Run run;
  int status = -1;

  // Runs the program until its script is used up or it ends; returns the status.
  int start();
  // Writes the screen as a PNG beside the test's output, for a person to look at.
  void saveScreen(const std::string& name) const;
};

// The text of a row's cells from column `from`, `count` characters (the text mode).
std::string textAt(const Screen& screen, int row, int from, int count);
// The same for a graphics mode, read back from the pixels: a cell shows a character
// when it holds exactly its glyph in `colour` on colour 0; '?' when it shows none.
std::string glyphsAt(const Screen& screen, int row, int from, int count, int colour);

// Answers the start-up dialog and the key after it, so that the editor comes next.
HeadlessBackend& openEditor(HeadlessBackend& keys, int width, int height, const std::string& file,
                            const std::string& xName = "x", const std::string& yName = "y");
// The Preview's pixels, row by row.
std::vector<int> previewColours(const Screen& screen, const RunParameters& params);
// The names of the fields in which two editor states differ, LastKey left out; "" when none.
std::string editingDifferences(const EditorState& a, const EditorState& b);

// A fresh empty folder for a test's files, removed when the object goes.
struct TempFolder {
  std::filesystem::path path;
  TempFolder();
  ~TempFolder();
  std::string file(const std::string& name) const { return (path / name).string(); }
};

// A FIFO made for a test, and its reader: openReader() opens the reading end without
// waiting; drain() reads what is waiting now. The reader closes with the object.
struct Fifo {
  std::string path;
  int reader = -1;
  explicit Fifo(std::string at);
  ~Fifo();
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;
  bool openReader();
  void closeReader();
  std::string drain() const;
};

// The recovery journals in a folder, regular files only (none when it does not exist).
std::vector<std::filesystem::path> journalsIn(const std::filesystem::path& folder);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& contents);

// Runs the code on the emulated PC: the status of the end it comes to, or -1 when it
// returns without ending the run.
inline int endStatus(const std::function<void()>& code) {
  try {
    code();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return -1;
}

}  // namespace qor::test
