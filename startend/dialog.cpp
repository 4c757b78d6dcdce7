#include "startend/dialog.h"

#include "editor/window_title.h"
#include "startend/dialog_texts.h"

namespace qor {
namespace {

// Reads a size until it is a whole number once clamped to 1..limit.
Task<int> askSize(Machine& machine, std::string_view prompt, int limit) {
  for (;;) {
    double value = co_await machine.inputNumber(prompt);
    if (value > limit) value = limit;
    if (value < 1) value = 1;
    for (int whole = 1; whole <= limit; ++whole)
      if (value == whole) co_return whole;
  }
}

Task<std::string> textOr(Machine& machine, std::string_view prompt, std::string fallback) {
  std::string answer = co_await machine.inputText(prompt);
  co_return answer.empty() ? fallback : answer;
}

}  // namespace

bool probeOutputFile(Files& files, const std::string& name) {
  try {
    files.tryOut(name);
    return true;
  } catch (const FileError&) {
    files.abandon();
    return false;
  }
}

Task<void> runDialog(Machine& machine, RunParameters& params, std::function<bool(const std::string& name)> accept) {
  Screen& screen = machine.screen;
  screen.setMode(kTextMode);
  screen.print(dialog_texts::kNotice, true);
  params.SpriteWidth = co_await askSize(machine, dialog_texts::kWidthPrompt, 60);
  params.SpriteHeight = co_await askSize(machine, dialog_texts::kHeightPrompt, 42);
  screen.printNumber(params.SpriteWidth);
  screen.print(" x ");
  screen.printNumber(params.SpriteHeight, true);
  const std::string defaultFile = params.OutputFileName;
  do {
    screen.setTextColour(7);
    params.OutputFileName = co_await textOr(machine, dialog_texts::kFilePrompt, defaultFile);
  } while (!probeOutputFile(machine.files, params.OutputFileName) || (accept && !accept(params.OutputFileName)));
  machine.setTitle(windowTitle({params.OutputFileName, false, ""}));
  params.XVarName = co_await textOr(machine, dialog_texts::kXVarPrompt, "x");
  params.YVarName = co_await textOr(machine, dialog_texts::kYVarPrompt, "y");
  screen.print(dialog_texts::kPressAnyKey, true);
  co_await machine.waitForKey();
  screen.clear();
  screen.setMode(kMode320);
}

}  // namespace qor
