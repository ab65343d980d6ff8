/*
 * Runs the explosions of the rainbow and the seed, either as beams to the settled pieces of one
 * colour or as a sweep over the whole board. destroyByFunction reads _function and hands the
 * piece's data to a destroy method, which picks a target colour if needed and calls fireBeams or
 * sweepBoard. Those start effects and schedule the hits for later, so the returned time tells how
 * long the explosion keeps the board busy and is not waited for here. A seed has to be grown by
 * hits before it can go off.
 */
#include <cmath>
#include <memory>

#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Timeline.h"
#include "framework/MatchConstants.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "match/board/Level.h"
#include "match/pieces/CandyPieces.h"
#include "match/pieces/PieceHelpers.h"

namespace {

using pieces::cellExists;
using pieces::layerOf;
using pieces::numbered;

constexpr const char* kBeamFile = "effect/explode_rainbow_light_zoo.csb";
constexpr const char* kTailFile = "effect/explode_rainbow_light_tail_zoo.csb";
constexpr float kBeamLength = 74;  // the beam picture's length at scale 1

bool settled(const CandySprite* p) { return p->_state == CandyState::Appearing || p->_state == CandyState::Idle; }

// A scene file with its whole timeline playing, looped or once (removing itself at its last
// frame); a bare node when the file cannot be read, so what waits on it still runs.
engine::Node* loadEffect(const std::string& file, bool loop) {
  engine::Node* node = engine::SceneFile::load(file);
  if (!node) return engine::Node::create();
  if (engine::RefPtr<engine::Timeline> timeline = engine::SceneFile::loadTimeline(file)) {
    if (!loop) timeline->onLastFrame([node] { node->removeFromParent(); });
    timeline->playRange(0, loop);
    node->runAction(timeline.get());
  }
  return node;
}

// The conversion a beam makes of a reached piece for the special's function.
ConvertType beamConversion(CandyFunction function) {
  switch (function) {
    case CandyFunction::Horizontal:
    case CandyFunction::Vertical:
      // Drawn anew for each piece, so one explosion can leave both directions on the board,
      // whichever of the two set it off.
      return pro::Math::random() ? ConvertType::Horizontal : ConvertType::Vertical;
    case CandyFunction::Bomb: return ConvertType::Bomb;
    case CandyFunction::Plane: return ConvertType::Plane;
    default: return ConvertType::None;
  }
}

// Beams act some time after they were aimed, so the grid must still hold this very piece at its
// square; one that was replaced there fails the test.
bool onBoard(IMatchBoard* board, const CandySprite* p) {
  return p && !p->isDead() && board->getCandy(p->_row, p->_column) == p;
}

// Holds the busy counter for seconds, on node when there is one, then plays the closing
// sound in place of the kept one.
void holdBusy(IMatchBoard* board, engine::Node* node, float seconds, int keptSound, pro::SoundId closing,
              engine::Vec2 at, float scale, int z, bool removeAfter) {
  IMatchPlayLayer* layer = layerOf(board);
  // Raised at once and given back by the release action, which needs the layer to run: both
  // callers have checked that there is one.
  board->addBusyCount(1);
  auto release = engine::Call::create([board, keptSound, closing] {
    board->addBusyCount(-1);
    pro::SoundManager::stopEffectSound(keptSound);
    pro::SoundManager::playEffectSound(closing);
  });
  // The looping blast would stay for good without its RemoveSelf; the sweep's effect plays once
  // and takes itself off at its last frame.
  if (removeAfter)
    layer->showEffect(node, at, 0, scale,
                      engine::Sequence::create(engine::Delay::create(seconds), release, engine::RemoveSelf::create()),
                      z);
  else
    layer->showEffect(node, at, 0, scale, engine::Sequence::create(engine::Delay::create(seconds), release), z);
}

}  // namespace

// ---- shared beams and sweep ----

