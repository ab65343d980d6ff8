#pragma once
// A rescued animal standing on the island: a skeleton that asks for food, digests for the
// fed option's time and hands out its results when tapped, then rests before it is hungry
// again. The whole feeding state lives in the kind (extra: the feed step, timer: seconds
// digested or rested), so the saved board keeps it.
#include <cstdint>

#include "merge/items/MergeItem.h"
#include "merge/items/MergeItemParams.h"

namespace skel {
class Spine;
}
class ItemStatusTipUI;

// Skeleton name and scale by chain - 1.
extern const char* const gAnimalSpineNames[gMergeChainCount];
extern const float gAnimalSpineScales[gMergeChainCount];

class AnimalMergeItem : public MergeItem {
 public:
  enum class State : int32_t { Hungry = 0, Eating = 1, Ready = 2 };
  // Seconds an animal rests after its results were collected.
  static constexpr int kRestTime = 30;
  // At the tutorial's feeding step the next step follows the collection after this delay.
  static constexpr float kTutorialCollectDelay = 0.33f;

  bool onClick() override;
  void initWithKind(const MergeKind& kind, MergeBoard* board) override;
  bool isMovable() const override { return true; }
  bool onUpdate(float dt) override;
  void onStartLife() override;

  const AnimalParam& getParam() const;
  // The running option (extra - 1), held inside the row's options.
  const AnimalFeedParam& getFeedParam() const;
  State getState() const;
  // Resting after a feeding (only asked while hungry): the rest has not run out and the
  // tutorial is over.
  bool isFull() const;
  int getRemainTime() const;
  // The option to show or start: the running one, else the remembered draw, else a new
  // weighted draw among the options whose foods are all unlocked.
  int getFeedIndex();
  // The food the hungry tip shows: the first of the option's foods the player lacks.
  int getStatusFoodType();
  void showStatusTip(State state, bool show);
  // The caller has already taken the food.
  void startFeeding(int option);
  void forceResult();
  void forceEmit();
  // Pays the running step's results and starts the rest; the caller saves.
  void emitResults();
  void showFeedDlg();

  ItemStatusTipUI* statusTip = nullptr;
  bool feedingInProgress = false;
  int32_t feedChoice = -1;
  skel::Spine* skeleton = nullptr;

 private:
  // The hungry tap: the feeding dialog, and the tutorial's feeding step once it is open.
  void openFeedDlg();
  void playBody(const char* name);
};
