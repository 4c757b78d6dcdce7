/*
 * Turns a file name into a run ready to start, or into a refusal. The content at the path decides
 * the way: no file leaves the dialog to come, picture bytes are decoded and become a sprite under
 * a .bas name, and anything else is read as a sprite program. Both ways that yield a sprite end in
 * startWith, which probes the output file and fills the run. The run holds the output name in code
 * page 866, while paths and messages use UTF-8, so names are converted on the way in.
 */
#include "startend/open_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "machine/cp866.h"
#include "machine/printable_name.h"
#include "machine/files.h"
#include "spritefile/file_bytes.h"
#include "spritefile/picture_import.h"
#include "startend/dialog.h"

namespace qor {
namespace {

bool exists(const std::string& file) {
  struct stat status {};
  // Only ENOENT counts as absent; a stat that fails otherwise, say for a folder that may not be
  // searched, reports the file as there, so the name is not taken for free.
  return ::stat(file.c_str(), &status) == 0 || errno != ENOENT;
}

// The run's parameters and start from the sprite, to be saved as name in the form;
// false when no file of that name can be written.
bool startWith(const Sprite& sprite, SpriteForm form, const std::string& name, Run& run) {
  // Probing first means that a refused name leaves the run's parameters and start sprite
  // unchanged.
  Files files;
  if (!probeOutputFile(files, name)) return false;
  run.params.SpriteWidth = sprite.width;
  run.params.SpriteHeight = sprite.height;
  run.params.XVarName = sprite.xName;
  run.params.YVarName = sprite.yName;
  run.params.OutputFileName = name;
  run.params.form = form;
  run.state.BackgroundColour = sprite.background;
  run.startSprite = sprite.pixels;
  return true;
}

Result<> preparePictureRun(const std::string& file, const std::string& content, Run& run,
                           const PictureReader& readPicture, const PictureOpening& opening,
                           std::vector<std::string>* notices) {
  const std::string spriteFile = spriteFileNameOf(file);
  const std::string name = cp866::fromUtf8(spriteFile);
  // The names are compared too because the bytes may lie elsewhere: a picture given as cat.bas
  // maps to itself, though no file of that name need exist yet.
  if (exists(spriteFile) || spriteFile == file)
    return Failure{printableName(spriteFile) + " exists: open it with qor " + printableName(spriteFile) +
                   ", or import to another name with qor --import " + printableName(file) + " OTHER.bas"};
  const Result<PictureImport> import = importPicture(content, readPicture, opening.choices);
  if (!import.ok()) return Failure{printableName(file) + ": " + import.reason()};
  std::vector<std::string> lines;
  const SpriteForm form = formOfPicture(import.value(), opening.form, file, lines);
  if (notices) *notices = std::move(lines);
  if (!startWith(import.value().sprite, form, name, run))
    return Failure{printableName(spriteFile) + ": expected a file that can be written, to save the sprite"};
  run.params.sparesOtherFiles = true;
  return {};
}

}  // namespace

Result<PictureImport> importPicture(const std::string& path, const PictureReader& readPicture,
                                    const ImportChoices& choices) {
  const Result<RgbaPicture> picture = readPicture(path, spriteSizeCheck(choices.fit));
  if (!picture.ok()) return picture.failure();
  return spriteOfPicture(picture.value(), choices);
}

SpriteForm formOfPicture(const PictureImport& import, const std::optional<SpriteForm>& chosen, const std::string& file,
                         std::vector<std::string>& notices) {
  SpriteForm form = chosen ? *chosen : RunParameters{}.form;
  // A chosen form is kept as it is; only the default is switched to transparent.
  if (!chosen && import.transparentPixels) {
    form.transparent = true;
    notices.push_back(printableName(file) + ": its transparent pixels stay undrawn: the sprite program takes the " +
                      std::string(formName(form.kind)) + " transparent form");
  }
  if (import.undrawnOpaque > 0)
    notices.push_back(printableName(file) + ": " + std::to_string(import.undrawnOpaque) +
                      " opaque pixels have the background colour " + std::to_string(import.sprite.background) +
                      ", which the transparent forms leave undrawn too");
  return form;
}

std::string refusalOf(const std::string& file, const Failure& failure) {
  return printableName(file) + (failure.line > 0 ? ":" + std::to_string(failure.line) : "") + ": " +
         cp866::toUtf8(failure.reason);
}

std::string spriteFileNameOf(const std::string& picture) {
  // For art/cat.png base is 4 and dot is 7, giving art/cat.bas. A dot at or before base starts no
  // extension: a.b/cat gives a.b/cat.bas, and .png gives .png.bas.
  const size_t base = picture.find_last_of('/') == std::string::npos ? 0 : picture.find_last_of('/') + 1;
  const size_t dot = picture.find_last_of('.');
  const bool extension = dot != std::string::npos && dot > base;
  return (extension ? picture.substr(0, dot) : picture) + ".bas";
}

Result<> checkFileName(const std::string& file) {
  const std::string name = cp866::fromUtf8(file);
  // A letter that code page 866 lacks does not survive the round trip, so the comparison catches
  // it.
  if (name.empty() || cp866::toUtf8(name) != file)
    return Failure{printableName(file) + ": expected a file name of code page 866 letters"};
  return {};
}

Result<> prepareRun(const std::string& file, Run& run, const PictureReader& readPicture, const PictureOpening& opening,
                    std::vector<std::string>* notices) {
  return prepareRunFrom(file, file, run, readPicture, opening, notices);
}

Result<> prepareRunFrom(const std::string& file, const std::string& content, Run& run, const PictureReader& readPicture,
                        const PictureOpening& opening, std::vector<std::string>* notices) {
  if (Result<> named = checkFileName(file); !named.ok()) return named;
  const std::string name = cp866::fromUtf8(file);
  // Leaves startSprite unset, and an empty one is what sends program() to the dialog.
  if (!exists(content)) {
    run.params.OutputFileName = name;
    run.offersFileName = true;
    return {};
  }
  if (pictureFormatOf(fileStart(content, 32)) != PictureFormat::None)
    return preparePictureRun(file, content, run, readPicture, opening, notices);
  const Result<SpriteReading> reading = readSpriteFile(content);
  // Bytes that are not text get a refusal naming both accepted kinds instead of the reader's own
  // reason.
  if (!reading.ok() && reading.reason().starts_with(kBinaryFault))
    return Failure{printableName(file) + ": expected a sprite program or a " + std::string(kPictureFormats) +
                   " picture"};
  if (!reading.ok()) return Failure{refusalOf(file, reading.failure())};
  const SpriteReading& read = reading.value();
  if (!startWith(read.sprite, read.form, name, run))
    return Failure{printableName(file) + ": expected a file that can be written, to save it again"};
  // program() hands this to machine.files under the output name before editing starts.
  run.openedFile = read.file;
  return {};
}

}  // namespace qor
