// QOR: a sprite editor in a window.
#include <iostream>

#include "hosts/window_loader.h"
#include "startend/command_line.h"

int main(int argc, char* argv[]) {
  return qor::runCommandLine(argc, argv, qor::openWindowPlugin, std::cout, std::cerr);
}
