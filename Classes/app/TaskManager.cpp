/*
 * Deals the merge orders into a fixed set of slots, counts game events against them and stores
 * them. generateNewId picks a kind from the player's state and the open orders, then
 * generateNewTask(slot) chooses item and target and saves. The on... methods take events:
 * progressFirst finds the matching order and updateTaskProgress counts it, calls the listeners and
 * saves. Many events also feed the reward rows and daily achievements, whether or not an order
 * matched. Board contents come through _board, and without one the item lists stay empty.
 */
#include "app/TaskManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/DailyAchievementManager.h"
#include "app/MergeGameData.h"
#include "app/RewardManager.h"
#include "app/TaskBoardQuery.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"
#include "framework/List.h"
#include "framework/ProMath.h"

TaskManager* TaskManager::_instance = nullptr;

namespace {

// Keys count from 1: slot 0 is stored as "mergetask1".
std::string slotKey(int slot) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "mergetask%d", slot + 1);
  return buffer;
}

bool validSlot(int slot) {
  if (slot >= 0 && slot < gTaskSlotCount) return true;
  engine::log::warn("TaskManager: slot %d does not exist", slot);
  return false;
}

// Chains count from 1 and the level tables from 0, so callers index with chainOf(c) - 1. The clamp
// keeps that index inside the table: 0 becomes chain 1.
int chainOf(int c) { return std::clamp(c, 1, gMergeChainCount); }

void reward(int row, int n) { RewardManager::getInstance()->updateRewardProgress(row, n); }

void daily(DailyAchievementId id, int n) {
  DailyAchievementManager::getInstance()->updateDailyAchieve(id, n);
}

bool sameKind(const MergeTask& t, const MergeKind& k) { return t.kind.isSameKind(k); }

}  // namespace

TaskManager* TaskManager::getInstance() {
  if (!_instance) _instance = new TaskManager();
  return _instance;
}

TaskManager::~TaskManager() {
  if (_instance == this) _instance = nullptr;
}

void TaskManager::load() {
  // Before the tutorial is done the slots are left as they are and nothing is read.
  if (MergeGameData::getInstance()->tutorialStep < TutorialStep::Done) return;
  engine::Settings& s = engine::Settings::instance();
  for (int i = 0; i < gTaskSlotCount; ++i) {
    std::string key = slotKey(i);
    std::string text = s.getString(key, "");
    // parse also fails for a missing key and for a saved empty slot. Both are normal, so only
    // other text is reported; the slot is empty in all three cases.
    if (!tasks[i].parse(text.c_str()) && !text.empty() && !MergeTask::isEmptyText(text.c_str()))
      engine::log::warn("TaskManager: stored %s \"%s\" is damaged; the slot stays empty",
                        key.c_str(), text.c_str());
  }
}

void TaskManager::save() {
  engine::Settings& s = engine::Settings::instance();
  char buffer[gTaskTextSize];
  for (int i = 0; i < gTaskSlotCount; ++i) {
    tasks[i].serialize(buffer);
    s.setString(slotKey(i), buffer);
  }
  s.flush();
}

// Removes only the stored texts. The orders in memory stay, and the next save writes them back.
void TaskManager::clear() {
  engine::Settings& s = engine::Settings::instance();
  for (int i = 0; i < gTaskSlotCount; ++i) s.remove(slotKey(i));
  s.flush();
}

// ---- slots ----

int TaskManager::generateNewTask() {
  for (int i = 0; i < gTaskSlotCount; ++i)
    if (!tasks[i].isValid()) {
      generateNewTask(i);
      return i;
    }
  return -1;
}

// Puts a ready-made order into the first free slot without saving; -1 means that no slot was free.
int TaskManager::generateNewTask(const MergeTask& order) {
  for (int i = 0; i < gTaskSlotCount; ++i)
    if (!tasks[i].isValid()) {
      tasks[i] = order;
      return i;
    }
  return -1;
}

void TaskManager::checkError() {
  for (int i = 0; i < gTaskSlotCount; ++i)
    if (tasks[i].isDone()) generateNewTask(i);
}

int TaskManager::getValidTaskCount() const {
  int n = 0;
  for (const MergeTask& t : tasks) n += t.isValid() ? 1 : 0;
  return n;
}

void TaskManager::removeTask(int slot) {
  if (validSlot(slot)) tasks[slot].clear();
}

