#pragma once
#include <string>
#include <vector>

#include "testing/headless_backend.h"

namespace qor::scenario {

// A scenario is the input of one session, one action a line, that run_scenario.sh
// types into the real window with xdotool and qor_scenario gives to the headless
// keyboard, so that both see the same presses. Blank lines and lines starting with
// "#" are left out. The actions:
//
//   answer TEXT     TEXT typed (UTF-8), then Return; "answer" alone is Return only
//   type TEXT       TEXT typed; characters code page 866 lacks are ignored
//   key NAME...     keys by their xdotool names (s, space, Escape, KP_Right, ctrl+a,
//                   ctrl+Left, ctrl+KP_Left,
//                   ctrl+Pause for Ctrl+Break);
//                   NAME*N is the key N times
//   idle N          N passes that find no key (the window waits N frames)
//   numlock on|off  the window's Num Lock state
//   resize W H      the window's size
//   hide, show      the window unmapped, mapped again and given the focus
//   wait MS         the driver waits so long
//   close           the window asked to close, as a window manager does
//   sigterm         SIGTERM sent to the program
//   reload          the page loaded again (the page only)
//   start           Enter on the page's end message: the program starts again (the
//                   page only)
//   open FILE       FILE, named relative to this scenario, opened by the page as
//                   `qor FILE` opens it, given through its file picker (the page only)
//   drop FILE       the same, the file dropped on the page
//   include FILE    the actions of another scenario, named relative to this one
//   click X Y       the mouse's left button pressed and let go at (X, Y), a pixel of
//                   the editor's 320 x 200 picture; rightclick X Y the same with the
//                   right button
//   drag X Y X Y... the left button pressed at the first point, moved to each of the
//                   others in turn and let go at the last; rightdrag the same with the
//                   right button
//   cellclick I J   a click in the middle of the CellGrid's cell (I, J) where the
//                   zoomed view shows it, found in a capture of the window
//   pitch N         a capture of the window shows the CellGrid's cells at least N
//                   window pixels apart, grid line included (the window only)
//   zoom N          Ctrl with N steps of the mouse wheel over the middle of the window,
//                   up for a positive N (the window only)
//   middleclick X Y a click of the middle button; ctrlclick X Y a click of the left
//                   button with Ctrl held
//   shiftdrag X Y X Y...  a drag of the left button with Shift held
//
// Resize to wait, pitch and zoom concern only the window; the headless run takes no key for them. A
// close is the headless keyboard's close request; the headless run stops at a sigterm. A reload, an open or a
// drop ends the run in the page and starts a new one in the same working folder, as
// start does after the run's end, and so the headless run does too. A short pause separates two
// actions in the window; the headless run gives the program one pass without a key
// there, so that, for example, the editor's first pass has armed the keypad's traps
// before the next press comes.
struct Action {
  std::string file;
  int line = 0;
  std::string verb;
  std::string text;                // answer, type: what is typed
  std::vector<std::string> words;  // the rest of the line split at blanks
};

// Reads a scenario file with the files it includes; throws std::runtime_error naming
// the file and line of a fault.
std::vector<Action> readScenario(const std::string& path);

// Whether the action gives the page a file to open (open, drop).
bool opensFile(const Action& action);

// The actions split into runs, at least one: a reload, a start or a file opened starts
// a new run and is its first action.
std::vector<std::vector<Action>> runs(const std::vector<Action>& actions);

// Puts the actions into the headless keyboard's script.
void script(const std::vector<Action>& actions, HeadlessBackend& keyboard);

}  // namespace qor::scenario
