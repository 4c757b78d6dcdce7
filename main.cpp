// QOR: a sprite editor in a window.
#include <cstdio>

#include "editor/editor.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_backend.h"
#include "startend/program.h"

// Runs the program once and exits with its status, or with 1 when the backend does not open.
int main() {
  std::string error;
  auto backend = qor::SdlBackend::open(error);
  if (!backend) {
    std::fprintf(stderr, "qor: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  // Declared after backend, so destroyed before it.
  qor::Machine machine(*backend);
  qor::Run run;
  return qor::runProgram(machine, run);
}
