#pragma once
// A castle: a house at its chain's castle level, drawn over four cells. It starts grey;
// once switched on it eats houses of its chain into score, earns up to three stars (each
// with a bonus and a richer output) and pays gold, diamonds and trees on a timer. Every
// part forwards to the master, which holds all the state.
#include <cstdint>

#include "merge/items/BigMergeItem.h"
#include "merge/items/MergeItemParams.h"

namespace engine {
class ProgressTimer;
class Sprite;
}
class ItemResultTipUI;

class CastleMergeItem : public BigMergeItem {
 public:
  bool onClick() override;
  void initWithKind(const MergeKind& kind, MergeBoard* board) override;
  bool isMergable() const override { return false; }
  bool isMovable() const override { return true; }
  bool onUpdate(float dt) override;
  void onStartLife() override;
  void onStartMoving() override;
  void onEndMoving() override;
  // The stars float on the panel layer: they go with the castle.
  void onBeforeDestroy() override;

  // Puts a bar of the star's picture, filling from the bottom up, in the star's place;
  // null (the star kept) when it cannot.
  static engine::ProgressTimer* replaceByStarBar(engine::Sprite* star);

  const CastleParam& getCastleParam() const;
  // The record of the master's star count.
  const CastleStepParam& getCastleStepParam() const;
  // Stars 0 to 3; on the master the remainder towards the next star goes through rest.
  int getStar(int* rest) const;
  int32_t getScore() const;
  void setScore(int32_t s);
  bool isActive() const;
  void setActive(bool on);
  void refreshStars();
  void showResultTip(bool show);
  void showEatingState(bool show);
  // A house of that level eaten: score 3^(level - 1), until three stars. The caller saves.
  void onEat(int level);
  void emitResultItems();
  // Finishes the output cycle at once.
  void forceResult();
  void applyStarUpBonus();

  CastleMergeItem* castleMaster();
  const CastleMergeItem* castleMaster() const;

  int32_t score = 0;
  ItemResultTipUI* resultTip = nullptr;
  engine::Node* eatingMark = nullptr;
  engine::Node* stars = nullptr;
  engine::ProgressTimer* starBars[3] = {};
  // Whether the stars showed when a drag began: 2 shown, 1 hidden, 0 no drag.
  int starsBeforeDrag = 0;

 private:
  void placeStars();
};