// Compares only the type, so a done order is found as well, and NONE finds the first empty slot.
// out is left untouched when nothing matches.
int TaskManager::findTask(TASK_ID t, MergeTask* out) const {
  for (int i = 0; i < gTaskSlotCount; ++i)
    if (tasks[i].type == t) {
      if (out) *out = tasks[i];
      return i;
    }
  return -1;
}

bool TaskManager::existTask(TASK_ID t) const { return hasOpenTask(t); }

bool TaskManager::hasOpenTask(TASK_ID t) const {
  for (const MergeTask& task : tasks)
    if (task.type == t && task.isOpen()) return true;
  return false;
}

void TaskManager::updateTaskProgress(int slot, int n) {
  if (!validSlot(slot)) return;
  MergeTask& task = tasks[slot];
  // A done order ignores further counts, so doneListener is not called again for it.
  if (task.isDone()) return;
  // A count that goes back would store a negative progress, and such a slot no longer loads.
  if (n <= 0) return;
  task.proceed(n);
  if (progressListener) progressListener(slot);
  // Asks again after progressListener, which may have changed the slot. Saving comes last, so what
  // the listeners did to the slots is stored too.
  if (task.isDone() && doneListener) doneListener(slot);
  save();
}

// ---- the board ----

void TaskManager::collectActive(pro::List<MergeKind>& out) const {
  if (_board) _board->getActiveItemKinds(out);
}

void TaskManager::collectUnlocked(pro::List<MergeKind>& out) const {
  if (_board) _board->getUnlockedItemKinds(out);
}

int TaskManager::countUnlocked(const MergeKind& kind) const {
  pro::List<MergeKind> items;
  collectUnlocked(items);
  int n = 0;
  for (const MergeKind& k : items) n += k.isSameKind(kind) ? 1 : 0;
  return n;
}

// ---- dealing ----

TASK_ID TaskManager::generateNewId() const {
  const int c = MergeGameData::getInstance()->topUnlockedAnimal;
  const bool a = hasOpenTask(TASK_ID::MAKE_BUILDINGS);
  const bool b = c <= 10 && !hasOpenTask(TASK_ID::GET_MAGIC_PROPS);
  int w = 0;
  {
    pro::List<MergeKind> items;
    collectActive(items);
    for (const MergeKind& k : items) w += k.type == MergeItemType::Resource ? 1 : 0;
  }
  // Neither forced choice can be refused: each is made only when no such order is open, and the
  // magic prop one only while c is not 11. Refusals therefore concern random draws.
  auto rejected = [&](TASK_ID t) {
    if (c == 11 && (t == TASK_ID::GET_MAGIC_PROPS || t == TASK_ID::ATTACK_WITCH ||
                    t == TASK_ID::DEFEAT_WITCH || t == TASK_ID::SAVE_ANIMAL))
      return true;
    if (c != 11 && t == TASK_ID::SAVE_ANIMAL) return true;
    // With no resource on active land a wand order would have nothing to name.
    if (t == TASK_ID::USE_WANDS && w == 0) return true;
    return hasOpenTask(t);
  };
  // Some kind is always free (three slots, at least eight kinds never refused), so the draw
  // ends; the bound only guards against a broken generator.
  for (int tries = 0; tries < 10000; ++tries) {
    TASK_ID t = !a  ? TASK_ID::MAKE_BUILDINGS
                : b ? TASK_ID::GET_MAGIC_PROPS
                    : static_cast<TASK_ID>(pro::Math::random(gTaskKindCount));
    if (!rejected(t)) return t;
  }
  // Takes the first kind in TASK_ID order that is not refused.
  for (int t = 0; t < gTaskKindCount; ++t)
    if (!rejected(static_cast<TASK_ID>(t))) return static_cast<TASK_ID>(t);
  return TASK_ID::MERGE_OBJECTS;
}

