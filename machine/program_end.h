#pragma once

namespace qor {

// Thrown to end the run: unwinds every stage back to main, which returns the status.
struct ProgramEnd {
  int status = 0;
};

}  // namespace qor
