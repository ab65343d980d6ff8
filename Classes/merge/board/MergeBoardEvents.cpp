// The board's reward bubbles, its answers to item events, the chain picks of gifts, the
// slot of the tap-opened item panel and the short effects on the board.
#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/events/Touch.h"
#include "engine/scenefile/Timeline.h"
#include "engine/sprites/Sprite.h"
#include "framework/HitDetectHelper.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "merge/board/MergeBoard.h"
#include "merge/items/AnimalMergeItem.h"
#include "merge/items/BubbleMergeItem.h"
#include "merge/items/CastleMergeItem.h"
#include "merge/items/GlassMergeItem.h"
#include "merge/items/HouseMergeItem.h"
#include "merge/items/ResourceMergeItem.h"
#include "merge/items/TreeMergeItem.h"
#include "merge/items/UnlockMergeItem.h"
#include "merge/items/ItemUI.h"
#include "merge/scene/MergeGameScene.h"

using engine::Vec2;

namespace {

constexpr int kBubbleZ = -2;
constexpr int kNearBubbleCells = 17;
// Start value for the smallest squared distance to another bubble, equal to 10,000 points. When no
// other bubble exists, every candidate cell keeps it and they all tie.
constexpr float kSelfKey = 100000000;

}  // namespace

// ---- bubbles ----

BubbleMergeItem* MergeBoard::prepareNewBubble() {
  // The cast gives null when nothing was spawned, or when _itemMaker supplied an item of another
  // class, so the result has to be checked before use.
  auto* bubble = dynamic_cast<BubbleMergeItem*>(spawnNewItem(MergeKind(MergeItemType::Bubble, 0, 1)));
  if (bubble) bubble->setScale(itemScale);
  return bubble;
}

// Joining the bubbles list is what makes later bubbles keep their distance from this one. The
// position is left to the caller.
BubbleMergeItem* MergeBoard::addNewBubble() {
  BubbleMergeItem* bubble = prepareNewBubble();
  if (!bubble) return nullptr;
  topLayer->addChild(bubble, kBubbleZ);
  bubbles.add(bubble);
  pro::SoundManager::playEffectSound(pro::SoundId::BubbleCreate);
  return bubble;
}

void MergeBoard::addAndLocateBubble(BubbleMergeItem* bubble) {
  if (!bubble) return;
  // The world point has to be read before the bubble changes parent. A bubble without a parent is
  // taken to hold a world position already.
  const Vec2 world = bubble->parent() ? bubble->parent()->toWorld(bubble->position())
                                      : bubble->position();
  bubble->setPosition(topLayer->toLocal(world));
  bubble->setScale(itemScale);
  moveIntoLayer(bubble, topLayer, kBubbleZ);
  bubbles.add(bubble);
  pro::SoundManager::playEffectSound(pro::SoundId::BubbleCreate);
  locateBubble(bubble, getCurrentFocus(), 0.3f);
}

