/*
 * Keeps the witch's life and shows it in her bar and in the clouds of the region she guards. A hit
 * lowers life at once through setLife, but its outcome waits for the attack animation: playOnce
 * then runs a callback that either makes her talk or unlocks the next region. setLevel loads a new
 * capacity and carries over the life left, so the order of setLevel and setLife matters. While
 * busy is set, taps on her do nothing.
 */
#include "merge/items/Witch.h"

#include <cstdio>

#include "Static/Spine.h"
#include "app/TaskManager.h"
#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "framework/Localization.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "merge/board/MergeBoard.h"

// Indexed directly by level, starting at 0, so level 5 has 200. Level 0 has no capacity, which is
// why the divisions by capacity below check for zero.
const int32_t gWitchCapacitiesByLevel[gWitchLevelCount] = {
    0,     10,    10,    40,    80,    200,   350,   500,    750,    1000,   2500,
    4500,  5700,  9200,  13000, 18000, 20000, 35000, 4500,   35000,  45000,  48000,
    56000, 65000, 70000, 80000, 92000, 110000, 125000, 140000, 155000, 250000};

Witch* Witch::create() { return engine::create<Witch>(); }

int Witch::capacityOf(int lv) {
  if (lv < 0) lv = 0;
  // Level 40 reads entry 31, and a negative level reads entry 0.
  return gWitchCapacitiesByLevel[lv < gWitchLevelCount ? lv : gWitchLevelCount - 1];
}

void Witch::initWithBoard(MergeBoard* b, int lv, int startLife) {
  board = b;
  busy = false;
  skeleton = skel::Spine::create("dragon");
  if (skeleton) {
    skeleton->setScale(0.15f);
    skeleton->setPosition(engine::Vec2(0, -20));
    addChild(skeleton);
    skeleton->setAnimation(0, "idle", true);
  }
  if (engine::Node* ui = pro::Util::loadCsb("merge/items/witch_ui.csb")) {
    addChild(ui);
    frame = pro::Util::getChildByName(ui, "frame");
    bar = dynamic_cast<engine::ui::LoadingBar*>(pro::Util::getChildByName(ui, "bar"));
    levelLabel = dynamic_cast<engine::ui::Text*>(pro::Util::getChildByName(ui, "level"));
    progressLabel = dynamic_cast<engine::ui::Text*>(pro::Util::getChildByName(ui, "progress"));
    tip = pro::Util::getChildByName(ui, "tip");
    if (tip) tip->setVisible(false);
  }
  // The level comes first because setLevel fills life from the capacity; a given life then
  // replaces that value. With -1 setLife is not called, so the clouds keep their present opacity.
  setLevel(lv);
  if (startLife != -1) setLife(startLife);
}

void Witch::refreshLife() {
  // Life may be negative after a strong hit. The display stops at 0, while the field keeps the
  // real value for setLevel to carry over.
  const int shown = life > 0 ? life : 0;
  char text[48];
  std::snprintf(text, sizeof text, "%d/%d", shown, capacity);
  if (progressLabel) progressLabel->setString(text);
  // Multiplying by a float avoids integer division: 50 of 200 gives 25 percent, not 0.
  if (bar) bar->setPercent(capacity == 0 ? 0.0f : shown * 100.0f / capacity);
}

void Witch::setLevel(int lv) {
  capacity = capacityOf(lv);
  level = lv;
  // Damage beyond the last life counts against the next level: going from level 5 to 6 with -5
  // left gives 350 - 5 = 345. On a new witch life is 0, so she starts full.
  life = capacity + life;
  if (levelLabel) levelLabel->setString(pro::Util::getString(level));
  refreshLife();
}

void Witch::setLife(int value) {
  life = value;
  refreshLife();
  if (!board) return;
  const int region = board->state.region + 1;
  // Full life gives opacity 255 and no life 127, so the clouds get thinner but do not vanish. With
  // 100 of 200 it is 127 + 64 = 191. The product is taken before the division, which would
  // otherwise round to 0 below full life.
  const int opacity = capacity == 0 ? 255 : 127 + (life > 0 ? life : 0) * 128 / capacity;
  for (int r = 0; r < gMergeRowCount; ++r)
    for (int c = 0; c < gMergeColCount; ++c) {
      MergeCell* cell = board->getCell(r, c);
      if (!cell || !cell->land || cell->region != region) continue;
      if (engine::Node* cloud = cell->findNode("cloud")) cloud->setOpacity(static_cast<uint8_t>(opacity));
    }
}

