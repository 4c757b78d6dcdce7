#pragma once
#include "editor/editor.h"

namespace qor {

// The status stage of a pass: the status texts, the key read and the dispatch of the
// key it read, one step each.
Next printFmFlag(Editor& editor);
Next printCursorColumn(Editor& editor);
Next printCursorRow(Editor& editor);
Task<Next> readTheKey(Editor& editor);
Next toggleFmFlag(Editor& editor);
Task<Next> dispatchExit(Editor& editor);
Next dispatchRectangleFill(Editor& editor);
Next dispatchPaint(Editor& editor);
Task<Next> dispatchSave(Editor& editor);
Next startSweep(Editor& editor);
Next stepLeftSweep(Editor& editor);
Next stepRightSweep(Editor& editor);
Next dispatchErase(Editor& editor);
Next dispatchRectangleToggle(Editor& editor);
Next dispatchFillAndHistory(Editor& editor);
// i, g, e and c; h, v and Ctrl with the arrow keys.
Next dispatchPickFillAndEllipse(Editor& editor);
Next dispatchMirrorFlipAndShift(Editor& editor);
Next dispatchColourKeys(Editor& editor);
Next dispatchDiagonalMoves(Editor& editor);
Next armTheArrowTraps(Editor& editor);

}  // namespace qor
