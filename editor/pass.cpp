/*
 * Holds the order of one editor pass as a table and finds steps in it by name. State numbers are
 * printed first, then the key is read and dispatched to the commands, and last come the limits and
 * the redrawing. A step's result can restart the pass, skip ahead to the limits or leave the
 * editor.
 */
#include "editor/pass.h"

#include <array>
#include <stdexcept>
#include <string>

#include "editor/clamp_and_redraw.h"
#include "editor/pointer.h"
#include "editor/shape_drag.h"
#include "editor/status_stage.h"

namespace qor {
namespace {

// The pointer step must follow the key read and precede the dispatch steps, since it can set the
// LastKey they act on. Moving an entry renumbers the boundaries: here the key read is 3 and the
// limits 21.
constexpr std::array<PassStep, 31> kPass{{
    // The status stage.
    {"FM number", printFmFlag},
    {"cursor column", printCursorColumn},
    {"cursor row", printCursorRow},
    {kKeyRead, readTheKey},
    {"pointer", takePointerAction},
    {"FM toggle", toggleFmFlag},
    {"exit", dispatchExit},
    {"rectangle fill", dispatchRectangleFill},
    {"paint", dispatchPaint},
    {"save", dispatchSave},
    {"sweep start", startSweep},
    {"left sweep", stepLeftSweep},
    {"right sweep", stepRightSweep},
    {"erase", dispatchErase},
    {"rectangle toggle", dispatchRectangleToggle},
    {"fill, undo, redo", dispatchFillAndHistory},
    {"pick, flood fill, ellipse", dispatchPickFillAndEllipse},
    {"mirror, flip, shift", dispatchMirrorFlipAndShift},
    {"colour keys", dispatchColourKeys},
    {"diagonal moves", dispatchDiagonalMoves},
    {"arm traps", armTheArrowTraps},
    // ClampAndRedraw.
    {kClampAndRedraw, clampToLimits},
    {"rubber band", drawRubberBand},
    {"cursor box", drawCursorBox},
    {"shape marks", drawShapeMarks},
    {"pointer box", drawPointerBox},
    {"draw colour", pickDrawColour},
    {"draw swatch", fillDrawSwatch},
    {"cell swatch", fillCellSwatch},
    {"draw colour number", printDrawColour},
    {"cell colour number", printCellColour},
}};

}  // namespace

std::span<const PassStep> editorPass() { return kPass; }

int stepNamed(std::string_view name) {
  // The first match wins, so two steps must not share a name.
  for (size_t i = 0; i < kPass.size(); ++i)
    if (kPass[i].name == name) return static_cast<int>(i);
  throw std::out_of_range("the pass has no step named " + std::string(name));
}

}  // namespace qor
