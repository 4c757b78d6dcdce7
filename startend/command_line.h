#pragma once
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "editor/editor.h"
#include "platform/backend.h"

namespace qor {

// What the command line asks for.
struct CommandLine {
  enum class Action { Edit, Help, Version, Picture, Wrong };
  Action action = Action::Edit;
  std::string file;     // Edit: the file to open ("" for the dialog); Picture: the sprite
  std::string picture;  // Picture: the PNG to write
  int scale = 1;        // Picture: screen pixels across one sprite pixel
  std::string wrong;    // Wrong: what is wrong with it
};

CommandLine parseCommandLine(int argc, char* argv[]);

// The usage, ended by a line end.
std::string usageText();

// Makes ready a run that opens file: an existing file is read into the run's size,
// names, BackgroundColour, StartSprite and OutputFileName; for a name with no file
// behind it the dialog runs with it as the default file name. Returns "" or the
// refusal, "FILE:LINE: expected ...".
std::string prepareRun(const std::string& file, Run& run);

// Opens the window for a run; nothing, with error set to the sentence saying why
// ("cannot open a window on :1: ..."), when there is none.
using BackendOpener = std::function<std::unique_ptr<Backend>(std::string& error)>;

// The whole of qor: reads the command line, prints to out and err, opens a window
// only to edit, and returns the exit status.
int runCommandLine(int argc, char* argv[], const BackendOpener& openBackend, std::ostream& out, std::ostream& err);

}  // namespace qor
