#pragma once
#include <cstdint>
#include <string_view>

namespace qor {

// The 64-bit FNV-1a hash of the bytes: the same in every build, for names and records
// that outlive the program.
std::uint64_t fnv1a(std::string_view bytes);

}  // namespace qor
