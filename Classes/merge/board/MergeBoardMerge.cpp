// The merge rule: which equal items join a group, how many new items a merge makes and
// where they land, the glass extra, the castle-level piece that flies to its castle; and
// castles on the grid, and items pushed to the nearest free cell.
#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/sprites/Sprite.h"
#include "framework/SoundManager.h"
#include "merge/board/MergeBoard.h"
#include "merge/items/HouseMergeItem.h"
#include "merge/items/BubbleMergeItem.h"
#include "merge/items/CastleMergeItem.h"
#include "merge/items/GlassMergeItem.h"
#include "merge/scene/MergeGameScene.h"

using engine::Vec2;

namespace {

// Marks the preview nudge, so that it can be stopped without stopping an item's other actions.
constexpr int kPreviewTag = 99;
constexpr float kGatherTime = 0.18f, kResultMove = 0.12f, kShiftTime = 0.2f;
constexpr float kCastleFlightSpeed = 853.3333f;  // points a second
constexpr float kTutorialFollowUp = 0.12f;

}  // namespace

// The target is the level being merged, not the result. With a castle level of 7, houses of level
// 4 and 5 give glass; level 6 does not, because its merge yields the castle piece itself.
bool mergeGivesGlass(const MergeKind& target) {
  const int lv = target.level;
  if (lv < 4 || lv > 6) return false;
  if (target.type == MergeItemType::House) return lv < getCastleLevel(target.index) - 1;
  // The chain is checked first because index - 1 is used to look up the table.
  if (target.type == MergeItemType::Unlock && isMergeChain(target.index))
    return lv < gUnlockMaxLevels[target.index - 1] - 1;
  return false;
}

// Callers pass at least 3. Examples: 4 gives 1 new and 1 left, 5 gives 2 and 0, 7 gives 2 and 1, 8
// gives 2 and 2. In the castle case there is one piece however large the group, so 5 gives 1 and 2
// left.
void getMergeCounts(int n, bool castleCase, int* newCount, int* leftCount) {
  if (castleCase) {
    *newCount = 1;
    *leftCount = n - 3;
  } else if (n == 5) {
    *newCount = 2;
    *leftCount = 0;
  } else {
    *newCount = n / 3;
    *leftCount = n % 3;
  }
}

// ---- candidates and preview ----

void MergeBoard::getCandidateItems() {
  // Cleared before the checks, so an early return leaves an empty list, which the other methods
  // read as no merge.
  candidateItems.clear();
  if (!draggedItem || !draggedItem->isMergable() || !hoverItem) return;
  const MergeKind want = draggedItem->kind;
  auto equal = [&want](MergeCell* c, MergeItem* it) {
    return c && !c->fogged && c->activated && it && it->isMergable() && it->kind.isSameKind(want);
  };
  candidateItems.add(draggedItem);
  if (equal(hoverItem->getCell(), hoverItem)) candidateItems.add(hoverItem);
  // Spreads out from the hovered item. The list being walked is also the one handed to
  // getNeighborItems, and its count is read afresh on each turn, so items appended there are
  // expanded in their turn. It starts at 1 because the dragged item has left its place and its old
  // neighbours must not count.
  if (candidateItems.count == 2)
    for (int i = 1; i < candidateItems.count; ++i)
      getNeighborItems(candidateItems[i], equal, candidateItems);
  // Below three there is no merge, so a list that is not empty holds at least three items.
  if (candidateItems.count <= 2) candidateItems.clear();
}

void MergeBoard::startCandidateAnims() {
  if (!hoverItem || candidateItems.count == 0) return;
  if (dropHighlight) dropHighlight->setVisible(false);
  const Vec2 target = getCellPos(hoverItem->row, hoverItem->col);
  // The nudge is 0.4 of a cell's height, long enough to see without reaching the target.
  const float s = cellSize.height / 2.5f;
  for (MergeItem* item : candidateItems) {
    if (item == draggedItem) continue;
    if (MergeCell* cell = item->getCell())
      if (engine::Node* bg = cell->findNode("mergebg")) {
        bg->setOpacity(255);
        bg->setVisible(true);
      }
    // The hovered item is the point the others lean towards, so it has no direction of its own.
    if (item == hoverItem) continue;
    const Vec2 dir = (target - getCellPos(item->row, item->col)).normalized() * s;
    engine::Action* nudge = engine::RepeatForever::create(engine::Sequence::create(
        engine::Ease::create(engine::EaseKind::SineIn, engine::MoveBy::create(0.45f, dir)),
        engine::Ease::create(engine::EaseKind::SineOut, engine::MoveBy::create(0.25f, -dir))));
    nudge->setTag(kPreviewTag);
    item->runAction(nudge);
  }
}

