/*
 * Carries out the hits on four kinds of piece that affect other cells. Each destroyByFunction
 * plays a sound and returns how long the removal takes, or kSurvives when the piece stays.
 * Padlocks and chains meet through the lock id, which is registered by linkWithChains and handed
 * back when the lock breaks. Buttons find their group by comparing _kind.extra with their four
 * neighbours and pass the hit along with a short delay. A mirror works in two steps: the hit
 * stores a colour, and onAfterDestroy turns it into a new candy.
 */
#include "match/pieces/DevicePieces.h"

#include "engine/actions/Actions.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Timeline.h"
#include "engine/sprites/Sprite.h"
#include "framework/MatchConstants.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "match/pieces/CoverPieces.h"
#include "match/pieces/PieceHelpers.h"
#include "match/pieces/SpawnManager.h"

using namespace pieces;
using pro::SoundId;
using pro::SoundManager;

namespace {

// The chain among the covers of the piece's cell, if any.
ChainedCandySprite* chainOver(const CandySprite* piece) {
  // Only the last cover in the list is looked at, so a chain with another cover after it is not
  // found. A piece without a board or off the grid gives null.
  IMatchBoard* board = piece->getBoard();
  pro::List<CandySprite*>* covers =
      board && onGrid(piece->_row, piece->_column) ? board->getCoverList(piece->_row, piece->_column) : nullptr;
  if (!covers || covers->empty()) return nullptr;
  return dynamic_cast<ChainedCandySprite*>((*covers)[covers->size() - 1]);
}

}  // namespace

// ---- padlock ----

bool PadlockCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  CandySprite::initWithKind(kind, board);
  // The first padlock gets 1, so 0 means not yet initialised. Each initialisation draws a new id,
  // so linkWithChains has to run after it or the chain would wait for an outdated one.
  _lockId = ++_lockCounter;
  return true;
}

void PadlockCandySprite::updateImage() {
  CandySprite::updateImage();
  engine::Node* image = getImage();
  if (auto* lock = dynamic_cast<engine::Sprite*>(image ? image->findDescendant("lock") : nullptr))
    lock->setFrameName(numbered("images/plist/img_candy/padlock/ColorLock_%d.png", static_cast<int>(_kind.color)));
}

void PadlockCandySprite::linkWithChains() {
  if (ChainedCandySprite* chain = chainOver(this)) chain->registerLock(_lockId);
}

// The first hit of any kind breaks the lock. The chain is looked up again at that moment, not
// remembered from linkWithChains, so the padlock must still have its row, column and board here.
float PadlockCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, CandyColor) {
  if (ChainedCandySprite* chain = chainOver(this)) chain->destroyChain(_lockId);
  SoundManager::playEffectSound(SoundId::BreakPoison);
  playAnim("explode", false);
  return getAnimLength("explode");
}

// ---- button ----

void ButtonCandySprite::dropLines() {
  // The lines are children of the button's parent, not of the button, so they do not go away with
  // it and must be taken off explicitly before the references are cleared.
  for (Line* line : {&_hLine, &_vLine}) {
    if (line->node) line->node->removeFromParent();
    line->node = nullptr;
    line->timeline = nullptr;
  }
}

bool ButtonCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  // Lines left from an earlier use would keep their old place, because showLine positions a line
  // only when it creates it.
  dropLines();
  CandySprite::initWithKind(kind, board);
  _linkMask = 0;
  return true;
}

void ButtonCandySprite::updateImage() {
  CandySprite::updateImage();
  engine::Node* image = getImage();
  if (!image) return;
  // With variant 2, part1 and part2 show while part3 and part4 are hidden.
  for (int i = 1; i <= 4; ++i)
    if (engine::Node* part = image->findDescendant(numbered("part%d", i))) part->setVisible(i <= _kind.variant);
}

// A button that is dead or being destroyed does not count as linked, which keeps a chain reaction
// from running back into buttons already going.
bool ButtonCandySprite::isLinkedTo(const CandySprite* other) const {
  return other && other != this && other->getType() == CandyType::Button && !other->isDead() &&
         other->_state != CandyState::Destroying && other->getKind().extra == _kind.extra;
}

void ButtonCandySprite::showLine(Line& line, bool linked, engine::Vec2 at, float rotation) {
  if (!linked) {
    if (line.node) line.node->setVisible(false);
    return;
  }
  // Created once and afterwards only shown or hidden. If the file or the parent is lacking, the
  // line stays empty and the next call tries again.
  if (!line.node) {
    engine::Node* node = pro::Util::loadCsb(kLineFile);
    if (!node || !parent()) return;
    line.node = node;
    line.timeline = engine::SceneFile::loadTimeline(kLineFile);
    if (line.timeline) node->runAction(line.timeline.get());
    node->setPosition(at);
    node->setRotation(rotation);
    node->setScale(gMatchDefCellSize.width / 75);
    parent()->addChild(node, -1);
  }
  line.node->setVisible(true);
}

void ButtonCandySprite::onEnterBoard(IMatchBoard* board) {
  CandySprite::onEnterBoard(board);
  _linkMask = 0;
  if (!board || !onGrid(_row, _column)) return;
  // Row step, column step and mask bit. Linked buttons above and to the left give 1 + 2 = 3, and
  // both lines show; links below and to the right only set bits, as those buttons draw the lines.
  static const int kSides[4][3] = {{-1, 0, 1}, {0, -1, 2}, {1, 0, 4}, {0, 1, 8}};
  for (const auto& s : kSides) {
    const int r = _row + s[0], c = _column + s[1];
    if (onGrid(r, c) && isLinkedTo(board->getCandy(r, c))) _linkMask |= s[2];
  }
  // A line lies midway between the two cell centres. In column 0 the midpoint uses column -1, but
  // bit 2 cannot be set there, so showLine never places anything at it.
  const engine::Vec2 here = board->getCellPos(_row, _column);
  showLine(_hLine, _linkMask & 2, (here + board->getCellPos(_row, _column - 1)) * 0.5f, 0);
  showLine(_vLine, _linkMask & 1, (here + board->getCellPos(_row - 1, _column)) * 0.5f, 90);
}

