/*
 * Folds bytes into one 64-bit number; unsigned char prevents sign extension.
 */
#include "machine/fnv_hash.h"

namespace qor {

std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char ch : bytes) hash = (hash ^ ch) * 1099511628211ull;
  return hash;
}

}  // namespace qor
