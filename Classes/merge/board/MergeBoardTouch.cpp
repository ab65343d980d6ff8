// The board's input: what a finger picks, taps, drags with a drop highlight and a live merge
// preview, the edge scroll, and every drop rule.
#include <cmath>

#include "app/MergeGameData.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "framework/HitDetectHelper.h"
#include "framework/SoundManager.h"
#include "merge/board/MergeBoard.h"
#include "merge/items/BubbleMergeItem.h"
#include "merge/items/CastleMergeItem.h"
#include "merge/items/Dandelion.h"
#include "merge/items/Witch.h"
#include "merge/items/HouseMergeItem.h"
#include "merge/items/ItemUI.h"
#include "merge/scene/MergeGameScene.h"

using engine::Touch;
using engine::Vec2;

namespace {

// Measured in board units, from where the finger went down; below it a touch is a tap.
constexpr float kTapDistance = 3;
// The edge bands of the 1280 x 720 screen and the share of the depth pushed per move.
constexpr float kEdgeX = 150, kEdgeY = 120, kScreenW = 1280, kScreenH = 720, kEdgePush = 0.3f;

// Without game data the tutorial counts as done, so the input is not restricted.
int tutorialStep() {
  const MergeGameData* data = MergeGameData::peekInstance();
  return data ? data->tutorialStep : TutorialStep::Done;
}

// Null for an ordinary item as well as for no item, so callers can test the result alone.
BigMergeItem* castlePiece(MergeItem* item) {
  return item && isCastleKind(item->kind) ? dynamic_cast<BigMergeItem*>(item) : nullptr;
}

}  // namespace

bool MergeBoard::inTutorial() const { return tutorialStep() <= TutorialStep::CleanHelp; }

bool MergeBoard::isTutorialCell(int row, int col) const {
  return tutorialCells.contains(pro::IntVec2(row, col));
}

Vec2 MergeBoard::toBoard(const Touch* touch) const { return groundLayer->toLocal(touch->location()); }

void MergeBoard::onEnterTransitionDidFinish() {
  // The base registers its touch listener once; the mouse listener follows the same rule.
  ScrollZoomLayer::onEnterTransitionDidFinish();
  // The layer can be entered more than once; a second listener would zoom twice per scroll.
  if (!mouseListener_) {
    mouseListener_ = engine::MouseListener::create();
    mouseListener_->onScroll = [this](engine::MouseEvent* e) { onMouseScroll(e); };
    engine::Director::instance().events().addListener(mouseListener_.get(), this);
  }
  scheduleUpdate();
}

void MergeBoard::onMouseScroll(engine::MouseEvent* event) {
  if (!event) return;
  float s = getCurrentScale();
  // One scroll event changes the scale by 5 percent, held between 0.75 and 1.2: from 1.18 upwards
  // gives 1.2, not 1.239.
  if (event->scrollY() > 0) s *= 1.05f;
  if (event->scrollY() < 0) s *= 0.95f;
  s = s < 0.75f ? 0.75f : (s > 1.2f ? 1.2f : s);
  setCurrentScale(s);
}

// ---- selection ----

void MergeBoard::getSelectedPositions(const Touch* touch, pro::List<pro::IntVec2>& list) const {
  // Lists the four cells that may lie under the finger, lowest row first, as lower rows are drawn
  // in front. Rows are half a cell apart and odd ones sit half a cell to the right. For u = 5 and
  // v = 3.2 the list is (7,2), (6,3), (5,2), (4,3); for v = 3.7 the column is 3 throughout.
  // Positions may be off the grid, so callers check them.
  const Vec2 p = toBoard(touch);
  const float w = cellSize.width, h = cellSize.height;
  const int u = static_cast<int>(std::floor((boardSize.height - p.y - gMergeBoardMargin.y) * 2 / h));
  const float v = (p.x - gMergeBoardMargin.x) / w;
  const int c = static_cast<int>(std::floor(v));
  const float f = v - c;
  const bool odd = u % 2 == 1;  // a negative u counts as even
  if (f >= 0.5f) {
    for (int k = 2; k >= -1; --k) list.add(pro::IntVec2(u + k, c));
  } else if (odd) {
    list.add(pro::IntVec2(u + 2, c - 1));
    list.add(pro::IntVec2(u + 1, c));
    list.add(pro::IntVec2(u, c - 1));
    list.add(pro::IntVec2(u - 1, c));
  } else {
    list.add(pro::IntVec2(u + 2, c));
    list.add(pro::IntVec2(u + 1, c - 1));
    list.add(pro::IntVec2(u, c));
    list.add(pro::IntVec2(u - 1, c - 1));
  }
}