// Works on the current list, so it has to run before the hover item changes and getCandidateItems
// refills the list; otherwise the old items would go on nudging.
void MergeBoard::clearCandidateAnims() {
  for (MergeItem* item : candidateItems) {
    if (item->actionWithTag(kPreviewTag)) {
      item->stopActionsWithTag(kPreviewTag);
      // The nudge may be stopped halfway, so the item is put back on its cell's centre.
      item->setPosition(getCellPos(item->row, item->col));
    }
    if (MergeCell* cell = item->getCell())
      if (engine::Node* bg = cell->findNode("mergebg")) bg->setVisible(false);
  }
}

// ---- the merge ----

void MergeBoard::mergeItems() {
  if (!hoverItem || candidateItems.count == 0) return;
  // Keeps touches out while the items gather; mergeResult takes it back at its end.
  busyCount += 1;
  const MergeKind target = hoverItem->kind;
  const int n = candidateItems.count;
  // A group one level below the castle makes a piece of castle level, which does not stay on the
  // grid.
  const bool castleCase =
      target.type == MergeItemType::House && target.level == getCastleLevel(target.index) - 1;
  int newCount = 0, leftCount = 0;
  getMergeCounts(n, castleCase, &newCount, &leftCount);
  const MergeKind next(target.type, target.index, target.level + 1);
  const bool glass = !castleCase && mergeGivesGlass(target);

  const Vec2 centre = getCellPos(hoverItem->row, hoverItem->col);
  // Collects the cells the group stands on, nearest to the target first. The dragged item still
  // carries the row and column it was picked from, so its old cell is among them. mergeResult
  // fills this list from the front.
  mergeCells.clear();
  for (MergeItem* item : candidateItems) {
    MergeCell* cell = getCell(item->row, item->col);
    if (!cell) continue;
    // The squared distance gives the same order without a root.
    cell->sortKey = (getCellPos(cell->row, cell->col) - centre).lengthSquared();
    mergeCells.add(cell);
  }
  sortBySortKey(mergeCells);

  for (MergeItem* item : candidateItems) {
    // The dragged item is drawn in the top layer; it gathers from where it was dropped.
    if (item->parent() == topLayer) {
      // Converted before the move, because moveIntoLayer keeps the local position as it is and the
      // two layers need not share an origin.
      const Vec2 at = itemLayer->toLocal(topLayer->toWorld(item->position()));
      moveIntoLayer(item, itemLayer, item->localZOrder());
      item->setPosition(at);
    }
    item->runAction(engine::Ease::create(engine::EaseKind::SineOut,
                                         engine::MoveTo::create(kGatherTime, centre)));
    if (item == draggedItem) continue;
    if (MergeCell* cell = item->getCell())
      if (engine::Node* bg = cell->findNode("mergebg")) {
        bg->setOpacity(0);
        bg->setVisible(true);
        bg->runAction(engine::Sequence::create(engine::FadeIn::create(0.2f),
                                               engine::FadeOut::create(0.25f)));
      }
  }
  const Vec2 world = itemLayer->toWorld(centre);
  // The candidates are held until the result step: a candidate may leave the list later.
  auto held = std::make_shared<std::vector<engine::RefPtr<MergeItem>>>();
  for (MergeItem* item : candidateItems) held->emplace_back(item);
  // onTouchesEnded calls clearTouchFields as soon as mergeItems returns, which empties the
  // candidate list long before the delay is over. The call therefore refills it from the held
  // references, which also keep the items alive until then.
  runAction(engine::Sequence::create(
      engine::Delay::create(kGatherTime),
      engine::Call::create([this, held, newCount, leftCount, glass, castleCase, next, centre, world] {
        candidateItems.clear();
        for (auto& item : *held) candidateItems.add(item.get());
        mergeResult(newCount, leftCount, glass, castleCase, next, centre, world);
        candidateItems.clear();
      })));
}

