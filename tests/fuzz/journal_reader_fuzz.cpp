// Fuzzes the recovery journal's reader with any text: it never crashes, every refusal
// says what was expected, and a journal it accepts (of either form) is written again
// with the same head, record of the file and sprite.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "spritefile/recovery_journal.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const qor::Result<qor::JournalContent> reading = qor::readJournal(text);
  if (!reading.ok()) {
    if (reading.failure().line < 0 || !reading.reason().starts_with("expected ")) fail("refusal", reading.reason());
    return 0;
  }
  const qor::JournalContent& journal = reading.value();
  if (journal.target.empty() || journal.target[0] != '/' || journal.started < 0) fail("accepted a bad head", text);
  const std::string again = qor::journalText(journal);
  const qor::Result<qor::JournalContent> reread = qor::readJournal(again);
  if (!reread.ok()) fail("its journal written again is refused", reread.reason());
  const qor::JournalContent& back = reread.value();
  if (back.target != journal.target || back.started != journal.started || !(back.sprite == journal.sprite) ||
      !(back.form == journal.form) || (journal.file && back.file != journal.file))
    fail("its journal written again reads otherwise", again);
  return 0;
}