MergeCell* MergeBoard::getSelectedCell(Touch* touch) const {
  pro::List<pro::IntVec2> positions;
  getSelectedPositions(touch, positions);
  for (const pro::IntVec2& pos : positions) {
    MergeCell* cell = getCell(pos.x, pos.y);
    if (!cell || !cell->land) continue;
    engine::Node* plate = cell->findNode("plate");
    // The rough list only narrows the choice; the plate's own picture decides.
    if (plate && pro::HitDetectHelper::hitObject(plate, touch, 0, 0)) return cell;
  }
  return nullptr;
}

MergeComponent* MergeBoard::getSelectedItem(Touch* touch, bool excludeDragged,
                                            bool includeComponents) const {
  if (includeComponents) {
    // Dandelions drift over everything, then the bubbles, then the witch.
    for (Dandelion* d : dandelions)
      if (d->checkHit(touch)) return d;
    for (BubbleMergeItem* b : bubbles)
      if (b->checkHit(touch)) return b;
    if (witch && witch->checkHit(touch)) return witch;
  }
  pro::List<pro::IntVec2> positions;
  getSelectedPositions(touch, positions);
  for (const pro::IntVec2& pos : positions) {
    MergeItem* item = getItem(pos.x, pos.y);
    if (!item) continue;
    // The dragged item lies under the finger and would otherwise hide what is below it.
    if (excludeDragged && (item == draggedItem || item == draggedMaster)) continue;
    if (item->checkHit(touch)) return item;
  }
  return nullptr;
}

void MergeBoard::getSelectedItemAndCell(Touch* touch, MergeComponent** component, MergeCell** cell,
                                        bool excludeDragged, bool includeComponents) const {
  MergeComponent* comp = getSelectedItem(touch, excludeDragged, includeComponents);
  if (component) *component = comp;
  if (!cell) return;
  // Something that is not an item, such as a dandelion, has no cell, so the cell beneath the
  // finger is used.
  auto* item = dynamic_cast<MergeItem*>(comp);
  *cell = item ? item->getCell() : getSelectedCell(touch);
}

pro::IntVec2 MergeBoard::getSelectedRoughPosition(Vec2 world) const {
  return getSelectedRoughPositionLocal(groundLayer ? groundLayer->toLocal(world) : world);
}

pro::IntVec2 MergeBoard::getSelectedRoughPositionLocal(Vec2 p) const {
  // Pure arithmetic with no hit test, so the result can be off the grid. With a cell height of
  // 100, a point 250 below the top margin gives 250 * 2 / 100 - 1 = row 4.
  const int row = static_cast<int>(
      std::floor((boardSize.height - p.y - gMergeBoardMargin.y) * 2 / cellSize.height - 1));
  const int col = static_cast<int>(std::floor((p.x - gMergeBoardMargin.x) / cellSize.width - 0.5f));
  return pro::IntVec2(row, col);
}

void MergeBoard::closeCurrentItemUI() {
  ItemUI* ui = currentItemUI;
  // Forgotten before it is closed, so code run by close finds no open panel.
  currentItemUI = nullptr;
  if (ui) ui->close(ItemUI::CloseReason::BoardTouch);
}

// ---- helpers of the drop rules ----

