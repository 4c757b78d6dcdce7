#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qor::cp866 {

// The Unicode code point of a code page 866 byte.
char32_t toUnicode(std::uint8_t byte);
// The code page 866 byte of a code point, if the code page has it.
std::optional<std::uint8_t> fromUnicode(char32_t codePoint);
// Code page 866 text as UTF-8, for names handed to the file system.
std::string toUtf8(std::string_view text);
// UTF-8 text as code page 866; characters the code page lacks are dropped.
std::string fromUtf8(std::string_view text);

}  // namespace qor::cp866
