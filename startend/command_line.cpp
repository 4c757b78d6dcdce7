/*
 * Turns the arguments into one CommandLine and carries it out. The parser touches no file: it
 * collects the options, picks the action by a chain of branches whose order matters, and refuses
 * combinations that do not fit. The runner then prints or does the file jobs without a window, and
 * returns their status at once. Only editing, or recovering a named file, goes on to read the
 * settings, load the file into a Run and open the backend, in that order, so a refused file ends
 * the run before a window exists. Complaints go to err as lines starting with "qor: ".
 */
#include "startend/command_line.h"

#include <getopt.h>
#include <sys/stat.h>

#include <optional>
#include <ostream>
#include <set>

#include "machine/cp866.h"
#include "machine/exit_status.h"
#include "machine/machine.h"
#include "machine/printable_name.h"
#include "machine/whole_file.h"
#include "spritefile/file_bytes.h"
#include "spritefile/form_export.h"
#include "spritefile/picture_file.h"
#include "spritefile/sprite_png.h"
#include "spritefile/sprite_reader.h"
#include "startend/form_conversion.h"
#include "startend/keys_help.h"
#include "startend/open_file.h"
#include "startend/program.h"
#include "startend/recovery.h"
#include "startend/run_opening.h"
#include "startend/settings.h"

