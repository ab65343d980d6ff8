/*
 * Builds an item's picture from its kind, ties its panels to the board and scatters new items over
 * the grid. initWithKind comes first, because it sets the kind and board that the other steps
 * read; row and col start at -1 and are filled in from outside. emitNewItems is the longest path:
 * it gathers free cells, sorts them by distance, creates items through the board, flies them out
 * and sends the rest to a bubble.
 */
#include "merge/items/MergeItem.h"

#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/base/Log.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Timeline.h"
#include "engine/sprites/Sprite.h"
#include "framework/Util.h"
#include "merge/board/MergeBoard.h"
#include "merge/board/MergeCell.h"
#include "merge/items/BubbleMergeItem.h"
#include "merge/items/GlassMergeItem.h"
#include "merge/items/HouseMergeItem.h"
#include "merge/items/ItemPanels.h"
#include "merge/items/ItemUI.h"

namespace {

// The size test keeps the unsigned subtraction from wrapping on short names; a bare ".csb" does
// not count.
bool endsWithCsb(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".csb") == 0;
}

}  // namespace

MergeItem::MergeItem() {
  setCascadeOpacity(true);
  setCascadeColor(true);
}

MergeItem::~MergeItem() = default;

void MergeItem::initWithKind(const MergeKind& k, MergeBoard* b) {
  engine::Node::init();
  kind = k;
  board = b;
  row = col = -1;
  timeFraction = 0;
  // The pointer must be cleared along with the old picture, because updateImage loads a scene file
  // only while image is null.
  if (image) {
    image->removeFromParent();
    image = nullptr;
  }
  timeline = nullptr;
  updateImage();
}

// A sprite takes the frame of the current kind, while a scene picture is loaded once and then
// kept: it fails the cast to Sprite and is not null, so neither branch touches it. An empty name
// leaves the picture as it is.
void MergeItem::updateImage() {
  const std::string name = getItemSpriteFrameName(kind);
  if (endsWithCsb(name)) {
    if (!image) {
      image = engine::SceneFile::load(name);
      if (image) {
        addChild(image, 0);
        timeline = engine::SceneFile::loadTimeline(name);
        if (timeline) image->runAction(timeline.get());
        playAnim("spawn", false, [this] { playAnim("normal", true, nullptr); });
      }
    }
  } else if (!name.empty()) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(image))
      sprite->setFrameName(name);
    else if (!image) {
      image = engine::Sprite::createWithFrameName(name);
      if (image) addChild(image, 0);
    }
  }
  if (image) {
    image->setPosition(engine::Vec2(0, 0));
    // The scale fits pictures laid out for a 200 by 120 cell; a cell of 100 by 60 would give 0.5
    // both ways.
    image->setScale(gMergeDefCellSize.width / 200, gMergeDefCellSize.height / 120);
  }
}

void MergeItem::playAnim(const std::string& name, bool loop, const std::function<void()>& onEnd) {
  if (timeline && timeline->hasAnimation(name)) {
    if (onEnd) timeline->onAnimationEnd(name, onEnd);
    timeline->play(name, loop);
    return;
  }
  if (onEnd) {
    // onEnd is a reference that may be gone by the time the scheduler fires, so the lambda keeps a
    // copy.
    std::function<void()> fn = onEnd;
    scheduleOnce([fn](float) { fn(); }, 0, "noanim_callback");
  }
}

float MergeItem::getAnimLength(const std::string& name) const {
  return pro::Util::getAnimLength(timeline.get(), name);
}

void MergeItem::playClickAnim() {
  // The two scalings multiply to 1 (0.85 x 1.1764706), so a full bounce ends at the starting size.
  // A flight from emitNewItems also counts as a running action and blocks the bounce; the timeline
  // runs on image and does not.
  if (runningActionCount() > 0) return;
  runAction(engine::Sequence::create(
      engine::Ease::create(engine::EaseKind::SineOut, engine::ScaleBy::create(0.15f, 0.85f)),
      engine::Ease::create(engine::EaseKind::BounceOut,
                           engine::ScaleBy::create(0.22f, 1.1764706f))));
}

void MergeItem::onStartLife() {
  if (MergeGameData* data = MergeGameData::peekInstance()) data->setItemUnlockState(kind, 1);
}

void MergeItem::showOffer(ItemUI* panel, std::function<void()> onBoardTouch) {
  MergeBoard* b = board;
  panel->addCloseListener([b, panel, onBoardTouch](ItemUI::CloseReason reason) {
    if (reason != ItemUI::CloseReason::BoardTouch)
      b->notifyCurrentItemUIClose(panel);
    else if (onBoardTouch)
      onBoardTouch();
  });
  board->addItemUI(this, panel, true);
}

void MergeItem::dropPanel(ItemUI* panel) {
  if (!panel) return;
  if (board) board->notifyCurrentItemUIClose(panel);
  panel->removeFromParent();
}

MergeCell* MergeItem::getCell() const {
  return board ? board->getCell(row, col) : nullptr;
}

void MergeItem::destroy() {
  // Waking the land needs the item's cell and board, and leaving the parent may drop the last
  // reference to the item, so that step comes last.
  onBeforeDestroy();
  removeFromParent();
}

void MergeItem::onBeforeDestroy() {
  MergeCell* cell = getCell();
  if (!cell) return;
  pro::List<MergeCell*> asleep;
  board->getNeighborCells(cell, MergeBoard::sameRegionAsleep(cell), asleep);
  for (MergeCell* c : asleep) c->activate();
}

