/*
 * Steps the pieces that change from turn to turn and decides how each answers a hit. Their state
 * sits in _kind.variant and a few flags, and destroyByFunction returns kSurvives while the piece
 * stays, or else a removal delay. Telephones and watches also act as groups through static
 * members, which outlive the pieces and are reset by onFirstTurnStart. Watch turns and gramophone
 * notes raise the board's flying or busy count and lower it in their closing callbacks, so each
 * raise needs its match.
 */
#include "match/pieces/TurnPieces.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/sprites/Sprite.h"
#include "framework/MatchConstants.h"
#include "framework/MoveActions.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "match/pieces/CandyPieces.h"
#include "match/pieces/PieceHelpers.h"
#include "match/pieces/SpawnManager.h"

using namespace pieces;
using pro::SoundId;
using pro::SoundManager;

namespace {

void dropEnterCallback(CandySprite* piece) {
  if (engine::Node* image = piece->getImage()) image->setOnEnterCallback(nullptr);
}

}  // namespace

// ---- crown ----

void CrownCandySprite::updateImage() {
  CandySprite::updateImage();
  // The callback reads the variant when the image enters the scene, not when it is set here, so a
  // crown that changed in between still plays the matching animation.
  if (engine::Node* image = getImage())
    image->setOnEnterCallback([this] { playAnim(_kind.variant == 0 ? "show" : "hide", false); });
}

void CrownCandySprite::updateState() {
  _kind.variant = _kind.variant == 0 ? 1 : 0;
  playAnim(_kind.variant == 0 ? "show" : "hide", false);
}

float CrownCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, CandyColor) {
  if (_kind.variant != 0) return kSurvives;
  SoundManager::playEffectSound(SoundId::BreakCrown);
  pieces::showDieParticle(_board, position(), "images/particlePieces/crown.png", gMatchDefCellSize.width / 50);
  playAnim("explode", false);
  // Otherwise an image that enters the scene again during the removal would start show or hide
  // over the explosion.
  dropEnterCallback(this);
  return getAnimLength("explode");
}

// ---- crystal ----

bool CrystalCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  // A pooled crystal may still carry the ball from its last collection, so it is taken off before
  // the new setup.
  if (_ball) _ball->removeFromParent();
  _ball = nullptr;
  CandySprite::initWithKind(kind, board);
  _kind.variant = 0;
  return true;
}

float CrystalCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, CandyColor) {
  // The first hit lights the crystal for two steps of updateState: 2 becomes 1, then 1 becomes 0
  // and it goes dark. A second hit in that time collects it; a later one only lights it again.
  if (_kind.variant == 0) {
    _kind.variant = 2;
    playAnim("show", false);
    return kSurvives;
  }
  SoundManager::playEffectSound(SoundId::BreakOrb);
  // It flies to its target icon as a ball.
  int z = 0;
  if (engine::Node* image = getImage()) {
    z = image->localZOrder();
    image->setVisible(false);
  }
  if (!_ball) {
    _ball = engine::Sprite::createWithFrameName(kBallFrame);
    if (_ball) addChild(_ball.get(), z);
  }
  return kBaseRemovalDelay;
}

void CrystalCandySprite::updateState() {
  // The else limits a call to one step; two separate tests would take 2 straight down to 0.
  if (_kind.variant == 2) {
    _kind.variant = 1;
  } else if (_kind.variant == 1) {
    _kind.variant = 0;
    playAnim("hide", false);
  }
}

// ---- lamp ----

bool LampCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  CandySprite::initWithKind(kind, board);
  _kind.variant = 0;
  _rainbowUid = -1;
  return true;
}

float LampCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool, bool, CandyColor) {
  if (reason == ExplosionReason::Collected) {
    SoundManager::playEffectSound(SoundId::BreakTorch);
    return kBaseRemovalDelay;
  }
  // Tested before the uid is stored below. After a Rainbow hit with uid 7, a Neighbor hit with uid
  // 7 stops here, while one with uid 8 goes on.
  if (reason == ExplosionReason::Neighbor && uid == _rainbowUid) return kSurvives;
  if (reason == ExplosionReason::Rainbow) _rainbowUid = uid;
  if (_kind.variant == 0) {
    _kind.variant = 1;
    playAnim("turn_on", true);
  }
  return kSurvives;
}

// ---- telephone ----

bool TelephoneCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  CandySprite::initWithKind(kind, board);
  _active = false;
  return true;
}

void TelephoneCandySprite::setActive(bool active) {
  if (active == _active) return;
  _active = active;
  if (!active) {
    playAnim("deactivate", false);
    return;
  }
  // The phone may be silenced while activate is still playing, so the callback checks again;
  // otherwise a silent phone would end up in the ringing loop.
  playAnim("activate", false, [this] {
    if (_active) playAnim("active", true);
  });
}

float TelephoneCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, CandyColor) {
  if (!_active) return kSurvives;
  playAnim("explode", false);
  return getAnimLength("explode");
}

void TelephoneCandySprite::onFirstTurnStart(IMatchBoard* board) {
  // onNewTurn raises -1 to 0, the value that rings. The next two calls give 1 and 2, and the one
  // after them reaches 0 and rings again.
  _turnCounter = -1;
  onNewTurn(board);
}

void TelephoneCandySprite::onNewTurn(IMatchBoard* board) {
  _turnCounter = _turnCounter < 2 ? _turnCounter + 1 : 0;
  if (_turnCounter != 0) return;
  pro::List<CandySprite*> phones, ringing;
  pieces::piecesOfType(board, CandyType::Telephone, true, phones);
  if (phones.empty()) return;
  for (CandySprite* p : phones)
    if (static_cast<TelephoneCandySprite*>(p)->isActive()) ringing.add(p);
  // The upper bound is excluded, so keep is 1 to 3. With no more phones than that, none is
  // silenced and all ring.
  const int keep = pro::Math::random(1, 4);
  while (phones.size() > keep) {
    CandySprite* silenced;
    // Taking ringing phones first makes the ringing move around. With 5 phones, 2 of them ringing,
    // and keep at 2, both ringing ones are silenced, one silent phone is struck off at random, and
    // the last two start to ring.
    if (!ringing.empty()) {
      const int i = pro::Math::random(ringing.size());
      silenced = ringing[i];
      ringing.removeAt(i);
    } else {
      silenced = phones[pro::Math::random(phones.size())];
    }
    static_cast<TelephoneCandySprite*>(silenced)->setActive(false);
    phones.remove(silenced);
  }
  for (CandySprite* p : phones) static_cast<TelephoneCandySprite*>(p)->setActive(true);
  SoundManager::playEffectSound(SoundId::TelephoneActivate);
}

// ---- watch ----

void WatchCandySprite::showMark(const char* name, bool visible) {
  engine::Node* image = getImage();
  engine::Node* root = image ? image->child("root") : nullptr;
  if (engine::Node* mark = root ? root->child(name) : nullptr) mark->setVisible(visible);
}

bool WatchCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  CandySprite::initWithKind(kind, board);
  _kind.variant = pro::Math::random(4);
  _touched = _done = _mayTurn = _turning = false;
  // The top marks show the stage of the watch: top2 before its first turn, top1 after it, top0
  // once locked on the target.
  showMark("top0", false);
  showMark("top1", false);
  showMark("top2", true);
  for (int i = 1; i <= 4; ++i) {
    showMark(numbered("yellow%d", i).c_str(), true);
    showMark(numbered("green%d", i).c_str(), false);
  }
  return true;
}

void WatchCandySprite::onEnterBoard(IMatchBoard* board) {
  CandySprite::onEnterBoard(board);
  playAnim(numbered("st%d", hand()), true);
}

