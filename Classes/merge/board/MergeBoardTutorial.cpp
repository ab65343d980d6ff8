// The board's side of the first-run tutorial (the hand, the arrow and which cells may be
// touched) and the search that shows the player where an order or achievement can move on.
#include "app/DailyAchievementManager.h"
#include "app/MergeGameData.h"
#include "app/MergeTask.h"
#include "engine/actions/Actions.h"
#include "engine/sprites/FrameCache.h"
#include "engine/sprites/Sprite.h"
#include "framework/ProMath.h"
#include "framework/Util.h"
#include "merge/board/MergeBoard.h"
#include "merge/items/Witch.h"
#include "merge/scene/MergeGameScene.h"

using engine::Vec2;

namespace {

// Seconds for one way between the two cells, so a full there-and-back stroke takes 1.6 seconds.
constexpr float kHandStroke = 0.8f;
constexpr float kFocusTime = 0.5f;
constexpr float kBarArrowTime = 2;

// Falls back to the scene singleton when the board has no scene of its own. The result can still
// be null, so callers test it.
MergeGameScene* sceneOf(MergeGameScene* scene) { return scene ? scene : MergeGameScene::_instance; }

// The isMergeChain test has to come before the table lookup, because index 1 reads entry 0 and an
// index outside the chains would read past the table. The level must equal the entry, so a tree
// above that level does not count as ripe.
bool isRipeTree(const MergeItem* it) {
  return it && it->kind.type == MergeItemType::Tree && isMergeChain(it->kind.index) &&
         it->kind.level == gTreeMaxLevels[it->kind.index - 1];
}

}  // namespace

// ---- tutorial ----

Vec2 MergeBoard::getArrowPoint(const pro::IntVec2& cell) const {
  // An empty cell gets no raise, so the arrow then points at the cell's own position.
  const MergeItem* item = getItem(cell.x, cell.y);
  const Vec2 at = getCellPos(cell.x, cell.y);
  return Vec2(at.x, at.y + (item ? getArrowRaise(item->kind.type) : 0));
}

// Uses the board walk purely as a visitor: the callback always returns false and both output lists
// are null, so the one effect is the cells added to tutorialCells. Matches outside region 1 are
// left out.
void MergeBoard::addTutorialCellsLike(const MergeItem* like) {
  getUnlockedCellsAndItems(
      [this, like](MergeCell* c, MergeItem* it) {
        if (it && c->region == 1 && it->kind.isSameKind(like->kind))
          tutorialCells.add(pro::IntVec2(c->row, c->col));
        return false;
      },
      nullptr, nullptr);
}

// Adds to tutorialCells without emptying it, so processTutorial calls clearTutorial before it gets
// here. If the from cell is empty the hand still moves, but no cell is added and tutorialItem
// becomes null.
void MergeBoard::showTutorialHand(const pro::IntVec2& from, const pro::IntVec2& to, bool remember) {
  if (!tutorialHand) {
    tutorialHand = engine::Sprite::createWithFrameName("merge/images/ui/Guide_1.png");
    tutorialHand->setScale(0.5f);
    // The anchor is the middle of the picture's top edge, so that point travels between the cells.
    tutorialHand->setAnchorPoint(Vec2(0.5f, 1.0f));
    topLayer->addChild(tutorialHand, 1);
  } else {
    // The previous endless stroke must stop first, or two loops would move the same sprite at
    // once.
    tutorialHand->stopAllActions();
    tutorialHand->setVisible(true);
  }
  const Vec2 a = getCellPos(from.x, from.y), b = getCellPos(to.x, to.y);
  // A reused hand stands wherever its last stroke was cut off, so it is put on the start cell
  // before the new stroke.
  tutorialHand->setPosition(a);
  tutorialHand->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::MoveTo::create(kHandStroke, b), engine::MoveTo::create(kHandStroke, a))));
  MergeItem* item = getItem(from.x, from.y);
  tutorialItem = remember ? item : nullptr;
  if (item) addTutorialCellsLike(item);
}