void TaskManager::generateNewTask(int slot) {
  if (!validSlot(slot)) return;
  MergeGameData* data = MergeGameData::getInstance();
  // Drawn while the slot still holds its old order. If that one is open, its kind counts as taken
  // and is not dealt again here.
  const TASK_ID id = generateNewId();
  const int c = data->topUnlockedAnimal;
  auto r = [](int a, int b) { return pro::Math::random(a, b); };
  auto rn = [](int n) { return pro::Math::random(n); };
  MergeKind kind;
  int target = 0;
  switch (id) {
    case TASK_ID::USE_WANDS: {
      pro::List<MergeKind> resources;
      {
        pro::List<MergeKind> items;
        collectActive(items);
        for (const MergeKind& k : items)
          if (k.type == MergeItemType::Resource) resources.add(k);
      }
      int count = 0;
      kind = MergeKind(MergeItemType::Resource, c, 1);
      // Looks for the lowest level of chain c present on active land. With levels 2 and 4 there,
      // it stops at 2, and count holds how many of those exist.
      for (int level = 1; level <= gResourceMaxLevels[chainOf(c) - 1]; ++level) {
        MergeKind k(MergeItemType::Resource, c, level);
        count = 0;
        for (const MergeKind& item : resources) count += item.isSameKind(k) ? 1 : 0;
        if (count > 0) {
          kind = k;
          break;
        }
      }
      // Chain c has nothing on the board, so a random resource of another chain decides the kind
      // and is counted afresh.
      if (count == 0 && !resources.empty()) {
        const MergeKind& pick = resources[rn(resources.size())];
        kind = MergeKind(pick.type, pick.index, pick.level);
        for (const MergeKind& item : resources) count += item.isSameKind(kind) ? 1 : 0;
      }
      // The upper bound follows the supply but stops growing at five items: 4 items give r(2, 5),
      // 9 items give r(2, 6). Fewer than three give a fixed 2.
      target = count >= 3 ? r(2, std::min(count, 5) + 1) : 2;
      break;
    }
    case TASK_ID::MAKE_BUILDINGS: {
      int d = chainOf(c);
      // Takes the first castle not activated yet; when all are, d stays at chain c.
      for (int n = 1; n <= gCastleCount; ++n)
        if (!data->castleActivated[n - 1]) {
          d = n;
          break;
        }
      const int top = gCastleLevels[d - 1] - 1;
      const int s = data->getMakeBuidling();
      // A damaged step never asks for a level below the first building.
      const int level = std::clamp(s <= 0 ? 2 : s + 1, 2, top);
      // The step moves on when the order is dealt, not when it is done.
      data->setMakeBuilding(level);
      kind = MergeKind(MergeItemType::House, d, level);
      target = r(2, 5);
      // At the top level the order asks only for what is lacking to three: none on unlocked land
      // gives 3, two give 1, and five still give 1.
      if (level >= top) target = std::max(3 - countUnlocked(kind), 1);
      break;
    }
    case TASK_ID::GET_MAGIC_PROPS: {
      // Asks for the chain after the top unlocked one: c = 4 gives chain 5.
      const int chain = std::clamp(c + 1, 1, gMergeChainCount);
      const int top = gUnlockMaxLevels[chain - 1] - 1;
      const int s = data->getGetProc();
      // The inner max keeps the bounds in order when the table leaves top at 0.
      const int level = std::clamp(s + 1, 1, std::max(top, 1));
      data->setGetProc(level);
      kind = MergeKind(MergeItemType::Unlock, chain, level);
      target = r(3, 5);
      if (level >= top) target = std::max(3 - countUnlocked(kind), 1);
      break;
    }
    case TASK_ID::COLLECT_FOOD:
      kind = MergeKind(MergeItemType::Food, rn(c) + 1, 0);
      target = r(4, 8);
      break;
    case TASK_ID::GET_CROP: {
      const int chain = rn(c) + 1;
      // Crop orders name the highest tree level of the drawn chain.
      kind = MergeKind(MergeItemType::Tree, chain, gTreeMaxLevels[chainOf(chain) - 1]);
      target = r(1, 3);
      break;
    }
    case TASK_ID::FEED_ANIMALS:
      kind = MergeKind(MergeItemType::Animal, rn(c) + 1, 0);
      target = r(2, 5);
      break;
    case TASK_ID::OPEN_CHESTS: {
      const int level = r(1, 4);
      kind = MergeKind(MergeItemType::Box, 0, level);
      target = r(3, 6);
      break;
    }
    case TASK_ID::COLLECT_GOLD:
      kind = MergeKind(MergeItemType::Gold, 0, 1);
      target = 100;
      break;
    case TASK_ID::MERGE_OBJECTS:
    case TASK_ID::MERGE_FIVE_OBJECTS: target = r(5, 9); break;
    case TASK_ID::ATTACK_WITCH: target = r(3, 5); break;
    default: target = 1; break;  // defeat the witch, discover new items
  }
  // Starts the progress at 0 and overwrites whatever the slot held. Kinds without an item keep the
  // default kind.
  tasks[slot].init(id, kind, target);
  save();
}

