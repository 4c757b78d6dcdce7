#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "editor/editor.h"

namespace qor {

// The choices kept in the settings file, which QOR reads at start and never writes.
struct Settings {
  bool arrowKeys = false;                 // arrow-keys = yes
  Language language = Language::Russian;  // language = en
  bool zoomedView = false;                // view = zoomed
};

// $XDG_CONFIG_HOME/qor/settings, or ~/.config/qor/settings; "" when neither
// XDG_CONFIG_HOME (an absolute path) nor HOME says where.
std::string settingsPath();

// Reads the settings file at path: "key = value" lines; blank lines and lines that
// begin with # say nothing. No file (or none that can be seen) gives the defaults. A line that is not of that
// form, an unknown key, a bad value or a file that cannot be read is one line on err
// naming the file and the line, and that choice keeps its default.
Settings readSettings(const std::string& path, std::ostream& err);

// The language of a --lang value or of the settings' language: en or ru.
std::optional<Language> languageNamed(std::string_view name);

}  // namespace qor
