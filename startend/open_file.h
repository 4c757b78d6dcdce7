#pragma once
#include <functional>
#include <string>

#include "editor/editor.h"
#include "spritefile/picture_reading.h"
#include "spritefile/sprite_reader.h"

namespace qor {

// Decodes the picture file at path once check allows its size: the program's
// decoders, or the page's.
using PictureReader = std::function<PictureReading(const std::string& path, const SizeCheck& check)>;

// Makes ready a run that opens file: an existing file is read into the run's size,
// names, form, BackgroundColour, start sprite and OutputFileName; for a name with no file
// behind it the dialog runs with it as the default file name. A PNG, GIF or BMP
// picture (told by its content) is read with readPicture and mapped onto the palette,
// to be saved as the file of its name with the extension .bas, which must not exist
// yet. Returns "" or the refusal, "FILE:LINE: expected ...".
std::string prepareRun(const std::string& file, Run& run, const PictureReader& readPicture);
// As prepareRun, for a file given from outside whose bytes are at content, before
// (or instead of) their place as file in the folder.
std::string prepareRunFrom(const std::string& file, const std::string& content, Run& run,
                           const PictureReader& readPicture);

// "" when file is a name that a run may open, otherwise the refusal.
std::string fileNameRefusal(const std::string& file);

// The refusal of a sprite file that cannot be read: "FILE:LINE: expected ...".
std::string refusalOf(const std::string& file, const SpriteReading& reading);

// The sprite program that a picture opens as: its name with the extension (if any)
// replaced by .bas.
std::string spriteFileNameOf(const std::string& picture);

}  // namespace qor
