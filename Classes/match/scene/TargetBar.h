#pragma once
// The level screen's panel of level number, moves left, score with its three-star bar and
// up to four targets. Not a node: it drives the "top_bar" node of the level's scene file
// and answers where each target icon sits, for the pieces that fly there.
#include "engine/base/Math.h"
#include "match/board/LevelInfo.h"
#include "match/scene/TargetItem.h"

namespace engine {
class Node;
class ProgressTimer;
}
class Level;

class TargetBar {
 public:
  // The star bar's percentage at a score, with t1 the first star's score and the widths of
  // the second and third bands: 18, 40 and 84 % at the three stars, the third band's rate
  // beyond it, at most 100. A band without width counts as full once reached.
  static float starBarPercent(int score, int t1, int secondStep, int thirdStep);

  bool initWithLevel(Level* level, engine::Node* node);
  void updateMoveTime();
  void updateTarget(int index, int remaining);
  void updateScore(int score);
  // Star 0 to 2 grows, settles on its empty place and sparkles.
  void showStarGainAction(int star);
  // World position of target index's node and its icon size; false for a target not shown.
  bool getTargetIcon(int index, engine::Vec2& worldPosition, engine::Size& size) const;

  Level* _level = nullptr;
  engine::Node* _node = nullptr;
  engine::Node* _moveLabel = nullptr;
  TargetItem _targets[kMaxTargets];
  int _targetCount = 0;
  engine::ProgressTimer* _scoreBar = nullptr;
  engine::Node* _scoreLabel = nullptr;
  engine::Node* _starUndone[3] = {};
  engine::Node* _starDone[3] = {};
  int _firstThreshold = 0;
  int _secondStep = 0;
  int _thirdStep = 0;
  int _starsShown = 0;
};
