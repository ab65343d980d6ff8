#pragma once
// A house of a building chain. From level 3 on a new house is a plan: grey with a badge,
// not mergeable, until the player builds it with a wand over its build time. Built houses
// merge towards the castle; a tap on one shows the merge hint.
#include "merge/items/MergeItem.h"

namespace engine {
class Sprite;
}
class ItemCollectingUI;

class HouseMergeItem : public MergeItem {
 public:
  bool onClick() override;
  void initWithKind(const MergeKind& kind, MergeBoard* board) override;
  bool isMergable() const override { return isActive(); }
  bool isMovable() const override { return true; }
  bool onUpdate(float dt) override;
  void onStartLife() override;
  void onStartMoving() override;
  void onEndMoving() override;
  // Its panels on the board's panel layer go with it.
  void onBeforeDestroy() override;

  int getBuildTime() const;
  bool isActive() const;
  bool isBuildingNow() const;
  int getRemainTime() const { return getBuildTime() - kind.timer + 1; }
  // The look only; the build state stays.
  void setActive(bool active);
  // Built at once: no wand, sound, order count or save.
  void activate();
  void showBuildMark(bool show);
  void showCollectingUI();

  engine::Sprite* buildBadge = nullptr;
  ItemCollectingUI* collectingUI = nullptr;

 private:
  void onBuild(ItemUI* panel);
};
