/*
 * Runs the life of one board piece: it is set up from a kind, given a picture as a child node,
 * moved over the grid, hit, and handed back to SpawnManager. A hit enters through a destroy
 * method, may be refused or passed to a cover, then asks destroyByFunction for a delay, where a
 * negative answer means the piece survives. Otherwise onDestroyedByHit spreads the effects, and
 * onDestroy later frees the grid slot and counts the piece or flies it to its target icon. Moves
 * are queued with addNextMovePos, which changes the grid at once, and then played by startMoving.
 */
#include "match/pieces/CandySprite.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Timeline.h"
#include "engine/sprites/Sprite.h"
#include "framework/GameState.h"
#include "framework/MatchConstants.h"
#include "framework/MoveActions.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "match/board/Cell.h"
#include "match/board/IMatchBoard.h"
#include "match/board/IMatchPlayLayer.h"
#include "match/board/Level.h"
#include "match/pieces/CoverPieces.h"
#include "match/pieces/SpawnManager.h"

namespace {

// Both ends are included. The type ranges tested below decide where a piece lives: 1 to 46 in the
// main slot, 47 to 49 in the bottom slot, 50 to 52 in the cover list of the cell.
bool between(int t, int lo, int hi) { return t >= lo && t <= hi; }

// A freshly set up piece stands at (-1, -1) and fails this test, so it has to come before a lookup
// by the piece's own row and column.
bool inGrid(int row, int column) { return row >= 0 && row < kBoardRows && column >= 0 && column < kBoardCols; }

bool endsWith(const std::string& s, const char* tail) {
  const size_t n = std::char_traits<char>::length(tail);
  // The length is tested first because s.size() - n is unsigned and would wrap round for a string
  // shorter than the tail.
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The size a piece's art is drawn at, in points; it is scaled to the cell from there.
engine::Size drawnSize(CandyType type) {
  switch (type) {
    case CandyType::Plane: return {122, 122};
    case CandyType::Padlock:
    case CandyType::Button:
    case CandyType::Mousebox:
    case CandyType::Telephone:
    case CandyType::Mouse:
    case CandyType::Chained: return {90, 90};
    case CandyType::Fan: return {152, 152};
    case CandyType::Puzzle: return {152, 168};
    default: return {75, 75};
  }
}

// Falls back to the default cell size without a board or play layer, so the movement code can
// compute distances in either case.
engine::Size cellSizeOf(IMatchBoard* board) {
  IMatchPlayLayer* layer = board ? board->getPlayLayer() : nullptr;
  return layer ? layer->getCellSize() : gMatchDefCellSize;
}

}  // namespace

CandySprite::CandySprite() = default;

CandySprite::~CandySprite() = default;

bool CandySprite::init() {
  if (!engine::Node::init()) return false;
  setCascadeOpacity(true);
  return true;
}

bool CandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  // A pooled piece may still carry a delayed removal or a bounce from its last life: they
  // must not reach the piece it has become.
  stopAllActions();
  unscheduleAll();
  _kind = kind;
  _row = _column = -1;
  _state = CandyState::New;
  _board = board;
  _dummy = _reserved = false;
  _function = CandyFunction::Normal;
  _convertOnDestroy = ConvertType::None;
  _path.clear();
  _pendingHits = 0;
  _dead = false;
  _flying = false;
  // The old picture must go before updateImage runs: for a scene file that method keeps an image
  // it finds, and the piece would go on showing its former kind.
  replaceImage(nullptr, nullptr);
  _frameName.clear();
  updateImage();
  return true;
}

// Expects a node the caller has already added as a child. Passing the current image leaves it
// attached and only swaps the timeline; two nulls drop the picture.
void CandySprite::replaceImage(engine::Node* image, engine::RefPtr<engine::Timeline> timeline) {
  if (_image && _image.get() != image) _image->removeFromParent();
  _image = image;
  _timeline = std::move(timeline);
}

