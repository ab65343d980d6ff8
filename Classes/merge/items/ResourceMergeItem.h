#pragma once
// A generator of the island (grass, rubble, bamboo...): each step costs energy and holds a
// wand while it is worked; its output scatters houses, keys and trees around it, and the
// last step leaves a chest in its place.
#include "merge/items/MergeItem.h"

struct ResourceParam;
struct ResourceStepParam;
class ItemCollectingUI;
class ItemResultTipUI;
class ItemStepBarUI;
class WandEffect;

class ResourceMergeItem : public MergeItem {
 public:
  bool onClick() override;
  void initWithKind(const MergeKind& kind, MergeBoard* board) override;
  bool onUpdate(float dt) override;
  void onStartLife() override;
  // Its panels on the board's panel layer go with it.
  void onBeforeDestroy() override;

  const ResourceParam& getParam() const;
  int getStepCount() const;
  // Null outside the generator's steps.
  const ResourceStepParam* getStepParam() const;
  int getDuration() const;
  // 0 idle, 1 collecting, 2 output ready.
  int getState() const;
  bool isCollectingNow() const { return getState() == 1; }
  int getRemainTime() const { return getDuration() - kind.timer + 1; }
  void showStepBarUI(bool show);
  void showCollectingUI();
  void showResultTip();
  void emitResultItems();

  ItemStepBarUI* stepBar = nullptr;
  ItemCollectingUI* collectingUI = nullptr;
  WandEffect* wandEffect = nullptr;
  ItemResultTipUI* resultTip = nullptr;

 private:
  void onStep(ItemUI* panel);
  void endEffect();
};
