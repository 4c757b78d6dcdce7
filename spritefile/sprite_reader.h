#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/file_stamp.h"
#include "machine/result.h"
#include "spritefile/sprite.h"
#include "spritefile/sprite_form.h"

namespace qor {

// What a sprite program reads as.
struct SpriteReading {
  Sprite sprite;
  SpriteForm form;  // the form the program is written in
  FileStamp file;   // the file as it was read (readSpriteFile)
};

// Reads a sprite program as BASIC text, or says where and why the text is not one: the
// Failure's line, 0 for the file as a whole, and what was expected there ("expected
// SCREEN 13"). In any form: the mode line, the background
// line and any number of pixel lines, or the loops and DATA of the data or rle form;
// the transparent forms without the mode line and the background fill. Keywords may come in any case and blanks may
// stand between any two pieces; lines end in LF or CR LF, the last one may lack its end, blank lines are passed over
// and a DOS end-of-file byte may close the text. The variable names are any text: in a file laid out as a save writes
// it they are taken as they stand, blanks and all; in another layout the blanks around them are not part of them. A
// sprite read is always one that its saved program reads back as.
Result<SpriteReading> readSprite(std::string_view program);

// The start of the refusal of bytes that are not text at all.
inline constexpr std::string_view kBinaryFault = "expected text, not binary data";

// The largest file read as a sprite program: far more than any save writes.
inline constexpr std::uint64_t kLargestSpriteFile = 64 << 20;

// Reads the file at path (as the system names it) as a sprite program, refusing a
// folder, anything but a regular file, a file over kLargestSpriteFile bytes and a file
// that cannot be read.
Result<SpriteReading> readSpriteFile(const std::string& path);

// Whether a sprite program may be written over the file at path, or why not: a regular
// file is there that holds something else (a picture, notes), which must never be
// replaced by one.
Result<> mayOverwrite(const std::string& path);

}  // namespace qor