void BeamCandySprite::listBeamTargets(IMatchBoard* board, CandyColor colour, pro::List<CandySprite*>& pieces) {
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      if (!cellExists(board, r, c) || board->getCell(r, c)->_matchBlocking >= 1) continue;
      CandySprite* p = board->getCandy(r, c);
      // A piece is taken at its own _row and _column, so one found in a second square is not
      // listed twice.
      if (!p || p->isDead() || p->_row != r || p->_column != c) continue;
      if (p->getCandyColor() == colour && p->isMatchable() && settled(p) && p->getType() != CandyType::Seed)
        pieces.add(p);
    }
  const int n = pieces.size();
  // Random swaps mix the list, because fireBeams starts the beams in list order and would
  // otherwise go row by row. With fewer than two pieces the loop does not run, so random is not
  // asked to choose out of none.
  for (int k = 0; k < n - 1; ++k) {
    const int a = pro::Math::random(n), b = pro::Math::random(n);
    if (a != b) std::swap(pieces[a], pieces[b]);
  }
}

// A beam's whole life is one action sequence: wait, stretch, convert, hold, hide, wait, hit. The
// lambdas run after this method has returned, so they carry their own copies of what they need,
// and convert and hit share one slot through which a replaced piece is passed on.
void BeamCandySprite::fireBeams(int row, int column, IMatchBoard* board, CandyColor target, CandyFunction function,
                                bool seed, CandyColor own, const std::string& blastFile, int uid, bool onTile) {
  IMatchPlayLayer* layer = layerOf(board);
  if (!layer) return;
  const engine::Vec2 from = board->getCellPos(row, column);
  pro::List<CandySprite*> pieces;
  listBeamTargets(board, target, pieces);
  const int n = pieces.size();
  // The step between two beam starts shrinks with their number, so the starts fit into
  // kBeamSpread: four beams start at 0, 1/4, 1/2 and 3/4 of it.
  const float v = n > 0 ? kBeamSpread / n : 0;
  const bool converts = function == CandyFunction::Horizontal || function == CandyFunction::Vertical ||
                        function == CandyFunction::Bomb || function == CandyFunction::Plane;
  for (int i = 0; i < n; ++i) {
    // The piece the beam ends on: the conversion puts the new special here.
    auto aimed = std::make_shared<CandySprite*>(pieces[i]);
    const engine::Vec2 to = pieces[i]->position();
    const float d = from.distance(to);
    engine::Node* beam = loadEffect(kBeamFile, true);
    beam->setScaleX(1);
    auto tail = [layer, from, to] {
      layer->showEffect(loadEffect(kTailFile, true), from, 0, 1.5f,
                        engine::Sequence::create(engine::MoveTo::create(kBeamStretch, to),
                                                 engine::Delay::create(kBeamStretch), engine::RemoveSelf::create()),
                        1);
    };
    auto convert = [board, aimed, function, seed, own, uid, onTile] {
      CandySprite* p = *aimed;
      if (!onBoard(board, p)) return;
      const ConvertType type = beamConversion(function);
      // A plain rainbow changes nothing here; a seed goes on, as it recolours the piece even
      // without making a special.
      if (type == ConvertType::None && !seed) return;
      if (type != ConvertType::None)
        if (Cell* cell = p->getCell()) cell->destroyBottom(uid, onTile);
      const CandyColor colour = seed ? own : p->getCandyColor();
      // If no new piece comes back, the old one stays in the slot and is the one hit later.
      if (CandySprite* made = board->convertCandy(p->getPos(), colour, type, 0, true, true)) *aimed = made;
    };
    // A seed without a special function recolours and destroys nothing: seed true with Bomb gives
    // true, seed true with Normal gives false.
    const bool hits = !seed || converts;
    auto hit = [board, aimed, hits, uid, onTile] {
      CandySprite* p = *aimed;
      if (hits && onBoard(board, p))
        p->destroy(uid, ExplosionReason::Rainbow, kBeamScore, onTile, pro::TDirection::None, CandyColor::None,
                   pro::TDirection::None);
    };
    // The start delay v * i and the v * (n - i) here add up to kBeamSpread, so without conversion
    // all hits fall together. With conversion a further v * i is added, and the new specials go
    // off one after another in beam order, v apart.
    const float rest = kBeamHold + v * (n - i) + (converts ? v * i : 0);
    // The stretch and the move to the midpoint run together, so the beam grows from the special
    // towards the piece; a distance of 148 asks for scale 148 / 74 = 2.
    layer->showEffect(
        beam, from, pro::Math::getRotation(from, to) + 90, 0,
        engine::Sequence::create(
            {engine::Delay::create(v * i + kBeamStart), engine::Call::create(tail),
             engine::Spawn::create(engine::ScaleTo::create(kBeamStretch, d / kBeamLength, 1),
                                   engine::MoveTo::create(kBeamStretch, (from + to) * 0.5f)),
             engine::Call::create(convert), engine::Delay::create(kBeamHold), engine::Hide::create(),
             engine::Delay::create(rest), engine::Call::create(hit), engine::RemoveSelf::create()}),
        1);
  }
  // Reached with no target too, so the blast still plays and the board stays busy for kBlastTime.
  const int sound = pro::SoundManager::playEffectSound(pro::SoundId::BreakStar);
  holdBusy(board, loadEffect(blastFile, true), kBlastTime, sound, pro::SoundId::BreakBomb, from,
           1.3f * gMatchDefCellSize.width / 75, 0, true);
}

