// MatchGameLayer: the end check once the board has settled, the win celebration, bonus time
// (the specials go off, the moves left fly into candies and make striped ones) and its skip.
#include <cmath>
#include <memory>
#include <vector>

#include "Static/Spine.h"
#include "app/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scenefile/SceneFile.h"
#include "framework/GameState.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "match/board/Board.h"
#include "match/board/CandyList.h"
#include "match/board/Cell.h"
#include "match/board/Level.h"
#include "match/pieces/CandySprite.h"
#include "match/scene/IMatchScene.h"
#include "match/scene/MatchGameLayer.h"

namespace {

constexpr const char* kFlyingParticle = "effect/particle/bonus_flying.plist";
constexpr const char* kConvertParticle = "effect/particle/bonus_convert.plist";
// Vertical and horizontal striped candies are equally likely; bomb and plane never come.
const ConvertType kBonusTypes[4] = {ConvertType::Vertical, ConvertType::Horizontal, ConvertType::Bomb,
                                    ConvertType::Plane};
const int kBonusWeights[4] = {50, 50, 0, 0};

}  // namespace

// True means that the end has been set going, false that play continues or the board is still
// moving. Success is tested before the moves, so a win with the last move is not taken for a loss.
bool MatchGameLayer::checkGameEnd() {
  if (_animationCount > 0 || !_steps || _steps->getBusyCount() != 0 || !_steps->checkQuiet()) return false;
  if (_curBoard && _curBoard->_flyingCount > 0) return false;
  if (_level->isSuccess()) {
    // The winning move scored and its turn has not been counted yet.
    if (_turnScore >= 1) _level->onNewTurn();
    // Ended has to be set before the celebration, since startBonusTime refuses to run without it.
    // The pause lasts until the callback lifts it, just before bonus time starts.
    GameState::_isEnded = true;
    GameState::_isPaused = true;
    if (_scene) _scene->hideBottomBar();
    showStaticEffect(kCelebrationFile, "", [this] {
      GameState::_isPaused = false;
      _playState = Won;
      startBonusTime();
    });
    return true;
  }
  // Moves left keep the level going unless it has been marked failed.
  if (_level->_remainMoves > 0 && !_level->_failed) return false;
  if (_scene) _scene->onGameFailed();
  return true;
}

// Plays the file with a celebration spine inside its Node_3 and runs onEnd once, whichever path is
// taken. The second parameter is ignored: the animation is always "idle".
void MatchGameLayer::showStaticEffect(const std::string& file, const char*, Callback onEnd) {
  engine::Node* node = engine::SceneFile::load(file);
  if (node) {
    _topLayer->addChild(node);
    pro::ScaledLayer::adjustNodeScale(node, pro::ScaleMode::Stretch);
  }
  engine::Node* holder = node ? node->child("Node_3") : nullptr;
  skel::Spine* spine = holder ? skel::Spine::create("win_celebration") : nullptr;
  if (!spine || !spine->findAnimation("idle")) {
    // Without the celebration the level still goes on to bonus time, on the next frame.
    runAction(engine::Sequence::create(engine::Delay::create(0), engine::Call::create([onEnd] {
                                         if (onEnd) onEnd();
                                       })));
    return;
  }
  holder->addChild(spine);
  pro::ScaledLayer::adjustNodeScale(spine, pro::ScaleMode::Fill);
  // Enlarges the fitted scale by 1.3, so it must come after adjustNodeScale.
  spine->setScale(spine->scaleX() * 1.3f, spine->scaleY() * 1.3f);
  // Shared with the listener, so that a repeated completion event cannot run onEnd a second time.
  auto done = std::make_shared<bool>(false);
  spine->setCompleteListener([spine, onEnd, done](engine::TrackEntry*) {
    if (*done) return;
    *done = true;
    if (onEnd) onEnd();
    // Removal comes last because it can destroy the spine, and with it the listener being run.
    spine->removeFromParent();
  });
  spine->setAnimation(0, "idle", false);
}

