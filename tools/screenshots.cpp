// Writes the pictures the README shows, drawn by the headless backend:
// qor_screenshots FOLDER writes dialog.png, editor.png and closing.png there.
#include <cstdio>
#include <string>

#include "editor/editor.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/png.h"
#include "platform/render.h"
#include "startend/program.h"

namespace {

using qor::HeadlessBackend;

// The answers and the keys of a short session that draws a small sprite.
void typeSession(HeadlessBackend& keys, const std::string& folder) {
  keys.answer("16").answer("12").answer(folder + "/qor-screenshot.bas").answer("").answer("");
  keys.key("q");
  for (int i = 0; i < 38; ++i) keys.key("+");
  keys.key("b");
  for (int i = 0; i < 8; ++i) keys.key("+");
  keys.keys("f").keypad(qor::kTrapDown).keypad(qor::kTrapRight);
  keys.keys("llllllppppppf");
  for (int i = 0; i < 70; ++i) keys.key("+");
  keys.keypad(qor::kTrapLeft).keypad(qor::kTrapLeft).keypad(qor::kTrapDown).keys("r");
  keys.keypad(qor::kTrapLeft).keypad(qor::kTrapLeft).keypad(qor::kTrapDown).keypad(qor::kTrapDown).keys(" ");
  keys.keypad(qor::kTrapDown).keypad(qor::kTrapDown).keypad(qor::kTrapDown).keypad(qor::kTrapRight);
  keys.keypad(qor::kTrapRight).keypad(qor::kTrapRight);
  keys.key(",").idle(12);
}

bool shoot(const std::string& folder, const std::string& name, HeadlessBackend& keys) {
  qor::Machine machine(keys);
  qor::Run run;
  qor::runProgram(machine, run);
  qor::Picture picture;
  qor::render(machine.screen, picture);
  return qor::writePng(picture, folder + "/" + name);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  HeadlessBackend dialog;
  dialog.answer("16").answer("12.5").answer("12").answer("sprite.bas").answer("xpos").keys("ypos");
  HeadlessBackend editor;
  typeSession(editor, folder);
  HeadlessBackend closing;
  typeSession(closing, folder);
  closing.key("\x1b").key("y");
  const bool ok = shoot(folder, "dialog.png", dialog) && shoot(folder, "editor.png", editor) &&
                  shoot(folder, "closing.png", closing);
  std::remove((folder + "/qor-screenshot.bas").c_str());
  return ok ? 0 : 1;
}