void MergeBoard::showTutorialArrow(const pro::IntVec2& cell) {
  if (!tutorialArrow) {
    tutorialArrow = pro::Util::loadCsb("merge/effects/arrow.csb", "", true);
    // A failed load returns before any cell is added to tutorialCells, and the next call tries to
    // load again.
    if (!tutorialArrow) return;
    tutorialArrow->setScale(0.67f);
    topLayer->addChild(tutorialArrow, 1);
  } else {
    tutorialArrow->setVisible(true);
  }
  const Vec2 at = getArrowPoint(cell);
  if (const MergeItem* item = getItem(cell.x, cell.y)) {
    // A resource opens just the pointed cell, while another item opens its whole kind in region 1.
    if (item->kind.type == MergeItemType::Resource)
      tutorialCells.add(cell);
    else
      addTutorialCellsLike(item);
  }
  tutorialArrow->setPosition(at);
}

// The hand and arrow are hidden rather than destroyed, because the show methods reuse them.
void MergeBoard::clearTutorial() {
  if (tutorialHand) {
    tutorialHand->stopAllActions();
    tutorialHand->setVisible(false);
  }
  hideTutorialArrow();
  tutorialItem = nullptr;
  tutorialCells.clear();
}

// Rebuilds the guide for the current step from nothing. The first cell of the previous step that
// still holds an item is read before clearTutorial empties the list; if there is none, remembered
// stays at (0, 0).
void MergeBoard::processTutorial() {
  pro::IntVec2 remembered(0, 0);
  for (const pro::IntVec2& p : tutorialCells)
    if (getItem(p.x, p.y)) {
      remembered = p;
      break;
    }
  clearTutorial();
  MergeGameData* data = MergeGameData::getInstance();
  auto first = [this](MergeItemType type) -> MergeItem* {
    MergeItem* found = nullptr;
    getUnlockedCellsAndItems(
        [&](MergeCell*, MergeItem* it) {
          // Returning false does not end the use of this callback, so the test on found keeps
          // later matches from replacing the first.
          if (!found && it && it->kind.type == type) found = it;
          return false;
        },
        nullptr, nullptr);
    return found;
  };
  // A null item is accepted, so a step whose item is not on the board simply shows no arrow.
  auto arrowOn = [this](const MergeItem* it) {
    if (it) showTutorialArrow(pro::IntVec2(it->row, it->col));
  };
  auto eachOf = [this](const std::function<void(MergeItem*)>& fn) {
    getUnlockedCellsAndItems(
        [&](MergeCell*, MergeItem* it) {
          if (it) fn(it);
          return false;
        },
        nullptr, nullptr);
  };
  switch (data->tutorialStep) {
    case TutorialStep::Story:
      // Items hidden here stay hidden until something shows them again; MergeHint1 does so for
      // trees.
      eachOf([](MergeItem* it) {
        if (it->kind.type != MergeItemType::Unlock && it->kind.type != MergeItemType::Cage)
          it->setVisible(false);
      });
      break;
    case TutorialStep::MergeHelp: showTutorialHand({38, 7}, {39, 7}, false); break;
    case TutorialStep::UnlockHelp:
      // This step has no hand or arrow; it just fills the list of touchable cells.
      eachOf([this](MergeItem* it) {
        if (it->kind.type == MergeItemType::Unlock) tutorialCells.add(pro::IntVec2(it->row, it->col));
      });
      break;
    case TutorialStep::MergeHint1:
      eachOf([](MergeItem* it) {
        if (it->kind.type == MergeItemType::Tree) it->setVisible(true);
      });
      showTutorialHand({38, 6}, {37, 6}, false);
      break;
    // The start is a cell left by the step before. After MergeHint1, for example, that is the
    // first still occupied cell among those holding the kind found at (38, 6).
    case TutorialStep::MergeHint2: showTutorialHand(remembered, {35, 7}, true); break;
    case TutorialStep::MergeHint3: showTutorialHand({37, 9}, remembered, false); break;
    case TutorialStep::TreeHint: arrowOn(first(MergeItemType::Tree)); break;
    case TutorialStep::CollectFood:
    case TutorialStep::CollectAllFood:
      if (MergeItem* food = first(MergeItemType::Food)) {
        arrowOn(food);
      } else {
        // With no food left the step has nothing to point at, so it moves on by one. The step is
        // raised before showTutorial is called, so the scene sees the new value.
        data->tutorialStep += 1;
        if (MergeGameScene* scene = sceneOf(gameScene)) scene->showTutorial();
      }
      break;
    case TutorialStep::FeedTask: arrowOn(first(MergeItemType::Animal)); break;
    case TutorialStep::AttackWitch: arrowOn(first(MergeItemType::Magicball)); break;
    case TutorialStep::CleanGrass: showTutorialArrow({33, 9}); break;
    default: break;
  }
}

