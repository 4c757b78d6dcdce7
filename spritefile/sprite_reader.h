#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/file_stamp.h"
#include "spritefile/sprite.h"
#include "spritefile/sprite_form.h"

namespace qor {

// What reading a sprite program gave: the sprite, or where and why the text is not one.
struct SpriteReading {
  Sprite sprite;
  int line = 0;       // the line of the fault, counted from 1; 0 for the file as a whole
  std::string fault;  // what was expected there ("expected SCREEN 13"); "" when read
  SpriteForm form;    // the form the program is written in
  FileStamp file;     // the file as it was read (readSpriteFile)
  bool ok() const { return fault.empty(); }
};

// Reads a sprite program as BASIC text, in any form: the mode line, the background
// line and any number of pixel lines, or the loops and DATA of the data or rle form;
// the transparent forms without the mode line and the background fill. Keywords may come in any case and blanks may
// stand between any two pieces; lines end in LF or CR LF, the last one may lack its end, blank lines are passed over
// and a DOS end-of-file byte may close the text. The variable names are any text: in a file laid out as a save writes
// it they are taken as they stand, blanks and all; in another layout the blanks around them are not part of them. A
// sprite read is always one that its saved program reads back as.
SpriteReading readSprite(std::string_view program);

// The start of the refusal of bytes that are not text at all.
inline constexpr std::string_view kBinaryFault = "expected text, not binary data";

// The largest file read as a sprite program: far more than any save writes.
inline constexpr std::uint64_t kLargestSpriteFile = 64 << 20;

// Reads the file at path (as the system names it) as a sprite program, refusing a
// folder, anything but a regular file, a file over kLargestSpriteFile bytes and a file
// that cannot be read.
SpriteReading readSpriteFile(const std::string& path);

// Why a sprite program may not be written over the file at path: a regular file is
// there that holds something else (a picture, notes), which must never be replaced by
// one; "" when it may.
std::string overwriteRefusal(const std::string& path);

}  // namespace qor
