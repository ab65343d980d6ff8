#pragma once
// The steps the play layer drives a board through, frame by frame and touch by touch. Board
// implements it; the layer's tests give a recording fake, so the frame order is checked
// without the rules behind each step.
#include <functional>

#include "framework/IntVec2.h"

class CandySprite;
class IMatchBoard;

class IBoardSteps {
 public:
  using Callback = std::function<void()>;
  virtual ~IBoardSteps() = default;

  // The grids and cells behind the steps.
  virtual IMatchBoard* getMatchBoard() = 0;
  virtual int getBusyCount() const = 0;

  // The frame's work: each answers whether it did something.
  virtual bool explodeCandies() = 0;
  virtual bool dropCandies() = 0;
  virtual bool onUpdate(float dt) = 0;
  // Every main piece settled.
  virtual bool checkQuiet() const = 0;
  virtual bool onQuiet() = 0;
  virtual bool hasNoTarget() = 0;

  // Turns.
  virtual void onFirstTurnStart() = 0;
  virtual void onBeforeNewTurn() = 0;
  virtual void onNewTurnStart() = 0;
  virtual void applyStartItems(float delay, Callback onDone) = 0;
  virtual void onBeforeChange() = 0;
  virtual void onAfterChange() = 0;

  // Idle time.
  virtual bool checkAndGetHints() = 0;
  virtual void showHints() = 0;
  virtual void showGravityMap() = 0;
  virtual void showReflect() = 0;
  virtual void shakeCandies(bool free, Callback onDone) = 0;

  // The player's actions.
  virtual int canSwapCandies(const pro::IntVec2& from, pro::Direction direction, CandySprite** target,
                             bool checkTutorial, bool checkBlocking, int* matchInfo) = 0;
  virtual int checkTutorial(int result, CandySprite* piece, CandySprite* target) = 0;
  virtual void playSwapAnimation(CandySprite* piece, CandySprite* target, Callback onEnd) = 0;
  virtual void playNoSwapAnimation(CandySprite* piece, CandySprite* target, Callback onEnd) = 0;
  virtual void registerSingleSelection(CandySprite* piece, Callback onEnd) = 0;
  virtual void onAfterUserAction() = 0;
  virtual bool useBooster(int type, CandySprite* piece1, CandySprite* piece2, Callback onDone) = 0;
  virtual int checkBoosterHint() = 0;
};