namespace qor {
namespace {

// scaleOf takes at most two digits, so a limit above 99 needs its length check widened too, and
// the usage text names 64 by hand.
constexpr int kLargestScale = 64;

Failure wrong(std::string what) { return Failure{std::move(what)}; }

// A whole number 1..kLargestScale written in digits, or 0.
int scaleOf(const std::string& text) {
  // The length check comes before stoi, so a long row of digits cannot overflow it. "08" gives 8,
  // while "65", "0" and "064" all give 0, the last for its length alone.
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  const int value = std::stoi(text);
  return value <= kLargestScale ? value : 0;
}

// Whether the two names stand for one file.
bool sameFile(const std::string& a, const std::string& b) {
  // Comparing device and inode sees through symbolic links, hard links and different spellings of
  // a path. If either name cannot be looked up the answer is false, so an output that does not
  // exist yet counts as another file.
  struct stat first {
  }, second{};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// Whether the picture may go to OUT, or why not: it is the sprite file itself (under any
// name) or holds a sprite program, which a picture must never replace.
Result<> mayWritePicture(const CommandLine& line) {
  struct stat out {};
  // A name that stat cannot find has nothing to protect and passes; if it cannot be written
  // either, writeSpritePng reports that later.
  if (::stat(line.picture.c_str(), &out) != 0) return {};
  if (sameFile(line.file, line.picture))
    return Failure{printableName(line.picture) + ": is the sprite file itself; the picture needs another name"};
  // Only a regular file is read here, so a pipe or device given as OUT is not read just to see
  // what it holds.
  if (S_ISREG(out.st_mode) && readSpriteFile(line.picture).ok())
    return Failure{printableName(line.picture) + ": holds a sprite program; the picture needs another name"};
  return {};
}

// A whole number 0..255 written in digits, or -1.
int colourOf(const std::string& text) {
  // Unlike in scaleOf, 0 is a valid answer here, hence -1 for a refusal. "255" gives 255 and "007"
  // gives 7; "256" fails the range and "1000" the length, before stoi sees it.
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  const int value = std::stoi(text);
  return value <= 255 ? value : -1;
}

// The import's options into line.opening, or what is wrong with them.
Result<> readImportChoices(const char* names, const char* background, const char* dither, bool fit, CommandLine& line) {
  // A null pointer means the option was not given, and its choice keeps the default. The choices
  // are written straight into line, so after a failure line may be half filled; both callers then
  // return the failure and drop it.
  ImportChoices& choices = line.opening.choices;
  choices.fit = fit;
  if (names) {
    const std::string both = names;
    const size_t comma = both.find(',');
    // Exactly one comma with text on both sides passes: "X,Y" does, while "X", "X,Y,Z", ",Y" and
    // "X," do not. The test for no comma must stay first, since the later ones count from its
    // position.
    if (comma == std::string::npos || both.find(',', comma + 1) != std::string::npos || comma == 0 ||
        comma + 1 == both.size())
      return wrong("--names takes two names, X,Y");
    choices.xName = cp866::fromUtf8(both.substr(0, comma));
    choices.yName = cp866::fromUtf8(both.substr(comma + 1));
    // The names are turned back into UTF-8 and compared with what was typed, so a character that
    // does not survive the trip through code page 866 is refused instead of being changed silently
    // in the saved program.
    if (cp866::toUtf8(*choices.xName) + "," + cp866::toUtf8(*choices.yName) != both)
      return wrong("--names takes names of code page 866 letters");
  }
  if (background) {
    const int colour = colourOf(background);
    if (colour < 0) return wrong("--background takes a colour from 0 to 255");
    choices.background = colour;
  }
  if (dither) {
    const std::string way = dither;
    if (way == "none")
      choices.dither = Dither::None;
    else if (way == "ordered")
      choices.dither = Dither::Ordered;
    else if (way == "diffusion")
      choices.dither = Dither::Diffusion;
    else
      return wrong("--dither takes none, ordered or diffusion");
  }
  return {};
}

// Makes every check and the whole conversion before the first byte is written, so a refusal leaves
// the target as it was. The status tells the two cases apart: kRefused up to the conversion,
// kFailed once writing goes wrong.
int writeImport(const CommandLine& line, std::ostream& err) {
  if (sameFile(line.file, line.program)) {
    err << "qor: " << printableName(line.program) << ": is the picture itself; the sprite program needs another name\n";
    return exit_status::kRefused;
  }
  // Asked before the picture is decoded, so a target that may not be replaced is reported without
  // that work.
  if (const Result<> allowed = mayOverwrite(line.program); !allowed.ok()) {
    err << "qor: " << printableName(line.program) << ": " << allowed.reason() << "\n";
    return exit_status::kRefused;
  }
  const Result<PictureImport> import = importPicture(line.file, readPictureFile, line.opening.choices);
  if (!import.ok()) {
    err << "qor: " << printableName(line.file) << ": " << import.reason() << "\n";
    return exit_status::kRefused;
  }
  std::vector<std::string> notices;
  // The form given with --form is optional here; when it is absent, formOfPicture settles one from
  // the picture. Its notices are printed but do not stop the import.
  const SpriteForm form = formOfPicture(import.value(), line.opening.form, line.file, notices);
  for (const std::string& notice : notices) err << "qor: " << notice << "\n";
  // writeWholeFile reports trouble by throwing, unlike the Result calls above, so the exception is
  // turned into a message and a status here.
  try {
    writeWholeFile(line.program, formText(import.value().sprite, form));
  } catch (const FileError& error) {
    err << "qor: " << printableName(line.program) << ": " << error.reason() << "\n";
    return exit_status::kFailed;
  }
  return exit_status::kDone;
}

// The sprite is read first, so a bad FILE is reported before anything about OUT, and OUT is
// checked before writeSpritePng can replace it.
int writePicture(const CommandLine& line, std::ostream& err) {
  const Result<SpriteReading> reading = readSpriteFile(line.file);
  if (!reading.ok()) {
    err << "qor: " << refusalOf(line.file, reading.failure()) << "\n";
    return exit_status::kRefused;
  }
  if (const Result<> allowed = mayWritePicture(line); !allowed.ok()) {
    // The reason from mayWritePicture already begins with the picture's name, so none is put
    // before it, unlike the writing error below.
    err << "qor: " << allowed.reason() << "\n";
    return exit_status::kRefused;
  }
  if (const Result<> written = writeSpritePng(reading.value().sprite, line.scale, line.picture); !written.ok()) {
    err << "qor: " << printableName(line.picture) << ": " << written.reason() << "\n";
    return exit_status::kFailed;
  }
  return exit_status::kDone;
}

}  // namespace

// Works in three steps: the scan only notes which options came and their raw values, the chain
// below chooses the action and checks the operands, and the tail checks the options that belong to
// editing. Values are judged after the scan, so the order in which options are typed does not
// change the result.
Result<CommandLine> parseCommandLine(int argc, char* argv[]) {
  // The letters in the last column are only keys for the switch and the set of given options, and
  // must stay distinct. They are not short options: the scan's ":h" makes -h the only one of
  // those.
  static const option kOptions[] = {{"help", no_argument, nullptr, 'h'},
                                    {"version", no_argument, nullptr, 'V'},
                                    {"png", no_argument, nullptr, 'p'},
                                    {"scale", required_argument, nullptr, 's'},
                                    {"form", required_argument, nullptr, 'f'},
                                    {"transparent", no_argument, nullptr, 't'},
                                    {"import", no_argument, nullptr, 'i'},
                                    {"names", required_argument, nullptr, 'n'},
                                    {"background", required_argument, nullptr, 'b'},
                                    {"dither", required_argument, nullptr, 'd'},
                                    {"fit", no_argument, nullptr, 'F'},
                                    {"recover", no_argument, nullptr, 'R'},
                                    {"discard", no_argument, nullptr, 'D'},
                                    {"keys", no_argument, nullptr, 'k'},
                                    {"arrow-keys", no_argument, nullptr, 'a'},
                                    {"view", required_argument, nullptr, 'v'},
                                    {"lang", required_argument, nullptr, 'L'},
                                    {nullptr, 0, nullptr, 0}};
  bool help = false, version = false, png = false, transparent = false, import = false, fit = false, recover = false,
       discard = false, keys = false, arrowKeys = false;
  const char* scale = nullptr;
  const char* form = nullptr;
  const char *names = nullptr, *background = nullptr, *dither = nullptr, *view = nullptr, *lang = nullptr;
  optind = 0;  // a fresh scan, also for a second command line in the same process
  // Keeps getopt_long from printing its own message, since the caller prints the one returned from
  // here.
  opterr = 0;
  std::set<int> given;  // an option given twice is refused rather than one of them winning
  // getopt_long sets index only for a long option, so it goes back to -1 each round; a -h after
  // --png would otherwise still carry the index of --png. The leading colon in ":h" makes a
  // missing value come back as ':' instead of '?'.
  for (int option, index = -1; (option = getopt_long(argc, argv, ":h", kOptions, &index)) != -1; index = -1) {
    // Both spellings of help share the key 'h', so "--help -h" is refused as -h given twice. The
    // two error codes are kept out of the set, as they are not options.
    if (option != ':' && option != '?' && !given.insert(option).second)
      return wrong((index >= 0 ? std::string("--") + kOptions[index].name : std::string("-h")) + " given twice");
    switch (option) {
      case 'h': help = true; break;
      case 'V': version = true; break;
      case 'p': png = true; break;
      case 's': scale = optarg; break;
      case 'f': form = optarg; break;
      case 't': transparent = true; break;
      case 'i': import = true; break;
      case 'n': names = optarg; break;
      case 'b': background = optarg; break;
      case 'd': dither = optarg; break;
      case 'F': fit = true; break;
      case 'R': recover = true; break;
      case 'D': discard = true; break;
      case 'k': keys = true; break;
      case 'a': arrowKeys = true; break;
      case 'v': view = optarg; break;
      case 'L': lang = optarg; break;
      // A value is missing only when the option is the last argument, and the scan has just
      // stepped past it, so it stands at optind - 1.
      case ':': return wrong(std::string(argv[optind - 1]) + " needs a value");
      default:
        // For an unknown short option the letter is in optopt; in "-xh" the scan is still inside
        // the word, so argv could not be relied on. An unknown long option leaves optopt at 0 and
        // is quoted whole from argv.
        return wrong("unknown option " + (optopt ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1]));
    }
  }
  // getopt_long normally moves the operands behind the options, so "qor a.png --fit" also ends
  // with optind at a.png and one operand.
  const int operands = argc - optind;
  const bool importChoices = names || background || dither || fit;
  CommandLine line;
  if (help) {
    // Help, keys and version come first and skip the checks of the chain, so "--help --png" shows
    // the help; the checks after the chain still apply.
    line.action = CommandLine::Action::Help;
  } else if (keys) {
    line.action = CommandLine::Action::Keys;
  } else if (version) {
    line.action = CommandLine::Action::Version;
  } else if (form && !formNamed(form)) {
    // Past this branch a given form is known to have a valid name, which is what lets the branches
    // below dereference formNamed(form) without testing it.
    return wrong("--form takes pset, data or rle");
  } else if (form && png) {
    return wrong("--form and --png write two different things; one at a time");
  } else if (transparent && !form) {
    return wrong("--transparent goes with --form");
  } else if (form && !import && operands != 2 && (operands != 1 || png || scale || recover || discard)) {
    // Without --import, --form has two readings: two operands are a sprite program to convert, and
    // a single one is a picture to open, as long as no option of another action comes with it.
    return wrong("--form takes a sprite file and the sprite program to write, or a picture to open");
  } else if (form && !import && operands == 2) {
    const std::optional<FormKind> kind = formNamed(form);
    line.action = CommandLine::Action::Convert;
    line.file = argv[optind];
    line.program = argv[optind + 1];
    line.form = {*kind, transparent};
    if (line.file.empty() || line.program.empty()) return wrong("an empty file name");
  } else if (png && import) {
    return wrong("--png and --import go one at a time");
  } else if (import) {
    if (operands != 2) return wrong("--import takes a picture and a sprite file");
    if (scale) return wrong("--scale goes with --png");
    line.action = CommandLine::Action::Import;
    line.file = argv[optind];
    line.program = argv[optind + 1];
    // Left unset without --form, which tells writeImport's call of formOfPicture that the user
    // chose none.
    if (form) line.opening.form = SpriteForm{*formNamed(form), transparent};
    if (Result<> chosen = readImportChoices(names, background, dither, fit, line); !chosen.ok())
      return chosen.failure();
  } else if ((importChoices || form) && (operands != 1 || png || scale || recover || discard)) {
    // Names one option in a fixed order, not the order typed: "--fit --names X,Y" with no file
    // complains of --names.
    return wrong(std::string(names        ? "--names"
                             : background ? "--background"
                             : dither     ? "--dither"
                             : fit        ? "--fit"
                                          : "--form") +
                 " goes with --import or a picture to open");
  } else if (importChoices || form) {
    // A picture opened in the editor, as --import would make its sprite.
    line.file = argv[optind];
    // The action stays Edit. Whether the file is a picture cannot be told without reading it, so
    // the option is kept for runCommandLine to name if it is not.
    line.pictureOption = names        ? "--names"
                         : background ? "--background"
                         : dither     ? "--dither"
                         : fit        ? "--fit"
                                      : "--form";
    if (form) line.opening.form = SpriteForm{*formNamed(form), transparent};
    if (Result<> chosen = readImportChoices(names, background, dither, fit, line); !chosen.ok())
      return chosen.failure();
  } else if (png) {
    if (operands != 2) return wrong("--png takes a sprite file and a PNG file");
    line.action = CommandLine::Action::Picture;
    line.file = argv[optind];
    line.picture = argv[optind + 1];
    if (line.file.empty() || line.picture.empty()) return wrong("an empty file name");
    // Assigns and tests at once: 0 from scaleOf is the refusal, and without --scale the scale
    // keeps its default of 1.
    if (scale && (line.scale = scaleOf(scale)) == 0)
      return wrong("--scale takes a whole number from 1 to " + std::to_string(kLargestScale));
  } else if (scale) {
    return wrong("--scale goes with --png");
  } else if (recover || discard) {
    if (recover && discard) return wrong("--recover or --discard, not both");
    // --recover works with no file, where it lists the journals, but --discard must be told which
    // file it concerns.
    if (operands > 1 || (discard && operands != 1))
      return wrong(recover ? "--recover takes one file or none" : "--discard takes one file");
    line.action = recover ? CommandLine::Action::Recover : CommandLine::Action::Discard;
    // An empty name must not get through: runCommandLine takes an empty file under Recover as the
    // request for the list.
    if (operands == 1 && (line.file = argv[optind]).empty()) return wrong("the file name is empty");
  } else if (operands > 1) {
    return wrong("one file at a time");
  } else if (operands == 1) {
    line.file = argv[optind];
    // Refused because an empty file in the result already means that none was named and the dialog
    // should ask.
    if (line.file.empty()) return wrong("the file name is empty");
  }
  using enum CommandLine::Action;
  // Lists the actions that never reach the editor's options, so Help, Keys, Version and Recover
  // count as editing here and "--help --lang en" is accepted.
  const bool edits =
      line.action != Picture && line.action != Convert && line.action != Import && line.action != Discard;
  if (arrowKeys && !edits) return wrong("--arrow-keys goes with editing");
  if (lang && !edits) return wrong("--lang goes with editing");
  if (lang) {
    const std::optional<Language> language = languageNamed(lang);
    if (!language) return wrong("--lang takes en or ru");
    line.language = language;
  }
  line.arrowKeys = arrowKeys;
  // The string_view makes this compare the text; comparing the char pointers themselves would not.
  if (view && std::string_view(view) != "whole" && std::string_view(view) != "zoomed")
    return wrong("--view takes whole or zoomed");
  if (view && !edits) return wrong("--view goes with editing");
  // Set only when --view was given, so that "--view whole" holds false and can override a zoomed
  // setting, while an empty value leaves it to the settings.
  if (view) line.zoomedView = std::string_view(view) == "zoomed";
  return line;
}

// The limits and defaults in this text are typed by hand, such as 64 for the scale, 60 x 42 for
// --fit and 0 to 255 for the background, and have to follow the code when it changes.
std::string usageText() {
  return "Usage: qor [--lang en|ru] [--arrow-keys] [FILE]\n"
         "       qor IMAGE [--names X,Y] [--background N] [--dither none|ordered|diffusion]\n"
         "                 [--fit] [--form F [--transparent]]\n"
         "       qor --png FILE OUT.png [--scale N]\n"
         "       qor --form pset|data|rle [--transparent] FILE OUT.bas\n"
         "       qor --import IMAGE OUT.bas [--names X,Y] [--background N]\n"
         "                  [--dither none|ordered|diffusion] [--fit] [--form F [--transparent]]\n"
         "       qor --recover [FILE]\n"
         "       qor --discard FILE\n"
         "Draw a 256-colour sprite and save it as a BASIC program.\n"
         "\n"
         "  FILE             open the sprite program FILE in the editor; when there is no\n"
         "                   such file, the dialog offers FILE as the file to save; a PNG,\n"
         "                   GIF, BMP, JPEG or WebP picture opens as a sprite to save as\n"
         "                   FILE.bas, made as --import makes it, with its options\n"
         "  --png FILE OUT   write the sprite of FILE as an indexed PNG, with no window\n"
         "  --scale N        with --png: each sprite pixel as N x N pixels (1 to 64)\n"
         "  --form F FILE OUT  write the sprite of FILE to OUT as a program of the form F:\n"
         "                   pset (a line a pixel), data (a colour a pixel in DATA) or rle\n"
         "                   (runs along each row in DATA), with no window; with --import\n"
         "                   or IMAGE, the form the sprite is written in (without it,\n"
         "                   pset, transparent for a picture with transparent pixels)\n"
         "  --transparent    with --form: no mode line and no background fill, the\n"
         "                   background colour's pixels left as the screen has them\n"
         "  --import IMAGE OUT  write the picture IMAGE as the sprite program OUT, with\n"
         "                   no window\n"
         "  --names X,Y      with --import or IMAGE: the position variables' names\n"
         "  --background N   with --import or IMAGE: the background colour (0 to 255)\n"
         "  --dither WAY     with --import or IMAGE: none, ordered or diffusion\n"
         "  --fit            with --import or IMAGE: shrink a picture larger than 60 x 42\n"
         "  --recover        list the unsaved changes of runs that ended unexpectedly\n"
         "  --recover FILE   open those of FILE in the editor, to be saved to FILE\n"
         "  --discard FILE   drop those of FILE\n"
         "  --arrow-keys     the arrow keys move the cursor as the keypad's 8, 4, 6 and 2\n"
         "                   do, for a keyboard without a keypad\n"
         "  --view zoomed    start in the zoomed view: the grid, the panel beside it and\n"
         "                   the palette magnified (z switches; --view whole, the\n"
         "                   default, shows the whole screen)\n"
         "  --lang en|ru     the start-up dialog in English or in Russian (the default)\n"
         "  --keys           show the keys of the editor and the dialog (F1 in the program)\n"
         "  -h, --help       show this help\n"
         "  --version        show the version\n"
         "\n"
         "Exit status: 0 after the closing screen, 1 when no window opens or a file\n"
         "error ends the run, 2 for a wrong command line or a file that is refused,\n"
         "130 after Ctrl+Break, 128 + N after signal N (SIGTERM, SIGHUP, SIGINT, SIGQUIT,\n"
         "SIGUSR1, SIGUSR2, SIGALRM).\n";
}

// Returns from inside the switch for each action that needs no window; Edit, and Recover with a
// file, break out of it to the shared setup below.
int runCommandLine(int argc, char* argv[], const BackendOpener& openBackend, std::ostream& out, std::ostream& err) {
  const Result<CommandLine> parsed = parseCommandLine(argc, argv);
  if (!parsed.ok()) {
    err << "qor: " << parsed.reason() << "\n" << kMoreHelp;
    return exit_status::kRefused;
  }
  const CommandLine& line = parsed.value();
  switch (line.action) {
    case CommandLine::Action::Help: out << usageText(); return exit_status::kDone;
    case CommandLine::Action::Keys:
      for (const std::string_view text : keysHelpLines()) out << text << "\n";
      return exit_status::kDone;
    // The parts are joined as adjacent literals, so QOR_VERSION has to be defined as a quoted
    // string.
    case CommandLine::Action::Version: out << "qor " QOR_VERSION "\n"; return exit_status::kDone;
    case CommandLine::Action::Picture: return writePicture(line, err);
    case CommandLine::Action::Convert: return convertForm(line.file, line.program, line.form, err);
    case CommandLine::Action::Import: return writeImport(line, err);
    case CommandLine::Action::Discard:
      if (const Result<> discarded = discardJournals(line.file); !discarded.ok()) {
        err << "qor: " << discarded.reason() << "\n";
        return exit_status::kRefused;
      }
      return exit_status::kDone;
    case CommandLine::Action::Recover:
      if (line.file.empty()) return listJournals(out);
      break;
    case CommandLine::Action::Edit: break;
  }
  // The options win over the settings file.
  const Settings settings = readSettings(settingsPath(), err);
  // Filled in before the backend opens and handed to runProgram at the end.
  Run run;
  run.recovery.claimsFile = true;
  run.language = line.language.value_or(settings.language);
  // With --recover the user has already asked for the unsaved changes, so only a plain Edit has
  // them offered.
  run.offersRecovery = line.action == CommandLine::Action::Edit;
  if (!line.file.empty()) {
    // The check the parser put off: import options with a file whose first bytes show no known
    // picture format are refused, naming the option, before openRun is tried.
    if (!line.pictureOption.empty() && pictureFormatOf(fileStart(line.file, 32)) == PictureFormat::None) {
      err << "qor: " << line.pictureOption << " goes with --import or a picture to open, and "
          << printableName(line.file) << " is not a picture\n"
          << kMoreHelp;
      return exit_status::kRefused;
    }
    std::vector<std::string> notices;
    const Result<> opened =
        openRun(line.file, line.action == CommandLine::Action::Recover, run, readPictureFile, notices, line.opening);
    // Printed before the result is looked at, so notices gathered ahead of a failure are shown
    // too.
    for (const std::string& notice : notices) err << "qor: " << notice << "\n";
    if (!opened.ok()) {
      err << "qor: " << opened.reason() << "\n";
      return exit_status::kRefused;
    }
  }
  // Opened only after the file has loaded; a failure here is kFailed, since nothing was wrong with
  // the command line.
  const Result<std::unique_ptr<Backend>> backend = openBackend();
  if (!backend.ok()) {
    err << "qor: " << backend.reason() << "\n";
    return exit_status::kFailed;
  }
  // backend and run are declared before machine and so are destroyed after it; keep that order, as
  // the machine works on the backend and the program on the run.
  Machine machine(*backend.value());
  // Either source can switch the arrow keys on, and no option switches them off again; the view
  // below differs, as its option can overrule the setting both ways.
  machine.setArrowKeysMove(line.arrowKeys || settings.arrowKeys);
  machine.chooseZoomedView(line.zoomedView.value_or(settings.zoomedView));
  return machine.run(runProgram(machine, run));
}

}  // namespace qor