// ---- events ----

void TaskManager::progressFirst(TASK_ID t, int n,
                                const std::function<bool(const MergeTask&)>& accept) {
  // Looks only at the first slot with this type. An empty accept lets every event count; otherwise
  // a refused event changes nothing.
  int slot = findTask(t);
  if (slot >= 0 && (!accept || accept(tasks[slot]))) updateTaskProgress(slot, n);
}

void TaskManager::onUseWand(const MergeKind& kind) {
  progressFirst(TASK_ID::USE_WANDS, 1, [&](const MergeTask& t) { return sameKind(t, kind); });
  // Row numbers here and below are positions in gRewardTaskIds: row 1 is USE_WANDS. Any wand use
  // counts for it, even when the order wants another item.
  reward(1, 1);
  daily(DailyAchievementId::UseMagicStick, 1);
}

void TaskManager::onCollectItem(const MergeKind& kind) {
  progressFirst(TASK_ID::COLLECT_FOOD, 1, [&](const MergeTask& t) { return sameKind(t, kind); });
  if (kind.type == MergeItemType::Food) daily(DailyAchievementId::CollectFoods, 1);
}

void TaskManager::onCreateItem(const MergeKind& kind) {
  if (kind.type != MergeItemType::Unlock) return;
  progressFirst(TASK_ID::GET_MAGIC_PROPS, 1,
                [&](const MergeTask& t) { return sameKind(t, kind); });
}

void TaskManager::onActivateItem(const MergeKind& kind) {
  if (kind.type != MergeItemType::House) return;
  progressFirst(TASK_ID::MAKE_BUILDINGS, 1,
                [&](const MergeTask& t) { return sameKind(t, kind); });
}

void TaskManager::onMergeItems(int count) {
  // A merge of five moves both merge orders and both daily counts; a merge of three moves only the
  // general ones.
  if (count > 4) progressFirst(TASK_ID::MERGE_FIVE_OBJECTS, 1, nullptr);
  progressFirst(TASK_ID::MERGE_OBJECTS, 1, nullptr);
  reward(0, 1);
  if (count > 4) daily(DailyAchievementId::MergeFiveObjects, 1);
  daily(DailyAchievementId::MakeAnyMerges, 1);
}

void TaskManager::onAttackWitch() { progressFirst(TASK_ID::ATTACK_WITCH, 1, nullptr); }

void TaskManager::onDefeatWitch() {
  progressFirst(TASK_ID::DEFEAT_WITCH, 1, nullptr);
  reward(5, 1);
}

void TaskManager::onFoodCrop(const MergeKind& kind) {
  progressFirst(TASK_ID::GET_CROP, 1, [&](const MergeTask& t) { return sameKind(t, kind); });
}

void TaskManager::onSaveAnimal(int animal) {
  progressFirst(TASK_ID::SAVE_ANIMAL, 1,
                [&](const MergeTask& t) { return t.kind.index == animal; });
}

void TaskManager::onFeedAnimal(int animal) {
  progressFirst(TASK_ID::FEED_ANIMALS, 1,
                [&](const MergeTask& t) { return t.kind.index == animal; });
  reward(2, 1);
  daily(DailyAchievementId::CompleteOrder, 1);
}

void TaskManager::onCollectGold(int amount) {
  // The whole amount counts at once and stops at the target: 90 of 100 plus 30 gives 100. The
  // daily count still receives all 30.
  progressFirst(TASK_ID::COLLECT_GOLD, amount, nullptr);
  daily(DailyAchievementId::CollectGolds, amount);
}

// The argument is not used: any opened box moves the order.
void TaskManager::onOpenBox(int) {
  progressFirst(TASK_ID::OPEN_CHESTS, 1,
                [](const MergeTask& t) { return t.kind.type == MergeItemType::Box; });
  reward(3, 1);
  daily(DailyAchievementId::OpenChests, 1);
}

void TaskManager::onDiscoverNewItem() {
  progressFirst(TASK_ID::DISCOVER_NEW_ITEMS, 1, nullptr);
  reward(4, 1);
}

void TaskManager::onBuyEnergy(int amount) { daily(DailyAchievementId::BuyEnergy, amount); }

void TaskManager::onWatchAds() { daily(DailyAchievementId::WatchAds, 1); }

void TaskManager::onSpendDiamonds(int amount) {
  daily(DailyAchievementId::SpendDiamond, amount);
}
