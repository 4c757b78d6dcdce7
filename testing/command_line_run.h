#pragma once
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "startend/command_line.h"
#include "testing/headless_backend.h"

namespace qor::test {

// One run of qor with these arguments; a window, when one is asked for, is a headless
// backend with the given script.
struct Qor {
  // The window, which tells the test the views it shows and the screen at each wait.
  struct Window : HeadlessBackend {
    Window(const HeadlessBackend& script, Qor& qor) : HeadlessBackend(script), qor(qor) {}
    void setView(const std::optional<ViewPieces>& view) override { qor.views.push_back(view); }
    void idle(const Screen& screen, Pace pace) override {
      qor.waits.push_back(screen);
      HeadlessBackend::idle(screen, pace);
    }
    Qor& qor;
  };

  int status = -1;
  std::string out, err;
  bool windowOpened = false;
  std::vector<std::optional<ViewPieces>> views;  // the views the window was told to show
  std::vector<Screen> waits;                     // the screen at each wait for input (idle() in the script)

  explicit Qor(std::vector<std::string> arguments, HeadlessBackend script = {}) {
    arguments.insert(arguments.begin(), "qor");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::ostringstream outStream, errStream;
    const auto open = [&]() -> Result<std::unique_ptr<Backend>> {
      windowOpened = true;
      return std::unique_ptr<Backend>(std::make_unique<Window>(script, *this));
    };
    status = runCommandLine(static_cast<int>(arguments.size()), argv.data(), open, outStream, errStream);
    out = outStream.str();
    err = errStream.str();
  }
};

}  // namespace qor::test
