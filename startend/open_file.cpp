#include "startend/open_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "machine/cp866.h"
#include "machine/files.h"
#include "startend/dialog.h"

namespace qor {

std::string refusalOf(const std::string& file, const SpriteReading& reading) {
  return file + (reading.line > 0 ? ":" + std::to_string(reading.line) : "") + ": " + cp866::toUtf8(reading.fault);
}

std::string prepareRun(const std::string& file, Run& run) {
  const std::string name = cp866::fromUtf8(file);
  if (name.empty() || cp866::toUtf8(name) != file) return file + ": expected a file name of code page 866 letters";
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0 && errno == ENOENT) {
    run.params.OutputFileName = name;
    return "";
  }
  const SpriteReading reading = readSpriteFile(file);
  if (!reading.ok()) return refusalOf(file, reading);
  Files files;
  if (!probeOutputFile(files, name)) return file + ": expected a file that can be written, to save it again";
  const Sprite& sprite = reading.sprite;
  run.params.SpriteWidth = sprite.width;
  run.params.SpriteHeight = sprite.height;
  run.params.XVarName = sprite.xName;
  run.params.YVarName = sprite.yName;
  run.params.OutputFileName = name;
  run.params.Form = reading.form;
  run.state.BackgroundColour = sprite.background;
  run.StartSprite = sprite.pixels;
  return "";
}

}  // namespace qor
