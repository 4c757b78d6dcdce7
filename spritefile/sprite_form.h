#pragma once
#include <optional>
#include <string_view>

namespace qor {

// How a sprite program draws the sprite: one PSET line a pixel (the save's own form),
// loops that READ one colour a pixel from DATA, or loops that READ runs along each row.
enum class FormKind { Pset, Data, Rle };

// A form of the sprite file. Transparent: no mode line and no background fill, and the
// background colour's pixels are left as the screen has them.
struct SpriteForm {
  FormKind kind = FormKind::Pset;
  bool transparent = false;
  bool operator==(const SpriteForm&) const = default;
};

// "pset", "data" or "rle".
std::string_view formName(FormKind kind);
std::optional<FormKind> formNamed(std::string_view name);

}  // namespace qor