void MergeItem::emitNewItems(const pro::List<MergeKind>& kinds, bool replaceSelf,
                             MergeKind* glassContent) {
  if (!board) return;
  // The item may leave the board below; it stays readable until this call returns.
  engine::RefPtr<MergeItem> keep(this);
  MergeBoard* b = board;
  int r = row, c = col;
  engine::Vec2 from = b->getCellPos(r, c);
  // A bubble floats off the grid: the cell under it is free to take, or a bubble that
  // found room for all its contents would still send one into a new bubble.
  bool includeOrigin = false;
  if (kind.type == MergeItemType::Bubble) {
    from = position();
    const pro::IntVec2 rough = b->getSelectedRoughPositionLocal(from);
    r = rough.x;
    c = rough.y;
    includeOrigin = true;
  }
  const int glass = glassContent ? 1 : 0;
  const int needed = kinds.count + glass;

  pro::List<MergeCell*> found;
  // Four spare cells are requested, then sorted by squared distance, which gives the same order as
  // the true distance without a square root.
  b->getEmptyCells(r, c, needed + 4, found, includeOrigin);
  for (MergeCell* cell : found) {
    const engine::Vec2 d = b->getCellPos(cell->row, cell->col) - from;
    cell->sortKey = d.x * d.x + d.y * d.y;
  }
  MergeBoard::sortBySortKey(found);

  pro::List<MergeCell*> targets;
  MergeCell* own = getCell();
  // The slot is cleared only when it really holds this item, and before destroy, which relies on
  // that. The own cell goes in ahead of the sorted ones, so the first new item lands there.
  if (replaceSelf && own && b->getItem(own) == this) {
    targets.add(own);
    b->items[row][col] = nullptr;
    destroy();
  }
  for (MergeCell* cell : found) targets.add(cell);

  const int placed = targets.count < needed ? targets.count : needed;
  for (int i = 0; i < placed; ++i) {
    const bool isGlass = glass && i == 0;
    MergeKind k = isGlass ? MergeKind(MergeItemType::Glass) : kinds[i - glass];
    // A house emitted as built (extra 1) arrives finished; every house that arrives built
    // counts as a new building once, on arrival.
    const bool built = k.type == MergeItemType::House && k.extra == 1;
    if (built) k.extra = 0;
    MergeItem* item = b->addNewItem(targets[i]->row, targets[i]->col, k);
    if (!item) continue;
    auto* house = dynamic_cast<HouseMergeItem*>(item);
    if (built && house) house->activate();
    const bool reportActive = house && house->isActive();
    if (isGlass)
      if (auto* g = dynamic_cast<GlassMergeItem*>(item)) g->setContentKind(*glassContent);
    const engine::Vec2 to = item->position();
    item->setPosition(from);
    // The flight is the item's own action: it never outlives the item, and an item taken
    // off mid-flight lets go of the board with it.
    auto hold = b->holdBusy();
    item->runAction(engine::Sequence::create(
        engine::Ease::create(engine::EaseKind::SineOut, engine::MoveTo::create(0.2f, to)),
        engine::Call::create([b, item, reportActive, hold] {
          hold->release();
          b->addEmitEffect(pro::IntVec2(item->row, item->col));
          item->onStartLife();
          if (TaskManager* tasks = TaskManager::peekInstance()) {
            tasks->onCreateItem(item->kind);
            if (reportActive) tasks->onActivateItem(item->kind);
          }
        })));
  }
  // What finds no cell waits in a reward bubble; a glass that found no cell is not made.
  if (placed < needed) {
    BubbleMergeItem* bubble = b->addNewBubble();
    if (!bubble) return;
    // With 5 kinds, a glass and 4 cells, needed is 6 and placed is 4: the glass and kinds 0 to 2
    // are out, first is 3, and kinds 3 and 4 go into the bubble. With a glass and no cells the
    // difference is -1, hence the floor at 0.
    const int first = placed - glass > 0 ? placed - glass : 0;
    pro::List<MergeKind> rest;
    for (int i = first; i < kinds.count; ++i) rest.add(kinds[i]);
    bubble->addContent(rest);
    bubble->setPosition(from);
    b->locateBubble(bubble, from, 0.2f);
  }
}

int MergeItem::takeWholeSeconds(float dt) {
  timeFraction += dt;
  if (timeFraction < 1) return 0;
  const int whole = static_cast<int>(timeFraction);
  timeFraction -= whole;
  kind.timer += whole;
  return whole;
}

// The pointer is the caller's own, passed by reference, so a panel made on the first call is
// reused and only placed again on later ones.
bool MergeItem::showCountdown(ItemCollectingUI*& panel, int seconds) {
  if (!board) return false;
  if (!panel) {
    panel = ItemCollectingUI::create();
    if (!panel) return false;
    panel->initWithItem(this);
    board->addItemUI(this, panel, false);
  } else {
    board->placeItemUI(this, panel);
    panel->setVisible(true);
  }
  panel->showDiamond(false);
  panel->setTime(seconds);
  return true;
}

void MergeItem::hideWhileMoving(ItemCollectingUI* panel) {
  if (panel) panel->hide();
}

void MergeItem::showAfterMoving(ItemCollectingUI* panel) {
  if (!panel) return;
  panel->show();
  if (board) board->placeItemUI(this, panel);
}

void MergeItem::addTip(engine::Node* tip) {
  if (board) tip->setScale(board->pictureScale.x, board->pictureScale.y);
  addChild(tip, 2);
}
