/*
 * Turns small items into counter gains or a hit on the witch. Gold and diamonds pay at the tap and
 * leave at once, while food, balls and wands fly first and take effect in a callback at the end of
 * their action. Such a callback holds a reference to its item, so the item lives until it lands.
 * Ball and wand flights also hold the board busy, release it on landing and then save. Flight
 * targets are converted to the item's parent after it has moved layer, because the conversion
 * depends on that parent.
 */
#include "merge/items/CollectMergeItems.h"

#include <cmath>

#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scenefile/Timeline.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "merge/board/MergeBoard.h"
#include "merge/items/Witch.h"
#include "merge/scene/MergeGameScene.h"

using engine::Vec2;

namespace {

constexpr float kBallSpeed = 6400.0f / 7;
constexpr float kWandFlight = 0.7f;
const float kTrailRaise[5] = {15, 15, 10, 0, 0};

// Gives 1 for zero or a negative n; a 32-bit int holds the result up to n = 19.
int powerOf3(int n) {
  int v = 1;
  for (int i = 0; i < n; ++i) v *= 3;
  return v;
}

MergeGameScene* sceneOf(const MergeItem* item) {
  if (item->board && item->board->gameScene) return item->board->gameScene;
  return MergeGameScene::_instance;
}

// Clears the item's grid slot (when it still holds the item) and takes it off the board.
void leaveBoard(MergeItem* item) {
  // Clearing the slot or destroying the item may drop the last outside reference, so one is held
  // until the end.
  engine::RefPtr<MergeItem> keep(item);
  if (MergeBoard* b = item->board)
    if (b->getItem(item->row, item->col) == item) b->items[item->row][item->col] = nullptr;
  item->destroy();
}

// The point in the item's parent of a world point: the stand-in scene leaves the item on its
// board layer, the real one moves it onto its effect layer.
Vec2 inParent(const engine::Node* node, Vec2 world) {
  return node->parent() ? node->parent()->toLocal(world) : world;
}

Vec2 worldOf(const engine::Node* node) {
  return node->parent() ? node->parent()->toWorld(node->position()) : node->position();
}

}  // namespace

// Level 3 pays 3 x 3 = 9; level 1 and anything below it pay 1.
int getCurrencyPay(int level) { return powerOf3(level > 1 ? level - 1 : 0); }
int getMagicballDamage(int level) { return 10 * powerOf3(level > 1 ? level - 1 : 0); }
int getMagicballHit(int level, int magicPercent) {
  // At 33 percent a level-1 ball gives 0.33 x 10 = 3.3, which becomes 3; at 150 percent a level-2
  // ball gives 45.
  return static_cast<int>(magicPercent / 100.0 * getMagicballDamage(level));
}

// ---- food ----

bool FoodMergeItem::onClick() {
  pro::SoundManager::playEffectSound(pro::SoundId::FoodGet);
  // The cell is freed at the tap, so it does not stay taken while the food is still in the air.
  if (board && board->getItem(row, col) == this) board->items[row][col] = nullptr;
  if (TaskManager* tasks = TaskManager::peekInstance()) tasks->onCollectItem(kind);
  MergeGameData* data = MergeGameData::getInstance();
  MergeGameScene* scene = sceneOf(this);
  // The first food tapped moves the tutorial on a step; later ones only show the current step
  // again.
  if (data->tutorialStep == TutorialStep::CollectFood) {
    data->tutorialStep = TutorialStep::CollectAllFood;
    if (scene) scene->showTutorial();
  } else if (data->tutorialStep == TutorialStep::CollectAllFood) {
    if (scene) scene->showTutorial();
  }
  if (scene) scene->addEffect(this, false);
  const Vec2 offset = pro::Math::getVector(pro::Math::random(-75.0f, 75.0f)) *
                      (gMergeDefCellSize.height * pro::Math::random(0.8f, 1.0f));
  const Vec2 p = position() + offset;
  const Vec2 f = inParent(this, scene ? scene->getFoodPosition() : Vec2());
  engine::BezierConfig curve;
  // The curve starts out level and comes in vertically. From (0, 0) to (300, 300) the control
  // points are (200, 0) and (300, 100).
  curve.control1 = Vec2((p.x + 2 * f.x) / 3, p.y);
  curve.control2 = Vec2(f.x, (2 * p.y + f.y) / 3);
  curve.end = f;
  // Kinds count from 1 and food counters from 0, so index 3 adds to counter 2.
  const int food = kind.index - 1;
  engine::RefPtr<FoodMergeItem> self(this);
  runAction(engine::Sequence::create(
      engine::Ease::create(engine::EaseKind::SineOut,
                           engine::Spawn::create(engine::MoveBy::create(0.1f, offset),
                                                 engine::ScaleBy::create(0.1f, 1.35f))),
      engine::Delay::create(0.08f),
      engine::Spawn::create(engine::ScaleBy::create(0.5f, 0.6f), engine::BezierTo::create(0.5f, curve)),
      engine::Call::create([self, food] {
        // The food counts when it arrives, not at the tap.
        MergeGameData::getInstance()->addFoodCount(food, 1);
        self->destroy();
      })));
  return true;
}

