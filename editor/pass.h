#pragma once
#include <span>
#include <string_view>

#include "editor/editor.h"

namespace qor {

// One step of a pass. Between two steps a trapped key can come in: the boundary after
// a step is numbered by the step's index in the pass. A step that can wait for input
// (the key read, the exit question) is a task; the others are plain functions.
struct PassStep {
  constexpr PassStep(std::string_view stepName, Next (*step)(Editor&)) : name(stepName), run(step) {}
  constexpr PassStep(std::string_view stepName, Task<Next> (*step)(Editor&)) : name(stepName), waits(step) {}
  std::string_view name;
  Next (*run)(Editor&) = nullptr;
  Task<Next> (*waits)(Editor&) = nullptr;
};

// The editor's pass in order: the status stage, then ClampAndRedraw.
std::span<const PassStep> editorPass();

// The index of the step of that name; throws std::out_of_range for a name the pass
// does not have.
int stepNamed(std::string_view name);

// Where ClampAndRedraw starts, and the step that reads the key.
inline constexpr std::string_view kClampAndRedraw = "limits";
inline constexpr std::string_view kKeyRead = "key read";

}  // namespace qor
