#pragma once
// A tree of an animal's chain. Saplings merge up to the ripe tree, which drops food when
// tapped and then grows its next fruit; after its last harvest it withers, and clearing it
// for energy and a wand leaves young trees in its place.
#include "merge/items/MergeItem.h"

struct TreeDeadParam;
struct TreeGrowParam;
class ItemCollectingUI;
class ItemResultTipUI;
class TreeCollectUI;

class TreeMergeItem : public MergeItem {
 public:
  bool onClick() override;
  void initWithKind(const MergeKind& kind, MergeBoard* board) override;
  bool isMergable() const override;
  bool isMovable() const override { return true; }
  bool onUpdate(float dt) override;
  void onStartLife() override;
  void onStartMoving() override;
  void onEndMoving() override;
  // Its panels on the board's panel layer go with it.
  void onBeforeDestroy() override;

  const TreeGrowParam& getGrowParam() const;
  int getGrowStep() const { return kind.extra; }
  const TreeDeadParam& getDeadParam() const;
  int getGrowTime() const;

  void emitFoods();
  void showCollectUI(bool show);
  void remove(bool save);
  void onGrown();
  void showResultTip(bool fruit);
  void showRemovingUI();
  bool checkGrown() const;
  void forceResult() { onGrown(); }
  bool isRemovingNow() const;
  int getRemainTime() const;

  bool isRipe() const;
  bool isGrowing() const;
  bool isWithered() const;

  ItemResultTipUI* resultTip = nullptr;
  TreeCollectUI* collectUI = nullptr;
  ItemCollectingUI* removingUI = nullptr;

 private:
  void onRemove(ItemUI* panel);
};