void MergeBoard::moveIntoLayer(engine::Node* node, engine::Node* layer, int z) {
  // A node already in the layer is left alone and its depth is not changed. The local position is
  // not converted either; callers that need the same screen place do that themselves.
  if (!node || !layer || node->parent() == layer) return;
  // Removal may drop the last reference before the node is added again.
  engine::RefPtr<engine::Node> keep(node);
  node->removeFromParent(false);  // its actions keep running
  layer->addChild(node, z);
}

void MergeBoard::returnToPlace() {
  // For a castle the master stands for the whole; its row and column were not touched by the drag,
  // so they still name the old place.
  MergeItem* item = draggedMaster ? draggedMaster : draggedItem;
  if (item && item->board == this) {
    moveIntoLayer(item, itemLayer, item->localZOrder());
    locateItem(item, pro::IntVec2(item->row, item->col));
  }
  clearTouchFields();
}

// Resets only the pointers and the list. The castle's eating state and the preview must be ended
// before this call, as what they refer to is forgotten here.
void MergeBoard::clearTouchFields() {
  touchTarget = nullptr;
  draggedItem = nullptr;
  draggedMaster = nullptr;
  hoverItem = nullptr;
  fedCastle = nullptr;
  candidateItems.clear();
}

void MergeBoard::dropDraggedBubble(const Touch* touch) {
  if (touch) {
    const Vec2 q = topLayer->toLocal(touch->location()) - grabOffset;
    const bool overIsland = pro::HitDetectHelper::hitAllChildren(groundLayer, touch) != nullptr;
    // Let go outside the island, the bubble returns to the last place where it was over it.
    // Without a touch it stays where it is.
    draggedItem->setPosition(overIsland ? q : bubbleRestPos);
  }
  clearTouchFields();
  saveState(false);
}

// ---- the state machine ----

void MergeBoard::onTouchesBegan(const std::vector<Touch*>& touches, engine::Event* event) {
  // A new press during a drag ends that drag first, so its item is put back.
  if (touchTarget) onTouchesCancelled(touches, event);
  if (busyCount > 0) return;
  closeCurrentItemUI();
  if (touches.size() == 1) {
    Touch* touch = touches[0];
    MergeCell* cell = nullptr;
    MergeComponent* comp = getSelectedItem(touch, false, true);
    if (comp) {
      touchTarget = comp;
      auto* item = dynamic_cast<MergeItem*>(comp);
      // A bubble floats free of the grid, so it has no cell and the grey check below does not
      // apply to it.
      cell = item && !dynamic_cast<BubbleMergeItem*>(item) ? item->getCell() : nullptr;
    } else {
      cell = getSelectedCell(touch);
      // A finger that misses an item's picture but hits the plate still picks the item on that
      // cell.
      touchTarget = cell ? getItem(cell) : nullptr;
    }
    draggedItem = touchTarget && touchTarget->getComponentType() == MergeComponentType::Item
                      ? static_cast<MergeItem*>(touchTarget)
                      : nullptr;
    if (cell && draggedItem && (cell->fogged || !cell->activated)) {
      touchTarget = nullptr;  // grey items cannot be picked
      draggedItem = nullptr;
    } else if (inTutorial()) {
      // During the tutorial only an item on a tutorial cell can be picked, and only the named one
      // if one is set. Dandelions and the witch are no items, so they are refused too.
      const bool allowed = draggedItem && (!tutorialItem || draggedItem == tutorialItem) &&
                           isTutorialCell(draggedItem->row, draggedItem->col);
      if (!allowed) {
        touchTarget = nullptr;
        draggedItem = nullptr;
      }
    }
    dragMoved = false;
    touchStart = toBoard(touch);
    fedCastle = nullptr;
    touchedIslandRegion = 0;
    draggedMaster = nullptr;
    if (draggedItem) {
      if (BigMergeItem* piece = castlePiece(draggedItem)) {
        // Whichever piece is touched, the master is what moves, so the grip is measured from its
        // position.
        draggedMaster = piece->findMaster();
        grabOffset = touchStart - draggedMaster->position();
      } else {
        grabOffset = touchStart - draggedItem->position();
        if (draggedItem->kind.type == MergeItemType::Bubble) bubbleRestPos = draggedItem->position();
        // Holding an active house lights the castle that would eat it.
        auto* house = dynamic_cast<HouseMergeItem*>(draggedItem);
        if (house && house->isActive()) {
          fedCastle = findActiveCastle(house->kind.index);
          if (fedCastle) fedCastle->showEatingState(true);
        }
      }
    } else if (auto* d = dynamic_cast<Dandelion*>(touchTarget)) {
      // Held, it stops; let go after a drag, it drifts on from there.
      d->stopMoving();
      grabOffset = touchStart - d->position();
    } else if (cell && cell->fogged && cell->region >= 90) {
      // Remembered for the release, where a tap on a fogged magic island opens its dialog.
      touchedIslandRegion = cell->region;
    }
    hoverItem = nullptr;
    candidateItems.clear();
  }
  // A held target keeps the board from scrolling; only a touch that picked nothing is passed on.
  if (touchTarget) return;
  if (!inTutorial()) ScrollZoomLayer::onTouchesBegan(touches, event);
}