void CandySprite::updateImage() {
  const int t = typeNumber();
  const bool colourless = _kind.color == CandyColor::None;
  // Types 1 to 9 except the jar, and seeds of variant 0 or 1, need a colour. The pick is stored in
  // _kind, so matching, counting and later updates see the same one. Without a level the piece
  // stays colourless.
  if (colourless && ((between(t, 1, 9) && _kind.type != CandyType::Jar) ||
                     (_kind.type == CandyType::Seed && _kind.variant <= 1))) {
    if (Level* level = _board ? _board->getLevel() : nullptr)
      _kind.color = level->getRandomColor(CandyColor::None, CandyColor::None);
  }
  const std::string name = getCandySpriteFrameName(_kind);
  _frameName = name;
  if (name.empty()) return;

  if (endsWith(name, ".csb")) {
    // An image already in place is kept, so a repeated update neither reloads the scene nor
    // restarts its spawn animation.
    if (!_image) {
      engine::Node* node = pro::Util::loadCsb(name);
      if (node) {
        engine::RefPtr<engine::Timeline> timeline = engine::SceneFile::loadTimeline(name);
        engine::Timeline* tl = timeline.get();
        // A vault plays its spawn animation and stops there; the others go on to loop "normal", at
        // once if they have no "spawn".
        const bool idleAfterSpawn = _kind.type != CandyType::Vault;
        node->setOnEnterCallback([tl, idleAfterSpawn] {
          if (!tl) return;
          if (!tl->hasAnimation("spawn")) {
            if (idleAfterSpawn && tl->hasAnimation("normal")) tl->play("normal", true);
            return;
          }
          if (idleAfterSpawn)
            tl->onAnimationEnd("spawn", [tl] {
              if (tl->hasAnimation("normal")) tl->play("normal", true);
            });
          tl->play("spawn", false);
        });
        if (tl) node->runAction(tl);
        addChild(node, 0);
        replaceImage(node, timeline);
      } else {
        // A missing scene file still shows something where the piece is.
        engine::Sprite* placeholder = engine::Sprite::create(name);
        addChild(placeholder, 0);
        replaceImage(placeholder, nullptr);
      }
    }
  } else if (auto* sprite = dynamic_cast<engine::Sprite*>(_image.get())) {
    // A plain sprite only changes its frame. If there is no image, or it is a scene node, the
    // branch below makes a new sprite and replaces it.
    sprite->setFrameName(name);
  } else {
    engine::Sprite* created = engine::Sprite::createWithFrameName(name);
    if (created) {
      addChild(created, 0);
      replaceImage(created, nullptr);
    }
  }

  if (_image) {
    _image->setPosition(0, 0);
    const engine::Size drawn = drawnSize(_kind.type);
    // Stretches the art to one default cell, each axis on its own. With a cell 75 points wide, a
    // default piece gets scale 1 and a plane 75 / 122, about 0.61.
    _image->setScale(gMatchDefCellSize.width / drawn.width, gMatchDefCellSize.height / drawn.height);
  }
}

Cell* CandySprite::getCell() const {
  if (!_board || !inGrid(_row, _column)) return nullptr;
  return _board->getCell(_row, _column);
}

bool CandySprite::getBottomTileFlag() const {
  if (!_board || !inGrid(_row, _column)) return false;
  CandySprite* bottom = _board->getBottomCandy(_row, _column);
  return bottom && bottom->getType() == CandyType::Tile;
}

bool CandySprite::isOnBoardMain() const {
  // Being false for a dummy keeps a booster's special from passing its hit to covers or spreading
  // it to the bottom piece and the neighbours.
  return _board && !_dummy && between(typeNumber(), 1, 46) && inGrid(_row, _column);
}

void CandySprite::playAnim(const std::string& name, bool loop, std::function<void()> callback) {
  if (_timeline && _timeline->hasAnimation(name)) {
    if (callback) _timeline->onAnimationEnd(name, std::move(callback));
    _timeline->play(name, loop);
    return;
  }
  // The callback is put off rather than called here, so a caller never sees it run inside
  // playAnim.
  if (callback) scheduleOnce([cb = std::move(callback)](float) { cb(); }, 0, kNoAnimCallbackKey);
}

