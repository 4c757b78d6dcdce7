#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace qor {

// What a line typed at a number prompt means.
struct NumberAnswer {
  enum class Outcome { Value, Redo, Overflow };
  Outcome outcome = Outcome::Redo;
  double value = 0;
};

// Blanks around the number are dropped; an empty line is 0; a second item, or
// anything that is not a number, asks for the line again.
NumberAnswer parseNumberAnswer(std::string_view line);

// Blanks around the text are dropped; a comma ends the item unless the answer is in
// double quotes. Nothing when the line must be typed again.
std::optional<std::string> parseTextAnswer(std::string_view line);

}  // namespace qor
