#pragma once
// Key codes delivered to key listeners. Back and Backspace keep the numbers the game checks.
#include <cstdint>

namespace engine {

enum class KeyCode : int {
  Unknown = 0,
  Enter = 1,
  Space = 2,
  Tab = 3,
  Back = 6,  // Escape on the desktop, the phone's back key
  Backspace = 7,
  Left = 10,
  Right = 11,
  Up = 12,
  Down = 13,
  F1 = 20, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Digit0 = 40, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  A = 50, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
};

// 'a'..'z' / 'A'..'Z' and '0'..'9' to their codes; anything else Unknown (backend mapping).
KeyCode keyCodeForChar(char c);
// F1..F12 for n = 1..12, else Unknown.
KeyCode keyCodeForFunction(int n);
// A short readable name for logs ("Back", "F3", "A").
const char* keyCodeName(KeyCode code);

}  // namespace engine