// ---- gold and diamonds ----

bool CurrencyMergeItem::onClick() {
  pro::SoundManager::playEffectSound(pro::SoundId::TileClick);
  // Paid before leaving, because both the world position and the payout need the item still on its
  // board.
  pay(worldOf(this), getCurrencyPay(kind.level));
  leaveBoard(this);
  return true;
}

void DiamondMergeItem::pay(Vec2 from, int amount) {
  if (board) board->addDiamondWithEffect(from, amount);
}

void GoldMergeItem::pay(Vec2 from, int amount) {
  if (board) board->addGoldWithEffect(from, amount);
}

// ---- magic balls ----

void MagicballMergeItem::initWithKind(const MergeKind& k, MergeBoard* b) {
  MergeItem::initWithKind(k, b);
  thrown = false;
}

bool MagicballMergeItem::onClick() {
  // A ball can be thrown once; a second tap during the flight is ignored.
  if (thrown || !board) return false;
  thrown = true;
  Witch* witch = board->witch;
  if (!board->hasWitch() || !witch || witch->level >= gWitchTopLevel) {
    // Nobody to throw at: the ball is spent.
    leaveBoard(this);
    pro::SoundManager::playEffectSound(pro::SoundId::Magic);
    return true;
  }
  if (timeline) timeline->pauseAt(0);
  // The callback shares this hold, so the board stays busy from here until hit() releases it.
  auto hold = board->holdBusy();
  board->makeAsEffect(this);
  const Vec2 w = inParent(this, worldOf(witch));
  // Constant speed, so the time follows the distance: at about 914 units a second, 457 units take
  // half a second. The board's focus moves to the witch over the same time.
  const float t = (w - position()).length() / kBallSpeed;
  engine::RefPtr<MagicballMergeItem> self(this);
  runAction(engine::Sequence::create(
      engine::Ease::create(engine::EaseKind::SineInOut, engine::MoveTo::create(t, w)),
      engine::Call::create([self, hold] { self->hit(*hold); })));
  board->focus(witch->position(), t);
  // Starts update(), which leaves a burst of trail on each frame until hit() stops it.
  scheduleUpdate();
  pro::SoundManager::playEffectSound(pro::SoundId::Magic);
  return false;
}

void MagicballMergeItem::hit(MergeBusyHold& flight) {
  engine::RefPtr<MagicballMergeItem> keep(this);
  unscheduleUpdate();
  MergeBoard* b = board;
  const MergeGameData* data = MergeGameData::getInstance();
  // Checked again on landing, since the witch may have gone during the flight. The percentage is
  // also read now, not at the throw.
  if (b->witch) b->witch->onHit(getMagicballHit(kind.level, data->magicPercent));
  leaveBoard(this);
  flight.release();
  b->saveState(false);
  if (data->tutorialStep == TutorialStep::AttackWitch) b->hideTutorialArrow();
}

void MagicballMergeItem::update(float) {
  if (!board) return;
  engine::ParticleSystem* trail = engine::ParticleSystem::create("merge/images/bonustrail_0.plist");
  if (!trail) return;
  trail->setPositionType(engine::ParticleSystem::PositionType::Relative);
  trail->setAutoRemove(true);  // each burst goes when it has played
  // Levels outside 1 to 5 use the first entry, which keeps the index inside the table.
  const int l = kind.level >= 1 && kind.level <= 5 ? kind.level : 1;
  const Vec2 at = position() + Vec2(0, kTrailRaise[l - 1]);
  // Added before it is placed, because its position is worked out in the parent it gets here.
  board->addEffect(trail);
  trail->setPosition(trail->parent() ? trail->parent()->toLocal(parent()->toWorld(at)) : at);
  trail->restart();
}

// ---- wands ----

void WandMergeItem::onStartLife() {
  MergeItem::onStartLife();
  // One flight, one wand: a second start while it flies changes nothing.
  if (!board || flying) return;
  flying = true;
  // Kept apart from the wand, so the landing step can still save after leaveBoard() has destroyed
  // the item.
  MergeBoard* b = board;
  auto hold = b->holdBusy();
  MergeGameScene* scene = sceneOf(this);
  if (scene) scene->addEffect(this, false);
  const Vec2 to = inParent(this, scene ? scene->getWandPosition() : Vec2());
  engine::RefPtr<WandMergeItem> self(this);
  runAction(engine::Sequence::create(
      engine::Ease::create(engine::EaseKind::SineOut, engine::MoveTo::create(kWandFlight, to)),
      engine::Call::create([self, b, hold] {
        MergeGameData::getInstance()->addStaticWand();
        leaveBoard(self.get());
        hold->release();
        // Saved at once: a kill now must not bring the wand item back for a second wand.
        b->saveState(false);
      })));
}
