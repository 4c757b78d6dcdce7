#pragma once

namespace qor::exit_status {

// The statuses a run of qor ends with, for the window, the command line and the page.
inline constexpr int kDone = 0;     // done as asked, or the editor left by its own ways
inline constexpr int kFailed = 1;   // a file not written, no window, or the error report
inline constexpr int kRefused = 2;  // a wrong command line, or a file that is refused
inline constexpr int kBreak = 130;  // Ctrl+Break
// After the signal of that number (SIGTERM, SIGHUP, SIGINT).
inline constexpr int afterSignal(int signal) { return 128 + signal; }

}  // namespace qor::exit_status