float CandySprite::getAnimLength(const std::string& name) const {
  return pro::Util::getAnimLength(_timeline.get(), name);
}

void CandySprite::onEnterBoard(IMatchBoard* board) {
  _state = CandyState::Idle;
  _board = board;
}

// Row and column keep their values, but with the board gone getCell and the slot code treat the
// piece as off the grid.
void CandySprite::onExitBoard() {
  _state = CandyState::New;
  _board = nullptr;
}

float CandySprite::destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                                     CandyColor colour) {
  // Main-slot types stay for 0.1 seconds; bottom pieces and covers answer 0 and are removed within
  // the same call.
  return between(typeNumber(), 1, 46) ? kBaseRemovalDelay : 0;
}

// ---- hits ----

void CandySprite::processDelayedDestroy() {
  // Gives back one hit announced by destroyDelay; a direct hit with nothing pending changes
  // nothing. With two delayed hits the first refusal leaves 1 and the piece stays Destroying, the
  // second reaches 0 and makes it Idle again.
  if (_pendingHits <= 0) return;
  --_pendingHits;
  if (_pendingHits == 0 && _state == CandyState::Destroying) _state = CandyState::Idle;
}

bool CandySprite::destroyTop(int uid, ExplosionReason reason, int score) {
  pro::List<CandySprite*>* covers =
      _board && inGrid(_row, _column) ? _board->getCoverList(_row, _column) : nullptr;
  if (!covers || covers->empty()) return false;
  // The last cover in the list is the top one, as putOnBoard adds new covers at the end.
  CandySprite* top = (*covers)[covers->size() - 1];
  top->destroy(uid, reason, score, false, pro::TDirection::None, CandyColor::None, pro::TDirection::None);
  // The cover took the hit, so this piece gives up its own pending one, whether or not the cover
  // survived.
  processDelayedDestroy();
  return true;
}

bool CandySprite::isSpecialForBonus() const {
  const int t = typeNumber();
  return between(t, 2, 5) || _kind.type == CandyType::Rainbow ||
         (_kind.type == CandyType::Seed && _kind.variant > 1);
}

bool CandySprite::tileUnder(bool onTile) const { return onTile || getBottomTileFlag(); }

void CandySprite::onDestroyedByHit(int uid, ExplosionReason reason, int score, bool onTile) {
  // Set before any effect spreads, so a chain reaction that comes back to this piece stops at the
  // _dead check.
  _dead = true;
  _state = CandyState::Destroying;
  if (isOnBoardMain()) {
    const bool lineOrBlast = reason == ExplosionReason::Bomb || reason == ExplosionReason::Horizontal ||
                             reason == ExplosionReason::Vertical || reason == ExplosionReason::Neighbor;
    // Hits by bomb, line or neighbour do not reach the bottom piece from here; a match, for one,
    // does.
    if (!lineOrBlast)
      if (Cell* cell = getCell()) cell->destroyBottom(uid, onTile);
    // Neighbours are hit with the reason Neighbor, which fails this test, so the effect of a match
    // reaches one square and does not run on across the board.
    if (isEffectiveToNeighbors() && (reason == ExplosionReason::Match || reason == ExplosionReason::Rainbow))
      destroyNeighbors(uid);
  }
  if (score > 0)
    if (IMatchPlayLayer* layer = _board ? _board->getPlayLayer() : nullptr)
      layer->showScoreLabel(score, position(), getCandyColor());
}

