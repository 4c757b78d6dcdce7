// QOR on a web page: the program runs again and again, each run ending with the page's
// end message and its offer to start again. A file given to the page, or the sprite of
// the link it was opened at, is opened as `qor FILE` opens it. Beside each saved sprite
// the page offers it in the other forms.
#include <sys/stat.h>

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

namespace {

// Status of a run that could not open its file, as for `qor FILE`.
constexpr int kRefused = 2;

// The page has no picture decoders of its own.
qor::PictureReading noPicture(const std::string&) {
  qor::PictureReading reading;
  reading.fault = "expected a sprite program; the page does not open pictures";
  return reading;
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
  qor::WebBackend backend;
  // The sprite of a share link the page was opened at.
  std::optional<std::string> file = qor::web::page::takeFileToOpen();
  for (;;) {
    int status = 0;
    std::string refused;
    {
      qor::Machine machine(backend);
      qor::Run run;
      if (file) refused = qor::prepareRun(*file, run, noPicture);
      if (refused.empty()) status = qor::runProgram(machine, run);
      else status = kRefused;
    }
    file = backend.takeFileToOpen();
    if (file) continue;
    file = qor::web::page::endAndWaitForStart(status, refused);
  }
}