void MergeBoard::mergeResult(int newCount, int leftCount, bool glass, bool castleCase,
                             MergeKind kind, Vec2 target, Vec2 worldTarget) {
  pro::SoundManager::playEffectSound(pro::SoundId::Merge);
  const int n = candidateItems.count;
  // The old slots are emptied before new items are placed in the same cells. The comparison leaves
  // a slot alone if something else has taken it.
  for (MergeItem* item : candidateItems)
    if (getItem(item->row, item->col) == item) items[item->row][item->col] = nullptr;
  const int results = newCount + (glass ? 1 : 0);
  for (int i = 0; i < n; ++i) {
    MergeItem* item = candidateItems[i];
    // The front of the list is used up and the last leftCount items survive, so the dragged item,
    // which is first, is always consumed.
    if (i < n - leftCount) {
      item->destroy();
      continue;
    }
    // Survivors take the cells behind the results. With 4 items and glass there are 2 results and
    // 1 left: i = 3 gives slot 2 + (3 - 3) = 2, the third nearest cell.
    const int slot = results + (i - (n - leftCount));
    if (slot >= mergeCells.count) continue;
    MergeCell* cell = mergeCells[slot];
    // The grid is updated at once while the picture is still sliding, so a search for free cells
    // already sees the slot as taken.
    items[cell->row][cell->col] = item;
    item->row = cell->row;
    item->col = cell->col;
    item->runAction(engine::Sequence::create(
        engine::Ease::create(engine::EaseKind::SineIn,
                             engine::MoveTo::create(kResultMove, getCellPos(cell->row, cell->col))),
        engine::Call::create([this, item] { locateItem(item, pro::IntVec2(item->row, item->col)); })));
  }
  // New items get the nearest cells and the glass, if there is one, the cell after them.
  for (int i = 0; i < results && i < mergeCells.count; ++i) {
    MergeCell* cell = mergeCells[i];
    const bool isGlass = i >= newCount;
    MergeItem* item = spawnNewItem(isGlass ? MergeKind(MergeItemType::Glass) : kind);
    if (!item) continue;
    item->setScale(itemScale);
    itemLayer->addChild(item);
    locateItem(item, pro::IntVec2(cell->row, cell->col));
    if (isGlass)
      if (auto* g = dynamic_cast<GlassMergeItem*>(item)) g->setContentKind(kind);
    // Set after locateItem so that the item starts at the merge point and slides out to its own
    // cell.
    item->setPosition(target);
    if (castleCase && !isGlass) {
      // The castle piece gives its cell back and goes off the grid, or the cell would stay blocked
      // by an item that flies away.
      items[cell->row][cell->col] = nullptr;
      item->row = item->col = -1;
      flyToCastle(item, kind.index);
      continue;
    }
    // The callback shares this hold, so the board stays busy until the item has landed.
    auto hold = holdBusy();
    item->runAction(engine::Sequence::create(
        engine::Ease::create(engine::EaseKind::SineIn,
                             engine::MoveTo::create(kResultMove, getCellPos(cell->row, cell->col))),
        engine::Call::create([this, item, hold] {
          item->onStartLife();
          hold->release();
          TaskManager* tasks = TaskManager::peekInstance();
          if (!tasks) return;
          tasks->onCreateItem(item->kind);
          const MergeKind& k = item->kind;
          // Only a tree that has reached the top level of its chain counts as a crop; the chain
          // check guards the table index.
          if (k.type == MergeItemType::Tree && isMergeChain(k.index) &&
              k.level == gTreeMaxLevels[k.index - 1])
            tasks->onFoodCrop(k);
          if (auto* house = dynamic_cast<HouseMergeItem*>(item))
            if (house->isActive()) tasks->onActivateItem(k);
        })));
  }
  addMergeEffect(target);
  MergeGameScene* scene = gameScene ? gameScene : MergeGameScene::_instance;
  // n is the whole group, leftovers included.
  if (scene) scene->addExperienceWithEffect(worldTarget, n, false);
  if (TaskManager* tasks = TaskManager::peekInstance()) tasks->onMergeItems(n);
  // Ends the count taken in mergeItems. The new items took their own holds earlier in this method,
  // so the board does not fall idle between the two.
  busyCount -= 1;
  saveState(false);
  const int step = MergeGameData::peekInstance() ? MergeGameData::peekInstance()->tutorialStep : 0;
  // Both ends of the range count. The step is advanced after a short delay, so the next hint does
  // not cover the merge.
  if (step >= TutorialStep::MergeHint1 && step <= TutorialStep::MergeHint3)
    runAction(engine::Sequence::create(engine::Delay::create(kTutorialFollowUp),
                                       engine::Call::create([this] {
                                         MergeGameData* data = MergeGameData::getInstance();
                                         data->tutorialStep += 1;
                                         MergeGameScene* s = gameScene ? gameScene : MergeGameScene::_instance;
                                         if (s) s->showTutorial();
                                       })));
}

