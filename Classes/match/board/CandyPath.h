#pragma once
// The planned path of a falling piece during one gravity step: moves cell by cell, pauses
// and warp jumps, merged as they are added and turned into one action sequence when the
// piece starts moving.
#include <cstdint>
#include <vector>

#include "framework/List.h"

namespace engine {
class FiniteTimeAction;
}
class IMatchBoard;

class CandyPath {
 public:
  enum Kind : int16_t { Pause = 0, Move = 1, WarpLeave = 2, WarpEnter = 3 };

  struct STEP {
    int16_t kind = Pause;
    int16_t spare = 0;
    union {
      float pause;
      struct {
        int16_t direction;  // pro::Direction bits, diagonals as two bits
        int16_t count;      // cells for a move; the destination row for an entry
      } move;
    };
    int32_t value = 0;  // the destination column for an entry

    STEP() : pause(0) {}
    static STEP makePause(float seconds);
    static STEP makeMove(int direction, int count, int value = 0);
    // A move step from a displacement (straight or diagonal).
    static STEP makeMoveBy(int dRow, int dColumn, int value = 0);
    static STEP makeLeave(int direction);
    static STEP makeEnter(int direction, int row, int column);
  };

  // A straight move of n cells lasts 0.12 x sqrt(n) s; a diagonal one 1.3 times that; each half
  // of a warp jump 0.06 s.
  static constexpr float kCellMoveTime = 0.12f;
  static constexpr float kDiagonalFactor = 1.3f;
  static constexpr float kWarpHalfTime = 0.06f;

  // Row and column step of direction bits; false for values with no step.
  static bool directionStep(int direction, int& dRow, int& dColumn);
  static float moveDuration(int direction, int count);

  // Appends, merged with the last step of the same kind: pauses add up, moves in one
  // direction add their counts, a warp step right after the same warp step is dropped.
  void addStep(const STEP& step);
  // One action per step, appended in order (board gives the cell size and cell positions).
  void makeAction(std::vector<engine::FiniteTimeAction*>& actions, IMatchBoard* board) const;
  void clear() { _steps.clear(); }
  bool empty() const { return _steps.empty(); }
  int size() const { return _steps.size(); }
  const STEP& operator[](int i) const { return _steps[i]; }

 private:
  pro::List<STEP> _steps;
};
