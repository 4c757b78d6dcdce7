// For the shell tests that check what a journal kept:
//   qor_journal_sprite JOURNAL       the journal's sprite as the program a save writes
//   qor_journal_sprite JOURNAL X Y   the colour of its pixel at (X, Y)
#include <cstdio>
#include <cstdlib>

#include "spritefile/form_export.h"
#include "spritefile/recovery_journal.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: qor_journal_sprite JOURNAL [X Y]\n");
    return 2;
  }
  const qor::Result<qor::JournalContent> reading = qor::readJournalFile(argv[1]);
  if (argc == 2 && reading.ok()) {
    std::fputs(qor::formText(reading.value().sprite, reading.value().form).c_str(), stdout);
    return 0;
  }
  const int x = argc == 4 ? std::atoi(argv[2]) : 0, y = argc == 4 ? std::atoi(argv[3]) : 0;
  if (!reading.ok() || x < 0 || y < 0 || x >= reading.value().sprite.width || y >= reading.value().sprite.height) {
    std::fprintf(stderr, "%s: %s\n", argv[1], reading.ok() ? "no such pixel" : reading.reason().c_str());
    return 1;
  }
  std::printf("%d\n", reading.value().sprite.pixel(x, y));
  return 0;
}
