#pragma once
#include <functional>
#include <string>

#include "editor/editor.h"
#include "machine/machine.h"

namespace qor {

// The start-up dialog: asks for the sprite's size, the output file name and the two
// variable names, tries out the file name, waits for a key and switches to the
// 320 x 200 mode with a blank screen. An empty file name gives the OutputFileName the
// parameters come with ("noname.bas" in a fresh run); with offerFileName the file
// question's field opens with that name typed, to be edited or taken with Enter. A
// name the probe accepts is asked for again when accept (if given) refuses it. The
// texts are Russian unless the language is English; F1 at a question shows the keys
// and the question in English.
Task<void> runDialog(Machine& machine, RunParameters& params, Language language,
                     std::function<bool(const std::string& name)> accept = nullptr, bool offerFileName = false);

// Whether a file can be written under the name, leaving the file system as it was:
// a new file is created and deleted again, an existing one is opened for writing
// without losing its contents.
bool probeOutputFile(Files& files, const std::string& name);

}  // namespace qor
