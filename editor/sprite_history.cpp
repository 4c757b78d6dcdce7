/*
 * Keeps the colour changes of the Sprite as runs of cells and plays them back for undo and redo.
 * The runs of all changes lie in one vector, where each change owns the stretch from its firstRun
 * to the next change's. The record functions append runs first and then call keep, which adds the
 * change; extendLast lets the last change's stretch grow instead. done_ parts the changes in
 * effect from those that can be redone, and saved_ is a position on the same scale.
 */
#include "editor/sprite_history.h"

#include <new>

namespace qor {

// Cells 5, 6 and 7 going from colour 0 to 4 become the one run {5, 3, 0, 4}; had cell 6 been
// colour 2, there would be three runs. The index must fit in 16 bits and the colours in 8.
void SpriteHistory::appendCell(int index, int oldColour, int colour, std::size_t first) {
  if (oldColour == colour) return;
  // A run before first belongs to an earlier change and must not grow.
  if (runs_.size() > first) {
    CellRun& last = runs_.back();
    if (last.oldColour == oldColour && last.newColour == colour && last.first + last.count == index) {
      ++last.count;
      return;
    }
  }
  runs_.push_back(
      {static_cast<std::uint16_t>(index), 1, static_cast<std::uint8_t>(oldColour), static_cast<std::uint8_t>(colour)});
}

// oldColour must still give the colours from before the change, even if the caller has painted
// already.
void SpriteHistory::appendRuns(const ChangeFacts& change, int spriteWidth, FunctionRef<int(int index)> oldColour,
                               std::size_t first) {
  const CellBlock& b = change.block;
  for (int row = b.top; row <= b.bottom; ++row)
    for (int column = b.left; column <= b.right; ++column) {
      const int index = row * spriteWidth + column;
      appendCell(index, oldColour(index), change.colour, first);
    }
}

bool SpriteHistory::extendLast(const ChangeFacts& change, int spriteWidth, FunctionRef<int(int index)> oldColour) {
  // After a save, growing the saved change would alter the Sprite while saved_ still equalled
  // done_.
  if (done_ == 0 || canRedo() || saved_ == done_) return false;
  const Change& last = changes_.back();
  if (last.newBackground != change.oldBackground || change.oldBackground != change.newBackground || last.gridRedrawn ||
      change.gridRedrawn || last.firstRun == runs_.size())
    return false;
  // With one colour throughout, a cell the stroke crosses again already has the new colour, so
  // appendCell skips it and its first old colour stands.
  for (std::size_t r = last.firstRun; r < runs_.size(); ++r)
    if (runs_[r].newColour != change.colour) return false;
  const std::size_t before = runs_.size();
  try {
    appendRuns(change, spriteWidth, oldColour, changes_.back().firstRun);
  } catch (const std::bad_alloc&) {
    // The runs appended are cut off; the one that grew in place is put back.
    runs_.resize(before);
    throw;
  }
  keepWithinCap();
  return true;
}

void SpriteHistory::record(const ChangeFacts& change, int spriteWidth, FunctionRef<int(int index)> oldColour) {
  const std::size_t first = runs_.size();
  try {
    appendRuns(change, spriteWidth, oldColour, first);
  } catch (const std::bad_alloc&) {
    runs_.resize(first);
    throw;
  }
  keep(first, change.oldBackground, change.newBackground, change.gridRedrawn);
}

void SpriteHistory::record(const std::vector<CellColour>& cells, int background,
                           FunctionRef<int(int index)> oldColour) {
  const std::size_t first = runs_.size();
  try {
    for (const CellColour& cell : cells) appendCell(cell.index, oldColour(cell.index), cell.colour, first);
  } catch (const std::bad_alloc&) {
    runs_.resize(first);
    throw;
  }
  keep(first, background, background, false);
}

void SpriteHistory::keep(std::size_t first, int oldBackground, int newBackground, bool gridRedrawn) {
  try {
    // Room for the change itself, so that keeping it cannot fail half-way.
    if (changes_.size() == changes_.capacity()) changes_.reserve(changes_.size() * 2 + 16);
  } catch (const std::bad_alloc&) {
    runs_.resize(first);
    throw;
  }
  // A change that alters nothing leaves the redoable ones in place; a redrawn grid alone does not
  // count as an alteration.
  if (runs_.size() == first && oldBackground == newBackground) return;
  // What could be redone goes; the new runs move down to where its runs began.
  if (canRedo()) {
    // With the dropped runs at 3 and 4 and the new ones from 5, erasing [3, 5) makes the new
    // change begin at 3.
    const std::size_t dropFrom = changes_[done_].firstRun;
    const auto at = [this](std::size_t run) { return runs_.begin() + static_cast<std::ptrdiff_t>(run); };
    runs_.erase(at(dropFrom), at(first));
    first = dropFrom;
    changes_.resize(done_);
    // A saved state beyond done_ goes with the dropped changes, and no undo or redo can reach it
    // again.
    if (saved_ > done_) saved_ = kNever;
  }
  changes_.push_back({static_cast<std::uint32_t>(first), static_cast<std::uint8_t>(oldBackground),
                      static_cast<std::uint8_t>(newBackground), gridRedrawn});
  ++done_;
  ++recordCount_;
  ++version_;
  keepWithinCap();
}

void SpriteHistory::keepWithinCap() {
  if (memoryKept() <= memoryCap_) return;
  const auto keptAfter = [this](std::size_t dropped) {
    const std::size_t runs = dropped < changes_.size() ? changes_[dropped].firstRun : runs_.size();
    return (changes_.size() - dropped) * sizeof(Change) + (runs_.size() - runs) * sizeof(CellRun);
  };
  // Only changes in effect go: the ones that could be redone come after them.
  std::size_t dropped = 0;
  while (dropped < done_ && keptAfter(dropped) > memoryCap_ / 4 * 3) ++dropped;
  const std::size_t runsDropped = dropped < changes_.size() ? changes_[dropped].firstRun : runs_.size();
  changes_.erase(changes_.begin(), changes_.begin() + static_cast<std::ptrdiff_t>(dropped));
  runs_.erase(runs_.begin(), runs_.begin() + static_cast<std::ptrdiff_t>(runsDropped));
  for (Change& c : changes_) c.firstRun -= static_cast<std::uint32_t>(runsDropped);
  done_ -= dropped;
  // Positions move down with the drop: a save at 5 becomes 2 when three changes go, and 0 when
  // five go, as undoing everything kept then leads back to it. When six go it is out of reach.
  if (saved_ != kNever) saved_ = saved_ < dropped ? kNever : saved_ - dropped;
}

std::size_t SpriteHistory::memoryKept() const {
  return changes_.size() * sizeof(Change) + runs_.size() * sizeof(CellRun);
}

std::size_t SpriteHistory::runsEnd(std::size_t change) const {
  return change + 1 < changes_.size() ? changes_[change + 1].firstRun : runs_.size();
}

SpriteHistory::Restored SpriteHistory::undo(FunctionRef<void(int index, int colour)> paint) {
  ++version_;
  // Needs canUndo(). done_ moves back first, so that it names the change being undone.
  const Change& c = changes_[--done_];
  for (std::size_t r = c.firstRun; r < runsEnd(done_); ++r)
    for (int k = 0; k < runs_[r].count; ++k) paint(runs_[r].first + k, runs_[r].oldColour);
  return {c.oldBackground, c.gridRedrawn};
}

SpriteHistory::Restored SpriteHistory::redo(FunctionRef<void(int index, int colour)> paint) {
  ++version_;
  const Change& c = changes_[done_];
  for (std::size_t r = c.firstRun; r < runsEnd(done_); ++r)
    for (int k = 0; k < runs_[r].count; ++k) paint(runs_[r].first + k, runs_[r].newColour);
  // done_ moves only after the loop, because each pass asks for runsEnd(done_).
  ++done_;
  return {c.newBackground, c.gridRedrawn};
}

std::size_t SpriteHistory::memoryUsed() const {
  return sizeof(*this) + changes_.capacity() * sizeof(Change) + runs_.capacity() * sizeof(CellRun);
}

}  // namespace qor
