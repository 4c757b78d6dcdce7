#include "startend/recovery_screen.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "machine/cp866.h"
#include "machine/keys.h"
#include "startend/recovery.h"
#include "startend/recovery_texts.h"

namespace qor {
namespace {

// The most journals the list shows, so that it fits the screen with its texts.
constexpr size_t kShown = 18;

// Whether the key is one of the letters: a Latin letter in both cases and the
// Cyrillic one of the same key on a Russian layout, as code page 866 bytes.
bool isOneOf(const std::string& key, std::string_view letters) {
  return key.size() == 1 && letters.find(key[0]) != std::string_view::npos;
}

bool isRecover(const std::string& key) { return isOneOf(key, "Rr\x8a\xaa"); }  // К к
bool isDiscard(const std::string& key) { return isOneOf(key, "Dd\x82\xa2"); }  // В в
bool isYes(const std::string& key) { return isOneOf(key, "Yy\x8d\xad"); }      // Н н

void draw(Screen& screen, const recovery_texts::Texts& texts, const std::vector<EndedRecovery>& journals, size_t mark) {
  screen.setMode(kTextMode);
  screen.setTextColour(7);
  screen.print(texts.heading, true);
  screen.print("", true);
  for (size_t i = 0; i < journals.size() && i < kShown; ++i)
    screen.print((i == mark ? "> " : "  ") + cp866::fromUtf8(journals[i].line), true);
  screen.print("", true);
  screen.print(texts.keys, true);
}

}  // namespace

Task<void> offerRecovery(Machine& machine, Run& run) {
  std::vector<EndedRecovery> journals = endedRecoveries(run.recovery.target);
  if (journals.empty()) co_return;
  const recovery_texts::Texts& texts =
      run.language == Language::English ? recovery_texts::kEnglish : recovery_texts::kRussian;
  size_t mark = 0;
  while (!journals.empty()) {
    draw(machine.screen, texts, journals, mark);
    const std::string key = co_await machine.waitForKey();
    const size_t last = std::min(journals.size(), kShown) - 1;
    if (key == keys::kUp || key == keys::kDown) {
      mark = key == keys::kUp ? (mark == 0 ? 0 : mark - 1) : std::min(mark + 1, last);
      continue;
    }
    if (isRecover(key)) {
      const Result<> recovered = recoverJournal(journals[mark].journal, run);
      if (recovered.ok()) break;
      machine.reportProblem(recovered.reason());
    } else if (isDiscard(key)) {
      machine.screen.print(texts.discard);
      if (isYes(co_await machine.waitForKey())) {
        if (const Result<> discarded = discardJournal(journals[mark].journal); !discarded.ok())
          machine.reportProblem(discarded.reason());
      }
    } else {
      break;
    }
    journals = endedRecoveries(run.recovery.target);
    mark = std::min(mark, journals.empty() ? 0 : std::min(journals.size(), kShown) - 1);
  }
  machine.screen.clear();
}

}  // namespace qor
