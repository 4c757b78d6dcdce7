/*
 * Converts between a FormKind and its name through one table indexed by the enum's value, so
 * kNames must keep FormKind's order.
 */
#include "spritefile/sprite_form.h"

namespace qor {
namespace {

constexpr std::string_view kNames[] = {"pset", "data", "rle"};

}  // namespace

std::string_view formName(FormKind kind) { return kNames[static_cast<int>(kind)]; }

std::optional<FormKind> formNamed(std::string_view name) {
  for (int kind = 0; kind < 3; ++kind)
    if (kNames[kind] == name) return static_cast<FormKind>(kind);
  return std::nullopt;
}

}  // namespace qor
