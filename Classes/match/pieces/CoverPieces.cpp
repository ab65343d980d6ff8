/*
 * Peels wire and ice layer by layer and opens chains in waves that spread through linked
 * neighbours. While attached, a cover adds to its cell's blocking counters, and shiftCounters
 * gives those shares back as layers go. Chains ignore hits: registerLock first spreads a padlock's
 * id through the group, and destroyChain later removes that id chain by chain. A chain explodes
 * once its list of ids is empty. Links are found through the board's cover lists, so chains must
 * be on the board before their group can be walked.
 */
#include "match/pieces/CoverPieces.h"

#include "engine/actions/Actions.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Timeline.h"
#include "framework/MatchConstants.h"
#include "match/board/CandyList.h"
#include "match/board/Cell.h"
#include "match/board/IMatchBoard.h"
#include "match/board/IMatchPlayLayer.h"
#include "match/pieces/PieceHelpers.h"

using pieces::layerOf;
using pieces::onGrid;

// ---- wire and ice ----

void TopCandySprite::shiftCounters(int delta, bool matching) {
  Cell* cell = getCell();
  if (!cell) return;
  // Match-blocking is separate because wire lets its piece take part in matches while ice and
  // chains do not.
  if (matching) cell->_matchBlocking += delta;
  cell->_moveBlocking += delta;
  cell->_swapBlocking += delta;
}

void TopCandySprite::hitLayer(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
                              pro::SoundId sound, const char* texture, bool matching) {
  if (_dead) return;
  pro::SoundManager::playEffectSound(sound);
  pieces::showDieParticle(_board, position(), texture, gMatchDefCellSize.width / 50);
  // One layer's share is returned on every hit, before the branch, so both a peeled layer and the
  // last one are covered. Ice with variant 3 lowers each counter by one, becomes variant 2 and
  // changes its picture.
  shiftCounters(-1, matching);
  if (_kind.variant >= 2) {
    --_kind.variant;
    updateImage();
    return;
  }
  // The last layer goes whatever the hit: its counters are already given back.
  onDestroyedByHit(uid, reason, score, tileUnder(onTile));
  scheduleRemoval(0);
}

void TiedCandySprite::destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
                              CandyColor, pro::TDirection) {
  hitLayer(uid, reason, score, onTile, direction, pro::SoundId::BreakPoison, "images/particlePieces/wired.png",
           false);
}

void FrozenCandySprite::destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
                                CandyColor, pro::TDirection) {
  hitLayer(uid, reason, score, onTile, direction, pro::SoundId::BreakIce, "images/particlePieces/ice_oven.png",
           true);
}

// ---- chains ----

ChainedCandySprite* ChainedCandySprite::create() {
  ChainedCandySprite* chain = engine::create<ChainedCandySprite>();
  if (chain) chain->_list.setSize(kLockRoom);
  return chain;
}

void ChainedCandySprite::dropLink(Link& link) {
  // A link already exploding is not reached from here, since openLink has cleared it and left its
  // node to remove itself.
  if (link.node) link.node->removeFromParent();
  link.node = nullptr;
  link.timeline = nullptr;
}

bool ChainedCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  TopCandySprite::initWithKind(kind, board);
  _linkMask = 0;
  _list.clear();
  dropLink(_hLink);
  dropLink(_vLink);
  return true;
}

ChainedCandySprite* ChainedCandySprite::chainAt(int row, int column) const {
  // Cells beyond the edge give no stack, so getFellows can ask for all four sides of a border
  // chain.
  pro::List<CandySprite*>* stack = _board && onGrid(row, column) ? _board->getCoverList(row, column) : nullptr;
  if (!stack) return nullptr;
  for (CandySprite* cover : *stack)
    if (auto* chain = dynamic_cast<ChainedCandySprite*>(cover)) return chain;
  return nullptr;
}

bool ChainedCandySprite::isLinkedTo(const ChainedCandySprite* other) const {
  auto alive = [](const ChainedCandySprite* c) { return !c->isDead() && c->_state != CandyState::Destroying; };
  // Chains form a group by equal extra values. A chain that is dead or being destroyed links to
  // nothing, also when it is the one asking.
  return other && other != this && alive(this) && alive(other) && other->_kind.extra == _kind.extra;
}

int ChainedCandySprite::getFellows(pro::List<ChainedCandySprite*>* list) const {
  static const int kSides[4][3] = {{-1, 0, 1}, {0, -1, 2}, {1, 0, 4}, {0, 1, 8}};
  int mask = 0;
  for (const auto& s : kSides) {
    ChainedCandySprite* other = chainAt(_row + s[0], _column + s[1]);
    if (!isLinkedTo(other)) continue;
    // Neighbours to the left and below give 2 | 4 = 6.
    mask |= s[2];
    if (list) list->add(other);
  }
  return mask;
}

void ChainedCandySprite::showLink(Link& link, bool linked, const char* file, engine::Vec2 at) {
  if (!linked) {
    if (link.node) link.node->setVisible(false);
    return;
  }
  // The node is made on first need and kept hidden later. If loading fails or the chain has no
  // parent, the link stays empty and the next updateLinks tries again.
  if (!link.node) {
    engine::Node* node = engine::SceneFile::load(file);
    if (!node || !parent()) return;
    link.node = node;
    link.timeline = engine::SceneFile::loadTimeline(file);
    if (link.timeline) node->runAction(link.timeline.get());
    node->setPosition(at);
    node->setScale(gMatchDefCellSize.width / 90);
    parent()->addChild(node, 1);
  }
  link.node->setVisible(true);
}