namespace {

// The first castle master of the chain the scan offers; with activeOnly, a switched-on one.
template <class Scan>
CastleMergeItem* firstCastle(Scan&& scan, int chain, bool activeOnly) {
  const int level = getCastleLevel(chain);
  CastleMergeItem* found = nullptr;
  // The callback returns false throughout and uses found to ignore later matches, so the first
  // master in scan order wins. The result is null when the chain has none.
  scan([&](MergeCell*, MergeItem* it) {
    if (found || !it || it->kind.type != MergeItemType::House || it->kind.index != chain ||
        it->kind.level != level)
      return false;
    auto* c = dynamic_cast<CastleMergeItem*>(it);
    if (c && c->isMaster() && (!activeOnly || c->isActive())) found = c;
    return false;
  });
  return found;
}

}  // namespace

CastleMergeItem* MergeBoard::findCastleMaster(int chain) const {
  return firstCastle([this](auto&& f) { getUnlockedCellsAndItems(f, nullptr, nullptr); }, chain,
                     false);
}

CastleMergeItem* MergeBoard::findActiveCastle(int chain) const {
  return firstCastle([this](auto&& f) { getActiveCellsAndItems(f, nullptr, nullptr); }, chain,
                     true);
}

// Without a castle the piece is simply lost. The drop rule in onTouchesEnded prevents that by
// refusing such a merge when findCastleMaster finds nothing.
void MergeBoard::flyToCastle(MergeItem* piece, int chain) {
  CastleMergeItem* master = findCastleMaster(chain);
  if (!master) {
    piece->destroy();
    return;
  }
  moveIntoLayer(piece, topLayer, 0);
  auto hold = holdBusy();
  const Vec2 dest = getCellPos(master->row, master->col);
  // Time follows distance, so the speed is constant: 853 points take about one second. The view is
  // moved over the same time.
  const float t = (dest - piece->position()).length() / kCastleFlightSpeed;
  focus(dest, t);
  // Keeps the castle alive during the flight, since the callback uses it on arrival.
  engine::RefPtr<CastleMergeItem> castle(master);
  piece->runAction(engine::Sequence::create(
      engine::Ease::create(engine::EaseKind::SineIn, engine::MoveTo::create(t, dest)),
      engine::Call::create([this, piece, castle, hold] {
        if (MergeCell* cell = castle->getCell()) cell->activate();
        // Remembered before setActive changes the answer, because the last step of this callback
        // needs the state as it was on arrival.
        const bool switchOn = !castle->isActive();
        if (switchOn) {
          castle->setActive(true);
          MergeGameScene* scene = gameScene ? gameScene : MergeGameScene::_instance;
          if (scene) scene->showCastleCompletedDlg(castle.get());
        } else {
          castle->onEat(piece->kind.level);
        }
        // The piece is destroyed from inside its own action, so a reference is held until the
        // callback ends.
        engine::RefPtr<MergeItem> keep(piece);
        piece->destroy();
        hold->release();
        saveState(false);
        // Only the piece that completes the castle activates it: an eaten one adds score.
        if (switchOn) onCastleActivated(castle.get());
      })));
}

