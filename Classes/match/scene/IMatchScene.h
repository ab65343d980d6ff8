#pragma once
// What the play layer asks of the level scene around it: popups, the level-goal dialog, the
// tutorial overlay, the five-left effect, booster hints, booster picks, the HUD layer and
// icons that pieces fly to, and the level's end: the loss, bonus time and its skip button. The level scene implements it; BareMatchScene stands in for it.
#include <functional>

#include "engine/base/Math.h"

namespace engine {
class Node;
}
namespace pro {
class Popup;
}
class CandySprite;
class Level;
class TutorialInfo;
class Board;

class IMatchScene {
 public:
  virtual ~IMatchScene() = default;

  // sound -1 plays the common pop.
  virtual void showPopup(pro::Popup* popup, int sound) = 0;
  // The level-goal dialog; onClosed runs when it closes, whatever its result.
  virtual void showLevelGoal(Level* level, std::function<void()> onClosed) = 0;
  // The tutorial overlay of one step on the board.
  virtual void showTutorial(const TutorialInfo* info, Board* board) = 0;
  virtual void showFiveLeftEffect() = 0;
  // 0 stops every booster hint.
  virtual void showBoosterHint(int type) = 0;
  virtual void onSelectBoosterCandy(CandySprite* piece) = 0;
  virtual engine::Node* getHudEffectLayer() const = 0;
  virtual bool getTargetIcon(int index, engine::Vec2& worldPosition, engine::Size& size) const = 0;
  // World position of the moves-left label, where bonus flights start.
  virtual engine::Vec2 getMovesWorldPos() const = 0;

  // The level is lost (out of moves, or failed).
  virtual void onGameFailed() = 0;
  virtual void hideBottomBar() = 0;
  // Bonus time began: the skip button shows and the bottom bar hides.
  virtual void onStartBonusTime() = 0;
};
