/*
 * Checks how the settings file is read, where it is looked for, and how its choices combine with
 * the command line's options in a run. The first two tests write a file in a fresh TempFolder, or
 * leave it out, and pass its path through read(), which returns the settings and the error text
 * together. The last two go through the environment: ScopedVariable sets it for one case, and
 * settingsPath() or a scripted run picks it up. The environment belongs to the whole process, so
 * each case must put it back before the next one starts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "machine/keys.h"
#include "spritefile/sprite_reader.h"
#include "startend/dialog_texts.h"
#include "startend/settings.h"
#include "testing/command_line_run.h"
#include "testing/test_support.h"

namespace qor::test {
namespace {

// Sets an environment variable while it lives (unsets it for nullptr), then puts back
// what was there.
class ScopedVariable {
 public:
  // The old value is copied before the change, because setenv may invalidate the pointer getenv
  // returned.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* before = std::getenv(name)) before_ = before;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedVariable() {
    if (before_)
      ::setenv(name_, before_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  // Without a value when the variable was not set at all, which differs from being set to an empty
  // string: the destructor unsets it in the first case and restores "" in the second.
  std::optional<std::string> before_;
};

struct Reading {
  Settings settings;
  std::string err;
};

// Messages go to a string stream, so a test can compare them byte for byte, the closing newline
// included.
Reading read(const std::string& path) {
  std::ostringstream err;
  Reading reading;
  reading.settings = readSettings(path, err);
  reading.err = err.str();
  return reading;
}

// Each key, its bad values, unknown keys, lines of no form, a folder in the file's
// place: what the run goes on with and the one line each fault gives.
TEST(Settings, FilesAndWhatTheyGive) {
  struct Case {
    std::string contents;  // the file's bytes; "/" makes a folder of that name
    bool arrowKeys;
    Language language;
    std::string message;  // after "qor: PATH", "" for none
    bool zoomed = false;
  };
  const Language ru = Language::Russian, en = Language::English;
  // A faulty line costs only itself: after "arrow-keys = maybe" the next line still sets English.
  // The first line for a key wins, and a bad value counts as that line, so "view = Zoomed" then
  // "view = zoomed" gives two messages and no zoom. The "\x7f" literal is split from "ELF" because
  // E would be read as another hex digit, and the length 6 covers its bytes up to the newline.
  const Case cases[] = {
      {"", false, ru, ""},
      {"arrow-keys = yes\n", true, ru, ""},
      {"arrow-keys = no\n", false, ru, ""},
      {"language = en\n", false, en, ""},
      {"language = ru", false, ru, ""},
      {"  arrow-keys=yes  \r\n\tlanguage   =   en\r\n", true, en, ""},
      {"# mine\n\n   \n#language = en\narrow-keys = yes\n", true, ru, ""},
      {"arrow-keys = maybe\nlanguage = en\n", false, en, ":1: arrow-keys takes yes or no, not maybe\n"},
      {"arrow-keys = Yes\n", false, ru, ":1: arrow-keys takes yes or no, not Yes\n"},
      {"arrow-keys =\n", false, ru, ":1: arrow-keys takes yes or no, not \n"},
      {"\nlanguage = de\n", false, ru, ":2: language takes en or ru, not de\n"},
      {"colour = 4\nlanguage = en\n", false, en, ":1: unknown setting colour (known: arrow-keys, language, view)\n"},
      {"arrow-keys\n", false, ru, ":1: expected KEY = VALUE, not arrow-keys\n"},
      {"= yes\n", false, ru, ":1: expected KEY = VALUE, not = yes\n"},
      {"language = en\nlanguage = ru\n", false, en, ":2: language is set on line 1 already\n"},
      {std::string("\x7f"
                   "ELF\x01\n",
                   6) +
           "arrow-keys = yes\n",
       true, ru, ":1: expected KEY = VALUE, not \"\\x7fELF\\x01\"\n"},
      {"/", false, ru, ": expected a file, not a folder; the settings are left at their defaults\n"},
      {"view = zoomed\n", false, ru, "", true},
      {"view = whole\n", false, ru, ""},
      {"view = Zoomed\nview = zoomed\n", false, ru,
       ":1: view takes zoomed or whole, not Zoomed\n:2: view is set on line 1 already\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.contents));
    TempFolder folder;
    const std::string path = folder.file("settings");
    if (c.contents == "/")
      std::filesystem::create_directory(path);
    else
      writeFile(path, c.contents);
    const Reading reading = read(path);
    EXPECT_EQ(reading.settings.arrowKeys, c.arrowKeys);
    EXPECT_EQ(reading.settings.language, c.language);
    EXPECT_EQ(reading.settings.zoomedView, c.zoomed);
    std::string expected;  // each line of the message after "qor: PATH"
    // The Zoomed row holds two lines, so it becomes "qor: PATH:1: ..." and "qor: PATH:2: ...".
    // Each message must end in a newline: without one, find returns npos, end + 1 wraps to 0 and
    // the loop starts over without end.
    for (size_t at = 0, end; at < c.message.size(); at = end + 1) {
      end = c.message.find('\n', at);
      expected += "qor: " + path + c.message.substr(at, end + 1 - at);
    }
    EXPECT_EQ(reading.err, expected);
  }
  TempFolder folder;
  const Reading none = read(folder.file("settings"));
  EXPECT_EQ(none.err, "") << "no settings file is no fault";
  EXPECT_FALSE(none.settings.arrowKeys);
  // A missing folder on the way is as quiet as a missing file.
  const Reading under = read(folder.file("no/such/folder/settings"));
  EXPECT_EQ(under.err, "");
}

// A file the user may not read: one line, and the defaults.
TEST(Settings, UnreadableFileAsOrdinaryUser) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  TempFolder folder;
  const std::string path = folder.file("settings");
  writeFile(path, "language = en\n");
  ::chmod(path.c_str(), 0);
  const Reading reading = read(path);
  // The file asks for English, so Russian here shows that the default stayed.
  EXPECT_EQ(reading.settings.language, Language::Russian);
  EXPECT_EQ(reading.err,
            "qor: " + path + ": cannot be read: Permission denied; the settings are left at their defaults\n");
}

TEST(Settings, PathFromTheEnvironment) {
  struct Case {
    const char *config, *home, *path;
  };
  // XDG_CONFIG_HOME is used when it is absolute; an empty one counts as unset and falls back to
  // .config under HOME. With neither variable the path is empty.
  const Case cases[] = {
      {"/etc/xdg-here", "/home/a", "/etc/xdg-here/qor/settings"},
      {"relative", "/home/a", "/home/a/.config/qor/settings"},  // a relative one is ignored
      {"", "/home/a", "/home/a/.config/qor/settings"},
      {nullptr, "/home/a", "/home/a/.config/qor/settings"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    // Both variables are set or unset in every case, so the values of the person running the tests
    // cannot leak in.
    const ScopedVariable config("XDG_CONFIG_HOME", c.config), home("HOME", c.home);
    EXPECT_EQ(settingsPath(), c.path) << (c.config ? c.config : "(unset)");
  }
}

// The file's choices reach the run, and an option wins over the file.
TEST(Settings, OptionWinsOverTheFile) {
  struct Case {
    std::string file;
    std::vector<std::string> options;
    bool english, arrowsMove, zoomed = false;
  };
  // The language is overridden in both directions, and so is the view, so a row cannot pass merely
  // because its option names the default.
  const Case cases[] = {
      {"", {}, false, false},
      {"language = en\n", {}, true, false},
      {"language = en\n", {"--lang", "ru"}, false, false},
      {"language = ru\n", {"--lang", "en"}, true, false},
      {"arrow-keys = yes\n", {}, false, true},
      {"arrow-keys = no\n", {"--arrow-keys"}, false, true},
      {"arrow-keys = yes\nlanguage = en\n", {}, true, true},
      {"view = zoomed\n", {}, false, false, true},
      {"view = zoomed\n", {"--view", "whole"}, false, false, false},
      {"view = whole\n", {"--view", "zoomed"}, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + testing::PrintToString(c.options));
    TempFolder folder;
    // Declared after folder, so the variable is restored before the folder is removed. HOME can
    // stay as it is, since an absolute XDG_CONFIG_HOME wins.
    const ScopedVariable config("XDG_CONFIG_HOME", folder.path.c_str());
    std::filesystem::create_directory(folder.path / "qor");
    writeFile(folder.file("qor/settings"), c.file);
    const std::string sprite = folder.file("s.bas");
    HeadlessBackend script;
    script.idle();
    // The dialog's first question is read; then a 2 x 1 sprite whose cursor the
    // right arrow moves only when the arrow keys move.
    script.answer("2").answer("1").answer(sprite).answer("").answer("").key("q");
    script.idle().key(keys::kRight).idle().keys("+ s");
    std::vector<std::string> arguments = c.options;
    const Qor qor(arguments, script);
    EXPECT_EQ(qor.err, "");
    // The script never leaves the editor, so the run ends by using up its keys.
    EXPECT_EQ(qor.status, kScriptEnded);
    const Result<SpriteReading> reading = readSpriteFile(sprite);
    // The assertions stop the test here because value() and front() below need a sprite that was
    // read and at least one wait.
    ASSERT_TRUE(reading.ok()) << reading.reason();
    ASSERT_FALSE(qor.waits.empty());
    const std::string_view prompt = c.english ? dialog_texts::kEnglish.widthPrompt : dialog_texts::kWidthPrompt;
    // The first wait comes before any answer, so its screen still shows the width question, at row
    // 2 from column 1.
    EXPECT_EQ(textAt(qor.waits.front(), 2, 1, static_cast<int>(prompt.size())), prompt);
    EXPECT_EQ(std::any_of(qor.views.begin(), qor.views.end(), [](const auto& view) { return view.has_value(); }),
              c.zoomed);
    // The changed pixel tells where the cursor stood: {0, 1} means the right arrow moved it to the
    // second pixel, {1, 0} that it stayed on the first.
    EXPECT_EQ(reading.value().sprite.pixels,
              (c.arrowsMove ? std::vector<std::uint8_t>{0, 1} : std::vector<std::uint8_t>{1, 0}));
  }
}

}  // namespace
}  // namespace qor::test