// Runs only on an ended level and not while bonus time is already on, so a repeated call cannot
// reset the bonus count.
void MatchGameLayer::startBonusTime() {
  if (!GameState::_isEnded || GameState::_isBonusTime) return;
  pro::SoundManager::playEffectSound(pro::SoundId::PopBonusTime);
  GameState::_isBonusTime = true;
  const bool top = _level->getIndex() == GameData::getInstance()->topLevel.load();
  // Only the player's top level starts with a bonus: with topLevel at 40, level 40 gets
  // kTopLevelBonus and a replay of level 12 gets 0. A skip adds to this later.
  _level->_bonusCount = top ? kTopLevelBonus : 0;
  if (_scene) _scene->onStartBonusTime();
}

// With pieces null the list is thrown away and only the count matters, as endBonusTime uses it.
int MatchGameLayer::getBonusSpecials(pro::List<CandySprite*>* pieces) const {
  if (!_curBoard) return 0;
  pro::List<CandySprite*> found;
  pro::List<CandySprite*>& out = pieces ? *pieces : found;
  return _curBoard->getAliveCandies([](Cell*, CandySprite* p) { return p->isSpecialForBonus(); }, out, false);
}

// Each call does one thing at most: it sets off specials, or else spends moves, or else tries to
// finish. Specials go first, so any that the conversions of one call create are set off by a later
// call before more moves are spent.
void MatchGameLayer::stepBonusTime(float) {
  _cascadeCount = 0;
  // After the skip or the last step nothing more goes off and no move is taken.
  if (!GameState::_isBonusTime || !_curBoard) return;
  pro::List<CandySprite*> specials;
  if (getBonusSpecials(&specials) > 0) {
    // Counting from 1 staggers the blasts at one gap, two gaps and so on. Each chosen piece leaves
    // the list, so none is triggered twice in a step.
    for (int k = 1; k <= kBonusSpecialsPerStep && !specials.empty(); ++k) {
      const int i = pro::Math::random(specials.size());
      CandySprite* p = specials[i];
      specials.removeAt(i);
      p->destroyDelay(k * kBonusSpecialGap, CandyList::generateUid(), ExplosionReason::Direct, kBonusSpecialScore,
                      p->getBottomTileFlag(), pro::TDirection::None, CandyColor::None, pro::TDirection::None);
    }
    return;
  }
  if (_level->_remainMoves > 0) {
    pro::List<CandySprite*> candies;
    // Takes only coloured, explodable candies that are appearing or idle, in cells where nothing
    // blocks matching.
    _curBoard->getAliveCandies(
        [](Cell* cell, CandySprite* p) {
          return p->getType() == CandyType::Color && p->isExplodable() &&
                 (p->_state == CandyState::Appearing || p->_state == CandyState::Idle) && cell->_matchBlocking < 1;
        },
        candies, false);
    const int n = std::min(_level->_remainMoves, kBonusMovesPerStep);
    Board* board = _curBoard;
    // Holds the board busy while the flights run; the delayed -1 below must balance it, or the
    // board would never count as quiet again.
    board->addBusyCount(1);
    int taken = 0;
    for (int i = 0; i < n && !candies.empty(); ++i, ++taken) {
      const int k = pro::Math::random(candies.size());
      CandySprite* candy = candies[k];
      candies.removeAt(k);
      candy->runAction(engine::Sequence::create(engine::Delay::create(i * kBonusMoveGap),
                                                engine::Call::create([this, candy] { startConversionFlight(candy); })));
    }
    // The next step waits for every flight of this one; with no candy it still waits.
    runAction(engine::Sequence::create(engine::Delay::create(taken * kBonusMoveGap + kBonusFlightTime),
                                       engine::Call::create([board] { board->addBusyCount(-1); })));
    return;
  }
  // If the board is still moving, nothing changes and a later call tries again. _isEnded stays
  // set; only the bonus flag drops.
  if (_animationCount < 1 && _curBoard->checkQuiet() && GameState::_isEnded && GameState::_isBonusTime)
    GameState::_isBonusTime = false;
}

