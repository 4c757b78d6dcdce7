#pragma once
#include <string>

#include "machine/backend.h"

namespace qor::keys {

// Key strings of the key read: one character, or character 0 and the scan code.
inline const std::string kEnter = "\r";
inline const std::string kEscape = "\x1b";
inline const std::string kBackspace = "\b";
inline const std::string kTab = "\t";
inline const std::string kCtrlC = "\x03";
inline const std::string kCtrlY = "\x19";
inline const std::string kCtrlZ = "\x1a";
inline std::string extended(unsigned char scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }
inline const std::string kUp = extended(0x48);
inline const std::string kLeft = extended(0x4B);
inline const std::string kRight = extended(0x4D);
inline const std::string kDown = extended(0x50);
inline const std::string kHome = extended(0x47);
inline const std::string kEnd = extended(0x4F);
inline const std::string kDelete = extended(0x53);
inline const std::string kPageUp = extended(0x49);
inline const std::string kPageDown = extended(0x51);
inline const std::string kInsert = extended(0x52);
inline const std::string kF1 = extended(0x3B);
// Ctrl with an arrow key, of the keypad or of the cursor block.
inline const std::string kCtrlLeft = extended(0x73);
inline const std::string kCtrlRight = extended(0x74);
inline const std::string kCtrlUp = extended(0x8D);
inline const std::string kCtrlDown = extended(0x91);

// The trap of the keypad key that gives the same key string as this arrow key, or 0.
inline int arrowKeyTrap(const std::string& key) {
  if (key == kUp) return kTrapUp;
  if (key == kLeft) return kTrapLeft;
  if (key == kRight) return kTrapRight;
  if (key == kDown) return kTrapDown;
  return 0;
}

}  // namespace qor::keys