void MergeBoard::locateBubble(BubbleMergeItem* bubble, Vec2 p, float seconds) {
  if (!bubble) return;
  // The hit test takes world points: the board point goes through the camera first, so the
  // placement holds wherever the camera is.
  Vec2 target = p;
  // p is a point in the ground layer's own coordinates. If it hits a tile, the search below is
  // skipped and p itself is the target.
  engine::Touch* touch = engine::Touch::at(groundLayer->toWorld(p));
  if (!pro::HitDetectHelper::hitAllChildren(groundLayer, touch)) {
    const pro::IntVec2 rc = getSelectedRoughPositionLocal(p);
    pro::List<MergeCell*> near;
    // Only land counts here. Fogged or sleeping cells are accepted too, because a bubble floats
    // above the grid and takes no slot.
    getNearCells(rc.x, rc.y, kNearBubbleCells, [](MergeCell* c) { return c && c->land; }, near,
                 true);
    if (near.count == 0) return;  // no land near: the bubble stays where it is
    auto pointOf = [this](const MergeCell* c) {
      const Vec2 at = getCellPos(c->row, c->col);
      return Vec2(at.x, at.y + cellSize.height / 2);
    };
    // Each cell is rated by its nearest other bubble, not by the sum or the farthest. A cell 100
    // and 300 points from two bubbles gets 10,000, one 150 and 160 points away gets 22,500, and
    // the second wins. A bubble still gliding counts at its momentary position.
    for (MergeCell* c : near) {
      float key = kSelfKey;
      for (BubbleMergeItem* other : bubbles) {
        if (other == bubble) continue;
        const float d = (pointOf(c) - other->position()).lengthSquared();
        if (d < key) key = d;
      }
      c->sortKey = key;
    }
    // Sorts by descending key, of which only the first entry is used. The strict comparison leaves
    // the earliest of equal cells in front, so with no other bubbles the first cell from
    // getNearCells is taken.
    for (int i = 0; i < near.count; ++i)
      for (int j = i + 1; j < near.count; ++j)
        if (near[i]->sortKey < near[j]->sortKey) {
          MergeCell* t = near[i];
          near[i] = near[j];
          near[j] = t;
        }
    target = pointOf(near[0]);
  }
  // Zero or negative seconds means a jump without an action, so the position is final on return.
  if (seconds <= 0) {
    bubble->setPosition(target);
    return;
  }
  bubble->runAction(engine::Ease::create(engine::EaseKind::SineOut,
                                         engine::MoveTo::create(seconds, target)));
}

// Also accepts a bubble that never joined the list, such as one still held by a dialog: find then
// gives a negative index and nothing is removed.
void MergeBoard::notifyBubbleDestroy(BubbleMergeItem* bubble) {
  const int i = bubbles.find(bubble);
  if (i >= 0) bubbles.removeAt(i);
  // A bubble that bursts in the finger's hold is no longer the touch's target.
  if (touchTarget == bubble) clearTouchFields();
}

// ---- events ----

namespace {

// An open order of that kind (and, with chain > 0, of that chain) is cleared, dealt anew
// and announced.
void replaceOpenTask(MergeBoard* board, TASK_ID type, int chain) {
  TaskManager* tasks = TaskManager::getInstance();
  MergeTask task;
  // A negative slot means there is no such order. A finished order stays as it is, and so does one
  // for another chain: activating the castle of chain 3 leaves an order for chain 5 alone. A chain
  // of 0 matches any order of the type.
  const int slot = tasks->findTask(type, &task);
  if (slot < 0 || task.isDone() || (chain > 0 && task.kind.index != chain)) return;
  tasks->tasks[slot].clear();
  tasks->generateNewTask(slot);
  MergeGameScene* scene = board->gameScene ? board->gameScene : MergeGameScene::_instance;
  if (scene) scene->showNewTaskDlg(slot, nullptr);
}

}  // namespace

void MergeBoard::onAnimalUnlocked(AnimalMergeItem* animal) {
  if (!animal || !isMergeChain(animal->kind.index)) return;
  const int chain = animal->kind.index;
  activeAnimals[chain - 1] = animal;
  // The outgoing animal is demoted before state.animal is overwritten. Going from chain 2 to chain
  // 3 leaves weights of 25 and 100. If the same chain is reported again, the later assignment of
  // 100 wins.
  if (isMergeChain(state.animal)) animalWeights[state.animal - 1] = 25;
  state.animal = chain;
  animalWeights[chain - 1] = 100;
  // The keys of a freed animal are no longer needed, nor glasses that offer one.
  pro::List<MergeCell*> found;
  // Cells are gathered first and emptied afterwards, so the grid does not change under the scan. A
  // glass is judged by the kind it contains, not by its own.
  getUnlockedCellsAndItems(
      [chain](MergeCell*, MergeItem* it) {
        if (!it) return false;
        MergeKind k = it->kind;
        if (auto* glass = dynamic_cast<GlassMergeItem*>(it)) k = glass->getContentKind();
        // A key still flying to another cage of the chain ends with its own flight: taken
        // here, its cage would never open and the board would stay busy.
        if (auto* key = dynamic_cast<UnlockMergeItem*>(it); key && key->flying) return false;
        return k.type == MergeItemType::Unlock && k.index == chain;
      },
      &found, nullptr);
  for (MergeCell* cell : found) {
    // The slot is read again rather than remembered from the scan, so one emptied in the meantime
    // is skipped.
    MergeItem* item = getItem(cell);
    if (!item) continue;
    // The reference keeps the item alive through its own removal. Its slot is cleared before
    // destroy(), so nothing that runs from there can still find it on the grid.
    engine::RefPtr<MergeItem> keep(item);
    items[cell->row][cell->col] = nullptr;
    item->destroy();
  }
  replaceOpenTask(this, TASK_ID::GET_MAGIC_PROPS, 0);
}

