#pragma once
// The three order slots of the merge mode: dealing new orders from the player's state and the
// board, turning gameplay events into order progress (and into the reward tasks and daily
// achievements), and keeping the slots in "mergetask1" to "mergetask3". Main thread only.
#include <functional>

#include "app/MergeTask.h"
#include "framework/List.h"

class TaskBoardQuery;

constexpr int gTaskSlotCount = 3;

class TaskManager {
 public:
  static TaskManager* getInstance();
  static TaskManager* peekInstance() { return _instance; }
  ~TaskManager();
  TaskManager(const TaskManager&) = delete;
  TaskManager& operator=(const TaskManager&) = delete;

  // The board the new orders look at; null while there is none. The caller keeps it alive.
  void setBoard(const TaskBoardQuery* board) { _board = board; }
  const TaskBoardQuery* getBoard() const { return _board; }

  // Reads the slots once the tutorial is over; a damaged slot stays empty.
  void load();
  void save();
  // Deletes the three keys.
  void clear();

  // Deals a new order into the slot and saves.
  void generateNewTask(int slot);
  // Into the first slot without a valid order; -1 when all three hold one.
  int generateNewTask();
  // Copies a fixed order (tutorial, story) into the first free slot; saved with the next
  // change. -1 when all three hold one.
  int generateNewTask(const MergeTask& order);
  // Replaces every done order.
  void checkError();
  int getValidTaskCount() const;
  void removeTask(int slot);
  // First slot of that kind, done or not; -1 when none.
  int findTask(TASK_ID t, MergeTask* out = nullptr) const;
  bool existTask(TASK_ID t) const;
  void updateTaskProgress(int slot, int n);

  // ---- events ----
  void onUseWand(const MergeKind& kind);
  void onCollectItem(const MergeKind& kind);
  void onCreateItem(const MergeKind& kind);
  void onActivateItem(const MergeKind& kind);
  void onCreateItem1(const MergeKind& kind) { onActivateItem(kind); }
  void onMergeItems(int count);
  void onAttackWitch();
  void onDefeatWitch();
  void onFoodCrop(const MergeKind& kind);
  void onSaveAnimal(int animal);
  void onFeedAnimal(int animal);
  void onCollectGold(int amount);
  void onOpenBox(int);
  void onDiscoverNewItem();
  void onBuyEnergy(int amount);
  void onWatchAds();
  void onSpendDiamonds(int amount);

  MergeTask tasks[gTaskSlotCount];
  std::function<void(int)> progressListener;  // slot
  std::function<void(int)> doneListener;      // slot

  // The kind of the next order (exposed for the tests of the dealing rules).
  TASK_ID generateNewId() const;

 private:
  TaskManager() = default;
  bool hasOpenTask(TASK_ID t) const;
  // Progress for the first slot of kind t, when accept(order) holds.
  void progressFirst(TASK_ID t, int n, const std::function<bool(const MergeTask&)>& accept);
  void collectActive(pro::List<MergeKind>& out) const;
  void collectUnlocked(pro::List<MergeKind>& out) const;
  int countUnlocked(const MergeKind& kind) const;

  const TaskBoardQuery* _board = nullptr;
  static TaskManager* _instance;
};
