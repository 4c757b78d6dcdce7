/*
 * Formats single BASIC statements whose coordinates are offsets added to the program's own
 * position variables.
 */
#include "export/basic_export.h"

#include "platform/number_format.h"

namespace qor {

std::string backgroundLine(const RunParameters& p, int background) {
  // The box includes both corners, so a width of 16 gives the offset 15.
  return "line (" + p.XVarName + "," + p.YVarName + ")-(" + formatNumber(p.SpriteWidth - 1) + "+" + p.XVarName + "," +
         formatNumber(p.SpriteHeight - 1) + "+" + p.YVarName + ")," + formatNumber(background) + ",bf";
}

std::string pixelLine(const RunParameters& p, int dx, int dy, int colour) {
  return "PSET (" + formatNumber(dx) + "+" + p.XVarName + "," + formatNumber(dy) + "+" + p.YVarName + ")," +
         formatNumber(colour);
}

}  // namespace qor