void MergeBoard::onCastleActivated(CastleMergeItem* castle) {
  if (!castle || !isMergeChain(castle->kind.index)) return;
  const int chain = castle->kind.index;
  MergeGameData* data = MergeGameData::getInstance();
  // The castle is recorded before the order is replaced, so the new order is dealt with this
  // castle already counted as built.
  data->setCastleActivated(chain);
  data->addMagicPercent(castle->getCastleStepParam().magicPercent);
  data->setItemUnlockState(castle->kind, 1);
  replaceOpenTask(this, TASK_ID::MAKE_BUILDINGS, chain);
}

void MergeBoard::notifyCastleStar(int chain, int star) {
  if (!isMergeChain(chain) || castleStars[chain - 1] == star) return;
  castleStars[chain - 1] = star;
  // The more stars a castle has, the rarer its chain's houses become: 100 without stars, then 70,
  // 30 and finally 0 at three stars.
  houseWeights[chain - 1] = star == 2 ? 30 : star == 3 ? 0 : star == 1 ? 70 : 100;
}

void MergeBoard::notifyGlassDestroy(GlassMergeItem* glass) {
  // Matters only while this glass is being dragged. The touch fields are plain pointers, so they
  // must be dropped before the next touch event uses them.
  if (!glass || glass != draggedItem) return;
  touchTarget = nullptr;
  draggedItem = nullptr;
  if (invalidDropHighlight) invalidDropHighlight->setVisible(false);
}

// ---- picks ----

int MergeBoard::getTreeAnimalForBox() const {
  const MergeGameData* data = MergeGameData::peekInstance();
  const int n = data ? data->topUnlockedAnimal : 0;
  // The pick is a zero-based index among the first n chains, hence the + 1. When no pick is
  // possible, for instance with no game data and n at 0, the current animal is used.
  const int r = pro::Math::random(n, animalWeights, -1);
  return r == -1 ? state.animal : r + 1;
}

int MergeBoard::getHouseAnimalForBox() const {
  const MergeGameData* data = MergeGameData::peekInstance();
  int n = data ? data->topUnlockedAnimal : 0;
  if (n > gMergeChainCount) n = gMergeChainCount;
  // Once the top chain's castle has three stars, the next chain joins in: a top of 4 becomes 5.
  // The last chain has no successor.
  if (n >= 1 && castleStars[n - 1] == 3 && n < gMergeChainCount) n += 1;
  int r = pro::Math::random(n, houseWeights, -1);
  // The fallback draws evenly from all chains and is not limited to the first n.
  if (r == -1) r = pro::Math::random(gMergeChainCount);
  r += 1;
  // The lowest chain up to n whose castle lacks three stars takes precedence over the draw. With n
  // at 3 and stars of 3, 1 and 0 the result is 2. The drawn r is returned only when no such chain
  // exists.
  for (int c = 1; c <= n; ++c)
    if (castleStars[c - 1] != 3) return c;
  return r;
}

