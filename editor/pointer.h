#pragma once
#include "editor/editor.h"

namespace qor {

// The pointer action the key read took, as a command of the pass:
// - a press on a cell moves the Cursor there and then stands for space (the secondary
//   button for d), so that the dispatch paints or erases by the rules of those keys; in
//   rectangle mode the Cursor goes to the grid corner nearest the press;
// - a drag moves the Cursor over every cell on the way, painting each as a move with
//   FM 1 does when its press painted (or erased), and continues at ClampAndRedraw;
// - a press on the palette strip's line of colour c puts the PalettePointer where it
//   picks c, when no sweep runs, as - and + do;
// - a release ends the gesture.
Next takePointerAction(Editor& editor);

// A key read that took a key: a stroke of the pointer goes on as a new change.
void endPointerStroke(Editor& editor);

}  // namespace qor
