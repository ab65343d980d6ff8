/*
 * Moves a gift to the right, either by an action or by direct steps of onUpdate(), both at
 * gDandelionSpeed. A tap on the special type shows the reward dialog and removes the gift here,
 * while a normal one is handed to the board to process.
 */
#include "merge/items/Dandelion.h"

#include "engine/actions/Actions.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "merge/board/MergeBoard.h"
#include "merge/scene/MergeGameScene.h"

Dandelion* Dandelion::create() { return engine::create<Dandelion>(); }

void Dandelion::initWithBoard(MergeBoard* b, DandelionType t) {
  board = b;
  type = t;
  const char* file =
      t == DandelionType::Special ? "merge/items/dandelion2.csb" : "merge/items/dandelion.csb";
  if (engine::Node* look = pro::Util::loadCsb(file, "", true)) addChild(look);
}

void Dandelion::startMoving() {
  const float w = board ? board->getAreaSize().width : gMergeBoardSize.width;
  // Time is distance over speed: for an island 780 wide, 1280 / 21.33 gives 60 seconds.
  runAction(engine::MoveBy::create((w + 500) / gDandelionSpeed, engine::Vec2(w + 500, 0)));
}

void Dandelion::stopMoving() { stopAllActions(); }

// Shifts the position directly, without the action: 3 seconds add 64 points.
void Dandelion::onUpdate(float dt) { setPosition(position() + engine::Vec2(dt * gDandelionSpeed, 0)); }

bool Dandelion::onClick() {
  pro::SoundManager::playEffectSound(pro::SoundId::Dandelion);
  if (type == DandelionType::Special) {
    MergeGameScene* scene = board && board->gameScene ? board->gameScene : MergeGameScene::_instance;
    if (scene) scene->showExtraRewardDlg();
    destroy();
    return false;
  }
  if (board) board->processDandelion(this);
  return false;
}

void Dandelion::destroy() {
  // The board's list or the parent may hold the last reference, so this one lasts until both have
  // let go.
  engine::RefPtr<Dandelion> keep(this);
  if (board) board->notifyDandelionDestroy(this);
  removeFromParent();
}