void CandySprite::destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
                          CandyColor colour, pro::TDirection side) {
  if (_state == CandyState::Moving) {
    processDelayedDestroy();
    return;
  }
  // The top cover shields the piece and the hit ends there. A padlock is the exception and takes
  // the main hit itself.
  if (isOnBoardMain() && _kind.type != CandyType::Padlock && destroyTop(uid, reason, score)) return;
  if (reason == ExplosionReason::Neighbor && !isExplodableByNeighbor(colour, side)) {
    processDelayedDestroy();
    return;
  }
  if (!isExplodable()) {
    processDelayedDestroy();
    return;
  }
  // A further hit during the removal delay ends here, so score, bonus and effects are given once.
  if (_dead) return;
  Level* level = _board ? _board->getLevel() : nullptr;
  // Counted before destroyByFunction is asked, so the outcome of that call does not matter to the
  // bonus.
  if (level && GameState::_isBonusTime && isSpecialForBonus()) ++level->_bonusCount;
  onTile = tileUnder(onTile);
  const bool countsForTarget = between(typeNumber(), 1, 46) && !isSpecialForBonus() && level &&
                               level->getAcceptableTarget(_kind, true) >= 0;
  const float delay = destroyByFunction(uid, reason, countsForTarget, onTile, colour);
  // The piece survives: it is not marked dead, shows no score and does not touch its neighbours.
  if (delay < 0) {
    processDelayedDestroy();
    return;
  }
  onDestroyedByHit(uid, reason, score, onTile);
  scheduleRemoval(delay);
}

void CandySprite::scheduleRemoval(float delay) {
  // With no delay the piece may be back in the pool when this returns, so callers must not touch
  // it afterwards.
  if (delay <= 0) {
    destroyImmediately(false, false);
    return;
  }
  // Removal from the parent stops this action, so a piece already gone never runs it.
  runAction(engine::Sequence::create(engine::Delay::create(delay),
                                     engine::Call::create([this] { destroyImmediately(false, false); })));
}

void CandySprite::destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
                          const pro::IntVec2& toward) {
  if (_state == CandyState::Moving) {
    processDelayedDestroy();
    return;
  }
  // Unlike the main hit, a padlock under a cover passes this one on too.
  if (isOnBoardMain() && destroyTop(uid, reason, score)) return;
  if (!isExplodable() || _dead) {
    processDelayedDestroy();
    return;
  }
  onTile = tileUnder(onTile);
  // Only the sign of the delay matters here; the removal waits for the two moves below, 0.144 +
  // 0.096 = 0.24 seconds.
  const float delay = destroyByFunction(uid, reason, true, onTile, CandyColor::None);
  if (delay < 0) {
    processDelayedDestroy();
    return;
  }
  onDestroyedByHit(uid, reason, score, onTile);
  ++_pendingHits;
  const engine::Size cell = cellSizeOf(_board);
  // In toward, x is the row and y the column. Rows count downwards while the screen's y grows
  // upwards, hence the minus. The piece first draws back by 0.2 of the way and then moves 1.2,
  // ending on the target cell. Two columns to the right with 75-point cells: v.x is 150, so -30,
  // then +180.
  const engine::Vec2 v(cell.width * (toward.y - _column), -cell.height * (toward.x - _row));
  runAction(engine::Sequence::create(engine::MoveBy::create(0.144f, engine::Vec2(-0.2f * v.x, -0.2f * v.y)),
                                     engine::MoveBy::create(0.096f, engine::Vec2(1.2f * v.x, 1.2f * v.y)),
                                     engine::Call::create([this] { onDestroy(false, false); })));
}

void CandySprite::destroyDelay(float delay, int uid, ExplosionReason reason, int score, bool onTile,
                               pro::TDirection direction, CandyColor colour, pro::TDirection side) {
  // The piece is marked as being destroyed but not as dead, so the later hit still passes through
  // all the checks of destroy. If it is refused there, processDelayedDestroy can make the piece
  // idle again.
  _state = CandyState::Destroying;
  ++_pendingHits;
  runAction(engine::Sequence::create(
      engine::Delay::create(delay), engine::Call::create([this, uid, reason, score, onTile, direction, colour] {
        destroy(uid, reason, score, onTile, direction, colour, pro::TDirection::None);
      })));
}

