#include "testing/editor_checks.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "editor/pass.h"
#include "machine/keys.h"
#include "spritefile/form_export.h"
#include "spritefile/sprite_reader.h"
#include "testing/editor_fixture.h"

namespace qor::test {
namespace {

std::optional<InputEvent> press(const std::string& key) { return InputEvent{InputEvent::Kind::Key, key}; }

}  // namespace

std::optional<InputEvent> InvariantBackend::poll(PollPoint where) {
  static const int cursorBox = stepNamed("cursor box"), keyRead = stepNamed(kKeyRead);
  static const int last = static_cast<int>(editorPass().size()) - 1;
  const Screen& screen = machine().screen;
  const int step = machine().boundaryStep();
  if (where == PollPoint::Boundary && step == cursorBox && !run_.state.RectMode) cursorBoxDrawn();
  if (where == PollPoint::Boundary && step == last) clamped_ = true;
  const bool editorKeyRead = where == PollPoint::KeyRead && atEditorKeyRead_;
  atEditorKeyRead_ = where == PollPoint::Boundary && step == keyRead - 1;
  if (where == PollPoint::KeyRead && screen.mode() == kMode320 && !breaking_ && !machine().helpShown()) {
    if (passes_ == 0) started_ = spriteSeen(screen);
    ++passes_;
    if (fault_.empty()) check(screen);
    clamped_ = false;
  }
  if (where == PollPoint::KeyRead) checkFixedPoint(screen);
  auto event = editorKeyRead && finished() && !breaking_ && ending_ != Ending::Done ? undoAndRedoAll(screen)
                                                                                    : HeadlessBackend::poll(where);
  if (event) fixedScreen_.reset();
  // The break report prints over the editor screen; the run ends after it.
  if (event && event->kind == InputEvent::Kind::Break) breaking_ = true;
  return event;
}

void InvariantBackend::idle(const Screen& screen, Pace pace) {
  HeadlessBackend::idle(screen, pace);
  if (pace != Pace::UntilInput) return;
  fixedScreen_ = screen;
  fixedState_ = run_.state;
}

// Without input the pass after a fixed point must have changed nothing.
void InvariantBackend::checkFixedPoint(const Screen& screen) {
  if (!fixedScreen_) return;
  const Screen& before = *fixedScreen_;
  const bool same = before.mode() == screen.mode() && before.pixels() == screen.pixels() &&
                    before.cells() == screen.cells() && before.cursorRow() == screen.cursorRow() &&
                    before.cursorColumn() == screen.cursorColumn() && fixedState_ == run_.state;
  fixedScreen_.reset();
  ++fixedPoints_;
  if (!same && fault_.empty())
    fault_ = "pass " + std::to_string(passes_) + ": the pass after a fixed point changed " +
             (fixedState_ == run_.state ? "the screen" : "the state");
}

InvariantBackend::SpriteSeen InvariantBackend::spriteSeen(const Screen& screen) const {
  return {previewColours(screen, run_.params), run_.state.BackgroundColour};
}

// Ctrl+Y while there is something to redo, to reach the newest Sprite; then Ctrl+Z
// while there is something to undo, and Ctrl+Y again to the end, each end checked. A
// running sweep ignores the keys for a while.
std::optional<InputEvent> InvariantBackend::undoAndRedoAll(const Screen& screen) {
  const SpriteHistory& history = run_.history;
  const auto fail = [this](const char* what) {
    if (fault_.empty()) fault_ = "pass " + std::to_string(passes_) + ": " + what;
  };
  if (ending_ == Ending::Script) ending_ = Ending::ToNewest;
  if (ending_ == Ending::ToNewest) {
    if (history.canRedo()) return ++redoPresses_, press(keys::kCtrlY);
    newest_ = spriteSeen(screen);
    ending_ = Ending::Undoing;
  }
  if (ending_ == Ending::Undoing) {
    if (history.canUndo()) return ++undoPresses_, press(keys::kCtrlZ);
    if (spriteSeen(screen) != started_) fail("undoing everything does not give back the starting Sprite");
    ending_ = Ending::Redoing;
  }
  if (ending_ == Ending::Redoing) {
    if (history.canRedo()) return ++redoPresses_, press(keys::kCtrlY);
    if (spriteSeen(screen) != newest_) fail("redoing everything does not give back the newest Sprite");
    ending_ = Ending::Done;
  }
  return HeadlessBackend::poll(PollPoint::KeyRead);
}

// The CursorBox's redraw of the neighbouring cells' grid lines removes a box left on
// any of them; a box left two cells away, after two moves in one pass, stays.
void InvariantBackend::cursorBoxDrawn() {
  const Point q = run_.state.Cursor;
  std::erase_if(boxes_, [q](Point p) { return std::abs(p.x - q.x) <= 4 && std::abs(p.y - q.y) <= 4; });
  boxes_.push_back(q);
}

bool InvariantBackend::onBox(int x, int y) const {
  const EditorState& s = run_.state;
  if (s.RectMode && onOutline(x, y, s.RectAnchor, s.RectLastCorner)) return true;
  for (const Point m : run_.shapeMarks)
    if (onOutline(x, y, m, {m.x + 4, m.y + 4})) return true;
  return std::any_of(boxes_.begin(), boxes_.end(), [&](Point p) { return onOutline(x, y, p, {p.x + 4, p.y + 4}); });
}

// The file the last save wrote, read back, against the run and the Preview; saved
// once more it must give the same bytes.
std::string InvariantBackend::saveFault(const Screen& screen) const {
  const RunParameters& params = run_.params;
  const std::string file = readFile(params.OutputFileName);
  const Result<SpriteReading> reading = readSprite(file);
  if (!reading.ok())
    return "saved file: line " + std::to_string(reading.failure().line) + ": " + reading.reason() + "; ";
  const Sprite& sprite = reading.value().sprite;
  if (sprite.width != params.SpriteWidth || sprite.height != params.SpriteHeight || sprite.xName != params.XVarName ||
      sprite.yName != params.YVarName || sprite.background != run_.state.BackgroundColour)
    return "saved file reads as another size, other names or another background; ";
  for (int y = 0; y < sprite.height; ++y)
    for (int x = 0; x < sprite.width; ++x)
      if (sprite.pixel(x, y) != previewColour(screen, x, y))
        return "saved file has pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") wrong; ";
  if (reading.value().form != params.form) return "saved file is not in the run's form; ";
  if (formText(sprite, params.form) != file) return "saved file is not as a save of what it holds writes it; ";
  return "";
}

