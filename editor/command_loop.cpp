#include "editor/command_loop.h"

#include <new>

#include "editor/journal_keeper.h"
#include "editor/movement.h"
#include "editor/painting.h"
#include "editor/pass.h"
#include "editor/screen_layout.h"
#include "editor/window_title.h"
#include "machine/keys.h"

namespace qor {
namespace {

// While the editor runs, a close request with unsaved changes is the Escape key, which
// asks before leaving; once it is left (or the run ends) a close request ends the run.
struct CloseAsksWhileEditing {
  Machine& machine;
  CloseAsksWhileEditing(Machine& m, const SpriteHistory& history) : machine(m) {
    machine.setCloseRequest([&history] { return history.unsavedChanges(); }, keys::kEscape);
  }
  ~CloseAsksWhileEditing() { machine.setCloseRequest(nullptr, ""); }
};

// Paints the sprite a run starts with (row by row) into the CellGrid and the Preview.
void drawStartSprite(Editor& editor, const std::vector<std::uint8_t>& pixels) {
  using namespace layout;
  const int width = editor.params.SpriteWidth;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const int dx = static_cast<int>(i) % width, dy = static_cast<int>(i) / width;
    PaintCell(editor, {kGridOrigin + kCellSize * dx, kGridOrigin + kCellSize * dy}, pixels[i]);
  }
}

// Outside the editor the screen has no pieces for the zoomed view: the whole shows.
struct ViewPiecesWhileEditing {
  Machine& machine;
  ~ViewPiecesWhileEditing() { machine.reportViewPieces(std::nullopt); }
};

}  // namespace

Task<void> CommandLoop(Machine& machine, Run& run) {
  Editor editor(machine, run);
  installArrowHandlers(editor);
  machine.watchRunState(run.state);
  const CloseAsksWhileEditing closeAsks(machine, run.history);
  const ViewPiecesWhileEditing viewPieces{machine};
  JournalKeeper journal(editor, run.recovery);
  const std::span<const PassStep> pass = editorPass();
  const int last = static_cast<int>(pass.size()) - 1, clampAndRedraw = stepNamed(kClampAndRedraw);
  int step = 0;
  for (;;) {
    Next next = Next::Top;
    try {
      const PassStep& current = pass[static_cast<size_t>(step)];
      next = current.run ? current.run(editor) : co_await current.waits(editor);
    } catch (const std::bad_alloc&) {
      // The step is left undone (a change is recorded before it is painted, so the
      // sprite and its history agree) and editing goes on from the top of the pass.
      machine.reportProblem("out of memory: the last key was not carried out; the sprite is as it was");
    }
    const int finished = step;
    journal.look();
    switch (next) {
      case Next::Step: step = step == last ? 0 : step + 1; break;
      case Next::Top: step = 0; break;
      case Next::Clamp: step = clampAndRedraw; break;
      case Next::Leave:
        // The person chose to leave: nothing unsaved is kept, nor asked about.
        journal.leave();
        machine.setUnsavedWork(false);
        co_return;
    }
    // The end of a pass that no trapped press interrupts has drawn all a press changed.
    if (co_await machine.boundary(finished))
      step = clampAndRedraw;
    else if (finished == last && next == Next::Step)
      machine.passDrawn();
  }
}

Task<void> DrawEditorScreen(Machine& machine, Run& run) {
  Editor editor(machine, run);
  drawEditorFrame(editor);
  drawStartSprite(editor, run.startSprite);
  if (run.startUnsaved) run.history.markUnsaved();
  showWindowTitle(editor);
  co_await CommandLoop(machine, run);
}

}  // namespace qor