// ---- castles and shifts ----

bool MergeBoard::canResideBigItem(MergeItem* master, const pro::IntVec2& pos) const {
  // Cells the castle already covers count as free, which lets it move by less than its own size.
  // The others must be open, activated land, and whatever stands there must be movable and no
  // castle, because moveBigItem will push it away.
  if (!master) return false;
  pro::List<pro::IntVec2> old;
  old.add(pro::IntVec2(master->row, master->col));
  getBigSlavePositions(old[0], old);
  pro::List<pro::IntVec2> next;
  next.add(pos);
  if (!isMergeCellInside(pos.x, pos.y) || !getBigSlavePositions(pos, next)) return false;
  for (const pro::IntVec2& p : next) {
    if (old.contains(p)) continue;
    const MergeCell* cell = getCell(p.x, p.y);
    if (!cell || !cell->land || cell->fogged || !cell->activated) return false;
    const MergeItem* item = getItem(p.x, p.y);
    if (item && (!item->isMovable() || isCastleKind(item->kind))) return false;
  }
  return true;
}

// The caller checks the place with canResideBigItem first. The order matters: the old cells are
// emptied, then the items in the way are noted, then the castle is placed, and only then are those
// items shifted. An overlapping castle piece is thus never taken for an obstacle, and the search
// for free cells sees the castle in its new place.
void MergeBoard::moveBigItem(const pro::IntVec2& from, const pro::IntVec2& to) {
  pro::List<pro::IntVec2> fromList;
  fromList.add(from);
  getBigSlavePositions(from, fromList);
  pro::List<MergeItem*> pieces;
  for (const pro::IntVec2& p : fromList) {
    // A null is added too, so that piece i keeps matching target position i.
    pieces.add(getItem(p.x, p.y));
    if (isMergeCellInside(p.x, p.y)) items[p.x][p.y] = nullptr;
  }
  pro::List<pro::IntVec2> toList;
  toList.add(to);
  getBigSlavePositions(to, toList);
  pro::List<MergeItem*> displaced;
  for (const pro::IntVec2& p : toList) displaced.add(getItem(p.x, p.y));
  for (int i = 0; i < pieces.count && i < toList.count; ++i)
    if (pieces[i]) locateItem(pieces[i], toList[i]);
  for (int i = 0; i < displaced.count; ++i)
    if (displaced[i]) shiftItem(toList[i], displaced[i]);
}

// Does not clear the item's old slot: the caller must already have put something else there or
// emptied it.
void MergeBoard::shiftItem(const pro::IntVec2& pos, MergeItem* item) {
  if (!item) return;
  MergeCell* cell = getNearestEmptyCell(pos.x, pos.y, false);
  if (!cell) {
    // No free cell anywhere: nothing to push it to, so it waits in a bubble.
    BubbleMergeItem* bubble = addNewBubble();
    if (bubble) {
      bubble->addContent(item->kind);
      locateBubble(bubble, getCellPos(pos.x, pos.y), 0.2f);
    }
    // The bubble holds only the item's kind, so the item itself goes.
    item->destroy();
    return;
  }
  items[cell->row][cell->col] = item;
  item->row = cell->row;
  item->col = cell->col;
  // Lower rows are drawn in front: row 10 gives 20, or 10 under fog.
  item->setLocalZOrder(2 * cell->row - (cell->fogged ? 10 : 0));
  auto hold = holdBusy();
  item->runAction(engine::Sequence::create(
      engine::Ease::create(engine::EaseKind::SineOut,
                           engine::MoveTo::create(kShiftTime, getCellPos(cell->row, cell->col))),
      engine::Call::create([hold] { hold->release(); })));
}

// Lifts an item above the others for an effect and keeps its depth order; makeAsItem undoes it.
// Items of another board are ignored.
void MergeBoard::makeAsEffect(MergeItem* item) {
  if (item && item->board == this) moveIntoLayer(item, topLayer, item->localZOrder());
}

void MergeBoard::makeAsItem(MergeItem* item) {
  if (item && item->board == this) moveIntoLayer(item, itemLayer, item->localZOrder());
}