void CandySprite::destroyNeighbors(int uid, pro::TDirection) {
  if (!_board) return;
  struct Side {
    int dr, dc;
    pro::TDirection seenFrom;
  };
  // Left, up, right, down, each hit on the side that faces this piece.
  static const Side kSides[] = {{0, -1, pro::TDirection::Right},
                                {-1, 0, pro::TDirection::Bottom},
                                {0, 1, pro::TDirection::Left},
                                {1, 0, pro::TDirection::Top}};
  const CandyColor colour = getCandyColor();
  for (const Side& s : kSides) {
    const int r = _row + s.dr, c = _column + s.dc;
    if (!inGrid(r, c)) continue;
    CandySprite* neighbour = _board->getCandy(r, c);
    if (!neighbour) continue;
    // Either the piece or its top cover may react. The hit is sent to the piece in both cases,
    // since destroy passes it up to the cover. A square without a main piece is skipped even if
    // covers lie on it.
    bool reacts = neighbour->isExplodableByNeighbor(colour, s.seenFrom);
    if (!reacts)
      if (pro::List<CandySprite*>* covers = _board->getCoverList(r, c); covers && !covers->empty())
        reacts = (*covers)[covers->size() - 1]->isExplodableByNeighbor(colour, s.seenFrom);
    if (reacts)
      neighbour->destroy(uid, ExplosionReason::Neighbor, kNeighborScore, false, pro::TDirection::None, colour,
                         s.seenFrom);
  }
}

void CandySprite::destroyImmediately(bool noCount, bool countDirectly) { onDestroy(noCount, countDirectly); }

void CandySprite::onDestroy(bool noCount, bool countDirectly) {
  _state = CandyState::Destroying;
  // Also set here because destroyImmediately can be called without a hit before it.
  _dead = true;
  const int t = typeNumber();
  const bool inside = _board && inGrid(_row, _column);
  if (!_dummy && inside) {
    if (between(t, 50, 52)) {
      if (pro::List<CandySprite*>* covers = _board->getCoverList(_row, _column)) covers->remove(this);
    } else if (between(t, 47, 49)) {
      if (_board->getBottomCandy(_row, _column) == this) _board->setBottomCandy(_row, _column, nullptr);
    } else if (_kind.type == CandyType::Ground) {
      if (_board->getGroundCandy(_row, _column) == this) _board->setGroundCandy(_row, _column, nullptr);
    } else {
      // Only this piece's own slot: another may have taken the square since the hit.
      if (_board->getCandy(_row, _column) == this) _board->setCandy(_row, _column, nullptr);
      if (_convertOnDestroy != ConvertType::None)
        _board->convertCandy(getPos(), getCandyColor(), _convertOnDestroy, 0, false, false);
    }
  }
  // The hook still finds the board, row and column set, but the piece has already left its slot.
  if (!_dummy) onAfterDestroy();

  if (!noCount) {
    Level* level = _board ? _board->getLevel() : nullptr;
    const bool seedGrown = _kind.type == CandyType::Seed && _kind.variant >= 2;
    // Types 1, 6 to 9 and 12 to 46 and small seeds fly to the target icon; the rest are counted on
    // the spot. A grown seed is counted at once even if its type number lies in a flying range.
    const bool flies = t == 1 || between(t, 6, 9) || (_kind.type == CandyType::Seed && _kind.variant <= 1) ||
                       between(t, 12, 46);
    if (!level) {
    } else if (countDirectly || seedGrown || !flies) {
      level->onCandyAcquired(_kind);
    } else {
      // If no target wants a flying kind, the level is not told of it at all.
      const int target = level->getAcceptableTarget(_kind, true);
      if (target >= 0) flyToTarget(target);
    }
  }
  // flyToTarget leaves _flying false when there is no icon to fly to, and the piece is then
  // recycled here. Otherwise the landing does it.
  if (!_flying) {
    // A booster's special is held by its layer alone (no grid slot holds a reference).
    if (_dummy) retain();
    removeFromParent();
    SpawnManager::getInstance()->returnCandySprite(this);
  }
}