void InvariantBackend::check(const Screen& screen) {
  const EditorState& s = run_.state;
  const RunParameters& params = run_.params;
  sawRect_ = sawRect_ || s.RectMode == 1;
  sawFm_ = sawFm_ || s.FmFlag == 1;
  std::ostringstream out;
  // Right after rectangle mode ends, the Cursor may stand on the edge line until the
  // next clamp.
  const int reach = s.RectMode || !clamped_ ? 4 : 0;
  if (s.Cursor.x < 4 || s.Cursor.x > params.GW() + reach || s.Cursor.x % 4 || s.Cursor.y < 4 ||
      s.Cursor.y > params.GH() + reach || s.Cursor.y % 4)
    out << "Cursor (" << s.Cursor.x << ", " << s.Cursor.y << ") out of range; ";
  if (s.PalettePointer < 2 || s.PalettePointer > 257) out << "PalettePointer " << s.PalettePointer << "; ";
  if (s.DrawColour != s.PalettePointer - 2) out << "DrawColour " << s.DrawColour << "; ";
  if (s.FmFlag < 0 || s.FmFlag > 1 || s.RectMode < 0 || s.RectMode > 1 || (s.RectMode && s.FmFlag))
    out << "FmFlag " << s.FmFlag << " RectMode " << s.RectMode << "; ";
  // An arrow taken between the start of a sweep and its first step leaves it at 1.
  if (s.SweepLeft < -30 || s.SweepLeft > 0) out << "SweepLeft " << s.SweepLeft << "; ";
  if (s.SweepRight < 0 || s.SweepRight > 30) out << "SweepRight " << s.SweepRight << "; ";
  out << spriteFault(screen, params, [&](int i, int j) { return previewColour(screen, i, j); });
  out << gridLineFault(screen, params, [&](int x, int y) { return onBox(x, y); });
  // After a whole pass the mark that it drew stands complete.
  const Point a = s.RectMode ? s.RectAnchor : s.Cursor;
  const Point b = s.RectMode ? s.RectLastCorner : Point{s.Cursor.x + 4, s.Cursor.y + 4};
  for (int y = a.y; clamped_ && y <= b.y; ++y)
    for (int x = a.x; x <= b.x; ++x)
      if (onOutline(x, y, a, b) && screen.pixel(x, y) != 40) out << "mark pixel (" << x << ", " << y << ") not 40; ";
  for (const Point m : run_.shapeMarks)
    for (int y = m.y; clamped_ && !s.RectMode && y <= m.y + 4; ++y)
      for (int x = m.x; x <= m.x + 4; ++x)
        if (onOutline(x, y, m, {m.x + 4, m.y + 4}) && screen.pixel(x, y) != 40)
          out << "shape mark pixel (" << x << ", " << y << ") not 40; ";
  if (checkSaves_ && (s.LastKey == "s" || s.LastKey == "S")) {
    ++saves_;
    out << saveFault(screen);
  }
  if (!out.str().empty()) {
    std::ostringstream where;
    where << "pass " << passes_ << ": " << out.str();
    fault_ = where.str();
  }
}

