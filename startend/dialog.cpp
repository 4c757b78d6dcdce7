/*
 * Puts the start-up questions one after another and stores the answers in RunParameters,
 * suspending at each until the machine delivers the input. Before each question the F1 help is
 * replaced by one that explains it. Sizes are clamped, empty names fall back to a default, and the
 * file name is asked until it passes both the probe and the caller's check.
 */
#include "startend/dialog.h"

#include "editor/window_title.h"
#include "startend/dialog_texts.h"
#include "startend/keys_help.h"

namespace qor {
namespace {

// A question of the dialog as F1 explains it, in English whatever the dialog's language.
struct Question {
  std::string_view english, answer;
};

constexpr Question kWidthQuestion{
    "Enter X:",
    "the sprite's width in pixels, 1 to 60: a larger one becomes 60, a smaller one 1, a fraction is "
    "asked again"};
constexpr Question kHeightQuestion{
    "Enter Y:",
    "the sprite's height in pixels, 1 to 42: a larger one becomes 42, a smaller one 1, a fraction is "
    "asked again"};
constexpr Question kFileQuestion{"Enter the file name:",
                                 "the file the save key writes; empty keeps the name offered (noname.bas unless the "
                                 "command line named one). A name under which no file can be written is asked again"};
constexpr Question kXVarQuestion{
    "Enter the name of the variable that holds the X coordinate of the sprite's top left corner:",
    "the saved program draws the sprite at the position held in this BASIC variable; empty gives x"};
constexpr Question kYVarQuestion{
    "Enter the name of the variable that holds the Y coordinate of the sprite's top left corner:",
    "the saved program draws the sprite at the position held in this BASIC variable; empty gives y"};

// From here on F1 shows the keys with the question beside them.
void explain(Machine& machine, const Question& question) {
  // The question is captured by copy, as the help is drawn later, after this call has returned;
  // its views point at literals, which last the whole run.
  machine.setHelp([question](Screen& screen) { drawDialogHelp(screen, question.english, question.answer); });
}

// Reads a size until it is a whole number once clamped to 1..limit.
Task<int> askSize(Machine& machine, std::string_view prompt, int limit) {
  for (;;) {
    double value = co_await machine.inputNumber(prompt);
    if (value > limit) value = limit;
    if (value < 1) value = 1;
    // Only a value equal to a whole number leaves the loop. With limit 60, 75 has become 60 and
    // 0.4 has become 1, but 12.5 matches nothing and the prompt comes again.
    for (int whole = 1; whole <= limit; ++whole)
      if (value == whole) co_return whole;
  }
}

// typed is what the field starts with, fallback what an empty answer gives; they differ when the
// default is not shown for editing.
Task<std::string> textOr(Machine& machine, std::string_view prompt, std::string fallback, std::string typed) {
  std::string answer = co_await machine.inputText(prompt, typed);
  co_return answer.empty() ? fallback : answer;
}

}  // namespace

bool probeOutputFile(Files& files, const std::string& name) {
  try {
    files.tryOut(name);
    // Turned into false, so a name that cannot be written leads to the question again and not to
    // the end of the run.
    return true;
  } catch (const FileError&) {
    files.abandon();
    return false;
  }
}

Task<void> runDialog(Machine& machine, RunParameters& params, Language language,
                     std::function<bool(const std::string& name)> accept, bool offerFileName) {
  const dialog_texts::Texts& texts = language == Language::English ? dialog_texts::kEnglish : dialog_texts::kRussian;
  Screen& screen = machine.screen;
  screen.setMode(kTextMode);
  screen.print(texts.notice, true);
  explain(machine, kWidthQuestion);
  params.SpriteWidth = co_await askSize(machine, texts.widthPrompt, 60);
  explain(machine, kHeightQuestion);
  params.SpriteHeight = co_await askSize(machine, texts.heightPrompt, 42);
  screen.printNumber(params.SpriteWidth);
  screen.print(" x ");
  screen.printNumber(params.SpriteHeight, true);
  // Kept aside because the loop overwrites OutputFileName with each answer; after a refused name,
  // an empty one still gives the original default.
  const std::string defaultFile = params.OutputFileName;
  explain(machine, kFileQuestion);
  const std::string typedFile = offerFileName ? defaultFile : "";
  // accept is called only for a name the probe has passed, and a null accept refuses nothing.
  do {
    screen.setTextColour(7);
    params.OutputFileName = co_await textOr(machine, texts.filePrompt, defaultFile, typedFile);
  } while (!probeOutputFile(machine.files, params.OutputFileName) || (accept && !accept(params.OutputFileName)));
  machine.setTitle(windowTitle({params.OutputFileName, false, ""}));
  explain(machine, kXVarQuestion);
  params.XVarName = co_await textOr(machine, texts.xVarPrompt, "x", "");
  explain(machine, kYVarQuestion);
  params.YVarName = co_await textOr(machine, texts.yVarPrompt, "y", "");
  // Drops the last question from the F1 help, which would otherwise stay beside the keys after the
  // dialog.
  machine.setHelp(drawKeysHelp);
  screen.print(texts.pressAnyKey, true);
  co_await machine.waitForKey();
  screen.clear();
  screen.setMode(kMode320);
}

}  // namespace qor
