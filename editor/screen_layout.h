#pragma once
#include <functional>

#include "editor/context.h"

namespace qor {

// Fixed places of the editor screen.
namespace layout {
inline constexpr int kGridOrigin = 4;       // top-left grid corner of cell (0, 0)
inline constexpr int kCellSize = 4;
inline constexpr int kPreviewX = 256;       // screen position of Preview pixel (0, 0)
inline constexpr int kPreviewY = 51;
inline constexpr int kStripTop = 179, kStripBottom = 190;
inline constexpr int kStripColours = 250;   // strip lines drawn at start-up
inline constexpr int kGridColour = 7;
inline constexpr int kMarkColour = 40;      // CursorBox, RubberBand, exit question
}  // namespace layout

// Draws the editor screen once with the sprite the run starts with, sets the starting
// Cursor and PalettePointer and runs the CommandLoop; returns when the person leaves.
void DrawEditorScreen(Machine& machine, Run& run);

// Draws the editor screen's static parts and sets the starting Cursor and PalettePointer.
void drawEditorFrame(Editor& editor);

// Paints the sprite a run starts with (row by row) into the CellGrid and the Preview.
void drawStartSprite(Editor& editor, const std::vector<std::uint8_t>& pixels);

// Redraws every grid line of the CellGrid in the grid colour, vertical lines first.
// afterHorizontalLine runs after each horizontal line.
void RedrawGridLines(Editor& editor, const std::function<void()>& afterHorizontalLine = {});

}  // namespace qor