void addRandomKeys(HeadlessBackend& keys, std::mt19937& random, int count, int saveEvery, int pauseEvery) {
  static const std::string kCommon = "+-fF dDbBopklOPKLrR0123456789iIgGeEcChHvV" + keys::kCtrlZ + keys::kCtrlY;
  static const std::string kShifts[] = {keys::kCtrlLeft, keys::kCtrlRight, keys::kCtrlUp, keys::kCtrlDown};
  static const std::string kSweeps = ",.<>";
  std::uniform_int_distribution<int> percent(0, 99), common(0, static_cast<int>(kCommon.size()) - 1);
  std::uniform_int_distribution<int> sweep(0, 3), trap(kTrapUp, kTrapDown),
      step(0, static_cast<int>(editorPass().size()) - 1);
  for (int i = 0; i < count; ++i) {
    if (saveEvery > 0 && random() % static_cast<unsigned>(saveEvery) == 0) {
      keys.key("s");
      continue;
    }
    const int roll = percent(random);
    if (roll < 15)
      keys.keypad(trap(random));
    else if (roll < 30)
      keys.keypadAtStep(trap(random), step(random));
    else if (roll < 31)
      keys.key(std::string(1, kSweeps[static_cast<size_t>(sweep(random))]));
    else if (roll < 33)
      keys.key(kShifts[static_cast<size_t>(sweep(random))]);
    else if (roll < 37) {
      // A press, a drag or a release on the grid or near it, Shift, Ctrl or the middle
      // button now and then.
      PointerEvent event{static_cast<PointerEvent::Action>(random() % 3), random() % 8 == 0,
                         static_cast<int>(random() % 250), static_cast<int>(random() % 180)};
      const unsigned held = static_cast<unsigned>(random() % 8);
      event.shift = held == 1;
      event.ctrl = held == 2;
      event.middle = held == 3;
      keys.pointer(event);
    } else
      keys.key(std::string(1, kCommon[static_cast<size_t>(common(random))]));
    if (pauseEvery > 0 && random() % static_cast<unsigned>(pauseEvery) == 0)
      keys.idle(1 + static_cast<int>(random() % 4));
  }
}

}  // namespace qor::test