void MergeBoard::onTouchesMoved(const std::vector<Touch*>& touches, engine::Event* event) {
  // The board can become busy in the middle of a drag; the item is then put back rather than left
  // hanging.
  if (busyCount >= 1) {
    if (touchTarget) onTouchesCancelled(touches, event);
    return;
  }
  if (touches.empty()) return;
  Touch* touch = touches[0];
  const float d = (toBoard(touch) - touchStart).length();
  if (!touchTarget) {
    if (inTutorial()) return;
    ScrollZoomLayer::onTouchesMoved(touches, event);
    // Once the finger has travelled, the release is a scroll and must not open the island dialog.
    if (touchedIslandRegion != 0 && !dragMoved && d >= kTapDistance) dragMoved = true;
    return;
  }
  // A second finger ends the drag.
  if (touches.size() != 1) {
    onTouchesCancelled(touches, event);
    return;
  }
  if (!dragMoved && d >= kTapDistance) {
    // For an item that cannot move dragMoved stays false, so its release counts as a click however
    // far the finger went.
    if (draggedItem && draggedItem->isMovable()) {
      if (draggedMaster) {
        moveIntoLayer(draggedMaster, topLayer, draggedMaster->localZOrder());
        draggedMaster->onStartMoving();
      } else if (draggedItem->kind.type != MergeItemType::Bubble) {
        moveIntoLayer(draggedItem, topLayer, draggedItem->localZOrder());
        draggedItem->onStartMoving();
      }
      dragMoved = true;
    } else if (!draggedItem && touchTarget->getComponentType() == MergeComponentType::Dandelion) {
      dragMoved = true;
    }
  }
  if (!dragMoved) return;

  const Vec2 q = topLayer->toLocal(touch->location()) - grabOffset;
  if (draggedItem) {
    (draggedMaster ? draggedMaster : draggedItem)->setPosition(q);
    MergeCell* cell = nullptr;
    MergeItem* hover = nullptr;
    if (MergeComponent* comp = getSelectedItem(touch, true, false)) {
      // The plain cast holds because components are excluded, so the result comes from the item
      // grid.
      hover = static_cast<MergeItem*>(comp);
      cell = hover->getCell();
    } else {
      cell = getSelectedCell(touch);
      hover = cell ? getItem(cell) : nullptr;
      // The dragged item keeps its grid slot during the drag, so its own cell still names it.
      if (hover == draggedItem || hover == draggedMaster) hover = nullptr;
    }
    if (draggedItem->kind.type == MergeItemType::Bubble) {
      // Updated only over the island, which makes it the place to return to.
      if (pro::HitDetectHelper::hitAllChildren(groundLayer, touch)) bubbleRestPos = q;
    } else if (cell != draggedItem->getCell()) {
      if (cell && cell->land && !cell->fogged && cell->activated) {
        invalidDropHighlight->setVisible(false);
        dropHighlight = validDropHighlight;
      } else {
        validDropHighlight->setVisible(false);
        dropHighlight = invalidDropHighlight;
      }
      dropHighlight->setPosition(q);
      dropHighlight->setVisible(true);
    } else {
      dropHighlight->setVisible(false);
    }
    if (hover != hoverItem) {
      // The old preview is stopped while the list still names its items; only then is the group
      // worked out for the new hover item.
      clearCandidateAnims();
      hoverItem = hover;
      getCandidateItems();
      if (candidateItems.count > 0) startCandidateAnims();
    }
  } else {
    touchTarget->setPosition(q);
  }

  // Near a screen edge the board scrolls, more the nearer the finger.
  const Vec2 s = touch->location();
  // At x = 50 the depth is 100 and the board moves by 30; at x = 1230 it is -100 and moves by -30.
  // Between the bands it is 0.
  const float dx = s.x < kEdgeX ? kEdgeX - s.x : (s.x > kScreenW - kEdgeX ? kScreenW - kEdgeX - s.x : 0);
  const float dy = s.y < kEdgeY ? kEdgeY - s.y : (s.y > kScreenH - kEdgeY ? kScreenH - kEdgeY - s.y : 0);
  if (dx != 0 || dy != 0) move(Vec2(kEdgePush * dx, kEdgePush * dy), false);
}