void MatchGameLayer::startConversionFlight(CandySprite* candy) {
  // A skip may have come during the start delay. The move is then still in _remainMoves, where
  // endBonusTime has already paid for it.
  if (!GameState::_isBonusTime) return;
  // The move is spent at take-off rather than on landing, so a skip in mid-flight does not count
  // it as left.
  _level->decRemainMove(1);
  const engine::Vec2 start = _scene ? _scene->getMovesWorldPos() : engine::Vec2(0, 0);
  const engine::Vec2 end = candy->parent() ? candy->parent()->toWorld(candy->position()) : candy->position();
  const float length = std::hypot(end.x - start.x, end.y - start.y);
  const float r = pro::Math::getRotation(start, end);
  const bool right = end.x > start.x;
  // Both control points lie on the same side of the straight line, which makes one smooth arc, and
  // the signs swap to mirror it for flights to the left. For a distance of 500 they lie 200 from
  // the start, turned 10 degrees off the line, and 150 from the end, turned 15 degrees.
  const engine::Vec2 v1 = pro::Math::getVector(right ? r + 10 : r - 10);
  const engine::Vec2 v2 = pro::Math::getVector(right ? r - 180 - 15 : r - 180 + 15);
  engine::Node* layer = _scene && _scene->getHudEffectLayer() ? _scene->getHudEffectLayer() : _topLayer;
  // The path is worked out in world coordinates, and each point is then converted for the layer
  // that holds the flyer.
  auto local = [layer](engine::Vec2 w) { return layer->toLocal(w); };
  engine::BezierConfig curve;
  curve.control1 = local(engine::Vec2(start.x + v1.x * length * 0.4f, start.y + v1.y * length * 0.4f));
  curve.control2 = local(engine::Vec2(end.x + v2.x * length * 0.3f, end.y + v2.y * length * 0.3f));
  curve.end = local(end);
  engine::Node* flyer = engine::ParticleSystem::create(kFlyingParticle);
  // Without the particle file the flight still takes its time and converts.
  if (!flyer) flyer = engine::Node::create();
  flyer->setPosition(local(start));
  layer->addChild(flyer);
  // Position and colour are copied now because the candy may be gone when the flight lands; the
  // callback never touches the candy itself.
  const pro::IntVec2 pos = candy->getPos();
  const CandyColor colour = candy->getCandyColor();
  // The flight holds the layer: it may end after the level screen let go of it.
  engine::RefPtr<MatchGameLayer> self(this);
  flyer->runAction(engine::Sequence::create(
      engine::BezierTo::create(kBonusFlightTime, curve), engine::Call::create([self, flyer, pos, colour] {
        // Skipped meanwhile: the move is gone, nothing converts and the particle stays.
        if (!GameState::_isBonusTime || !self->_curBoard) return;
        const ConvertType type = kBonusTypes[pro::Math::random(4, kBonusWeights, 0)];
        self->_curBoard->convertCandy(pos, colour, type, kBonusConvertScore, false, false);
        flyer->removeFromParent();
        if (auto* burst = engine::ParticleSystem::create(kConvertParticle)) {
          burst->setAutoRemove(true);
          burst->setPosition(self->getCellPos(self->_curBoard, static_cast<float>(pos.x), static_cast<float>(pos.y)));
          burst->setRotation(0);
          burst->setScale(self->_candyScale);
          self->_effectLayer->addChild(burst, 1);
        }
        self->_level->addScore(kBonusMoveScore);
      })));
}

// Without a skip this just drops the flag. With one, the specials and moves still unused are paid
// out at once instead of being played.
void MatchGameLayer::endBonusTime(bool skipped) {
  if (!skipped) {
    GameState::_isBonusTime = false;
    return;
  }
  // A second skip, or one after bonus time has finished, pays nothing.
  if (!GameState::_isEnded || !GameState::_isBonusTime) return;
  // Dropping the flag first stops later steps and keeps flights under way from converting or
  // scoring.
  GameState::_isBonusTime = false;
  const int moves = _level->_remainMoves;
  // Three specials and five moves left give 8 times kSkipScore. The loop below then adds 1 to 4
  // per move, so those five moves raise the bonus count by 5 to 20.
  _level->addScore((getBonusSpecials(nullptr) + moves) * kSkipScore);
  for (int i = 0; i < moves; ++i) _level->_bonusCount += engine::random::intInclusive(1, 4);
}