void ButtonCandySprite::explodeLine(Line& line, bool odd) {
  if (!line.node || !line.node->isVisible()) return;
  // The local references keep both objects alive while the members are emptied, so dropLines can
  // no longer cut the animation short. From here the end callback removes the node.
  engine::RefPtr<engine::Node> node = line.node;
  engine::RefPtr<engine::Timeline> timeline = line.timeline;
  line.node = nullptr;
  line.timeline = nullptr;
  const std::string name = odd ? "explode2" : "explode1";
  if (!timeline || !timeline->hasAnimation(name)) {
    node->removeFromParent();
    return;
  }
  engine::Node* raw = node.get();
  timeline->onAnimationEnd(name, [raw] { raw->removeFromParent(); });
  timeline->play(name, false);
}

float ButtonCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool, bool onTile, CandyColor) {
  SoundManager::playEffectSound(SoundId::BreakRope);
  if (IMatchPlayLayer* layer = layerOf(_board)) {
    const char* file = _kind.variant >= 2 ? "effect/explode_button_2.csb" : "effect/explode_button_1.csb";
    if (engine::Node* burst = pro::Util::loadCsb(file, "", false))
      layer->showEffect(burst, position(), 0, 0.8333333f,
                        engine::Sequence::create(engine::Delay::create(1), engine::RemoveSelf::create()), 0);
  }
  // An ordinary hit on variant 3 plays "off3", leaves variant 2 and keeps the button. A hit passed
  // on by another button skips this and removes it whatever its variant.
  if (reason != ExplosionReason::Button && _kind.variant >= 2) {
    playAnim(numbered("off%d", _kind.variant), false);
    --_kind.variant;
    updateImage();
    return kSurvives;
  }
  // The parity of the row or column picks the animation, so parallel lines in adjacent rows or
  // columns play different ones.
  explodeLine(_hLine, _row % 2 != 0);
  explodeLine(_vLine, _column % 2 != 0);
  // Each linked neighbour is hit with the Button reason and repeats this for its own neighbours,
  // so the delays add up: a button three steps away follows after 3 x 0.05 = 0.15 s.
  if (_board) {
    static const int kSides[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    for (const auto& s : kSides) {
      const int r = _row + s[0], c = _column + s[1];
      CandySprite* next = onGrid(r, c) ? _board->getCandy(r, c) : nullptr;
      if (isLinkedTo(next))
        next->destroyDelay(kChainStep, uid, ExplosionReason::Button, kNeighborScore, onTile, pro::TDirection::None,
                           CandyColor::None, pro::TDirection::None);
    }
  }
  playAnim("explode", false);
  return getAnimLength("explode");
}

// ---- mirror ----

bool MirrorCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  CandySprite::initWithKind(kind, board);
  _turnColour = CandyColor::None;
  return true;
}

float MirrorCandySprite::destroyByFunction(int, ExplosionReason reason, bool, bool, CandyColor colour) {
  // Other reasons leave the colour at None, and then onAfterDestroy puts nothing in the cell.
  if (reason == ExplosionReason::Neighbor) _turnColour = colour;
  SoundManager::playEffectSound(SoundId::SwapBlock);
  return kBaseRemovalDelay;
}

void MirrorCandySprite::onAfterDestroy() {
  // Taken and cleared before any early return, so one hit can leave at most one candy.
  const CandyColor colour = _turnColour;
  _turnColour = CandyColor::None;
  IMatchBoard* board = _board;
  IMatchPlayLayer* layer = layerOf(board);
  // The cell must already be empty; a piece standing there is not overwritten.
  if (colour == CandyColor::None || !layer || !onGrid(_row, _column) || board->getCandy(_row, _column)) return;
  layer->showEffect("effect/convert_special.csb", nullptr, board->getCellPos(_row, _column), 0, 1, nullptr, 0);
  CandySprite* candy = SpawnManager::getInstance()->spawnCandySprite(CandyKind(CandyType::Color, colour), board);
  if (!candy) return;
  candy->_row = _row;
  candy->_column = _column;
  layer->addChildCandy(_row, _column, candy, board);
  board->setCandy(_row, _column, candy);
  // Appearing lasts kAppearTime. The check in the callback keeps a newer state, for instance when
  // the candy has started being destroyed in the meantime.
  candy->_state = CandyState::Appearing;
  candy->runAction(engine::Sequence::create(engine::Delay::create(kAppearTime), engine::Call::create([candy] {
                                              if (candy->_state == CandyState::Appearing)
                                                candy->_state = CandyState::Idle;
                                            })));
}

// ---- lava ----

float LavaCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, CandyColor) {
  SoundManager::playEffectSound(SoundId::BreakLava);
  pieces::showDieParticle(_board, position(), "images/particlePieces/Par_Lava_break.png",
                          gMatchDefCellSize.width / 75);
  // Counted per piece: three lava pieces broken in one turn give 3, though any value above 0 has
  // the same effect.
  ++_explodedCount;
  return kBaseRemovalDelay;
}
