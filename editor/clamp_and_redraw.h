#pragma once
#include "editor/editor.h"

namespace qor {

// ClampAndRedraw, the second stage of a pass: the limits, the cursor marks, the
// palette pointer, the swatches and the colour numbers, one step each.
Next clampToLimits(Editor& editor);
Next drawRubberBand(Editor& editor);
Next drawCursorBox(Editor& editor);
Next drawPointerBox(Editor& editor);
Next pickDrawColour(Editor& editor);
Next fillDrawSwatch(Editor& editor);
Next fillCellSwatch(Editor& editor);
Next printDrawColour(Editor& editor);
Next printCellColour(Editor& editor);

}  // namespace qor
