/*
 * Lets a key that has reached its chain's top level open a cage of the same chain. onStartLife
 * puts an arrow on such a key; a tap looks for a cage with findCage and flyTo moves the key there.
 * The cage's opening flag and the key's flying flag are set before the flight, and the board is
 * held busy until the key is gone and the cage unlocked.
 */
#include "merge/items/UnlockMergeItem.h"

#include "app/MergeGameData.h"
#include "engine/actions/Actions.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "merge/board/MergeBoard.h"
#include "merge/items/CageMergeItem.h"
#include "merge/items/ItemPanels.h"
#include "merge/scene/MergeGameScene.h"

namespace {

// Above every item of the layer while it flies.
constexpr int kFlightZ = 10000;

}  // namespace

void UnlockMergeItem::initWithKind(const MergeKind& k, MergeBoard* b) {
  arrow = nullptr;
  flying = false;
  MergeItem::initWithKind(k, b);
}

bool UnlockMergeItem::isTopLevel() const {
  // The chain test comes first because the table is read at index - 1: chain 1 uses entry 0, and
  // an index that is no chain must not reach the table.
  return isMergeChain(kind.index) && kind.level >= gUnlockMaxLevels[kind.index - 1];
}

void UnlockMergeItem::onStartLife() {
  MergeItem::onStartLife();
  if (!isTopLevel()) return;
  showArrow(true);
  // Only the tutorial's merge step moves on: a top-level key that is merely started again
  // (a reopened board) must not push the tutorial past where it stands.
  if (kind.index == 1) advanceTutorialPastHelp(this, TutorialStep::MergeHelp);
}

void UnlockMergeItem::showArrow(bool show) {
  if (!show) {
    if (arrow) arrow->removeFromParent();
    arrow = nullptr;
    return;
  }
  // A second call keeps the existing arrow, so starting the key again does not stack another on
  // top.
  if (arrow) return;
  arrow = pro::Util::loadCsb("merge/effects/arrow.csb", "", true);
  if (!arrow) return;
  arrow->setScale(0.67f);
  addChild(arrow, 1);
}

CageMergeItem* UnlockMergeItem::findCage() const {
  if (!board) return nullptr;
  CageMergeItem* found = nullptr;
  const int chain = kind.index;
  board->getActiveCellsAndItems(
      [&](MergeCell*, MergeItem* it) {
        // The scan is not cut short; once a cage is found, the remaining cells are passed over,
        // which keeps the first match. A cage already opening is skipped, so two keys do not fly
        // to the same one.
        if (found || !it || it->kind.type != MergeItemType::Cage || it->kind.index != chain)
          return false;
        auto* cage = dynamic_cast<CageMergeItem*>(it);
        if (cage && !cage->opening) found = cage;
        return false;
      },
      nullptr, nullptr);
  return found;
}

bool UnlockMergeItem::onClick() {
  pro::SoundManager::playEffectSound(pro::SoundId::TileClick);
  if (!isTopLevel()) {
    if (MergeGameScene* scene = sceneOfItem(this)) scene->showItemHintDlg(kind);
    return false;
  }
  if (CageMergeItem* cage = findCage()) flyTo(cage);
  MergeGameData::getInstance()->setGetProc(0);
  return false;
}

void UnlockMergeItem::flyTo(CageMergeItem* cage) {
  showArrow(false);
  cage->opening = true;
  flying = true;
  MergeBoard* b = board;
  auto hold = b->holdBusy();
  const engine::Vec2 target = b->getCellPos(cage->row, cage->col);
  // The flight time follows the distance at constant speed: 1280 points at about 853 a second take
  // 1.5 seconds. The board's focus gets the same time, so both end together.
  const float t = (target - position()).length() / kFlightSpeed;
  b->focus(target, t);
  setLocalZOrder(kFlightZ);
  // The reference keeps the cage object alive during the flight even if it leaves the board
  // meanwhile.
  engine::RefPtr<CageMergeItem> heldCage(cage);
  runAction(engine::Sequence::create(
      engine::MoveTo::create(t, target), engine::Call::create([this, b, heldCage, hold] {
        // The key is destroyed inside its own flight: it stays alive until this returns.
        engine::RefPtr<UnlockMergeItem> keep(this);
        // The cell is emptied only if it still holds this key, so an item that took its place is
        // not lost. This comes before destroy, so the board keeps no pointer to a destroyed key.
        if (b->getItem(row, col) == this) b->items[row][col] = nullptr;
        destroy();
        // The cage is unlocked only if its cell still holds it on arrival.
        if (b->getItem(heldCage->row, heldCage->col) == heldCage.get()) heldCage->unlock();
        hold->release();
      })));
}
