#pragma once
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "editor/editor.h"
#include "machine/backend.h"
#include "machine/result.h"
#include "spritefile/picture_import.h"
#include "spritefile/sprite_form.h"
#include "startend/open_file.h"

namespace qor {

// What the command line asks for.
struct CommandLine {
  // Recover: the journal of FILE in the editor, or with no FILE the list of journals.
  // Discard: the journals of FILE removed.
  enum class Action { Edit, Help, Keys, Version, Picture, Convert, Import, Recover, Discard };
  Action action = Action::Edit;
  // Edit: the file to open ("" for the dialog); Picture, Convert: the sprite; Import:
  // the picture; Recover, Discard: the file whose unsaved changes they concern.
  std::string file;
  std::string picture;     // Picture: the PNG to write
  int scale = 1;           // Picture: screen pixels across one sprite pixel
  std::string program;     // Convert, Import: the sprite program to write
  SpriteForm form;         // Convert: the form to write it in
  PictureOpening opening;  // Import, and Edit of a picture: how it becomes a sprite
  // Edit: the first import option given ("--fit"), which needs file to be a picture.
  std::string pictureOption;
  bool arrowKeys = false;            // Edit: the arrow keys move the Cursor as the keypad's do
  std::optional<bool> zoomedView;    // Edit: whether the run starts in the zoomed view, when --view says
  std::optional<Language> language;  // Edit, Recover: the dialog's, when --lang gives it
};

// What the command line asks for, or the one line that says what is wrong with it
// ("--scale goes with --png").
Result<CommandLine> parseCommandLine(int argc, char* argv[]);

// The usage, ended by a line end.
std::string usageText();

// What follows the one line that says what is wrong with a command line.
inline constexpr const char* kMoreHelp = "Try qor --help for more.\n";

// Opens the window for a run, or gives the sentence saying why there is none ("cannot
// open a window on :1: ...").
using BackendOpener = std::function<Result<std::unique_ptr<Backend>>()>;

// The whole of qor: reads the command line, prints to out and err, opens a window
// only to edit, and returns the exit status.
int runCommandLine(int argc, char* argv[], const BackendOpener& openBackend, std::ostream& out, std::ostream& err);

}  // namespace qor
