#pragma once
#include <string>

namespace qor::sdl {

// Why no window could be opened, as one sentence for standard error: the display it
// was to be on and what went wrong ("cannot open a window on :199: no X server
// answers"), or that the process has used up its open files. sdlError is what the
// window library said, for the cases this finds nothing better.
std::string noWindowReason(const std::string& sdlError);

// While it lives, standard error goes nowhere: the X library prints its own complaints
// of a refused connection, and the reason above says it in one line.
class StandardErrorSilenced {
 public:
  StandardErrorSilenced();
  ~StandardErrorSilenced();
  StandardErrorSilenced(const StandardErrorSilenced&) = delete;
  StandardErrorSilenced& operator=(const StandardErrorSilenced&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace qor::sdl
