#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/function_ref.h"

namespace qor {

// A block of sprite pixels: columns left..right and rows top..bottom, all included.
struct CellBlock {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// What a change to the Sprite was: a block painted in one colour, and the
// BackgroundColour before and after.
struct ChangeFacts {
  CellBlock block;
  int colour = 0;
  int oldBackground = 0, newBackground = 0;
  bool gridRedrawn = false;  // the command redrew every grid line (a fill)
};

// A cell of the Sprite, by its index (row * SpriteWidth + column), and the colour a
// change gives it.
struct CellColour {
  int index = 0;
  int colour = 0;
  bool operator==(const CellColour&) const = default;
};

// Every change of the run, for undo and redo. A change keeps only what it altered:
// the cells whose colour it changed, as runs of neighbouring cells (in row order) that
// had one old colour, the colour it painted and the two background colours. Memory
// grows with what the changes altered, never with copies of the Sprite.
class SpriteHistory {
 public:
  // The changes kept take at most this much memory: past it the oldest go first.
  static constexpr std::size_t kMemoryCap = std::size_t{64} << 20;
  explicit SpriteHistory(std::size_t memoryCap = kMemoryCap) : memoryCap_(memoryCap) {}

  // A cell's index is row * SpriteWidth + column; its old colour comes from oldColour.
  // A change that alters no cell and not the background is not kept; any other drops
  // what could be redone. A failed allocation (std::bad_alloc) keeps nothing of the
  // change and leaves the history as it was.
  void record(const ChangeFacts& change, int spriteWidth, FunctionRef<int(int index)> oldColour);
  // The same for a change that gives each of the cells (in ascending index order) a
  // colour of its own, the BackgroundColour staying as it is.
  void record(const std::vector<CellColour>& cells, int background, FunctionRef<int(int index)> oldColour);

  // The change's cells become part of the last change, when that one can take them: it
  // is the last change made, nothing was undone or saved since, and it painted all its
  // cells in the same colour over the same background. False, and nothing kept, when it cannot: then the
  // caller records the change on its own. A stroke of cells is one change this way.
  bool extendLast(const ChangeFacts& change, int spriteWidth, FunctionRef<int(int index)> oldColour);

  // How many changes have been kept over the run; it only grows, so that a caller can
  // tell that a change it made is still the last one kept.
  std::uint64_t recordCount() const { return recordCount_; }

  bool canUndo() const { return done_ > 0; }
  bool canRedo() const { return done_ < changes_.size(); }
  std::size_t changeCount() const { return changes_.size(); }

  // A step back or forward: paint(index, colour) for every cell the change altered,
  // and the BackgroundColour and whether the grid lines want redrawing, returned.
  struct Restored {
    int background;
    bool gridRedrawn;
  };
  Restored undo(FunctionRef<void(int index, int colour)> paint);
  Restored redo(FunctionRef<void(int index, int colour)> paint);

  // The Sprite as it is now has been saved; unsavedChanges() holds while it differs
  // from the one last saved (or from the one the run started with, before any save).
  void markSaved() { saved_ = done_; }
  // The Sprite the run started with was saved nowhere (a recovered one).
  void markUnsaved() { saved_ = kNever; }
  // Counts every change, undo and redo, to tell that the Sprite may have changed.
  std::uint64_t version() const { return version_; }
  bool unsavedChanges() const { return done_ != saved_; }

  // Bytes held, capacity included.
  std::size_t memoryUsed() const;
  // Bytes the kept changes take, which the cap bounds.
  std::size_t memoryKept() const;

 private:
  struct CellRun {
    std::uint16_t first;  // index of the first cell
    std::uint16_t count;
    std::uint8_t oldColour, newColour;
  };
  struct Change {
    std::uint32_t firstRun;  // its runs go up to the next change's firstRun
    std::uint8_t oldBackground, newBackground;
    bool gridRedrawn;
  };
  static constexpr std::size_t kNever = static_cast<std::size_t>(-1);

  std::size_t runsEnd(std::size_t change) const;
  // The cell's change of colour added at the end, when it alters the cell; a run may
  // grow on from the last one at or after first.
  void appendCell(int index, int oldColour, int colour, std::size_t first);
  // The runs of the block's cells whose colour the change alters, added at the end.
  void appendRuns(const ChangeFacts& change, int spriteWidth, FunctionRef<int(int index)> oldColour, std::size_t first);
  // Keeps the change whose runs begin at first (they are added already), unless it
  // alters nothing.
  void keep(std::size_t first, int oldBackground, int newBackground, bool gridRedrawn);
  // Drops the oldest changes in effect while the kept ones take more than the cap,
  // down to three quarters of it so that dropping is rare.
  void keepWithinCap();

  std::size_t memoryCap_;
  std::vector<Change> changes_;
  std::vector<CellRun> runs_;
  std::uint64_t recordCount_ = 0;
  std::size_t done_ = 0;   // changes_[0 .. done_) are in effect
  std::size_t saved_ = 0;  // done_ at the last save; kNever once that state is gone
  std::uint64_t version_ = 0;
};

}  // namespace qor