void BeamCandySprite::sweepBoard(int row, int column, IMatchBoard* board, const char* file, float darkWidth,
                                 engine::Node* picture, int uid, bool onTile) {
  IMatchPlayLayer* layer = layerOf(board);
  if (!layer) return;
  const int sound = pro::SoundManager::playEffectSound(pro::SoundId::BreakStar);
  engine::ColorLayer* dark = engine::ColorLayer::create(engine::Rgba(0, 0, 0, 100), darkWidth, 720);
  // Cancels the layer's own scale so that the dark sheet keeps its size: a candy scale of 0.5
  // gives 2. A scale of 0 cannot be inverted and falls back to 1.
  const float unscaled = layer->getCandyScale() > 0 ? 1 / layer->getCandyScale() : 1;
  layer->showEffect(dark, engine::Vec2(), 0, unscaled,
                    engine::Sequence::create(engine::Delay::create(3), engine::RemoveSelf::create()), -1000);
  // Over the whole screen: placed at the world origin.
  if (dark->parent()) dark->setPosition(dark->parent()->toLocal(engine::Vec2(0, 0)));
  engine::Node* effect = loadEffect(file, false);
  if (auto* particles = dynamic_cast<engine::ParticleSystem*>(effect->child("Particle_2")))
    particles->setAlignToDirection(true);
  if (picture)
    if (engine::Node* holder = effect->child("Node_1")) {
      picture->setPosition(0, 0);
      holder->addChild(picture);
    }
  const engine::Vec2 at = board->getCellPos(row, column);
  holdBusy(board, effect, kSweepTime, sound, pro::SoundId::BreakBigStar, at, gMatchDefCellSize.width / 75, 2, false);
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      CandySprite* p = cellExists(board, r, c) ? board->getCandy(r, c) : nullptr;
      // Colour plays no part here, unlike for the beams; a piece that may not explode, or is
      // already on its way out, is left alone.
      if (!p || p->isDead() || p->_state == CandyState::Destroying || !p->isExplodable() || !settled(p)) continue;
      // Straight-line distance makes the wave round: from row 2, column 3 to row 5, column 7 it is
      // 5, so that piece is hit at kSweepTime + 5 * kSweepStep.
      const float e = std::sqrt(static_cast<float>((r - row) * (r - row) + (c - column) * (c - column)));
      p->destroyDelay(kSweepTime + kSweepStep * e, uid, ExplosionReason::Rainbow, kBeamScore, onTile,
                      pro::TDirection::None, CandyColor::None, pro::TDirection::None);
    }
}

// ---- rainbow ----

float RainbowCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                                            CandyColor) {
  // -1 stands for a hit that starts no explosion, 0 for an absorbed piece, which fires nothing
  // itself.
  if (!setsOff(reason)) return -1;
  switch (_function) {
    case CandyFunction::Absorbed: return 0;
    case CandyFunction::BigRainbow: return destroyBigRainbow(_row, _column, _board, uid, reason, countsForTarget, onTile);
    default:
      return destroyRainbow(_row, _column, _targetColor, _board, _function, uid, reason, countsForTarget, onTile);
  }
}