float WatchCandySprite::destroyByFunction(int, ExplosionReason reason, bool, bool, CandyColor) {
  if (reason == ExplosionReason::Collected) {
    dropEnterCallback(this);
    SoundManager::playEffectSound(SoundId::BreakTorch);
    return 1.05f;
  }
  if (_done || !_mayTurn || _turning) return kSurvives;
  _mayTurn = false;
  // Hand 3 wraps to 0. The new hand is stored before the animation has run, so _turning must mark
  // it as not yet settled.
  _kind.variant = (_kind.variant + 1) % 4;
  if (_board) _board->addFlyingCount(1);
  _turning = true;
  playAnim(numbered("to%d", hand()), false, [this] { onTurned(); });
  return kSurvives;
}

void WatchCandySprite::onTurned() {
  // Both flags change before the target check, because checkWatchState counts this watch only when
  // it is touched and no longer turning.
  _turning = false;
  if (!_touched) {
    _touched = true;
    showMark("top1", true);
    showMark("top2", false);
  }
  if (_target == -1)
    checkWatchState();
  else if (hand() == _target)
    activate();
  if (_board) _board->addFlyingCount(-1);
}

void WatchCandySprite::checkWatchState() {
  if (_target != -1) return;
  pro::List<CandySprite*> watches;
  pieces::piecesOfType(_board, CandyType::Watch, false, watches);
  int counts[4] = {0, 0, 0, 0};
  auto settledOn = [](const WatchCandySprite* w) { return w->_touched && !w->_turning; };
  for (CandySprite* p : watches) {
    auto* w = static_cast<WatchCandySprite*>(p);
    if (settledOn(w)) ++counts[w->hand() & 3];
  }
  for (int position = 0; position < 4; ++position) {
    // The size includes untouched and turning watches, and the division drops the remainder: 4
    // watches need 3 on one hand, 5 also need 3, and a single watch needs only itself. No two
    // hands can both pass, so the search order does not matter.
    if (counts[position] <= watches.size() / 2) continue;
    _target = position;
    // Settled watches on this hand lock at once. An untouched one that happens to show it does
    // not, and needs four turns to come round again.
    for (CandySprite* p : watches) {
      auto* w = static_cast<WatchCandySprite*>(p);
      if (settledOn(w) && w->hand() == position) w->activate();
    }
    return;
  }
}

void WatchCandySprite::activate() {
  if (_done) return;
  showMark("top0", true);
  showMark("top1", false);
  for (int i = 1; i <= 4; ++i) {
    showMark(numbered("yellow%d", i).c_str(), false);
    showMark(numbered("green%d", i).c_str(), true);
  }
  _done = true;
}

// ---- fan ----

namespace {

// Clockwise: up, right, down, left.
int turnClockwise(int side) {
  switch (static_cast<pro::TDirection>(side)) {
    case pro::TDirection::Top: return static_cast<int>(pro::TDirection::Right);
    case pro::TDirection::Right: return static_cast<int>(pro::TDirection::Bottom);
    case pro::TDirection::Bottom: return static_cast<int>(pro::TDirection::Left);
    case pro::TDirection::Left: return static_cast<int>(pro::TDirection::Top);
    default: return side;
  }
}

}  // namespace

bool FanCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  CandySprite::initWithKind(kind, board);
  engine::Node* image = getImage();
  _pivot = image ? image->findDescendant("pivot") : nullptr;
  _h2 = _pivot ? _pivot->findDescendant("h2") : nullptr;
  if (_h2) _h2->setVisible(_kind.variant == 2);
  const int a = pro::Math::random(4);
  if (_pivot) _pivot->setRotation(a * 90.0f);
  // The row has to agree with the pivot's angle: a = 1 turns the picture by 90 degrees and opens
  // sides 8 and 2.
  static const int kSides[4][2] = {{1, 4}, {8, 2}, {4, 1}, {2, 8}};
  _sides[0] = kSides[a][0];
  _sides[1] = kSides[a][1];
  return true;
}

