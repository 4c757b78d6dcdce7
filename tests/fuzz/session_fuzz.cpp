// Fuzzes a whole run on the headless backend: the first two bytes choose the sprite's
// size, the rest become keys (Ctrl+Z and Ctrl+Y among them), extended keys, keypad
// arrows pressed at a key read or arriving after any step of a pass, idle reads,
// pointer actions anywhere on the screen and a little beyond it, and Ctrl+Break. After every pass the editor's
// invariants must hold and every save's file must read back as the Preview; at the end undoing everything must give
// back the blank Sprite.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/pass.h"
#include "machine/keys.h"
#include "machine/machine.h"
#include "startend/program.h"
#include "testing/editor_checks.h"
#include "testing/test_support.h"

namespace {

constexpr const char* kEditorKeys = "+-=_,.<>fFdDbBrRsSoOpPkKlLiIgGeEcChHvV 0123456789\x1bynYNq\r\x1a\x19";

void script(qor::HeadlessBackend& keys, const std::uint8_t* data, size_t size) {
  using namespace qor::keys;
  const std::string table = kEditorKeys;
  const std::string extendedKeys[] = {kUp,     kLeft,          kRight,    kDown,      kHome,   kEnd,
                                      kDelete, extended(0x3B), kCtrlLeft, kCtrlRight, kCtrlUp, kCtrlDown};
  for (size_t i = 2; i < size; ++i) {
    const std::uint8_t byte = data[i];
    const int next = i + 1 < size ? data[i + 1] : 0;
    if (byte < 0xC0) {
      keys.key(std::string(1, table[byte % table.size()]));
    } else if (byte < 0xD8) {
      keys.keypad(qor::kTrapUp + (byte & 3));
    } else if (byte < 0xF0) {
      keys.keypadAtStep(qor::kTrapUp + (byte & 3), next % static_cast<int>(qor::editorPass().size())), ++i;
    } else if (byte < 0xF8) {
      keys.key(extendedKeys[next % 12]), ++i;
    } else if (byte < 0xFC) {
      keys.idle(1 + next % 8), ++i;
    } else if (byte < 0xFF) {
      // Press, drag or release, the secondary button, the middle one, Shift and Ctrl
      // from the position's low bits.
      const int y = i + 2 < size ? data[i + 2] : 0;
      qor::PointerEvent event{static_cast<qor::PointerEvent::Action>(byte - 0xFC), (y & 1) != 0, next * 340 / 256 - 10,
                              y * 220 / 256 - 10};
      event.middle = (y & 2) != 0;
      event.shift = (next & 1) != 0;
      event.ctrl = (next & 2) != 0;
      keys.pointer(event);
      i += 2;
    } else {
      keys.ctrlBreak();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const qor::test::TempFolder folder;
  qor::Run run;
  qor::test::InvariantBackend keys(run, true);
  qor::Machine machine(keys);
  qor::test::openEditor(keys, 1 + data[0] % 60, 1 + data[1] % 42, folder.file("fuzz.bas"));
  script(keys, data, size);
  const int status = machine.run(qor::runProgram(machine, run));
  if (!keys.fault().empty() || (status != qor::kScriptEnded && status != 0 && status != 130)) {
    std::fprintf(stderr, "status %d: %s\n", status, keys.fault().c_str());
    std::abort();
  }
  return 0;
}
