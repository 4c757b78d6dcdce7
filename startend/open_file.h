#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "machine/result.h"
#include "spritefile/picture_import.h"
#include "spritefile/picture_reading.h"
#include "spritefile/sprite_reader.h"

namespace qor {

// Decodes the picture file at path once check allows its size: the program's
// decoders, or the page's.
using PictureReader = std::function<Result<RgbaPicture>(const std::string& path, const SizeCheck& check)>;

// How a picture becomes a sprite, in the editor as with --import: the import's choices
// and the form its saves write; with none chosen, the default form, or its transparent
// form for a picture with transparent pixels.
struct PictureOpening {
  ImportChoices choices;
  std::optional<SpriteForm> form;
};

// The sprite of the picture at path, read with readPicture and made as choices say, or
// why the picture cannot be one ("expected ...").
Result<PictureImport> importPicture(const std::string& path, const PictureReader& readPicture,
                                    const ImportChoices& choices);

// The form a picture's sprite is written in, and the lines that tell what a person may
// not expect (each without "qor: "): the transparent form taken for a picture with
// transparent pixels, and how many opaque pixels the transparent forms leave undrawn.
SpriteForm formOfPicture(const PictureImport& import, const std::optional<SpriteForm>& chosen, const std::string& file,
                         std::vector<std::string>& notices);

// Makes ready a run that opens file: an existing file is read into the run's size,
// names, form, BackgroundColour, start sprite and OutputFileName; for a name with no file
// behind it the dialog runs with it as the default file name. A PNG, GIF, BMP, JPEG or
// WebP picture (told by its content) is read with readPicture and made a sprite as
// opening says, to be saved as the file of its name with the extension .bas, which
// must not exist yet; notices, when given, get formOfPicture's lines. Bytes that are
// neither text nor a picture are refused as such. Fails with the refusal,
// "FILE:LINE: expected ...".
Result<> prepareRun(const std::string& file, Run& run, const PictureReader& readPicture,
                    const PictureOpening& opening = {}, std::vector<std::string>* notices = nullptr);
// As prepareRun, for a file given from outside whose bytes are at content, before
// (or instead of) their place as file in the folder.
Result<> prepareRunFrom(const std::string& file, const std::string& content, Run& run, const PictureReader& readPicture,
                        const PictureOpening& opening = {}, std::vector<std::string>* notices = nullptr);

// Whether file is a name that a run may open, or the refusal.
Result<> checkFileName(const std::string& file);

// The refusal of a file that cannot be read, a sprite program or a journal: "FILE:LINE:
// expected ...", the reason in code page 866 as the readers give it.
std::string refusalOf(const std::string& file, const Failure& failure);

// The sprite program that a picture opens as: its name with the extension (if any)
// replaced by .bas.
std::string spriteFileNameOf(const std::string& picture);

}  // namespace qor
