// QOR on a web page: the program runs again and again, each run ending with the page's
// end message and its offer to start again.
#include <sys/stat.h>

#include <optional>
#include <string>

#include "editor/editor.h"
#include "platform/machine.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_page.h"
#include "startend/program.h"

int main() {
  // Files would otherwise be made without any permission and could not be read back.
  umask(022);
  qor::web::page::mountFolder("/qor");
  qor::WebBackend backend;
  for (;;) {
    int status = 0;
    {
      qor::Machine machine(backend);
      qor::Run run;
      status = qor::runProgram(machine, run);
    }
    if (backend.takeFileToOpen()) continue;
    qor::web::page::endAndWaitForStart(status);
  }
}
