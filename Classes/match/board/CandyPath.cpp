/*
 * Collects a falling piece's steps and turns them into engine actions. The make functions build
 * the steps, addStep merges neighbours of one kind, and makeAction translates what is left in
 * order. Directions are bits, 1 up, 2 left, 4 down and 8 right, with rows growing downwards.
 */
#include "match/board/CandyPath.h"

#include <cmath>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "framework/MatchConstants.h"
#include "match/board/IMatchBoard.h"
#include "match/board/IMatchPlayLayer.h"

CandyPath::STEP CandyPath::STEP::makePause(float seconds) {
  STEP s;
  s.kind = Pause;
  s.pause = seconds;
  return s;
}

CandyPath::STEP CandyPath::STEP::makeMove(int direction, int count, int value) {
  STEP s;
  s.kind = Move;
  s.move.direction = static_cast<int16_t>(direction);
  s.move.count = static_cast<int16_t>(count);
  s.value = value;
  return s;
}

CandyPath::STEP CandyPath::STEP::makeMoveBy(int dRow, int dColumn, int value) {
  // One row down and one column left gives 4 | 2 = 6, a diagonal. The count comes from the rows
  // when there are any, so a diagonal needs equal row and column distances.
  int direction = (dRow > 0 ? 4 : dRow < 0 ? 1 : 0) | (dColumn > 0 ? 8 : dColumn < 0 ? 2 : 0);
  int count = dRow != 0 ? std::abs(dRow) : std::abs(dColumn);
  return makeMove(direction, count, value);
}

CandyPath::STEP CandyPath::STEP::makeLeave(int direction) {
  STEP s;
  s.kind = WarpLeave;
  s.move.direction = static_cast<int16_t>(direction);
  s.move.count = 0;
  return s;
}

CandyPath::STEP CandyPath::STEP::makeEnter(int direction, int row, int column) {
  STEP s;
  s.kind = WarpEnter;
  s.move.direction = static_cast<int16_t>(direction);
  s.move.count = static_cast<int16_t>(row);
  s.value = column;
  return s;
}

// Opposite bits together, such as 5 or 10, have no step and leave both outputs untouched.
bool CandyPath::directionStep(int direction, int& dRow, int& dColumn) {
  switch (direction) {
    case 1: dRow = -1, dColumn = 0; return true;
    case 2: dRow = 0, dColumn = -1; return true;
    case 3: dRow = -1, dColumn = -1; return true;
    case 4: dRow = 1, dColumn = 0; return true;
    case 6: dRow = 1, dColumn = -1; return true;
    case 8: dRow = 0, dColumn = 1; return true;
    case 9: dRow = -1, dColumn = 1; return true;
    case 12: dRow = 1, dColumn = 1; return true;
    default: return false;
  }
}

float CandyPath::moveDuration(int direction, int count) {
  // The root makes long falls speed up: four cells take 0.24 s, not 0.48 s.
  float t = kCellMoveTime * std::sqrt(static_cast<float>(count));
  const bool straight = direction == 1 || direction == 2 || direction == 4 || direction == 8;
  return straight ? t : t * kDiagonalFactor;
}

void CandyPath::addStep(const STEP& step) {
  if (!_steps.empty()) {
    STEP& last = _steps[_steps.size() - 1];
    if (last.kind == step.kind) {
      if (step.kind == Pause) {
        last.pause += step.pause;
        return;
      }
      // Merging changes the timing, not just the list length. Two separate moves of 2 cells would
      // take about 0.34 s, one move of 4 takes 0.24 s.
      if (step.kind == Move && last.move.direction == step.move.direction) {
        last.move.count = static_cast<int16_t>(last.move.count + step.move.count);
        return;
      }
      if (step.kind == WarpLeave || step.kind == WarpEnter) return;
    }
  }
  _steps.add(step);
}

void CandyPath::makeAction(std::vector<engine::FiniteTimeAction*>& actions, IMatchBoard* board) const {
  // Without a board or layer the default cell size is used, so a path can still be turned into
  // actions.
  IMatchPlayLayer* layer = board ? board->getPlayLayer() : nullptr;
  const engine::Size cell = layer ? layer->getCellSize() : gMatchDefCellSize;
  const float w = cell.width, h = cell.height;
  for (const STEP& s : _steps) {
    int dr = 0, dc = 0;
    switch (s.kind) {
      case Pause:
        actions.push_back(engine::Delay::create(s.pause));
        break;
      case Move:
        if (!directionStep(s.move.direction, dr, dc)) break;
        actions.push_back(engine::MoveBy::create(moveDuration(s.move.direction, s.move.count),
                                                 engine::Vec2(w * dc * s.move.count, -h * dr * s.move.count)));
        break;
      case WarpLeave:
        // A warp direction names the side the piece comes from, so it moves the opposite way:
        // direction 1 slides it one cell down while it fades out.
        directionStep(s.move.direction, dr, dc);
        actions.push_back(engine::Spawn::create(engine::MoveBy::create(kWarpHalfTime, engine::Vec2(-w * dc, h * dr)),
                                                engine::FadeOut::create(kWarpHalfTime)));
        break;
      case WarpEnter: {
        directionStep(s.move.direction, dr, dc);
        // Starts one cell out on the source side. The move that follows undoes that offset, so the
        // piece ends exactly on the target cell.
        const engine::Vec2 from =
            board ? board->getCellPos(s.move.count + dr, s.value + dc) : engine::Vec2();
        actions.push_back(engine::Place::create(from));
        actions.push_back(engine::Spawn::create(engine::MoveBy::create(kWarpHalfTime, engine::Vec2(-w * dc, h * dr)),
                                                engine::FadeIn::create(kWarpHalfTime)));
        break;
      }
      default:
        break;
    }
  }
}