// ---- order and achievement search ----

void MergeBoard::collectKind(const MergeKind& k, pro::List<MergeItem*>& out) const {
  // Here the filter's answer matters: items for which it returns true are gathered into out.
  getUnlockedCellsAndItems(
      [&k](MergeCell*, MergeItem* it) { return it && it->kind.isSameKind(k); }, nullptr, &out);
}

// The empty test protects the random pick and the index, and its false result tells callers to try
// their next choice. With several matches, repeated calls can show different ones.
bool MergeBoard::focusOnOne(const pro::List<MergeItem*>& found) {
  if (found.count == 0) return false;
  const MergeItem* it = found[pro::Math::random(found.count)];
  focus(getCellPos(it->row, it->col), kFocusTime);
  return true;
}

// Searches for the exact kind an order names, whereas the overload taking a task id accepts a
// whole item type. Task types without a case here are handed to that overload.
void MergeBoard::findTask(const MergeTask& order) {
  MergeKind k(order.kind.type, order.kind.index, order.kind.level);
  switch (order.type) {
    case TASK_ID::USE_WANDS:
    case TASK_ID::COLLECT_FOOD:
    case TASK_ID::GET_CROP:
    case TASK_ID::FEED_ANIMALS:
    case TASK_ID::OPEN_CHESTS: break;
    case TASK_ID::MAKE_BUILDINGS:
    // Looks one level below the ordered item, for the pieces that merge into it: an order for
    // level 4 focuses on a level 3 item.
    case TASK_ID::GET_MAGIC_PROPS: k.level -= 1; break;
    case TASK_ID::SAVE_ANIMAL: k.type = MergeItemType::Cage; break;
    case TASK_ID::NONE: return;
    default: findTask(order.type); return;
  }
  pro::List<MergeItem*> found;
  collectKind(k, found);
  if (focusOnOne(found) || order.type != TASK_ID::COLLECT_FOOD) return;
  // The index must belong to a chain before it is used, less one, in gTreeMaxLevels.
  if (!isMergeChain(order.kind.index)) return;
  // No food of its kind: the ripe tree that drops it.
  pro::List<MergeItem*> trees;
  collectKind(MergeKind(MergeItemType::Tree, order.kind.index, gTreeMaxLevels[order.kind.index - 1]), trees);
  focusOnOne(trees);
}

