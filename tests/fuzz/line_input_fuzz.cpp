// Fuzzes line input: arbitrary bytes typed at number and text prompts, with editing
// keys, control characters, quotes and commas anywhere and overlong lines.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "machine/keys.h"
#include "machine/machine.h"
#include "machine/program_end.h"
#include "testing/headless_backend.h"

namespace {

// Bytes 0xF0..0xF6 stand for the editing keys; every other byte is typed as it is.
std::string keyFor(std::uint8_t byte) {
  using namespace qor::keys;
  switch (byte) {
    case 0xF0: return kLeft;
    case 0xF1: return kRight;
    case 0xF2: return kHome;
    case 0xF3: return kEnd;
    case 0xF4: return kDelete;
    case 0xF5: return kUp;
    case 0xF6: return std::string(1, '\0');
    default: return std::string(1, static_cast<char>(byte));
  }
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  qor::HeadlessBackend keys;
  for (size_t i = 1; i < size; ++i) keys.key(keyFor(data[i]));
  qor::Machine machine(keys);
  const bool numbers = data[0] & 1;
  try {
    for (;;) {
      if (numbers) {
        const double value = machine.run(machine.inputNumber("? "));
        check(std::isfinite(value) && std::fabs(value) <= 1.701411e38);
      } else {
        const std::string text = machine.run(machine.inputText("? "));
        check(text.size() <= 255);
        check(machine.screen.cursorColumn() == 1);
      }
    }
  } catch (const qor::ProgramEnd& end) {
    check(end.status == qor::kScriptEnded || end.status == 130);
  }
  return 0;
}
