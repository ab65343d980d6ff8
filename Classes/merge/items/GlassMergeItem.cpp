/*
 * Shows an item inside a glass on the board and lets it go in one of two ways. A tap opens an
 * offer whose callback is onTaken, which puts a real item in the cell; otherwise onUpdate ages the
 * glass out. Both ways empty the cell, then notify the board, then call destroy.
 */
#include "merge/items/GlassMergeItem.h"

#include "app/TaskManager.h"
#include "merge/board/MergeBoard.h"
#include "merge/dialogs/ExtraOfferDialog.h"
#include "merge/items/HouseMergeItem.h"
#include "merge/scene/MergeGameScene.h"

GlassMergeItem::~GlassMergeItem() {
  if (offerDialog) offerDialog->forgetGlass();
}

void GlassMergeItem::initWithKind(const MergeKind& k, MergeBoard* b) {
  MergeItem::initWithKind(k, b);
  content = nullptr;
  offerDialog = nullptr;
}

void GlassMergeItem::setContentKind(const MergeKind& k) {
  if (!board) return;
  if (content) content->removeFromParent();
  content = board->spawnNewItem(k);
  if (!content) return;
  // A house offered here waits unbuilt (grey) until taken.
  if (auto* house = dynamic_cast<HouseMergeItem*>(content)) house->setActive(false);
  if (k.type == MergeItemType::House && k.level == getCastleLevel(k.index) - 1)
    content->setScale(0.9f);
  addChild(content, -1);
}

MergeKind GlassMergeItem::getContentKind() const { return content ? content->kind : MergeKind(); }

bool GlassMergeItem::onClick() {
  if (offerDialog) return false;
  MergeGameScene* scene = board ? board->gameScene : nullptr;
  if (!scene) scene = MergeGameScene::_instance;
  if (!scene) return false;
  offerDialog = scene->showExtraOfferDlg(this, [this] { onTaken(); });
  onUpdate(0);  // the offer shows the time left at once
  return false;
}

bool GlassMergeItem::onUpdate(float dt) {
  timeFraction += dt;
  // The cast cuts the fraction off: at age 0.5 the dialog gets 119.
  if (offerDialog) offerDialog->setTime(static_cast<int>(kLifetime - timeFraction));
  if (timeFraction >= kLifetime && board) {
    engine::RefPtr<GlassMergeItem> keep(this);
    // The cell is emptied only if it still holds this glass, so another item there is not wiped.
    if (board->getItem(row, col) == this) board->items[row][col] = nullptr;
    board->notifyGlassDestroy(this);
    destroy();
  }
  return false;
}

void GlassMergeItem::onTaken() {
  if (!board) return;
  engine::RefPtr<GlassMergeItem> keep(this);
  MergeBoard* b = board;
  const MergeKind got = getContentKind();
  // The cell has to be free before the new item is added at the same row and column.
  if (b->getItem(row, col) == this) b->items[row][col] = nullptr;
  MergeItem* item = b->addNewItem(row, col, got);
  // A house is built at once on taking.
  if (auto* house = dynamic_cast<HouseMergeItem*>(item)) house->activate();
  // activate has already moved a house's timer past its build time, so onStartLife neither greys
  // it nor starts a countdown.
  if (item) item->onStartLife();
  b->saveState(false);
  b->notifyGlassDestroy(this);
  if (content) {
    if (TaskManager* tasks = TaskManager::peekInstance()) {
      tasks->onActivateItem(got);
      tasks->onCreateItem(got);
    }
  }
  destroy();
}
