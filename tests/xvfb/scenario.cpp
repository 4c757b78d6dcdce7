// qor_scenario: runs a scenario on the headless backend and tells whether a capture of
// the real window shows the same screen.
//
//   qor_scenario SCENARIO [--folder DIR] [--open FILE] [--screen OUT.ppm] [--caret-screen OUT.ppm] [--compare
//   CAPTURE.ppm]
//                [--arrow-keys] [--lang en|ru] [--view whole|zoomed]
//
// The run's working folder is DIR (so that the file a save writes lands there), or a
// fresh temporary folder that is removed afterwards. --open copies FILE into it and
// opens it there, as qor FILE does; --arrow-keys, --lang and --view run as qor's options
// do.
// --screen writes the final screen at its own size,
// --caret-screen the same with the text cursor of line input shown (the other phase of
// its blink);
// --compare requires every pixel of the capture (the window's drawing area, at any
// size) to be exactly what the window shows of that screen: the picture scaled
// nearest-neighbour into the 4:3 letterbox, black bars around it.
// Exit status: 0 when all is well, 1 on any mismatch, 2 when the run cannot be made.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "editor/editor.h"
#include "machine/machine.h"
#include "spritefile/picture_file.h"
#include "startend/open_file.h"
#include "startend/program.h"
#include "testing/headless_backend.h"
#include "tests/xvfb/capture_compare.h"
#include "tests/xvfb/scenario_script.h"

namespace fs = std::filesystem;
using namespace qor;

namespace {

struct Options {
  std::string scenario;
  std::optional<fs::path> folder, open, screen, caretScreen, capture;
  bool arrowKeys = false;
  Language language = Language::Russian;
  bool zoomedView = false;
};

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    auto value = [&]() -> fs::path {
      if (i + 1 >= argc) throw std::runtime_error(word + " needs a value");
      return fs::absolute(argv[++i]);
    };
    if (word == "--folder")
      options.folder = value();
    else if (word == "--open")
      options.open = value();
    else if (word == "--screen")
      options.screen = value();
    else if (word == "--caret-screen")
      options.caretScreen = value();
    else if (word == "--compare")
      options.capture = value();
    else if (word == "--arrow-keys")
      options.arrowKeys = true;
    else if (word == "--lang" && i + 1 < argc && (argv[i + 1] == std::string("en") || argv[i + 1] == std::string("ru")))
      options.language = argv[++i] == std::string("en") ? Language::English : Language::Russian;
    else if (word == "--view" && i + 1 < argc &&
             (argv[i + 1] == std::string("whole") || argv[i + 1] == std::string("zoomed")))
      options.zoomedView = argv[++i] == std::string("zoomed");
    else if (options.scenario.empty() && word.rfind("--", 0) != 0)
      options.scenario = fs::absolute(word).string();
    else
      throw std::runtime_error("unknown argument " + word);
  }
  if (options.scenario.empty())
    throw std::runtime_error(
        "usage: qor_scenario SCENARIO [--folder DIR] [--open FILE] [--screen OUT.ppm] [--caret-screen OUT.ppm] "
        "[--compare CAPTURE.ppm] [--arrow-keys] [--lang en|ru] [--view whole|zoomed]");
  return options;
}

// A working folder that is removed again unless the caller named it.
struct Folder {
  fs::path path;
  bool own = false;
  explicit Folder(const std::optional<fs::path>& named) {
    if (named) {
      path = *named;
      fs::create_directories(path);
      return;
    }
    std::string pattern = (fs::temp_directory_path() / "qor_scenario.XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path = pattern;
    own = true;
  }
  ~Folder() {
    std::error_code ignored;
    if (own) fs::remove_all(path, ignored);
  }
};

// The mismatches against the screen as the window may show it: with a blinking input
// cursor, either phase of the blink.
std::vector<scenario::Mismatch> mismatches(const Picture& capture, const Screen& screen) {
  Picture expected;
  render(screen, expected, false);
  auto found = scenario::compare(capture, expected);
  if (!found.empty() && screen.inputCursorShown()) {
    render(screen, expected, true);
    auto withCaret = scenario::compare(capture, expected);
    if (withCaret.size() < found.size()) found = std::move(withCaret);
  }
  return found;
}

// One run of the program on the headless backend: its keyboard and its machine.
struct HeadlessRun {
  HeadlessBackend keyboard;
  Machine machine{keyboard};
  int status = 0;
};

// Copies file into the working folder and makes the run open it there, as qor FILE does.
void openInFolder(const fs::path& file, Run& session) {
  const fs::path name = file.filename();
  fs::copy_file(file, name, fs::copy_options::overwrite_existing);
  const Result<> prepared = prepareRun(name.string(), session, readPictureFile);
  if (!prepared.ok()) throw std::runtime_error(prepared.reason());
}

int run(const Options& options) {
  const auto runs = scenario::runs(scenario::readScenario(options.scenario));
  Folder folder(options.folder);
  const fs::path start = fs::current_path();
  fs::current_path(folder.path);
  // Each run starts where the one before left the folder; the last one's screen counts.
  std::unique_ptr<HeadlessRun> last;
  for (size_t i = 0; i < runs.size(); ++i) {
    last = std::make_unique<HeadlessRun>();
    last->machine.setArrowKeysMove(options.arrowKeys);
    last->machine.chooseZoomedView(options.zoomedView);
    scenario::script(runs[i], last->keyboard);
    Run session;
    session.language = options.language;
    if (i == 0 && options.open)
      openInFolder(*options.open, session);
    else if (!runs[i].empty() && scenario::opensFile(runs[i].front()))
      openInFolder(fs::path(runs[i].front().file).parent_path() / runs[i].front().words[0], session);
    last->status = last->machine.run(runProgram(last->machine, session));
  }
  fs::current_path(start);
  const int status = last->status;
  const Machine& machine = last->machine;
  std::printf("headless run ended with status %d%s\n", status, status == kScriptEnded ? " (scenario used up)" : "");
  if (!last->keyboard.title().empty()) std::printf("headless title: %s\n", last->keyboard.title().c_str());

  Picture picture;
  render(machine.screen, picture);
  if (options.screen) scenario::writePpm(picture, options.screen->string());
  if (options.caretScreen) {
    Picture withCaret;
    render(machine.screen, withCaret, true);
    scenario::writePpm(withCaret, options.caretScreen->string());
  }
  if (!options.capture) return 0;

  const Picture capture = scenario::readPpm(options.capture->string());
  const auto found = mismatches(capture, machine.screen);
  if (found.empty()) {
    std::printf("capture equals the headless screen (%d x %d pixels, shown in a %d x %d window)\n", picture.width,
                picture.height, capture.width, capture.height);
    return 0;
  }
  std::printf("%zu of the %d x %d window's pixels differ; the first:\n", found.size(), capture.width, capture.height);
  for (size_t i = 0; i < found.size() && i < 8; ++i) {
    const auto& m = found[i];
    std::printf("  window (%d, %d), native (%d, %d): window %d %d %d, headless %d %d %d\n", m.windowX, m.windowY, m.x,
                m.y, m.shown.r, m.shown.g, m.shown.b, m.expected.r, m.expected.g, m.expected.b);
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(parse(argc, argv));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qor_scenario: %s\n", error.what());
    return 2;
  }
}
