#pragma once
#include <functional>
#include <string_view>

#include "editor/editor.h"
#include "machine/view_pieces.h"

namespace qor {

// The places of the editor screen; docs/architecture.md shows them in a picture.
namespace layout {

// A rectangle of the screen, both corners included.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// A text position: row and column, both from 1.
struct TextPlace {
  int row = 1, column = 1;
};

inline constexpr int kGridOrigin = 4;  // top-left grid corner of cell (0, 0)
inline constexpr int kCellSize = 4;
inline constexpr int kPreviewX = 256;  // screen position of Preview pixel (0, 0)
inline constexpr int kPreviewY = 51;
inline constexpr int kStripTop = 179, kStripBottom = 190;
inline constexpr int kStripColours = 250;  // strip lines drawn at start-up
inline constexpr int kGridColour = 7;
inline constexpr int kMarkColour = 40;  // CursorBox, RubberBand, exit question

// The swatches: outline and inside.
inline constexpr Rect kDrawSwatchOutline{255, 98, 279, 128};
inline constexpr Rect kDrawSwatch{256, 99, 278, 127};
inline constexpr Rect kCellSwatchOutline{255, 130, 279, 160};
inline constexpr Rect kCellSwatch{256, 131, 278, 159};

// The GridFrame, the CellGrid's inside, the Preview and the PreviewFrame of a sprite.
inline Rect gridFrame(const RunParameters& p) { return {0, 0, p.GW() + 8, p.GH() + 8}; }
inline Rect cellGridInside(const RunParameters& p) { return {4, 4, p.GW() + 4, p.GH() + 4}; }
inline Rect preview(const RunParameters& p) {
  return {kPreviewX, kPreviewY, kPreviewX + p.SpriteWidth - 1, kPreviewY + p.SpriteHeight - 1};
}
inline Rect previewFrame(const RunParameters& p) {
  return {kPreviewX - 1, kPreviewY - 1, kPreviewX + p.SpriteWidth, kPreviewY + p.SpriteHeight};
}

// The texts: the "FM" label, the status numbers, the save's label, the exit question.
inline constexpr TextPlace kFmLabel{4, 33};
inline constexpr TextPlace kFmFlagNumber{4, 36};
inline constexpr TextPlace kCursorColumnNumber{5, 33};
inline constexpr TextPlace kCursorRowNumber{5, 36};
inline constexpr TextPlace kDrawColourNumber{15, 36};
inline constexpr TextPlace kCellColourNumber{19, 36};
inline constexpr TextPlace kSaveLabel{22, 33};
inline constexpr TextPlace kExitQuestion{1, 33};  // three lines from here

// What the zoomed view shows: the GridFrame; the panel right of it, from the swatches'
// and the PreviewFrame's left edge to the screen's right edge, the whole height; the
// PaletteStrip with every place of its PointerBox; and the Cursor's cell.
ViewPieces viewPieces(const RunParameters& p, Point cursor);

// z switches between the whole screen and the zoomed view, in either case, at any time:
// it changes only what is shown.
inline bool switchesView(std::string_view key) { return key == "z" || key == "Z"; }

}  // namespace layout

// Outlines or fills a rectangle of the screen; places the text cursor.
void outline(Screen& screen, layout::Rect r, int colour);
void fill(Screen& screen, layout::Rect r, int colour);
void locate(Screen& screen, layout::TextPlace place);

// Draws the editor screen's static parts and sets the starting Cursor and PalettePointer.
void drawEditorFrame(Editor& editor);

// Redraws every grid line of the CellGrid in the grid colour, vertical lines first.
// afterHorizontalLine runs after each horizontal line.
void RedrawGridLines(Editor& editor, const std::function<void()>& afterHorizontalLine = {});

}  // namespace qor
