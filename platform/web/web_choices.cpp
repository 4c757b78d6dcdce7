/*
 * Fetches one setting's value from the page's script into a C++ string.
 */
#include "platform/web/web_choices.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, qor_page_choice, (const char* key, char* value, int valueSize), {
  try {
    stringToUTF8(qorPage.choice(UTF8ToString(key)), value, valueSize);
  } catch (error) {
    console.error(error);
  }
});
// clang-format on

namespace qor::web::page {

std::string choice(const char* key) {
  // Stays empty when the script throws; a value beyond 15 bytes is cut.
  char value[16] = "";
  qor_page_choice(key, value, sizeof value);
  return value;
}

}  // namespace qor::web::page