void CandySprite::flyToTarget(int target) {
  // onDestroy has found a level through _board before calling, so neither pointer is tested again.
  Level* level = _board->getLevel();
  IMatchPlayLayer* layer = _board->getPlayLayer();
  engine::Node* hud = layer ? layer->getFlightLayer() : nullptr;
  engine::Vec2 iconWorld;
  engine::Size iconSize;
  if (!hud || !layer->getTargetIcon(target, iconWorld, iconSize)) {
    // Nowhere to fly to (no level scene): the piece counts where it is.
    level->onCandyAcquired(_kind);
    return;
  }
  _flying = true;
  // Taken while the piece still has its parent, since the local position means nothing once it is
  // detached.
  const engine::Vec2 world = parent() ? parent()->toWorld(position()) : position();
  removeFromParent(false);
  const engine::Vec2 start = hud->toLocal(world);
  const engine::Vec2 end = hud->toLocal(iconWorld);
  setPosition(start);
  hud->addChild(this);
  // The HUD holds the piece while it flies, so a level left mid-flight frees it with the HUD;
  // the pool gets a reference back when it lands.
  release();
  pro::SoundManager::playEffectSound(pro::SoundId::Fly);
  // Board, level and kind are captured as locals because onExitBoard may clear _board during the
  // flight.
  IMatchBoard* board = _board;
  board->addFlyingCount(1);
  const engine::Size cell = cellSizeOf(board);
  const pro::IntVec2 size = getCandySize();
  // The size is (rows, columns), so y gives the width. The smaller ratio makes the piece fit the
  // icon both ways: a single 75-point cell and a 60 by 45 icon give min(0.8, 0.6) = 0.6.
  const float factor = std::min(iconSize.width / (cell.width * size.y), iconSize.height / (cell.height * size.x));
  // The arc peaks one cell above the higher end: from 200 to 500 with 75-point cells it reaches
  // 575.
  const float top = cell.height + std::max(start.y, end.y);
  const CandyKind kind = _kind;
  runAction(engine::Sequence::create(
      engine::Spawn::create(
          engine::Ease::create(engine::EaseKind::SineIn, pro::ParabolicSpline1To::create(kFlightTime, start, end, top)),
          engine::ScaleBy::create(kFlightScaleTime, factor)),
      engine::Call::create([this, board, level, kind] {
        pro::SoundManager::playEffectSound(pro::SoundId::MissionGet);
        // The piece counts on landing, and before the flying count drops, so whoever sees that
        // count reach zero finds the level up to date.
        level->onCandyAcquired(kind);
        board->addFlyingCount(-1);
        _flying = false;
        // Must come before removeFromParent, which drops the HUD's reference.
        retain();
        removeFromParent();
        SpawnManager::getInstance()->returnCandySprite(this);
      })));
}

// ---- movement ----

void CandySprite::putOffBoard() {
  // Row and column are kept, because the next addNextMovePos measures its step from them. Hits are
  // refused from here until the piece is put down or its movement ends.
  const int t = typeNumber();
  if (_board && inGrid(_row, _column)) {
    if (between(t, 47, 49)) {
      if (_board->getBottomCandy(_row, _column) == this) _board->setBottomCandy(_row, _column, nullptr);
    } else if (between(t, 50, 52)) {
      if (auto* cover = dynamic_cast<TopCandySprite*>(this)) cover->onDetach();
      if (pro::List<CandySprite*>* covers = _board->getCoverList(_row, _column)) covers->remove(this);
    } else if (between(t, 1, 46)) {
      if (_board->getCandy(_row, _column) == this) _board->setCandy(_row, _column, nullptr);
    }
  }
  _state = CandyState::Moving;
}

void CandySprite::putOnBoard(int row, int column) {
  _row = row;
  _column = column;
  const int t = typeNumber();
  if (_board && inGrid(row, column)) {
    if (between(t, 47, 49)) {
      _board->setBottomCandy(row, column, this);
    } else if (between(t, 50, 52)) {
      if (pro::List<CandySprite*>* covers = _board->getCoverList(row, column)) covers->add(this);
      // The cover is already in the cell's list when onAttach runs; putOffBoard mirrors this by
      // calling onDetach before the removal.
      if (auto* cover = dynamic_cast<TopCandySprite*>(this)) cover->onAttach();
    } else if (between(t, 1, 46)) {
      _board->setCandy(row, column, this);
    }
  }
  updateDrawOrder();
  _state = CandyState::Idle;
}

