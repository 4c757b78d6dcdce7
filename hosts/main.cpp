// QOR: a sprite editor in a window.
#include <iostream>

#include "platform/sdl/sdl_backend.h"
#include "startend/command_line.h"

int main(int argc, char* argv[]) {
  const auto openWindow = [](std::string& error) -> std::unique_ptr<qor::Backend> {
    return qor::SdlBackend::open(error);
  };
  return qor::runCommandLine(argc, argv, openWindow, std::cout, std::cerr);
}
