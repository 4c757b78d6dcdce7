#pragma once
#include "editor/editor.h"

namespace qor {

// A drag that draws a shape from the cell of its press: a line (Shift held at the
// press) or the ellipse e or c armed, inscribed in the cells' rectangle. While it is
// dragged the shape's cells show on the grid as the RubberBand shows, outlined in the
// mark colour; the release paints them in the DrawColour as one change.

// The press at the cell whose top-left grid corner is at begins the shape.
void beginShape(Editor& editor, Shape shape, Point at);
// The drag has reached the cell at: the Cursor goes there and the marks follow.
Next dragShape(Editor& editor, Point at);
// The release at the cell at paints the shape.
Next endShape(Editor& editor, Point at);
// A shape being dragged goes, its marks with it, and nothing is painted.
void cancelShape(Editor& editor);

// A step of ClampAndRedraw: the marks of a shape being dragged, over the CursorBox.
Next drawShapeMarks(Editor& editor);

}  // namespace qor