void Witch::increseLevel() {
  setLevel(level + 1);
  if (!board) return;
  // The region is worked out from the board's state at the moment of the call, so the marks
  // removed are those of the region after the current one at that time.
  const int region = board->state.region + 1;
  for (int r = 0; r < gMergeRowCount; ++r)
    for (int c = 0; c < gMergeColCount; ++c) {
      MergeCell* cell = board->getCell(r, c);
      if (!cell || !cell->land || cell->region != region) continue;
      if (engine::Node* mark = cell->takeNode("mark")) mark->removeFromParent();
    }
}

// Both paths run then after this function has returned, so callers may finish their own setup
// after the call.
void Witch::playOnce(const char* name, std::function<void(Witch*)> then) {
  engine::RefPtr<engine::TrackEntry> entry = skeleton ? skeleton->setAnimation(0, name, false) : nullptr;
  if (!entry) {
    // Without the skeleton the step still ends, one scheduler pass later.
    runAction(engine::Sequence::create(engine::Delay::create(0),
                                       engine::Call::create([this, then] { then(this); })));
    return;
  }
  // Weak: the listener lives in her own skeleton, and a witch gone with the board before
  // the animation ends must not be kept alive by it.
  engine::WeakPtr<Witch> weak(this);
  skel::Spine* body = skeleton;
  skeleton->setTrackCompleteListener(entry.get(), [weak, body, then](engine::TrackEntry*) {
    engine::RefPtr<Witch> self = weak.lock();
    if (!self) return;
    // Idle is set before then runs, so an animation started by then is not replaced by it.
    body->setAnimation(0, "idle", true);
    then(self.get());
  });
}

void Witch::onHit(int damage) {
  showTip(false);
  // The new life shows at once, before the animation starts, and may go below zero.
  setLife(life - damage);
  if (TaskManager* tasks = TaskManager::peekInstance()) tasks->onAttackWitch();
  pro::SoundManager::playEffectSound(pro::SoundId::WitchShock);
  busy = true;
  playOnce("attack", [](Witch* self) {
    pro::SoundManager::playEffectSound(pro::SoundId::WitchAttacked);
    self->busy = false;
    // Life is read when the animation ends, not when the hit lands, so damage taken in between
    // counts towards the outcome.
    if (self->life > 0) {
      self->showTip(true);
      return;
    }
    if (self->board) self->board->unlockNextRegion();
    if (TaskManager* tasks = TaskManager::peekInstance()) tasks->onDefeatWitch();
    pro::SoundManager::playEffectSound(pro::SoundId::WitchDead);
  });
}

bool Witch::onClick() {
  // A click animation started now would replace the attack, whose end clears busy and unlocks the
  // region.
  if (busy) return false;
  showTip(false);
  playOnce("clicked", [](Witch* self) { self->showTip(true); });
  pro::SoundManager::playEffectSound(pro::SoundId::WitchAttack);
  return false;
}

void Witch::showTip(bool show) {
  if (!tip) return;
  // The hide action of an earlier tip may still be waiting; left running, it would hide the new
  // text before its 3.5 seconds are over.
  tip->stopAllActions();
  if (!show) {
    tip->setVisible(false);
    return;
  }
  if (auto* label = dynamic_cast<engine::ui::Text*>(tip->child("label"))) {
    pro::Localization* loc = pro::Localization::getInstance();
    label->setFontFile(loc->getFontFile());
    char key[32];
    std::snprintf(key, sizeof key, "witch_dialog_%d", pro::Math::random(18) + 1);
    label->setString(loc->getString(key));
  }
  tip->setVisible(true);
  tip->runAction(engine::Sequence::create(engine::Delay::create(3.5f), engine::Hide::create()));
}

bool Witch::checkHit(engine::Touch* touch) {
  if (!touch || !skeleton || !skeleton->getSkeletonAnimation()) return false;
  skel::SkeletonAnimation* body = skeleton->getSkeletonAnimation();
  // The box is in the skeleton's own coordinates, so the touch is converted into the same space
  // before the test. This way her scale and position need no separate handling.
  const engine::Rect box = body->getBoundingBox("touching");
  return box.containsPoint(body->toLocal(touch->location()));
}
