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
  const qor::JournalReading reading = qor::readJournal(text);
  if (!reading.ok()) {
    if (reading.line < 0 || !reading.fault.starts_with("expected ")) fail("refusal", reading.fault);
    return 0;
  }
  if (reading.target.empty() || reading.target[0] != '/' || reading.started < 0) fail("accepted a bad head", text);
  const std::string again = qor::journalText(reading);
  const qor::JournalReading reread = qor::readJournal(again);
  if (!reread.ok()) fail("its journal written again is refused", reread.fault);
  if (reread.target != reading.target || reread.started != reading.started || !(reread.sprite == reading.sprite) ||
      !(reread.form == reading.form) || (reading.file && reread.file != reading.file))
    fail("its journal written again reads otherwise", again);
  return 0;
}
