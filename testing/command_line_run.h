#pragma once
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "startend/command_line.h"
#include "testing/headless_backend.h"

namespace qor::test {

// One run of qor with these arguments; a window, when one is asked for, is a headless
// backend with the given script.
struct Qor {
  int status = -1;
  std::string out, err;
  bool windowOpened = false;

  explicit Qor(std::vector<std::string> arguments, HeadlessBackend script = {}) {
    arguments.insert(arguments.begin(), "qor");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::ostringstream outStream, errStream;
    const auto open = [&](std::string&) -> std::unique_ptr<Backend> {
      windowOpened = true;
      return std::make_unique<HeadlessBackend>(script);
    };
    status = runCommandLine(static_cast<int>(arguments.size()), argv.data(), open, outStream, errStream);
    out = outStream.str();
    err = errStream.str();
  }
};

}  // namespace qor::test
