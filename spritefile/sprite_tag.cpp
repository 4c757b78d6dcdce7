/*
 * Turns a sprite's background colour and variable names into one line of text and back. spriteTag
 * escapes the names so that a bare ";" can only separate fields, and readSpriteTag relies on this
 * to split the text before it unescapes each name. Anything out of place gives nullopt, not a
 * partly filled tag.
 */
#include "spritefile/sprite_tag.h"

#include <charconv>

namespace qor {
namespace {

bool escaped(unsigned char c) { return c == '%' || c == ';' || c < 0x20 || c == 0x7F; }

std::string escapedName(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes from 0x80 up are not taken for control bytes and the shift below gives
  // an index from 0 to 15.
  for (const unsigned char c : name) {
    if (escaped(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> unescapedName(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must be there: "%3B" gives ";", while a text ending in "%3" is refused.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  // An empty name makes the whole tag unreadable.
  if (out.empty()) return std::nullopt;
  return out;
}

// Takes prefix off the front of text.
bool take(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

}  // namespace

std::string spriteTag(const Sprite& sprite) {
  return "background=" + std::to_string(sprite.background) + ";x=" + escapedName(sprite.xName) +
         ";y=" + escapedName(sprite.yName);
}

std::optional<SpriteTag> readSpriteTag(std::string_view text) {
  SpriteTag tag;
  // The digit test comes first because from_chars would also accept a minus sign, and so "-0".
  if (!take(text, "background=") || text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), tag.background);
  if (error != std::errc() || end == text.data() || tag.background < 0 || tag.background > 255) return std::nullopt;
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  if (!take(text, ";x=")) return std::nullopt;
  // The first ";" ends the x name, since one inside it is escaped: "a%3Bb;y=y" splits into "a%3Bb"
  // and ";y=y", giving the names "a;b" and "y".
  const size_t split = text.find(';');
  if (split == std::string_view::npos) return std::nullopt;
  std::string_view y = text.substr(split);
  if (!take(y, ";y=") || y.find(';') != std::string_view::npos) return std::nullopt;
  const auto x = unescapedName(text.substr(0, split)), yName = unescapedName(y);
  if (!x || !yName) return std::nullopt;
  tag.xName = *x;
  tag.yName = *yName;
  return tag;
}

}  // namespace qor
