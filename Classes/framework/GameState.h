#pragma once
// Flags of the running match-3 level, read by the play screen, the level and the pieces.

class GameState {
 public:
  static bool _isPaused;
  static bool _isEnded;
  static bool _isBonusTime;

  // Back to the start-of-run values (a new level scene, or a test).
  static void reset() { _isPaused = _isEnded = _isBonusTime = false; }
};
