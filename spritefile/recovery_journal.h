#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "spritefile/sprite_reader.h"

namespace qor {

// A recovery journal: the unsaved sprite of a run as the sprite program a save of it
// would write (in the file's form), after a short head that names the file the run saves to (its absolute
// path) and the time the run started:
//
//   QOR recovery journal
//   target: /home/ann/cat.bas
//   started: 1798163716
//   (a blank line, then the sprite program)
//
// The path keeps every byte but "%" and the line end, which are written %25 and %0A.
std::string journalText(const std::string& target, std::int64_t started, std::string_view program);

// What reading a journal gave: its head and its sprite, or where and why it is not one.
struct JournalReading {
  std::string target;
  std::int64_t started = 0;
  Sprite sprite;
  SpriteForm form;    // the form its program is written in
  int line = 0;       // the line of the fault in the journal, counted from 1; 0: the whole
  std::string fault;  // "expected ..."; "" when read
  bool ok() const { return fault.empty(); }
};

JournalReading readJournal(std::string_view text);

// Reads the journal at path: a regular file of this process's user, not a link.
JournalReading readJournalFile(const std::string& path);

}  // namespace qor
