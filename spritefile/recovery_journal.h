#pragma once
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "machine/file_stamp.h"
#include "machine/result.h"
#include "spritefile/sprite.h"
#include "spritefile/sprite_form.h"
#include "spritefile/sprite_reader.h"

namespace qor {

// The file a run saves to as the run opened or last saved it: which file it was, its
// size and a hash of its content (not existing: a file to be made).
struct FileRecord {
  FileStamp stamp;
  std::uint64_t hash = 0;
  bool operator==(const FileRecord&) const = default;
};

// The file at path now (links followed); one that cannot be read counts as none.
FileRecord recordOfFile(const std::string& path);

// What a recovery journal holds: the file the run saves to (its absolute path), the
// time the run started, that file as the run opened or last saved it, and the unsaved
// sprite with the form its saves write.
struct JournalContent {
  std::string target;
  std::int64_t started = 0;
  // Nothing in a journal of the first form, which kept no record of the file.
  std::optional<FileRecord> file;
  Sprite sprite;
  SpriteForm form;
};

// The longest the two variable names may be together: each stands in a sprite
// program at least once, and the reader reads none longer than kLargestSpriteFile.
inline constexpr std::uint64_t kLongestNames = kLargestSpriteFile;
// The largest journal journalText writes: its fixed lines, the target's path with
// every byte escaped, the names and the pixels.
inline constexpr std::uint64_t kLargestJournal =
    1024 + 3 * PATH_MAX + kLongestNames + (2 * kWidestSprite + 1) * kTallestSprite;

// The journal as a file holds it:
//
//   QOR recovery journal 2
//   target: /home/ann/cat.bas
//   started: 1798163716
//   file: DEVICE INODE SIZE MODIFIED HASH     (or "file: none")
//   sprite: 4 3 0 pset                        (width, height, background, form)
//   x: 1 x                                    (the name's length in bytes, the name)
//   y: 1 y
//   then a line a row: two hexadecimal digits a pixel
//
// The path keeps every byte but "%" and the line end, which are written %25 and %0A;
// the form is pset, data or rle, with " transparent" for a transparent one.
std::string journalText(const JournalContent& journal);

// Reads a journal: its content, or where and why it is not one (the Failure's line in
// the journal, 0 for the whole; "expected ..."). A journal of the first form ("QOR
// recovery journal", the head then the sprite program) reads too.
Result<JournalContent> readJournal(std::string_view text);

// Reads the journal at path: a regular file of this process's user with no other name,
// not a link.
Result<JournalContent> readJournalFile(const std::string& path);

}  // namespace qor
