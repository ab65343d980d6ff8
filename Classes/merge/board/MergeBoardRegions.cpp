// The island's regions and fog, the witch who guards the next region, and the dandelions
// drifting over the board with their gifts.
#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "engine/actions/Actions.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "framework/UITools.h"
#include "merge/board/MergeBoard.h"
#include "merge/items/BigMergeItem.h"
#include "merge/items/BubbleMergeItem.h"
#include "merge/items/Dandelion.h"
#include "merge/items/Witch.h"
#include "merge/scene/MergeGameScene.h"

using engine::Vec2;

namespace {

constexpr float kWitchFlight = 1;
constexpr float kWitchMusicPause = 12;
constexpr float kDandelionDrop = 240;
constexpr float kDandelionScale = 0.67f;
constexpr float kTreeLanding = 0.08f;

// May still be null when neither scene exists, so callers test the result.
MergeGameScene* sceneOf(MergeGameScene* scene) { return scene ? scene : MergeGameScene::_instance; }

}  // namespace

// ---- regions ----

void MergeBoard::unlockRegion(int r, bool moveW) {
  // The cells are gathered first, so the code below can tell an empty region from one that was
  // opened.
  pro::List<MergeCell*> found;
  for (int row = 0; row < ROWS; ++row)
    for (int col = 0; col < COLS; ++col) {
      MergeCell* cell = cells[row][col];
      if (cell && cell->land && cell->region == r) found.add(cell);
    }
  for (MergeCell* cell : found) {
    // Cleared before the depth is worked out below, since getItemZorder is given this cell.
    cell->fogged = false;
    if (engine::Node* cloud = cell->takeNode("cloud"))
      cloud->runAction(engine::Sequence::create(engine::FadeOut::create(0.3f), engine::RemoveSelf::create()));
    if (engine::Node* mark = cell->takeNode("mark")) mark->removeFromParent();
    MergeItem* item = getItem(cell);
    if (!item) continue;
    item->setLocalZOrder(getItemZorder(cell->row, cell, item));
    // An item on a cell that is not activated stays grey and does not start, even though its fog
    // is gone.
    if (!cell->activated) continue;
    if (isCastleKind(item->kind)) {
      // A castle keeps its own grey until a house switches it on; its master starts it.
      auto* big = dynamic_cast<BigMergeItem*>(item);
      // The pieces of a castle share one master, so starting only that one avoids a start for each
      // piece.
      if (big && big->isMaster()) item->onStartLife();
      continue;
    }
    setBlackwhite(item, false);
    item->onStartLife();
  }
  // Nothing was opened and no witch moves, so there is nothing to save.
  if (found.count == 0 && !moveW) return;
  // The witch goes on to guard the region after this one: opening region 5 sends her to region 6.
  if (moveW) moveWitch(r + 1);
  // Magic islands, 90 and above, are recorded as unlocked but do not become the current region;
  // otherwise unlockNextRegion would count on from there.
  if (r <= 89) state.region = r;
  if (found.count > 0) state.unlocked.add(r);
  saveState(false);
}

void MergeBoard::unlockNextRegion() { unlockRegion(state.region + 1, true); }

// ---- the witch ----

void MergeBoard::addWitch() {
  witch = Witch::create();
  if (!witch) return;
  witch->initWithBoard(this, state.wtlevel, state.wtlife);
  witch->setPosition(Vec2(state.wtposx, state.wtposy));
  markerLayer->addChild(witch, 1);
}

// She counts as present while her saved position lies inside the board area. The saved position is
// her destination, so the answer changes when a flight starts, not when it ends.
bool MergeBoard::hasWitch() const {
  if (!witch) return false;
  const engine::Size area = getAreaSize();
  return state.wtposx >= 0 && state.wtposy >= 0 && state.wtposx <= area.width &&
         state.wtposy <= area.height;
}

void MergeBoard::moveWitch(int r) {
  Vec2 target = state.getRegionCenterPos(r);
  // A centre of (0, 0) means that the region has none; she then leaves for the end position,
  // measured from the area's right edge.
  if (target == Vec2(0, 0)) {
    target = Vec2(getAreaSize().width, 0) + MergeGameState::witchEndPos;
  } else if (r == 2) {
    pro::SoundManager::pauseBgMusic();
    pro::SoundManager::playEffectSound(pro::SoundId::WitchCome);
    runAction(engine::Sequence::create(engine::Delay::create(kWitchMusicPause),
                                       engine::Call::create([] { pro::SoundManager::resumeBgMusic(); })));
  }
  // A new flight stops the one under way, whose hold then lets go.
  auto hold = holdBusy();
  auto arrive = engine::Call::create([this, r, hold] { witchArrived(r, *hold); });
  if (witch) {
    // The new hold already exists at this point, so dropping the old flight's hold does not leave
    // the board idle in between.
    witch->stopAllActions();
    witch->runAction(engine::Sequence::create(engine::MoveTo::create(kWitchFlight, target), arrive));
  } else {
    // Without a witch the same time passes, so the arrival steps still follow.
    runAction(engine::Sequence::create(engine::Delay::create(kWitchFlight), arrive));
  }
  // Stored at the start of the flight, so a save made while she is in the air already has the
  // destination.
  state.wtposx = target.x;
  state.wtposy = target.y;
  saveState(false);
}

