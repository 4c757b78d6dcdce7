// QOR on a web page: the program runs again and again, each run ending with the page's
// end message and its offer to start again. A file given to the page, or the sprite of
// the link it was opened at, is opened as `qor FILE` opens it. Beside each saved sprite
// the page offers it in the other forms. The recovery journals live in the page's
// folder too, and the bar offers those of ended runs.
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "machine/machine.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_page.h"
#include "spritefile/other_forms.h"
#include "startend/open_file.h"
#include "startend/program.h"
#include "startend/recovery.h"

namespace {

// Status of a run that could not open its file, as for `qor FILE`.
constexpr int kRefused = 2;

// The page has no picture decoders of its own.
qor::PictureReading noPicture(const std::string&) {
  qor::PictureReading reading;
  reading.fault = "expected a sprite program; the page does not open pictures";
  return reading;
}

// The runs on the page: a file to open, or one whose journal is to be recovered.
struct NextRun {
  std::optional<std::string> file;
  bool recover = false;
};

// Offers the journals of ended runs in the bar, the file named as the page names it.
void offerRecoveries() {
  for (const qor::EndedRecovery& ended : qor::endedRecoveries()) {
    if (ended.target.empty()) continue;
    const size_t slash = ended.target.rfind('/');
    qor::web::page::offerRecovery(ended.target.substr(slash + 1), ended.journal);
  }
}

}  // namespace

int main() {
  // Files would otherwise be made without any permission and could not be read back.
  umask(022);
  qor::web::page::offerOtherDownloads([](const std::string& name, const std::string& bytes) {
    std::vector<qor::web::page::OtherDownload> offers;
    for (qor::OtherForm& form : qor::otherForms(name, bytes))
      offers.push_back({std::move(form.label), std::move(form.name), std::move(form.text)});
    return offers;
  });
  qor::web::page::mountFolder("/qor");
  // The journals go into the page's folder, kept with the saved files.
  setenv("XDG_STATE_HOME", "/qor/.state", 1);
  qor::WebBackend backend;
  NextRun next;
  // The sprite of a share link the page was opened at.
  next.file = qor::web::page::takeFileToOpen();
  for (;;) {
    int status = 0;
    std::string refused;
    offerRecoveries();
    {
      qor::Machine machine(backend);
      qor::Run run;
      run.recovery.claimsFile = true;
      std::string notice;
      if (next.file && next.recover) refused = qor::prepareRecovery(*next.file, run);
      else if (next.file && (refused = qor::prepareRun(*next.file, run, noPicture)).empty())
        refused = qor::claimFile(*next.file, run, notice);
      if (refused.empty()) status = qor::runProgram(machine, run);
      else status = kRefused;
    }
    // What the run wrote last is kept before anything else happens.
    backend.filesChanged();
    backend.setUnsavedWork(false);
    if ((next.file = backend.takeFileToOpen())) {
      next.recover = false;
      continue;
    }
    if ((next.file = backend.takeFileToRecover())) {
      next.recover = true;
      continue;
    }
    next.file = qor::web::page::endAndWaitForStart(status, refused);
    next.recover = false;
    if (auto recovered = qor::web::page::takeRecovery()) next = {std::move(recovered), true};
  }
}
