#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "machine/machine.h"
#include "machine/result.h"

namespace qor {

// Claims the file a run saves to (file as the system names it): takes its lock in the
// recovery folder for the run's whole life and gives the run its journal's place.
// Fails with the refusal when a live run edits the file ("FILE is being edited by
// another QOR (pid N)"). A journal of a run that ended unexpectedly is left alone and
// told of in a line added to notices; such a line also says when no journal can be kept.
Result<> claimFile(const std::string& file, Run& run, std::vector<std::string>& notices);

// The dialog's file name, once the probe accepts it: claimed, and the notice reported
// through the machine. False when a live run edits the file.
bool claimInDialog(Machine& machine, const std::string& name, Run& run);

// The journals of runs that ended unexpectedly, newest first, of the target (an
// absolute path) or, with none, of every file: the file each was to be saved to (""
// for one that cannot be read), the journal's path and its line in the lists ("FILE
// DATE  W x H", with "  older than the file" when the file was saved after it, or
// "JOURNAL  DATE  cannot be recovered: WHY"; names quoted as messages quote them).
struct EndedRecovery {
  std::string target, journal, line;
};
std::vector<EndedRecovery> endedRecoveries(const std::string& target = "");

// Makes the run edit the sprite of the journal (an ended run's, at that path), to be
// saved to its file: under the run's file name when it is the file the run claimed,
// otherwise under the file's absolute path; or the refusal.
Result<> recoverJournal(const std::string& journal, Run& run);
// Removes the journal of an ended run, or says why not.
Result<> discardJournal(const std::string& journal);

// qor --recover: the journals of ended runs, one a line (file, date, sprite size).
int listJournals(std::ostream& out);
// qor --recover FILE: makes the run edit the newest journal of an ended run on FILE,
// FILE the file to save, unsaved from the start; or the refusal.
Result<> prepareRecovery(const std::string& file, Run& run);
// qor --discard FILE: removes the journals of ended runs on FILE, or says why not.
Result<> discardJournals(const std::string& file);

}  // namespace qor