void MergeBoard::witchArrived(int r, MergeBusyHold& flight) {
  if (witch) witch->increseLevel();
  // Released before the dialogs and the tutorial, so they do not open on a board still held by the
  // flight.
  flight.release();
  saveState(false);
  MergeGameData* data = MergeGameData::getInstance();
  MergeGameScene* scene = sceneOf(gameScene);
  if (data->tutorialStep == TutorialStep::AttackWitch) {
    data->tutorialStep = TutorialStep::WitchRetreat;
    if (scene) scene->showTutorial();
    return;
  }
  // The first move comes from the tutorial, which has its own speech.
  if (r < 3) return;
  const MergeItem* cage = nullptr;
  const MergeItem* castle = nullptr;
  // The region she has just left, the one now open: r = 3 reports region 2.
  const int left = r - 1;
  getUnlockedCellsAndItems(
      [&](MergeCell* c, MergeItem* it) {
        // Only the first cage and the first castle found there are passed to the dialogs.
        if (!it || c->region != left) return false;
        if (!cage && it->kind.type == MergeItemType::Cage) cage = it;
        if (!castle && isCastleKind(it->kind)) castle = it;
        return false;
      },
      nullptr, nullptr);
  if (scene)
    scene->showNewRegionDialogs(left, cage != nullptr, cage ? cage->kind.index : 0,
                                castle != nullptr, castle ? castle->kind.index : 0);
  TaskManager* tasks = TaskManager::getInstance();
  // Tops up the tasks when two or fewer are valid. A negative slot means that no task was made.
  if (tasks->getValidTaskCount() <= 2) {
    const int slot = tasks->generateNewTask();
    if (slot >= 0 && scene) scene->showNewTaskDlg(slot, nullptr);
  }
}

// ---- dandelions ----

void MergeBoard::emitDandelions() {
  // The middle of the screen in ground coordinates, so the swarm appears at the height the player
  // is looking at.
  const float baseY = groundLayer->toLocal(Vec2(640, 360)).y;
  const bool special = pro::Math::random();
  // Up to four are made, and only the last one can be the special one.
  for (int k = 4; k >= 1; --k) {
    Dandelion* d = Dandelion::create();
    if (!d) continue;
    d->initWithBoard(this, k == 1 && special ? DandelionType::Special : DandelionType::Normal);
    // They start left of the ground's origin, 72 to 288 units above the base height, since 0.1 to
    // 0.4 is multiplied by 720.
    const float x = static_cast<float>(pro::Math::random(-450, -50));
    d->setPosition(Vec2(x, baseY + pro::Math::random(0.1f, 0.4f) * 720));
    d->setScale(kDandelionScale);
    dandelionLayer->addChild(d);
    d->startMoving();
    dandelions.add(d);
  }
}

void MergeBoard::notifyDandelionDestroy(Dandelion* d) {
  // One that is not in the list is accepted and only the touch is checked.
  const int i = dandelions.find(d);
  if (i >= 0) dandelions.removeAt(i);
  // A dandelion destroyed in the finger's hold leaves the touch with nothing to point at.
  if (touchTarget == d) clearTouchFields();
}

void MergeBoard::processDandelion(Dandelion* d) {
  if (!d) return;
  // Holds the dandelion through destroy, which happens halfway through this method.
  engine::RefPtr<Dandelion> keep(d);
  // Where it is and what holds it are read before it goes.
  engine::Node* holder = d->parent() ? d->parent() : dandelionLayer;
  const Vec2 world = holder->toWorld(d->position());
  const Vec2 onGround = groundLayer->toLocal(world);
  // The gift lands 240 units below the dandelion. The rough position may lie off the grid, as it
  // is only the start of the search for a free cell.
  const pro::IntVec2 rc =
      getSelectedRoughPositionLocal(groundLayer->toLocal(Vec2(world.x, world.y - kDandelionDrop)));
  int chain = getTreeAnimalForBox();
  if (!isMergeChain(chain)) chain = 1;  // no animal freed yet: the first chain's tree
  const MergeKind kind(MergeItemType::Tree, chain, 1);
  MergeCell* cell = getNearestEmptyCell(rc.x, rc.y, kind, true);
  pro::SoundManager::playEffectSound(pro::SoundId::Dandelion);
  d->destroy();
  if (cell) {
    const pro::IntVec2 pos(cell->row, cell->col);
    if (MergeItem* tree = spawnNewItem(kind)) {
      tree->setScale(itemScale);
      itemLayer->addChild(tree);
      // The tree takes its cell first and is then drawn at the dandelion's place, from where it
      // falls. Its life starts on landing.
      locateItem(tree, pos);
      tree->setPosition(onGround);
      tree->runAction(engine::Sequence::create(
          engine::MoveTo::create(kTreeLanding, getCellPos(pos.x, pos.y)),
          engine::Call::create([this, tree, pos] {
            addEmitEffect(pos);
            tree->onStartLife();
          })));
    }
  } else if (BubbleMergeItem* bubble = addNewBubble()) {
    // With no free cell the tree waits in a bubble that travels from the dandelion's place to the
    // same landing point.
    bubble->addContent(kind);
    bubble->setPosition(bubble->parent()->toLocal(world));
    locateBubble(bubble, getCellPos(rc.x, rc.y), kTreeLanding);
  }
  saveState(false);
}
