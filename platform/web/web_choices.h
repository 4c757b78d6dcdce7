#pragma once
#include <string>

// The choices of the page's settings, which the page keeps in the browser's storage as
// qor's settings file keeps them.
namespace qor::web::page {

// The value of the settings file's key (language, view) as the page's switch has it now,
// written as the file writes it: "en" or "ru", "zoomed" or "whole".
std::string choice(const char* key);

}  // namespace qor::web::page
