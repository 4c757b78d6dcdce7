#include "editor/sprite_history.h"

namespace qor {

void SpriteHistory::appendRuns(const ChangeFacts& change, int spriteWidth, const std::function<int(int index)>& oldColour,
                               std::size_t first) {
  const CellBlock& b = change.block;
  for (int row = b.top; row <= b.bottom; ++row)
    for (int column = b.left; column <= b.right; ++column) {
      const int index = row * spriteWidth + column, old = oldColour(index);
      if (old == change.colour) continue;
      if (runs_.size() > first) {
        CellRun& last = runs_.back();
        if (last.oldColour == old && last.first + last.count == index) {
          ++last.count;
          continue;
        }
      }
      runs_.push_back({static_cast<std::uint16_t>(index), 1, static_cast<std::uint8_t>(old)});
    }
}

bool SpriteHistory::extendLast(const ChangeFacts& change, int spriteWidth, const std::function<int(int index)>& oldColour) {
  if (done_ == 0 || canRedo() || saved_ == done_) return false;
  const Change& last = changes_.back();
  if (last.colour != change.colour || last.newBackground != change.oldBackground ||
      change.oldBackground != change.newBackground || last.gridRedrawn || change.gridRedrawn)
    return false;
  appendRuns(change, spriteWidth, oldColour, changes_.back().firstRun);
  return true;
}

void SpriteHistory::record(const ChangeFacts& change, int spriteWidth, const std::function<int(int index)>& oldColour) {
  std::size_t first = runs_.size();
  appendRuns(change, spriteWidth, oldColour, first);
  if (runs_.size() == first && change.oldBackground == change.newBackground) return;
  // What could be redone goes; the new runs move down to where its runs began.
  if (canRedo()) {
    const std::size_t dropFrom = changes_[done_].firstRun;
    const auto at = [this](std::size_t run) { return runs_.begin() + static_cast<std::ptrdiff_t>(run); };
    runs_.erase(at(dropFrom), at(first));
    first = dropFrom;
    changes_.resize(done_);
    if (saved_ > done_) saved_ = kNever;
  }
  changes_.push_back({static_cast<std::uint32_t>(first), static_cast<std::uint8_t>(change.colour),
                      static_cast<std::uint8_t>(change.oldBackground), static_cast<std::uint8_t>(change.newBackground),
                      change.gridRedrawn});
  ++done_;
  ++recordCount_;
  ++version_;
}

std::size_t SpriteHistory::runsEnd(std::size_t change) const {
  return change + 1 < changes_.size() ? changes_[change + 1].firstRun : runs_.size();
}

SpriteHistory::Restored SpriteHistory::undo(const std::function<void(int index, int colour)>& paint) {
  ++version_;
  const Change& c = changes_[--done_];
  for (std::size_t r = c.firstRun; r < runsEnd(done_); ++r)
    for (int k = 0; k < runs_[r].count; ++k) paint(runs_[r].first + k, runs_[r].oldColour);
  return {c.oldBackground, c.gridRedrawn};
}

SpriteHistory::Restored SpriteHistory::redo(const std::function<void(int index, int colour)>& paint) {
  ++version_;
  const Change& c = changes_[done_];
  for (std::size_t r = c.firstRun; r < runsEnd(done_); ++r)
    for (int k = 0; k < runs_[r].count; ++k) paint(runs_[r].first + k, c.colour);
  ++done_;
  return {c.newBackground, c.gridRedrawn};
}

std::size_t SpriteHistory::memoryUsed() const {
  return sizeof(*this) + changes_.capacity() * sizeof(Change) + runs_.capacity() * sizeof(CellRun);
}

}  // namespace qor
