// QOR on a web page: the program runs again and again, each run ending with the page's
// end message and its offer to start again. A file given to the page, or the sprite of
// the link it was opened at, is opened as `qor FILE` opens it. Beside each saved sprite
// the page offers it in the other forms. The recovery journals live in the page's
// folder too, and the bar offers those of ended runs.
#include <emscripten.h>
#include <limits.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor.h"
#include "machine/exit_status.h"
#include "machine/machine.h"
#include "machine/palette.h"
#include "machine/recovery_folder.h"
#include "platform/web/folder_watch.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_choices.h"
#include "platform/web/web_page.h"
#include "spritefile/other_forms.h"
#include "spritefile/picture_reading.h"
#include "spritefile/rgba_file.h"
#include "spritefile/sprite_reader.h"
#include "spritefile/sprite_tag.h"
#include "startend/open_file.h"
#include "startend/program.h"
#include "startend/recovery.h"
#include "startend/run_opening.h"
#include "startend/settings.h"

namespace {

// The working folder, kept in the browser's storage, and the page's own hidden folder
// in it, which holds the recovery journals. A name given from outside never starts
// with a dot, so none reaches it.
constexpr const char* kFolder = "/qor";
constexpr const char* kStateHome = "/qor/.qor-page";
// Where the page puts a file given to it while the program looks at it, and the pixels
// of each picture given to it, as the browser decoded them, under the picture's name.
constexpr const char* kGivenFiles = "/qor-given/";
constexpr const char* kDecodedPictures = "/qor-pictures/";

qor::Result<qor::RgbaPicture> decodedPicture(const std::string& path, const qor::SizeCheck& check) {
  return qor::readRgbaFile(kDecodedPictures + path.substr(path.rfind('/') + 1), check);
}

// Offers each sprite program of the working folder as a PNG too, as qor --png writes
// it, unless the folder holds a file of that name.
void offerSpritePictures() {
  qor::web::forEachRegularFile([](const std::string& name, const struct stat&) {
    // A name with a stem, ending in .bas: .bas alone has no extension.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.compare(dot, std::string::npos, ".bas") != 0) return;
    const std::string picture = name.substr(0, dot) + ".png";
    struct stat status;
    if (stat(picture.c_str(), &status) == 0) return;
    const qor::Result<qor::SpriteReading> reading = qor::readSpriteFile(name);
    if (!reading.ok()) return;
    const qor::Sprite& sprite = reading.value().sprite;
    std::vector<std::uint8_t> palette;
    for (const qor::Rgb& c : qor::defaultPalette256()) palette.insert(palette.end(), {c.r, c.g, c.b});
    qor::web::page::offerIndexedPng(picture, sprite.width, sprite.height, sprite.pixels.data(), palette.data(),
                                    qor::kSpriteTagKeyword, qor::spriteTag(sprite));
  });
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

// The page's runs, one after the other: a task that waits for the browser (its
// storage, the person's start) and, through the run's machine, for frames and input.
qor::Task<void> pageRuns(qor::WebBackend& backend, qor::Machine*& running) {
  co_await qor::web::page::mountFolder(kFolder);
  // The journals go into the page's hidden folder, kept with the saved files.
  setenv("XDG_STATE_HOME", kStateHome, 1);
  if (const qor::Result<std::string> journals = qor::recovery::folder(); journals.ok())
    co_await qor::web::page::keepJournals(journals.value());
  NextRun next;
  // The sprite of a share link the page was opened at.
  next.file = qor::web::page::takeFileToOpen();
  for (;;) {
    int status = qor::exit_status::kDone;
    std::string refused;  // why the run could not start, for the page
    offerRecoveries();
    {
      qor::Machine machine(backend);
      qor::Run run;
      run.recovery.claimsFile = true;
      // The page's settings, as they are at the run's start.
      run.language = qor::languageNamed(qor::web::page::choice("language")).value_or(qor::Language::Russian);
      machine.chooseZoomedView(qor::web::page::choice("view") == "zoomed");
      std::vector<std::string> notices;
      qor::Result<> opened;
      if (next.file) opened = qor::openRun(*next.file, next.recover, run, decodedPicture, notices);
      if (opened.ok()) {
        running = &machine;
        status = co_await qor::runProgram(machine, run);
        running = nullptr;
      } else {
        refused = opened.reason();
        status = qor::exit_status::kRefused;
      }
    }
    // What the run wrote last is kept before anything else happens.
    backend.filesChanged();
    co_await qor::web::page::stored();
    backend.setUnsavedWork(false);
    if ((next.file = backend.takeFileToOpen())) {
      next.recover = false;
      continue;
    }
    if ((next.file = backend.takeFileToRecover())) {
      next.recover = true;
      continue;
    }
    co_await qor::web::page::endAndWaitForStart(status, refused);
    next.file = qor::web::page::takeStartedWith();
    next.recover = false;
    if (auto recovered = qor::web::page::takeRecovery()) next = {std::move(recovered), true};
  }
}

// The page's host. The runs go on until they wait; at a wait of the run's machine the
// backend shows the screen and tells the page when to call qor_resume (at once when
// the input is there already).
struct PageHost {
  qor::WebBackend backend;
  qor::Machine* running = nullptr;  // the machine of the run under way
  qor::Task<void> runs = pageRuns(backend, running);

  void goOn() {
    while (running && running->waiting()) {
      running->hostWait();
      if (!backend.goesOnNow()) return;
      running->resume();
    }
    if (runs.done()) runs.result();  // an exception no run catches reaches the page
  }
};

PageHost& host() {
  static PageHost page;
  return page;
}

}  // namespace

// Why the file whose bytes the page has put at content would not open as name in the
// working folder, as qor NAME opens it; "" when it would. Nothing of the run in
// progress changes.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qor_open_refusal(const char* content, const char* name) {
  static std::string refusal;
  qor::Run scratch;
  refusal = qor::prepareRunFrom(name, content, scratch, decodedPicture).reason();
  return refusal.c_str();
}

// Why no run opens a file of that name, or "".
extern "C" EMSCRIPTEN_KEEPALIVE const char* qor_name_refusal(const char* name) {
  static std::string refusal;
  refusal = qor::checkFileName(name).reason();
  return refusal.c_str();
}

// The page resumes the program when what it waited for has come.
extern "C" EMSCRIPTEN_KEEPALIVE void qor_resume() {
  PageHost& page = host();
  page.backend.resumed();
  if (auto task = std::exchange(qor::web::page::BrowserWait::waitingForBrowser, nullptr))
    qor::resumeTasks(task);
  else if (page.running && page.running->waiting())
    page.running->resume();
  page.goOn();
}

int main() {
  // Files would otherwise be made without any permission and could not be read back.
  umask(022);
  qor::web::page::offerOtherDownloads([](const std::string& name, const std::string& bytes) {
    std::vector<qor::web::page::OtherDownload> offers;
    for (qor::OtherForm& form : qor::otherForms(name, bytes))
      offers.push_back({std::move(form.label), std::move(form.name), std::move(form.text)});
    return offers;
  });
  qor::web::page::afterFolderChanges(offerSpritePictures);
  qor::web::page::start({qor::kLargestSpriteFile, qor::kLargestDecoding, NAME_MAX, kGivenFiles, kDecodedPictures});
  PageHost& page = host();
  page.runs.start();
  page.goOn();
}