void MergeBoard::onTouchesEnded(const std::vector<Touch*>& touches, engine::Event* event) {
  if (!touchTarget) {
    if (inTutorial()) return;
    ScrollZoomLayer::onTouchesEnded(touches, event);
    if (touchedIslandRegion != 0 && !dragMoved) {
      const int region = touchedIslandRegion;
      touchedIslandRegion = 0;
      MergeGameScene* scene = gameScene ? gameScene : MergeGameScene::_instance;
      if (scene) scene->showMagicIslandDlg(region);
    }
    return;
  }
  if (touches.size() != 1) {
    onTouchesCancelled(touches, event);
    return;
  }
  Touch* touch = touches[0];
  // Ended here, before the branches below clear the pointer.
  if (fedCastle) fedCastle->showEatingState(false);
  if (!dragMoved) {
    MergeComponent* target = draggedItem ? draggedItem : touchTarget;
    // The click may destroy its target, so a reference is held. The touch fields are cleared
    // first, so the click finds no touch in progress.
    engine::RefPtr<MergeComponent> keep(target);
    clearTouchFields();
    if (target && target->onClick()) saveState(false);
    return;
  }
  if (!draggedItem) {  // a dandelion: it drifts on from where it was let go
    if (auto* d = dynamic_cast<Dandelion*>(touchTarget)) d->startMoving();
    clearTouchFields();
    return;
  }
  pro::SoundManager::playEffectSound(pro::SoundId::TileMove);
  if (draggedItem->kind.type == MergeItemType::Bubble) {
    dropDraggedBubble(touch);
    return;
  }
  dropHighlight->setVisible(false);
  draggedItem->onEndMoving();

  Vec2 drop = topLayer->toLocal(touch->location()) - grabOffset;
  if (draggedMaster) drop.y += cellSize.height / 2;  // from the drawn centre up to the master cell
  // Hit tests need a touch, so one is made at the item's place: what counts is where the item is
  // seen, not where the finger is.
  Touch* at = Touch::at(topLayer->toWorld(drop));
  MergeCell* dropCell = getSelectedCell(at);
  MergeItem* dropItem = dropCell ? getItem(dropCell) : nullptr;
  // Dropped on its own cell it goes back as if nothing had been hit. A castle is exempt, because
  // one of its own cells can be a valid new place for the master.
  if (dropItem == draggedItem && !draggedMaster) {
    dropCell = nullptr;
    dropItem = nullptr;
  }
  // The group is worked out again for the drop cell, which can differ from the cell last hovered
  // by the finger.
  clearCandidateAnims();
  hoverItem = dropItem;
  getCandidateItems();

  // In the tutorial the drop must hit an item on a tutorial cell; a free cell is not enough.
  if (inTutorial() && (!dropItem || !isTutorialCell(dropItem->row, dropItem->col))) {
    returnToPlace();
    return;
  }
  if (!dropCell || dropCell->fogged || !dropCell->activated) {
    returnToPlace();
    return;
  }
  const pro::IntVec2 dropPos(dropCell->row, dropCell->col);
  if (draggedMaster) {
    const pro::IntVec2 from(draggedMaster->row, draggedMaster->col);
    // The position is tested before the castle leaves the top layer, so a refusal can still use
    // returnToPlace.
    if (dropPos != from && canResideBigItem(draggedMaster, dropPos)) {
      moveIntoLayer(draggedMaster, itemLayer, draggedMaster->localZOrder());
      moveBigItem(from, dropPos);
      clearTouchFields();
      saveState(false);
    } else {
      returnToPlace();
    }
    return;
  }
  // A merge is tried before feeding or pushing aside, so a full group wins over both.
  if (candidateItems.count >= 3) {
    const MergeKind& k = candidateItems[0]->kind;
    // This merge would make a castle piece. With no castle to fly to, flyToCastle would destroy
    // it, so the drop is refused.
    if (k.type == MergeItemType::House && k.level == getCastleLevel(k.index) - 1 &&
        !findCastleMaster(k.index)) {
      returnToPlace();
      return;
    }
    mergeItems();
    clearTouchFields();
    return;
  }
  MergeItem* dragged = draggedItem;
  if (!dropItem) {
    moveIntoLayer(dragged, itemLayer, dragged->localZOrder());
    // The old slot is emptied first, or the item would stand in two cells. It is tested because
    // the slot may hold something else.
    if (getItem(dragged->row, dragged->col) == dragged) items[dragged->row][dragged->col] = nullptr;
    locateItem(dragged, dropPos);
    clearTouchFields();
    saveState(false);
    return;
  }
  BigMergeItem* piece = castlePiece(dropItem);
  // Only an active house has a fedCastle, and the drop may hit whichever piece of it, since the
  // masters are compared.
  if (fedCastle && piece && piece->findMaster() == fedCastle) {
    CastleMergeItem* castle = fedCastle;
    // Keeps the house valid until the method returns, after destroy.
    engine::RefPtr<MergeItem> keep(dragged);
    if (getItem(dragged->row, dragged->col) == dragged) items[dragged->row][dragged->col] = nullptr;
    castle->onEat(dragged->kind.level);
    dragged->destroy();
    clearTouchFields();
    saveState(false);
    return;
  }
  if (dropItem->isMovable() && !piece) {
    moveIntoLayer(dragged, itemLayer, dragged->localZOrder());
    // The old cell is freed before the push, so the item pushed aside may end up there if it is
    // the nearest.
    if (getItem(dragged->row, dragged->col) == dragged) items[dragged->row][dragged->col] = nullptr;
    locateItem(dragged, dropPos);
    // The dragged item now owns this slot, so the other is marked as off the grid until shiftItem
    // gives it a new cell.
    dropItem->row = dropItem->col = -1;
    shiftItem(dropPos, dropItem);
    clearTouchFields();
    saveState(false);
    return;
  }
  // What remains is an item that cannot be moved, or a castle that does not eat this item.
  returnToPlace();
}

void MergeBoard::onTouchesCancelled(const std::vector<Touch*>& touches, engine::Event*) {
  if (fedCastle) fedCastle->showEatingState(false);
  // Only a drag needs undoing. A bubble is dropped where it is, while other items go back to their
  // cell.
  if (dragMoved && draggedItem) {
    pro::SoundManager::playEffectSound(pro::SoundId::TileMove);
    if (draggedItem->kind.type == MergeItemType::Bubble) {
      dropDraggedBubble(touches.empty() ? nullptr : touches[0]);
      return;
    }
    dropHighlight->setVisible(false);
    draggedItem->onEndMoving();
    clearCandidateAnims();
    returnToPlace();
    return;
  }
  // A held dandelion was stopped by the press and has to be started again, or it would hang still.
  // Nothing is clicked on a cancel.
  if (auto* d = dynamic_cast<Dandelion*>(touchTarget)) d->startMoving();
  clearTouchFields();
}