void ChainedCandySprite::updateLinks() {
  _linkMask = getFellows(nullptr);
  const bool up = _linkMask & 1, left = _linkMask & 2, down = _linkMask & 4, right = _linkMask & 8;
  // A vertical run shows "y" and a horizontal one "x"; in a T shape the straight pair decides. A
  // corner alternates by cell: at row 2, column 3 the sum 5 is odd, so "y" shows. A chain without
  // links shows "y".
  const bool showX = !(up && down) && (left || right) && ((left && right) || !(up || down) || (_row + _column) % 2 == 0);
  if (engine::Node* image = getImage()) {
    if (engine::Node* x = image->child("x")) x->setVisible(showX);
    if (engine::Node* y = image->child("y")) y->setVisible(!showX);
  }
  if (!_board) return;
  const engine::Vec2 here = _board->getCellPos(_row, _column);
  const engine::Vec2 toLeft = _board->getCellPos(_row, _column - 1), above = _board->getCellPos(_row - 1, _column);
  // Each chain draws only its left and upper link, halfway between the two cells, so a pair of
  // chains shares one node.
  showLink(_hLink, left, kLinkH, (here + toLeft) * 0.5f);
  showLink(_vLink, up, kLinkV, (here + above) * 0.5f);
}

void ChainedCandySprite::onEnterBoard(IMatchBoard* board) {
  TopCandySprite::onEnterBoard(board);
  updateLinks();
  // The chains laid before this one (above, to the left) learn of their new neighbour.
  pro::List<ChainedCandySprite*> fellows;
  getFellows(&fellows);
  for (ChainedCandySprite* fellow : fellows) fellow->updateLinks();
}

void ChainedCandySprite::registerLock(int id) {
  // Returning on a known id ends the recursion when chains form a loop.
  if (_list.contains(id)) return;
  _list.add(id);
  pro::List<ChainedCandySprite*> fellows;
  getFellows(&fellows);
  for (ChainedCandySprite* fellow : fellows) {
    CandySprite* main = _board ? _board->getCandy(fellow->_row, fellow->_column) : nullptr;
    // A fellow whose cell holds a padlock is not entered. With three chains in a row and padlocks
    // at both ends, id 1 from the first and id 2 from the third both reach the middle chain, which
    // then waits for both.
    if (!main || main->getType() != CandyType::Padlock) fellow->registerLock(id);
  }
}

void ChainedCandySprite::openLink(Link& link, bool hitOnly) {
  // Links that were never made or are hidden have nothing to play.
  if (!link.node || !link.node->isVisible()) return;
  engine::Node* node = link.node.get();
  engine::Timeline* timeline = link.timeline.get();
  const char* name = hitOnly ? "hit" : "explode";
  if (!hitOnly) {
    // The node keeps itself until its explosion ends; the chain forgets it now.
    link.node = nullptr;
    link.timeline = nullptr;
  }
  if (!timeline || !timeline->hasAnimation(name)) {
    if (!hitOnly) node->removeFromParent();
    return;
  }
  if (!hitOnly) timeline->onAnimationEnd(name, [node] { node->removeFromParent(); });
  timeline->play(name, false);
}

void ChainedCandySprite::destroyChain(int id) {
  // A chain the wave has already passed no longer holds the id, so the wave cannot run back or
  // circle.
  if (!_list.remove(id)) return;
  pro::List<ChainedCandySprite*> fellows;
  // Fellows are collected before the state changes, because a chain being destroyed has none.
  const int mask = getFellows(&fellows);
  const int left = _list.size();
  // A link only plays "hit" while its neighbour is still linked and this chain waits for other
  // padlocks; otherwise it explodes.
  openLink(_hLink, (mask & 2) && left > 0);
  openLink(_vLink, (mask & 1) && left > 0);
  // The wave goes on even if this chain stays closed. Each step adds 0.05 seconds, so a chain two
  // steps away is reached after 0.1.
  for (ChainedCandySprite* fellow : fellows) fellow->destroyChain(kOpenStep, id);
  if (left > 0) return;
  IMatchPlayLayer* layer = layerOf(_board);
  if (layer) layer->addAnimationCount(1);
  _state = CandyState::Destroying;
  pro::SoundManager::playEffectSound(pro::SoundId::BreakRope);
  playAnim("explode", false, [this, layer] {
    // The cell stays blocked until the explosion ends. The base destroy is named explicitly
    // because the chain's own override does nothing.
    shiftCounters(-1, true);
    CandySprite::destroy(CandyList::getLastUid(), ExplosionReason::Match, 0, false, pro::TDirection::None,
                         CandyColor::None, pro::TDirection::None);
    if (layer) layer->addAnimationCount(-1);
  });
}

void ChainedCandySprite::destroyChain(float delay, int id) {
  IMatchPlayLayer* layer = layerOf(_board);
  if (!layer) {
    destroyChain(id);
    return;
  }
  layer->addAnimationCount(1);
  // The layer runs the wait, so a chain removed meanwhile still gives the count back.
  engine::RefPtr<ChainedCandySprite> self(this);
  layer->runLayerAction(engine::Sequence::create(engine::Delay::create(delay), engine::Call::create([self, layer, id] {
                                                   // The opening runs before the count is given back,
                                                   // so the counts it takes for its fellows and its
                                                   // explosion overlap with this one and the total does
                                                   // not drop to zero in between.
                                                   self->destroyChain(id);
                                                   layer->addAnimationCount(-1);
                                                 })));
}
