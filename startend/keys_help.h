#pragma once
#include <span>
#include <string_view>

#include "machine/screen.h"

namespace qor {

// The keys of the editor and of the dialog, one line each, at most 39 characters and
// 25 lines, so that they fit the editor's 40 x 25 text grid as well as the dialog's.
std::span<const std::string_view> keysHelpLines();

// The help over the whole screen in the current mode, in the program's text colour.
void drawKeysHelp(Screen& screen);

// The help at a question of the dialog, in the text mode: the keys, and beside them the
// question and what it takes in English, wrapped between words.
void drawDialogHelp(Screen& screen, std::string_view question, std::string_view answer);

}  // namespace qor