void MergeBoard::findTask(TASK_ID id) {
  using Match = std::function<bool(const MergeItem*)>;
  auto ofType = [](MergeItemType t) -> Match {
    return [t](const MergeItem* it) { return it->kind.type == t; };
  };
  // Returns whether something was focused, so callers can chain a second search after a failed
  // one. The filter holds match by reference, which works because it is used within this call.
  auto search = [this](bool activeOnly, const Match& match) {
    pro::List<MergeItem*> found;
    auto filter = [&match](MergeCell*, MergeItem* it) { return it && match(it); };
    if (activeOnly)
      getActiveCellsAndItems(filter, nullptr, &found);
    else
      getUnlockedCellsAndItems(filter, nullptr, &found);
    return focusOnOne(found);
  };
  switch (id) {
    case TASK_ID::USE_WANDS: search(false, ofType(MergeItemType::Resource)); break;
    case TASK_ID::COLLECT_FOOD:
      if (!search(false, ofType(MergeItemType::Food))) search(false, isRipeTree);
      break;
    case TASK_ID::GET_CROP: search(false, isRipeTree); break;
    case TASK_ID::FEED_ANIMALS: search(true, ofType(MergeItemType::Animal)); break;
    case TASK_ID::OPEN_CHESTS: search(false, ofType(MergeItemType::Box)); break;
    case TASK_ID::COLLECT_GOLD:
      if (!search(false, ofType(MergeItemType::Gold))) search(false, ofType(MergeItemType::Box));
      break;
    case TASK_ID::MERGE_OBJECTS:
    case TASK_ID::MERGE_FIVE_OBJECTS: {
      const int need = id == TASK_ID::MERGE_OBJECTS ? 3 : 5;
      pro::List<MergeItem*> mergeable;
      getActiveCellsAndItems([](MergeCell*, MergeItem* it) { return it && it->isMergable(); },
                             nullptr, &mergeable);
      pro::List<MergeItem*> found;
      for (MergeItem* it : mergeable) {
        int same = 0;
        const int32_t key = MergeItemInfo(it->kind).getNumber();
        // An item is compared with itself too, so same starts from its own match. With four of one
        // kind and two of another, the three-item task picks among the four and the five-item task
        // finds nothing.
        for (MergeItem* other : mergeable) same += MergeItemInfo(other->kind).getNumber() == key;
        if (same >= need) found.add(it);
      }
      focusOnOne(found);
      break;
    }
    case TASK_ID::ATTACK_WITCH:
    case TASK_ID::DEFEAT_WITCH:
      // The witch gets the focus just when no magic ball is found and she is present.
      if (!search(false, ofType(MergeItemType::Magicball)) && witch) focus(witch->position());
      break;
    case TASK_ID::DISCOVER_NEW_ITEMS: {
      const MergeGameData* data = MergeGameData::getInstance();
      // The tests run from most to least direct: a cage qualifies at once, glass never does, then
      // an undiscovered item on a sleeping cell, and last a mergeable item whose next level is
      // undiscovered.
      search(false, [data](const MergeItem* it) {
        if (it->kind.type == MergeItemType::Cage) return true;
        if (it->kind.type == MergeItemType::Glass) return false;
        const MergeCell* cell = it->getCell();
        if (cell && !cell->activated && !data->isItemUnlocked(it->kind)) return true;
        if (!it->isMergable()) return false;
        // Raises the level on a copy, so the item on the board is unchanged. A next level without
        // a loaded picture is rejected, which keeps the search from pointing at a result that
        // cannot be drawn.
        MergeKind next = it->kind;
        next.level += 1;
        const char* frame = getItemUISpriteFrameName(next);
        if (!frame || !engine::FrameCache::instance().hasFrame(frame)) return false;
        return !data->isItemUnlocked(next);
      });
      break;
    }
    case TASK_ID::SAVE_ANIMAL: search(false, ofType(MergeItemType::Cage)); break;
    default: break;  // buildings and magic props have no search of their own
  }
}

void MergeBoard::findTask(DailyAchievementId a) {
  const int i = static_cast<int>(a);
  // The range test guards the gDailyTaskIds lookup. Achievements mapped to NONE have no board
  // search, and some of them point at a button of the scene instead.
  if (i < 0 || i >= gDailyAchieveCount) return;
  if (gDailyTaskIds[i] != TASK_ID::NONE) {
    findTask(gDailyTaskIds[i]);
    return;
  }
  MergeGameScene* scene = sceneOf(gameScene);
  if (!scene) return;
  switch (a) {
    case DailyAchievementId::BuyEnergy:
      scene->showTutorialArrow(scene->getPowerPlusPosition(), pro::Direction::Down, kBarArrowTime);
      break;
    case DailyAchievementId::WatchAds:
    case DailyAchievementId::SpendDiamond:
      scene->showTutorialArrow(scene->getShopPosition(), pro::Direction::Up, kBarArrowTime);
      break;
    default: break;
  }
}
