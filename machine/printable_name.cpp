/*
 * Looks for control bytes first and gives a name without them back unchanged. Otherwise a second
 * pass rebuilds it byte by byte in quotes, so quotes and backslashes are escaped only in a name
 * that gets quoted.
 */
#include "machine/printable_name.h"

#include "machine/number_format.h"

namespace qor {
namespace {

bool control(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

// A C1 control character (U+0080 to U+009F) in UTF-8 starts at `at`.
bool c1At(std::string_view name, size_t at) {
  return static_cast<unsigned char>(name[at]) == 0xc2 && at + 1 < name.size() &&
         static_cast<unsigned char>(name[at + 1]) >= 0x80 && static_cast<unsigned char>(name[at + 1]) <= 0x9f;
}

}  // namespace

std::string printableName(std::string_view name) {
  bool plain = true;
  for (size_t i = 0; i < name.size() && plain; ++i)
    plain = !control(static_cast<unsigned char>(name[i])) && !c1At(name, i);
  if (plain) return std::string(name);
  std::string quoted = "\"";
  for (size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    switch (byte) {
      case '\n': quoted += "\\n"; continue;
      case '\r': quoted += "\\r"; continue;
      case '\t': quoted += "\\t"; continue;
      case '\\': quoted += "\\\\"; continue;
      case '"': quoted += "\\\""; continue;
      default: break;
    }
    // The look at i - 1 catches the second byte of a C1 pair, which control() lets pass: U+0085
    // (c2 85) becomes \xc2\x85, while U+00A9 (c2 a9) stays as it is.
    const bool escaped = control(byte) || c1At(name, i) || (i > 0 && c1At(name, i - 1));
    if (!escaped) {
      quoted += static_cast<char>(byte);
      continue;
    }
    quoted += "\\x" + hexDigits(byte, 2);
  }
  return quoted + "\"";
}

}  // namespace qor