float RainbowCandySprite::destroyRainbow(int row, int column, CandyColor target, IMatchBoard* board,
                                         CandyFunction function, int uid, ExplosionReason, bool, bool onTile) {
  if (!board) return kBlastTime;
  Level* level = board->getLevel();
  if (target == CandyColor::None && level) target = level->getRandomColor(CandyColor::None, CandyColor::None);
  fireBeams(row, column, board, target, function, false, target, kBlastFile, uid, onTile);
  return kBlastTime;
}

float RainbowCandySprite::destroyBigRainbow(int row, int column, IMatchBoard* board, int uid, ExplosionReason, bool,
                                            bool onTile) {
  if (board) sweepBoard(row, column, board, kBigFile, kDarkWidth, nullptr, uid, onTile);
  return kSweepTime;
}

// ---- seed ----

bool SeedCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  CandyKind young = kind;
  // Every seed starts young, whatever the level data says.
  young.variant = 0;
  return BeamCandySprite::initWithKind(young, board);
}

float SeedCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                                         CandyColor) {
  if (!setsOff(reason)) return -1;
  if (!isGrown()) {
    // A hit on a young seed buys one stage of growth and no explosion, hence the -1 below.
    ++_kind.variant;
    const int grown = _kind.variant;
    playAnim(numbered("to%d", grown), false, [this, grown] {
      // The stage is read again when the animation ends, since initWithKind may have set the piece
      // back to 0 by then.
      if (grown >= 2 && _kind.variant >= 2) playAnim("idle2", true);
    });
    return -1;
  }
  switch (_function) {
    case CandyFunction::Absorbed: return 0;
    case CandyFunction::BigRainbow: {
      // This reference keeps the picture alive between leaving the seed and joining the sweep.
      engine::RefPtr<engine::Node> picture = _image;
      if (engine::Timeline* tl = _timeline.get()) tl->pauseAt(tl->animation("idle2").start);
      if (picture) {
        // The picture enters the scene a second time under the sweep, and its old callback must
        // not run then.
        picture->setOnEnterCallback(nullptr);
        // The picture goes on playing its held frame under the sweep.
        picture->removeFromParent(false);
      }
      _image = nullptr;
      _timeline = nullptr;
      return destroyBigSeed(_row, _column, picture.get(), _board, uid, reason, countsForTarget, onTile);
    }
    default: {
      if (_image) _image->setOnEnterCallback(nullptr);
      if (IMatchPlayLayer* layer = pieces::layerOf(_board); layer && parent()) {
        // The seed itself becomes the effect; self holds it while it has no parent.
        engine::RefPtr<engine::Node> self(this);
        // The layer's candy scale is divided out before the seed is shown there: 0.6 with a candy
        // scale of 0.5 becomes 1.2.
        const float scale = layer->getCandyScale() > 0 ? scaleX() / layer->getCandyScale() : 1;
        removeFromParent(false);
        layer->showEffect(this, position(), 0, scale, engine::ScaleBy::create(0.2f, 2), 1);
      }
      return destroySeed(_row, _column, _targetColor, _kind.color, _board, _function, uid, reason, countsForTarget,
                         onTile);
    }
  }
}

float SeedCandySprite::destroySeed(int row, int column, CandyColor target, CandyColor own, IMatchBoard* board,
                                   CandyFunction function, int uid, ExplosionReason, bool, bool onTile) {
  if (!board) return kBlastTime;
  Level* level = board->getLevel();
  if (target == CandyColor::None && level) target = level->getRandomColor(own, CandyColor::None);
  // The picture's number is one below the colour's: colour 3 loads explode_rainbow_2.
  fireBeams(row, column, board, target, function, true, own,
            numbered("effect/explode_rainbow_%d.csb", static_cast<int>(own) - 1), uid, onTile);
  return kBlastTime;
}

float SeedCandySprite::destroyBigSeed(int row, int column, engine::Node* picture, IMatchBoard* board, int uid,
                                      ExplosionReason, bool, bool onTile) {
  if (board) sweepBoard(row, column, board, kBigFile, kDarkWidth, picture, uid, onTile);
  return kSweepTime;
}
