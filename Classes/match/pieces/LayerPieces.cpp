/*
 * Handles layered tiles under the pieces and the ground hidden beneath ice cookies. A hit takes
 * one layer through loseLayer, and only when none is left to take does it go on to the base
 * class's removal. Cookies and grounds are linked from whichever side enters the board second, and
 * the ground holds the number of linked cookies. Each cookie signs off once before it is removed,
 * and the last one starts the reveal, which ends with the ground destroying itself.
 */
#include "match/pieces/LayerPieces.h"

#include "engine/sprites/Sprite.h"
#include "framework/MatchConstants.h"
#include "framework/SoundManager.h"
#include "match/board/IMatchBoard.h"
#include "match/board/IMatchPlayLayer.h"
#include "match/pieces/PieceHelpers.h"

using pieces::layerOf;
using pieces::onGrid;

// ---- bottom layer ----

void BottomCandySprite::updateImage() {
  CandySprite::updateImage();
  if (!_image) return;
  // Width and height are scaled separately: a 50 x 100 picture in a 75 x 75 cell gets 1.5 and
  // 0.75. An empty picture is left alone to avoid dividing by zero.
  const engine::Size size = _image->contentSize();
  if (size.width > 0 && size.height > 0)
    _image->setScale(gMatchDefCellSize.width / size.width, gMatchDefCellSize.height / size.height);
}

bool BottomCandySprite::loseLayer() {
  pro::SoundManager::playEffectSound(pro::SoundId::BreakBubble);
  // Variant 2 drops to 1 and returns true; variant 1 returns false unchanged. The sound plays in
  // both cases.
  if (_kind.variant < 2) return false;
  --_kind.variant;
  updateImage();
  processDelayedDestroy();
  return true;
}

void BottomCandySprite::removeLastLayer(int uid, ExplosionReason reason, int score, bool onTile,
                                        pro::TDirection direction) {
  // The call names the base class on purpose: a virtual call would land in the subclass's destroy,
  // which would call back here.
  CandySprite::destroy(uid, reason, score, onTile, direction, CandyColor::None, pro::TDirection::None);
}

void JellyCandySprite::destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
                               CandyColor, pro::TDirection) {
  // Checked before loseLayer, which would otherwise play its sound for a jelly already gone.
  if (_dead) return;
  if (!loseLayer()) removeLastLayer(uid, reason, score, onTile, direction);
}

bool IceCookieCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  BottomCandySprite::initWithKind(kind, board);
  // A link left from earlier use would make onEnterBoard skip its search.
  _ground = nullptr;
  return true;
}

void IceCookieCandySprite::onEnterBoard(IMatchBoard* board) {
  BottomCandySprite::onEnterBoard(board);
  if (_ground || !board || !onGrid(_row, _column)) return;
  // A ground reaches at most two cells up and to the left of the cells it lies under.
  for (int r = _row; r >= _row - 2; --r)
    for (int c = _column; c >= _column - 2; --c) {
      // A 3 x 3 ground at row 2, column 3 is found by a cookie at row 4, column 5, the far corner
      // of its area. The first match ends the search, so a cookie counts for one ground only.
      auto* ground = dynamic_cast<GroundCandySprite*>(board->getGroundCandy(r, c));
      if (ground && !ground->isDead() && ground->covers(_row, _column)) {
        _ground = ground;
        ++ground->_coverCount;
        return;
      }
    }
}

void IceCookieCandySprite::destroy(int uid, ExplosionReason reason, int score, bool onTile,
                                   pro::TDirection direction, CandyColor, pro::TDirection) {
  if (_dead || loseLayer()) return;
  // The link is cleared before the call, so the same cookie cannot be counted off twice.
  if (GroundCandySprite* ground = _ground) {
    _ground = nullptr;
    ground->notifyCoverDeath(this);
  }
  removeLastLayer(uid, reason, score, onTile, direction);
}

// ---- ground ----

pro::IntVec2 GroundCandySprite::sizeOfVariant(int variant) {
  // x is rows and y is columns. An unknown variant covers no cell, so no cookie ever links to it.
  switch (variant) {
    case 1: return {2, 1};
    case 2: return {1, 2};
    case 3: return {2, 2};
    case 4: return {3, 2};
    case 5: return {2, 3};
    case 6: return {3, 3};
    default: return {0, 0};
  }
}

bool GroundCandySprite::covers(int row, int column) const {
  const pro::IntVec2 size = getCandySize();
  return row >= _row && row < _row + size.x && column >= _column && column < _column + size.y;
}

void GroundCandySprite::updateImage() {
  CandySprite::updateImage();
  if (!_image) return;
  // The two shapes wider than tall, 1 x 2 and 2 x 3, are shown by turning the picture a quarter.
  _image->setRotation(_kind.variant == 2 || _kind.variant == 5 ? -90 : 0);
  _image->setScale(kImageScale);
}

void GroundCandySprite::link(IceCookieCandySprite* cookie) {
  cookie->_ground = this;
  ++_coverCount;
}

void GroundCandySprite::onEnterBoard(IMatchBoard* board) {
  CandySprite::onEnterBoard(board);
  // Counted afresh on each entry, so cookies already linked are not added on top of an old count.
  _coverCount = 0;
  if (!board || !onGrid(_row, _column)) return;
  const pro::IntVec2 size = getCandySize();
  for (int r = _row; r < _row + size.x; ++r)
    for (int c = _column; c < _column + size.y; ++c) {
      if (!onGrid(r, c)) continue;
      auto* cookie = dynamic_cast<IceCookieCandySprite*>(board->getBottomCandy(r, c));
      if (cookie && !cookie->isDead()) link(cookie);
    }
}

void GroundCandySprite::notifyCoverDeath(CandySprite*) {
  // A ground with no linked cookies is not revealed by this call, and the count never goes below
  // zero. With four cookies the fourth call reveals it.
  if (_coverCount <= 0) return;
  if (--_coverCount == 0) reveal();
}

void GroundCandySprite::reveal() {
  IMatchBoard* board = _board;
  IMatchPlayLayer* layer = layerOf(board);
  if (!board) return;
  // Raised here and lowered when the animation ends, so the board sees the ground as pending for
  // the whole reveal.
  board->addFlyingCount(1);
  pro::SoundManager::playEffectSound(pro::SoundId::BreakGoldBox);
  if (layer) {
    // Above the pieces while it breaks open; the actions it runs go with it.
    retain();
    // The reference taken just before keeps the ground alive while it has no parent; it is given
    // back once the effect layer has been handed the node.
    removeFromParent(false);
    if (_image) _image->setOnEnterCallback(nullptr);
    layer->showEffect(this, position(), 0, 1, nullptr, 3);
    if (_image) {
      _image->setRotation(0);
      _image->setOnEnterCallback(nullptr);
    }
    release();
  }
  // Runs without a play layer too, with the ground still in its old place. The count is lowered
  // through the captured board before the ground destroys itself.
  playAnim("explode", false, [this, board] {
    board->addFlyingCount(-1);
    destroyImmediately(false, false);
  });
}
