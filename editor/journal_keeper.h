#pragma once
#include <cstdint>

#include "editor/editor.h"

namespace qor {

// Keeps the run's recovery journal while the Sprite has unsaved changes: written whole
// a short while after a change (never while nothing changes), brought up to date
// before every end of the run, written before a save rewrites a file in place, and
// removed once nothing is unsaved or the person leaves. A run without a journal place
// keeps none.
class JournalKeeper {
 public:
  JournalKeeper(Editor& editor, RecoveryPlace& place);
  JournalKeeper(const JournalKeeper&) = delete;
  JournalKeeper& operator=(const JournalKeeper&) = delete;
  ~JournalKeeper();

  // After each step: notices a change of the Sprite or of what is unsaved.
  void look();
  // Writes the journal now when it is behind the Sprite.
  void bringUpToDate();
  // The person leaves through the exit confirmation: the journal goes.
  void leave();

  // How long after a change the journal is written, in milliseconds.
  static constexpr std::uint64_t kDelayMs = 500;

 private:
  void write();
  void remove();
  // After a save: the file as the save left it, once it holds the Sprite.
  void noteSavedFile();

  Editor& editor_;
  RecoveryPlace& place_;
  std::uint64_t seenVersion_ = 0;
  bool seenUnsaved_ = false;
  bool behind_ = false;
  bool warned_ = false;
};

}  // namespace qor
