#pragma once
// A headless backend that checks the editor's invariants once a pass, for the
// invariant test, the session fuzz target and the soak.
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "testing/headless_backend.h"

namespace qor::test {

// Checks, at every key read of the editor (once a pass, after the previous pass's
// ClampAndRedraw or the command that ended it early): each cell shows its Preview
// pixel; the grid lines are grey away from the CursorBox or the RubberBand (and from a
// CursorBox that two moves in one pass left behind); the box or the band that a whole
// pass drew is complete, and so are the marks of a shape being dragged; the Cursor,
// the PalettePointer and the sweeps are in range.
// With checkSaves, the file of every save must read back as exactly the Preview. A key
// read the platform calls a fixed point must be followed, when no input came, by a key
// read that finds the same screen and the same state.
// When the script runs out at the editor's key read, the backend redoes everything
// (Ctrl+Y until nothing is left to redo), undoes everything and checks that the Sprite
// and the BackgroundColour are those the editor started with, then redoes everything
// again and checks that they are the newest ones once more.
class InvariantBackend : public HeadlessBackend {
 public:
  explicit InvariantBackend(const Run& run, bool checkSaves = false) : run_(run), checkSaves_(checkSaves) {}

  std::optional<InputEvent> poll(PollPoint where) override;
  void idle(const Screen& screen, Pace pace) override;

  // The first fault seen, described with its pass; "" while there is none.
  const std::string& fault() const { return fault_; }
  int passes() const { return passes_; }
  // Fixed points whose next pass was checked to be the same.
  int fixedPointsChecked() const { return fixedPoints_; }
  // The Ctrl+Z and Ctrl+Y presses of the undo and redo of everything at the end.
  int undoPresses() const { return undoPresses_; }
  int redoPresses() const { return redoPresses_; }
  int savesChecked() const { return saves_; }
  bool sawRectMode() const { return sawRect_; }
  bool sawFm() const { return sawFm_; }

 private:
  void cursorBoxDrawn();
  bool onBox(int x, int y) const;
  void check(const Screen& screen);
  std::string saveFault(const Screen& screen) const;
  void checkFixedPoint(const Screen& screen);
  std::optional<InputEvent> undoAndRedoAll(const Screen& screen);

  // A Sprite as the Preview shows it, with its BackgroundColour.
  struct SpriteSeen {
    std::vector<int> pixels;
    int background = 0;
    bool operator==(const SpriteSeen&) const = default;
  };
  SpriteSeen spriteSeen(const Screen& screen) const;

  const Run& run_;
  bool checkSaves_;
  std::vector<Point> boxes_;  // CursorBoxes that may still be on the grid lines
  bool clamped_ = false;
  bool breaking_ = false;
  int passes_ = 0, saves_ = 0, fixedPoints_ = 0;
  // What the last fixed point left, while no input has come since.
  std::optional<Screen> fixedScreen_;
  EditorState fixedState_;
  bool sawRect_ = false, sawFm_ = false;
  std::string fault_;
  bool atEditorKeyRead_ = false;  // the last poll was the boundary before the key read
  enum class Ending { Script, ToNewest, Undoing, Redoing, Done } ending_ = Ending::Script;
  SpriteSeen started_, newest_;  // the Sprite at the first pass, and with everything redone
  int undoPresses_ = 0, redoPresses_ = 0;
};

// Random editor keys: letters and digits that act or do nothing, a rare palette sweep,
// Ctrl with the arrow keys, pointer actions, keypad arrows pressed at a key read or
// arriving after a random step of a pass, and,
// one in saveEvery, a save; after one key in pauseEvery, one to four key reads that find
// nothing.
void addRandomKeys(HeadlessBackend& keys, std::mt19937& random, int count, int saveEvery = 0, int pauseEvery = 0);

}  // namespace qor::test
