/*
 * Turns characters and function-key numbers into key codes and codes back into names, using
 * offsets within the enum's consecutive runs of letters, digits and F keys. Reordering a run or
 * leaving a gap in it breaks both directions.
 */
#include "engine/events/KeyCode.h"

namespace engine {

KeyCode keyCodeForChar(char c) {
  // Both cases give one code: 'c' and 'C' are each A + 2, which is 52.
  if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
  if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
  if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + (c - '0'));
  return KeyCode::Unknown;
}

KeyCode keyCodeForFunction(int n) {
  if (n < 1 || n > 12) return KeyCode::Unknown;
  // F1 is 20, so n = 12 gives 31, which is F12.
  return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
}

const char* keyCodeName(KeyCode code) {
  static const char* const kF[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
  static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  static const char* const kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                         "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  int v = static_cast<int>(code);
  // The range tests keep each index inside its table; a value in a gap, such as 35, falls through
  // to the switch and comes out as "Unknown".
  if (code >= KeyCode::F1 && code <= KeyCode::F12) return kF[v - static_cast<int>(KeyCode::F1)];
  if (code >= KeyCode::Digit0 && code <= KeyCode::Digit9) return kDigits[v - static_cast<int>(KeyCode::Digit0)];
  if (code >= KeyCode::A && code <= KeyCode::Z) return kLetters[v - static_cast<int>(KeyCode::A)];
  switch (code) {
    case KeyCode::Enter: return "Enter";
    case KeyCode::Space: return "Space";
    case KeyCode::Tab: return "Tab";
    case KeyCode::Back: return "Back";
    case KeyCode::Backspace: return "Backspace";
    case KeyCode::Left: return "Left";
    case KeyCode::Right: return "Right";
    case KeyCode::Up: return "Up";
    case KeyCode::Down: return "Down";
    default: return "Unknown";
  }
}

}  // namespace engine