int MergeBoard::getHouseAnimalForBox1() const {
  const MergeGameData* data = MergeGameData::peekInstance();
  const int n = data ? data->topUnlockedAnimal : 0;
  if (n > 9 || !data) return n;
  // One unlocked resource among levels 1 to 3 is enough to keep the top chain; otherwise the chain
  // before it is used. With a top of 4 and none of them unlocked the result is 3.
  for (int level = 1; level <= 3; ++level)
    if (data->getItemUnlockState(MergeKind(MergeItemType::Resource, n, level)) > 0) return n;
  return n - 1;
}

// ---- item panels ----

void MergeBoard::addItemUI(MergeItem* item, ItemUI* ui, bool current) {
  if (!item || !ui) return;
  addItemUI(item, static_cast<engine::Node*>(ui));
  // The slot is simply overwritten: a panel that was current before is not closed here.
  if (current) currentItemUI = ui;
}

void MergeBoard::addItemUI(MergeItem* item, engine::Node* node) {
  if (!item || !node || !panelLayer) return;
  // The position is copied without conversion, which relies on the item and panel layers sharing
  // one coordinate space. Taking over the item's z order makes panels overlap in the same row
  // order as their items.
  node->setPosition(item->position());
  node->setScale(pictureScale.x, pictureScale.y);
  panelLayer->addChild(node, item->localZOrder());
}

void MergeBoard::placeItemUI(MergeItem* item, engine::Node* ui) {
  if (!item || !ui) return;
  ui->setPosition(item->position());
  ui->setLocalZOrder(item->localZOrder());
}

void MergeBoard::notifyCurrentItemUIClose(ItemUI* ui) {
  // The comparison keeps a late close of an older panel from clearing a newer one.
  if (ui && ui == currentItemUI) currentItemUI = nullptr;
}

// ---- wands ----

int MergeBoard::getBusyItems(MergeItem** soonest) const {
  int busy = 0;
  int best = 0;
  if (soonest) *soonest = nullptr;
  for (int r = 0; r < ROWS; ++r)
    for (int c = 0; c < COLS; ++c) {
      MergeCell* cell = cells[r][c];
      MergeItem* item = items[r][c];
      if (!cell || !item || !cell->activated) continue;
      // -1 marks an idle item. A remaining time of 0 still counts as busy, since the job has not
      // been finished yet.
      int left = -1;
      if (auto* res = dynamic_cast<ResourceMergeItem*>(item)) {
        if (res->isCollectingNow()) left = res->getRemainTime();
      } else if (auto* house = dynamic_cast<HouseMergeItem*>(item)) {
        if (!isCastleKind(house->kind) && house->isBuildingNow()) left = house->getRemainTime();
      } else if (auto* tree = dynamic_cast<TreeMergeItem*>(item)) {
        // A tree being cleared holds a wand and is counted, but it skips the comparison below and
        // so is never reported as soonest.
        if (tree->isRemovingNow()) ++busy;
        continue;
      }
      if (left < 0) continue;
      ++busy;
      // The null test lets the first busy item in, whatever best holds. On equal times the item
      // found first, by row and then column, stays.
      if (soonest && (!*soonest || left < best)) {
        *soonest = item;
        best = left;
      }
    }
  return busy;
}

void MergeBoard::fixWandCount() {
  MergeGameData* data = MergeGameData::getInstance();
  const int busy = getBusyItems(nullptr);
  // The start value is computed once, so the wands given back do not disturb the count. With 5 in
  // total, 2 in hand and 1 job running, i takes 3 and 4 and two wands return. If the sum already
  // reaches the total, nothing happens.
  for (int i = data->wandCurrent + busy; i < data->wandTotal; ++i) data->returnWand();
}

void MergeBoard::onNoExtraWand() {
  MergeItem* item = nullptr;
  getBusyItems(&item);
  // Null when nothing is busy, and also when the only jobs are trees being cleared.
  if (!item) return;
  showArrow(pro::IntVec2(item->row, item->col), 2);
  focus(getCellPos(item->row, item->col), 1);
}