bool FanCandySprite::isExplodableByNeighbor(CandyColor, pro::TDirection side) const {
  const int s = static_cast<int>(side);
  return (_kind.variant >= 1 && s == _sides[0]) || (_kind.variant == 2 && s == _sides[1]);
}

float FanCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, CandyColor) {
  if (_kind.variant == 2) {
    if (_h2) _h2->setVisible(false);
    _kind.variant = 1;
    return kSurvives;
  }
  SoundManager::playEffectSound(SoundId::BreakTorch);
  return kBaseRemovalDelay;
}

void FanCandySprite::rotate() {
  if (_pivot)
    _pivot->runAction(engine::Ease::create(engine::EaseKind::BackInOut, engine::RotateBy::create(kTurnTime, 90)));
  // The sides change at once while the picture takes kTurnTime to follow, so a hit during the turn
  // is judged by the new position.
  _sides[0] = turnClockwise(_sides[0]);
  _sides[1] = turnClockwise(_sides[1]);
}

// ---- gramophone ----

float GramophoneCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, CandyColor) {
  ++_kind.variant;
  if (_kind.variant <= 3) playAnim(numbered("play%d", _kind.variant), true);
  return kSurvives;
}

void GramophoneCandySprite::emitNotes() {
  if (_kind.variant < 3 || !_board) return;
  // 3 hits give 1 note and 5 give 3. The count is cleared before the first note leaves, so hits
  // that land during the emission belong to the next round.
  const int notes = _kind.variant - 2;
  _kind.variant = 0;
  // The closing step must lower the busy count on the board where it was raised, even if _board
  // has changed by then.
  IMatchBoard* board = _board;
  board->addBusyCount(1);
  std::vector<engine::FiniteTimeAction*> steps;
  for (int i = 0; i < notes; ++i) {
    steps.push_back(engine::Call::create([this] { emitNote(); }));
    steps.push_back(engine::Delay::create(kNoteGap));
  }
  steps.push_back(engine::Call::create([this, board] {
    board->addBusyCount(-1);
    playAnim("normal", true);
  }));
  runAction(engine::Sequence::create(steps));
}

void GramophoneCandySprite::emitNote() {
  IMatchBoard* board = _board;
  IMatchPlayLayer* layer = layerOf(board);
  if (!layer) return;
  pro::List<CandySprite*> plain, free;
  pieces::piecesOfType(board, CandyType::Color, true, plain);
  for (CandySprite* p : plain)
    if (auto* candy = dynamic_cast<ColorCandySprite*>(p); candy && !candy->getNote()) free.add(p);
  if (free.empty()) return;
  auto* candy = static_cast<ColorCandySprite*>(free[pro::Math::random(free.size())]);
  auto* note = dynamic_cast<NoteCandySprite*>(
      SpawnManager::getInstance()->spawnCandySprite(CandyKind(CandyType::Note, CandyColor::None), board));
  if (!note) return;
  // Taken now, so that the next note picks another candy.
  candy->awaitNote(note);
  note->_state = CandyState::Moving;
  board->addFlyingCount(1);
  const engine::Vec2 start = position(), end = candy->position();
  // The arc peaks one cell height beyond the larger y: from 100 to 300 with cells 70 high, top is
  // 370.
  const float top = std::max(start.y, end.y) + layer->getCellSize().height;
  layer->showEffect(
      note, start, 0, 1,
      engine::Sequence::create(
          engine::Ease::create(engine::EaseKind::SineIn,
                               pro::ParabolicSpline1To::create(kNoteFlightTime, start, end, top)),
          engine::Call::create([note, candy, board] {
            // The candy still holds the note: one that went meanwhile took its note with it.
            note->removeFromParent();
            note->_state = CandyState::Idle;
            board->addFlyingCount(-1);
            // The note's reference from spawnCandySprite is not released here: when the candy goes
            // back to SpawnManager, its note is detached and pooled with that reference.
            candy->attachNote(note);
          })),
      0);
}
