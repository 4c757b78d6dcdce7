#pragma once
#include <string>

#include "editor/editor.h"

namespace qor {

// What the window's title tells about the run.
struct TitleFacts {
  std::string fileName;         // code page 866; "" until the dialog has decided it
  bool unsavedChanges = false;  // the Sprite differs from the one last saved
  std::string saveFailure;      // why the last save failed; "" after one that succeeded
};

// "QOR", "QOR - cat.bas", with unsaved changes "QOR - cat.bas *", after a failed save
// "QOR - cat.bas * - not saved: Disk full"; in UTF-8, the file named without its folder.
std::string windowTitle(const TitleFacts& facts);

// Sets the window's title from the run's file name, history and last save.
void showWindowTitle(Editor& editor);

}  // namespace qor