float MergeBoard::getArrowRaise(MergeItemType type) {
  switch (type) {
    case MergeItemType::Animal: return 30;
    case MergeItemType::Resource: return 15;
    case MergeItemType::Tree: return 40;
    default: return 0;
  }
}

void MergeBoard::showArrow(const pro::IntVec2& cell, float seconds) {
  if (!topLayer || !isMergeCellInside(cell.x, cell.y)) return;
  engine::Node* arrow = pro::Util::loadCsb("merge/effects/arrow.csb", "", true);
  if (!arrow) return;
  arrow->setPosition(getArrowPoint(cell));
  arrow->setScale(0.67f);
  topLayer->addChild(arrow, 1);
  // The arrow removes itself and no pointer to it is kept, so several can be shown at once,
  // independently of tutorialArrow.
  arrow->runAction(engine::Sequence::create(engine::Delay::create(seconds),
                                            engine::RemoveSelf::create()));
}

void MergeBoard::hideTutorialArrow() {
  // Hidden, not removed, so the pointer stays valid and the arrow can be shown again.
  if (tutorialArrow) tutorialArrow->setVisible(false);
}

// ---- effects ----

namespace {

// The board's own scene comes first, then the global one. With neither, the calls below do
// nothing, and addCollectEffect does not run onArrive.
MergeGameScene* sceneOf(MergeGameScene* scene) { return scene ? scene : MergeGameScene::_instance; }

}  // namespace

void MergeBoard::addExperienceWithEffect(Vec2 from, int amount) {
  if (MergeGameScene* s = sceneOf(gameScene)) s->addExperienceWithEffect(from, amount, false);
}
void MergeBoard::addGoldWithEffect(Vec2 from, int amount) {
  if (MergeGameScene* s = sceneOf(gameScene)) s->addGoldWithEffect(from, amount, false);
}
void MergeBoard::addDiamondWithEffect(Vec2 from, int amount) {
  if (MergeGameScene* s = sceneOf(gameScene)) s->addDiamondWithEffect(from, amount, false);
}
void MergeBoard::addEnergyWithEffect(Vec2 from, int amount) {
  if (MergeGameScene* s = sceneOf(gameScene)) s->addEnergyWithEffect(from, amount, false);
}
void MergeBoard::addCollectEffect(const std::string& frameName, int count, Vec2 from, Vec2 to,
                                  std::function<void()> onArrive) {
  if (MergeGameScene* s = sceneOf(gameScene))
    s->addCollectEffect(frameName, count, from, to, std::move(onArrive), false);
}

void MergeBoard::playOnceAndRemove(const char* file, Vec2 at, engine::Node* layer) {
  // Removal hangs on the timeline's last frame, so each effect lasts as long as its own animation
  // and needs no duration here.
  engine::Node* node = pro::Util::loadCsb(file, "", false, [](engine::Node* n, engine::Timeline* t) {
    if (t) t->onLastFrame([n] { n->removeFromParent(); });
  });
  if (!node) return;
  node->setPosition(at);
  node->setScale(pictureScale.x, pictureScale.y);
  layer->addChild(node);
}

void MergeBoard::addEmitEffect(const pro::IntVec2& cell) {
  // Placed in the layer under the items, so the sprinkle does not cover what stands on the cell.
  playOnceAndRemove("merge/effects/sprinkle.csb", getCellPos(cell.x, cell.y), underItemLayer);
}

void MergeBoard::addMergeEffect(Vec2 p) {
  playOnceAndRemove("merge/effects/newGenerate1.csb", p, topLayer);
  pro::SoundManager::playEffectSound(pro::SoundId::Merge);
}

// The caller sets the node's position beforehand and sees to its removal; only scale and layer are
// handled here.
void MergeBoard::addEffect(engine::Node* node) {
  if (!node) return;
  node->setScale(pictureScale.x, pictureScale.y);
  topLayer->addChild(node);
}
