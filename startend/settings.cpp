/*
 * Finds the settings file and turns its lines into a Settings that starts at the defaults.
 * readSettings cuts the bytes into trimmed lines, splits each at its first = and hands key and
 * value to take, which changes settings only once the value has passed its check. A bad line costs
 * one message on err and the loop goes on, so the good lines around it still count.
 */
#include "startend/settings.h"

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <ostream>

#include "machine/printable_name.h"
#include "machine/result.h"
#include "spritefile/file_bytes.h"

namespace qor {
namespace {

// A settings file is a few short lines.
constexpr std::uint64_t kLargestSettings = 64 * 1024;

// Dropping \r as well lets lines that end in CR LF read like those that end in LF; text of blanks
// alone gives an empty view.
std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Takes one key's value into settings, or says what is wrong with it.
Result<> take(std::string_view key, std::string_view value, Settings& settings) {
  if (key == "arrow-keys") {
    if (value != "yes" && value != "no") return Failure{"arrow-keys takes yes or no, not " + printableName(value)};
    settings.arrowKeys = value == "yes";
  } else if (key == "language") {
    const std::optional<Language> language = languageNamed(value);
    if (!language) return Failure{"language takes en or ru, not " + printableName(value)};
    settings.language = *language;
  } else if (key == "view") {
    if (value != "zoomed" && value != "whole")
      return Failure{"view takes zoomed or whole, not " + printableName(value)};
    settings.zoomedView = value == "zoomed";
  } else {
    return Failure{"unknown setting " + printableName(key) + " (known: arrow-keys, language, view)"};
  }
  return {};
}

}  // namespace

std::optional<Language> languageNamed(std::string_view name) {
  if (name == "en") return Language::English;
  if (name == "ru") return Language::Russian;
  return std::nullopt;
}

std::string settingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is passed over and HOME is tried instead.
  if (config && config[0] == '/') return std::string(config) + "/qor/settings";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.config/qor/settings";
  return "";
}

Settings readSettings(const std::string& path, std::ostream& err) {
  Settings settings;
  // A file that cannot be seen (none there, or a folder on the way that may not be
  // searched) is no settings file.
  struct stat status {};
  // lstat does not follow a link, so a link whose target is missing still goes on to the read.
  if (path.empty() || ::lstat(path.c_str(), &status) != 0) return settings;
  const Result<std::string> file = readWholeFile(path, kLargestSettings, "a settings file");
  if (!file.ok()) {
    err << "qor: " << printableName(path) << ": " << file.reason() << "; the settings are left at their defaults\n";
    return settings;
  }
  const std::string& bytes = file.value();
  std::map<std::string, int, std::less<>> given;  // each key's line
  std::string_view rest = bytes;
  for (int number = 1; !rest.empty(); ++number) {
    const size_t end = rest.find('\n');
    const std::string_view line = trimmed(rest.substr(0, end));
    // A last line without \n takes all that is left; npos + 1 would wrap to 0 and the loop would
    // not end.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    const size_t equals = line.find('=');
    const std::string_view key = trimmed(line.substr(0, equals));
    Result<> taken;
    if (equals == std::string_view::npos || key.empty()) {
      taken = Failure{"expected KEY = VALUE, not " + printableName(line)};
    } else if (const auto before = given.find(key); before != given.end()) {
      taken = Failure{std::string(key) + " is set on line " + std::to_string(before->second) + " already"};
    } else {
      given.emplace(key, number);
      taken = take(key, trimmed(line.substr(equals + 1)), settings);
    }
    if (!taken.ok()) err << "qor: " << printableName(path) << ":" << number << ": " << taken.reason() << "\n";
  }
  return settings;
}

}  // namespace qor