namespace {

// Moves the piece's main-grid slot ahead of its animation.
void moveSlot(IMatchBoard* board, CandySprite* piece, int row, int column) {
  if (!board) return;
  // Cleared only while it still holds this piece, since another piece may already have been moved
  // into the square.
  if (inGrid(piece->_row, piece->_column) && board->getCandy(piece->_row, piece->_column) == piece)
    board->setCandy(piece->_row, piece->_column, nullptr);
  if (inGrid(row, column)) board->setCandy(row, column, piece);
  piece->_row = row;
  piece->_column = column;
}

}  // namespace

bool CandySprite::addNextMovePos(int row, int column, float delay) {
  if (row == _row && column == _column) return false;
  _path.addStep(CandyPath::STEP::makePause(delay));
  // The step is relative, so it has to be made before moveSlot overwrites the position. From (2,
  // 5) to (3, 6) it is (1, 1).
  _path.addStep(CandyPath::STEP::makeMoveBy(row - _row, column - _column));
  moveSlot(_board, this, row, column);
  return true;
}

bool CandySprite::addNextMovePos(int row, int column, bool, int value) {
  if (row == _row && column == _column) return false;
  _path.addStep(CandyPath::STEP::makeMoveBy(row - _row, column - _column, value));
  moveSlot(_board, this, row, column);
  return true;
}

bool CandySprite::addNextMovePos(int row, int column, const Cell* exitCell, const Cell* entryCell) {
  if (row == _row && column == _column) return false;
  // Without a cell the direction is 1, which onEndMove treats as downwards. The entry step carries
  // the target square itself, not a difference as the plain moves do.
  _path.addStep(CandyPath::STEP::makeLeave(exitCell ? exitCell->fallSourceDir : 1));
  _path.addStep(CandyPath::STEP::makeEnter(entryCell ? entryCell->fallSourceDir : 1, row, column));
  moveSlot(_board, this, row, column);
  return true;
}

void CandySprite::startMoving() {
  _state = CandyState::Moving;
  std::vector<engine::FiniteTimeAction*> actions;
  _path.makeAction(actions, _board);
  // Emptied at once, so steps added during this movement belong to the next one.
  _path.clear();
  actions.push_back(engine::Call::create([this] {
    _state = CandyState::Idle;
    // A landing within the bounce's wait replaces the pending bounce.
    scheduleOnce([this](float) { onEndMove(); }, 0.05f, kEndMoveKey);
  }));
  runAction(engine::Sequence::create(actions));
}

void CandySprite::onEndMove() {
  Cell* cell = getCell();
  // The piece may have been hit or sent moving again during the 0.05 second wait; the bounce is
  // then dropped.
  if (_state != CandyState::Idle || !cell) return;
  updateDrawOrder();
  // The bounce is 8 percent of a cell, 6 points for a 75-point one. The second move takes back
  // exactly the first, so the piece rests where it landed.
  const float d = 0.08f * cellSizeOf(_board).height;
  engine::Vec2 by;
  switch (cell->fallSourceDir) {
    case 2: by = {d, 0}; break;
    case 4: by = {0, d}; break;
    case 8: by = {-d, 0}; break;
    default: by = {0, -d}; break;
  }
  runAction(engine::Sequence::create(
      engine::MoveBy::create(0.08f, by),
      engine::Spawn::create(engine::MoveBy::create(0.09f, engine::Vec2(-by.x, -by.y)),
                            engine::RotateTo::create(0.09f, 0))));
}

int CandySprite::getDrawOrder() const {
  const BoardExtent extent = _board ? _board->getExtent() : BoardExtent{0, 0, kBoardRows, kBoardCols};
  // On a full board of 9 rows the top row gets 8 and the bottom row 0. The 9 added for a bomb
  // lifts even one in the bottom row above a plain piece in the top row.
  return extent.firstRow + extent.rowCount - _row - 1 + (_kind.type == CandyType::Bomb ? 9 : 0);
}

void CandySprite::updateDrawOrder() { setLocalZOrder(getDrawOrder()); }
