/*
 * Runs the pieces that cover a block of several squares, and what they release when hit. One part
 * is the master and holds the counters and the picture's parts; as a rule a hit on another part is
 * handed to it or, for the puzzle, marked on it by the part's offset. Except for the cup, hits
 * work through a counter, and the last one leads to removeBlock, with a burst for the umbrella and
 * a split into smaller boxes or fish for the fish box. Timed effects hold the board's busy or
 * flying counter, so raises and drops must stay paired.
 */
#include "match/pieces/BigCandySprite.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Timeline.h"
#include "engine/sprites/Sprite.h"
#include "framework/MatchConstants.h"
#include "framework/MoveActions.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "match/board/Cell.h"
#include "match/board/Level.h"
#include "match/pieces/CollectablePieces.h"
#include "match/pieces/PieceHelpers.h"
#include "match/pieces/SpawnManager.h"

// Squares picked for boxes and fish still in the air. The list is shared by all fish boxes: a
// split adds its squares, freeForSplit refuses them, and the landing takes them out.
pro::List<pro::IntVec2> gReservedFishSplitTargets;

using pieces::layerOf;
using pieces::numbered;
using pieces::onGrid;
using pro::SoundId;
using pro::SoundManager;

namespace {

engine::Node* childOf(const engine::Node* node, const std::string& name) {
  return node ? pro::Util::getChildByName(node, name) : nullptr;
}

bool shown(const engine::Node* node) { return node && node->isVisible(); }

}  // namespace

// ---- the block ----

bool BigCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  // A pooled part must not keep the master of the block it last belonged to.
  _master = nullptr;
  return CandySprite::initWithKind(kind, board);
}

// Row and column counted from the master: a part at (5, 3) with its master at (4, 2) gives (1, 1),
// the master itself (0, 0).
pro::IntVec2 BigCandySprite::offsetInBlock() const {
  const CandySprite* master = getMaster();
  return {_row - master->_row, _column - master->_column};
}

// True means the hit has been dealt with and this part may already have been freed by release, so
// the caller has to return without touching the piece. False means the piece is the master and
// must handle the hit itself.
bool BigCandySprite::passToMaster(int uid, ExplosionReason reason, int score, bool onTile,
                                  pro::TDirection direction, CandyColor colour, pro::TDirection side) {
  if (isMaster()) return false;
  // The master may remove the block, this part with it: keep it alive for its own count.
  retain();
  getMaster()->destroy(uid, reason, score, onTile, direction, colour, side);
  processDelayedDestroy();
  release();
  return true;
}

void BigCandySprite::removeBlock(bool masterCounted) {
  IMatchBoard* board = _board;
  if (board) {
    // The master has the smallest row and column of the block, so the loop adds growing offsets to
    // its square: a 2 x 2 block at (4, 2) checks (4, 3), (5, 2) and (5, 3). Parts that belong to
    // another master are left standing.
    const pro::IntVec2 size = getCandySize();
    for (int r = 0; r < size.x; ++r)
      for (int c = 0; c < size.y; ++c) {
        if (r == 0 && c == 0) continue;
        auto* part = dynamic_cast<BigCandySprite*>(board->getCandy(_row + r, _column + c));
        if (part && part != this && part->getMaster() == this) part->destroyImmediately(true, true);
      }
  }
  // The master goes last because the loop needs its position and board, and nothing may touch it
  // afterwards.
  if (masterCounted)
    destroyImmediately(false, false);
  else
    destroyImmediately(true, true);
}

engine::Vec2 BigCandySprite::worldPointOf(const engine::Node* child) const {
  if (child && child->parent()) return child->parent()->toWorld(child->position());
  return parent() ? parent()->toWorld(position()) : position();
}

// ---- vault ----

bool VaultCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  BigCandySprite::initWithKind(kind, board);
  _barsLeft = kBars;
  return true;
}

void VaultCandySprite::openDoor() {
  if (!isMaster()) return;
  playAnim("open", false, [this] { playAnim("normal", true); });
}

void VaultCandySprite::destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
                               CandyColor colour, pro::TDirection side) {
  if (passToMaster(uid, reason, score, onTile, direction, colour, side)) return;
  // Every hit counts, several from one explosion too.
  if (_dead || _barsLeft <= 0) {
    processDelayedDestroy();
    return;
  }
  // The bar's child is named after the count still left, so bars vanish from the highest number
  // down: with 2 left, child 2 goes.
  engine::Node* bar = childOf(_image.get(), std::to_string(_barsLeft));
  const engine::Vec2 from = worldPointOf(bar);
  if (bar) bar->setVisible(false);
  pieces::releaseCollectable(this, CandyKind(CandyType::Goldbar, CandyColor::None), from);
  SoundManager::playEffectSound(SoundId::BreakGoldBox);
  if (--_barsLeft > 0) {
    processDelayedDestroy();
    return;
  }
  removeBlock(false);
}

// ---- big cup ----

void BigcupCandySprite::destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
                                CandyColor colour, pro::TDirection side) {
  // A Collected hit on the master removes the cup; other hits, and those on the other parts, leave
  // it standing and are not passed on.
  if (isMaster() && reason == ExplosionReason::Collected && !_dead) {
    removeBlock(true);
    return;
  }
  processDelayedDestroy();
}

// ---- bookshelf ----

bool BookshelfCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  BigCandySprite::initWithKind(kind, board);
  // A pooled shelf would otherwise ignore an explosion whose uid it had met in its last use.
  _list.clear();
  _booksLeft = kBooks;
  for (int i = 0; i < kBooks; ++i) {
    _books[i] = childOf(_image.get(), numbered("book%d", i + 1));
    if (!_books[i]) continue;
    _books[i]->setVisible(true);
    if (auto* sprite = dynamic_cast<engine::Sprite*>(_books[i])) {
      // A one-colour shelf shows its colour on all books, a mixed one a different frame per book:
      // colour 3 gives frame 2 throughout, None gives frames 0, 1, 2 and so on.
      const int c = _kind.color == CandyColor::None ? i : static_cast<int>(_kind.color) - 1;
      sprite->setFrameName(numbered("images/plist/img_candy/book_%d.png", c));
    }
  }
  return true;
}

bool BookshelfCandySprite::isBookShown(int book) const {
  if (book < 1 || book > kBooks) return false;
  // A shelf without its picture keeps its count alone.
  return _books[book - 1] ? _books[book - 1]->isVisible() : _booksLeft > 0;
}

bool BookshelfCandySprite::isExplodableByNeighbor(CandyColor colour, pro::TDirection side) const {
  if (!isMaster()) {
    const auto* master = masterAs<BookshelfCandySprite>();
    return master && master != this && master->isExplodableByNeighbor(colour, side);
  }
  if (_booksLeft <= 0) return false;
  if (_kind.color != CandyColor::None) return colour == _kind.color;
  const int c = static_cast<int>(colour);
  return c >= 1 && c <= kBooks && isBookShown(c);
}

int BookshelfCandySprite::chooseBook(CandyColor colour) const {
  // Books of a one-colour shelf go in order from the last, so the count is also the number of the
  // next one.
  if (_kind.color != CandyColor::None) return _booksLeft;
  const int c = static_cast<int>(colour);
  if (c >= 1 && c <= kBooks && isBookShown(c)) return c;
  // Without a usable colour: a random book of those still there.
  int r = pro::Math::random(_booksLeft);
  // r counts down on shown books alone: with books 1, 3 and 4 left and r = 1, book 1 lowers it to
  // 0 and book 3 is returned.
  for (int book = 1; book <= kBooks; ++book)
    if (isBookShown(book) && r-- == 0) return book;
  return 0;
}

void BookshelfCandySprite::destroy(int uid, ExplosionReason reason, int score, bool onTile,
                                   pro::TDirection direction, CandyColor colour, pro::TDirection side) {
  if (passToMaster(uid, reason, score, onTile, direction, colour, side)) return;
  // One book per explosion group.
  if (_dead || _booksLeft <= 0 || _list.contains(uid) ||
      (reason == ExplosionReason::Neighbor && !isExplodableByNeighbor(colour, side))) {
    processDelayedDestroy();
    return;
  }
  // The uid is noted after the colour test, so a neighbour hit of the wrong colour does not use up
  // the explosion's one book.
  _list.add(uid);
  const int book = chooseBook(colour);
  if (book < 1) {
    processDelayedDestroy();
    return;
  }
  engine::Node* node = _books[book - 1];
  const engine::Vec2 from = worldPointOf(node);
  if (node) node->setVisible(false);
  // In a mixed shelf the book number is also its colour number, so book 4 releases colour 4.
  const CandyColor released = _kind.color != CandyColor::None ? _kind.color : static_cast<CandyColor>(book);
  pieces::releaseCollectable(this, CandyKind(CandyType::Book, released), from);
  SoundManager::playEffectSound(SoundId::BreakBookBox);
  if (--_booksLeft > 0) {
    processDelayedDestroy();
    return;
  }
  if (IMatchPlayLayer* layer = layerOf(_board))
    layer->showEffect("effect/explode_bookshelf.csb", nullptr, position(), 0, gMatchDefCellSize.width / 75,
                      nullptr, 0);
  removeBlock(false);
}

// ---- umbrella ----

bool UmbrellaCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  BigCandySprite::initWithKind(kind, board);
  _piecesMissing = kPieces;
  engine::Node* empty = childOf(_image.get(), "empty");
  for (int i = 0; i < kPieces; ++i) {
    _pieces[i] = childOf(empty, numbered("piece_%d", i));
    if (_pieces[i]) _pieces[i]->setVisible(false);
  }
  return true;
}

void UmbrellaCandySprite::destroy(int uid, ExplosionReason reason, int score, bool onTile,
                                  pro::TDirection direction, CandyColor colour, pro::TDirection side) {
  if (_dead) return;
  if (passToMaster(uid, reason, score, onTile, direction, colour, side)) return;
  const int c = static_cast<int>(colour);
  // A colour already shown fills nothing; without its picture the umbrella keeps the count.
  static_assert(kPieces == 5, "one piece per colour 1 to 5");
  // Other reasons, and colours without a piece, play the hit animation and leave the count alone.
  // Colour c belongs to piece c - 1.
  bool fills = reason == ExplosionReason::Neighbor && c >= 1 && c <= kPieces;
  if (fills && _pieces[c - 1]) fills = !_pieces[c - 1]->isVisible();
  if (!fills) {
    playAnim("hit", false);
    processDelayedDestroy();
    return;
  }
  SoundManager::playEffectSound(SoundId::BreakReverse);
  if (_pieces[c - 1]) _pieces[c - 1]->setVisible(true);
  if (--_piecesMissing > 0) {
    playAnim("shake", false);
    processDelayedDestroy();
    return;
  }
  // Marked dead before the shake, so hits during it return at the top and burst is not started
  // twice.
  _dead = true;
  // burst gives this count back, at kWaveStart or at once when there is no layer.
  if (_board) _board->addBusyCount(1);
  const bool tile = onTile;
  playAnim("shake", false, [this, uid, tile] { burst(uid, tile); });
}

namespace {

// The burst's scene file with its timeline once, removing itself at its last frame, and its
// three driven children; a bare node when the file cannot be read, so what waits still runs.
engine::Node* loadBurst(const char* file) {
  engine::Node* node = engine::SceneFile::load(file);
  if (!node) return engine::Node::create();
  if (engine::RefPtr<engine::Timeline> timeline = engine::SceneFile::loadTimeline(file)) {
    timeline->onLastFrame([node] { node->removeFromParent(); });
    timeline->playRange(0, false);
    node->runAction(timeline.get());
  }
  // The outer ring waits, the glow and the inner light come up in steps.
  engine::Node* out = pro::Util::getChildByName(node, "explose_out");
  engine::Node* glow = pro::Util::getChildByName(node, "glow1");
  engine::Node* inner = pro::Util::getChildByName(node, "inner");
  if (out) {
    out->pause();
    // The wait runs on node, because the paused child would not run an action of its own.
    node->runAction(engine::Sequence::create(engine::Delay::create(2.3f), engine::Call::create([out] { out->resume(); })));
  }
  if (glow) {
    glow->setOpacity(0);
    glow->runAction(engine::Sequence::create(engine::Delay::create(1.3f), engine::FadeIn::create(0.2f)));
  }
  if (inner) {
    inner->setScale(0.5f);
    inner->runAction(engine::Sequence::create(engine::Delay::create(1.0f), engine::ScaleTo::create(0.3f, 1.0f),
                                              engine::Delay::create(1.2f), engine::ScaleTo::create(0.3f, 1.6f)));
  }
  return node;
}

}  // namespace

void UmbrellaCandySprite::burst(int uid, bool onTile) {
  IMatchBoard* board = _board;
  IMatchPlayLayer* layer = layerOf(board);
  if (!board) return;
  const int kept = SoundManager::playEffectSound(SoundId::BreakStar);
  // Position and square are read now, since removeBlock below may free the piece before the loop
  // uses them.
  const engine::Vec2 at = position();
  const pro::IntVec2 centre = getPos();
  if (layer) {
    engine::ColorLayer* dark = engine::ColorLayer::create(engine::Rgba(0, 0, 0, 100), 19584, 11016);
    layer->showEffect(dark, engine::Vec2(), 0, 1,
                      engine::Sequence::create(engine::Delay::create(3), engine::RemoveSelf::create()), 0);
    if (dark->parent()) {
      dark->setPosition(dark->parent()->toLocal(engine::Vec2()));
      dark->setScale(1);
    }
    // The release captures the board and the sound but not the piece, which removeBlock takes away
    // before the delay is over.
    layer->showEffect(loadBurst(kBurstFile), at, 0, gMatchDefCellSize.width / 75,
                      engine::Sequence::create(engine::Delay::create(kWaveStart), engine::Call::create([board, kept] {
                                                 SoundManager::stopEffectSound(kept);
                                                 SoundManager::playEffectSound(SoundId::BreakBigStar);
                                                 board->addBusyCount(-1);
                                               })),
                      2);
  } else {
    board->addBusyCount(-1);
  }
  // The block goes before the wave looks for pieces, so the umbrella is not among its own targets.
  removeBlock(true);
  // The wave starts as the burst ends and spreads from the umbrella's cell.
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      if (!pieces::cellExists(board, r, c)) continue;
      CandySprite* p = board->getCandy(r, c);
      if (!p || p->isDead() || !p->isExplodable() ||
          (p->_state != CandyState::Appearing && p->_state != CandyState::Idle))
        continue;
      // Pieces at equal distance go off together: from (4, 4) to (7, 8) it is 5, hence kWaveStart
      // + 5 * kWaveStep.
      const float distance = std::hypot(static_cast<float>(r - centre.x), static_cast<float>(c - centre.y));
      p->destroyDelay(kWaveStart + kWaveStep * distance, uid, ExplosionReason::Umbrella, kWaveScore, onTile,
                      static_cast<pro::TDirection>(15), CandyColor::None, pro::TDirection::None);
    }
}

// ---- puzzle ----

pro::IntVec2 PuzzleCandySprite::sizeOfVariant(int variant) {
  // x counts rows and y columns, so variant 2 is three rows high and two columns wide. Any other
  // number, 0 included, is a single square.
  switch (variant) {
    case 1: return {2, 2};
    case 2: return {3, 2};
    case 3: return {2, 3};
    case 4: return {3, 3};
    default: return {1, 1};
  }
}

bool PuzzleCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  BigCandySprite::initWithKind(kind, board);
  const pro::IntVec2 size = getCandySize();
  // Variant 3 starts with 2 * 3 = 6 hidden parts; variant 0 has no count of its own.
  _partsHidden = _kind.variant == 0 ? 0 : size.x * size.y;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const bool inBlock = _kind.variant != 0 && r < size.x && c < size.y;
      // Parts are named by row and column counted from 1: r = 1, c = 0 is p21. Squares outside the
      // block get null, so no pointer from an earlier, larger puzzle stays behind.
      _parts[r][c] = inBlock ? childOf(_image.get(), numbered("p%d", (r + 1) * 10 + c + 1)) : nullptr;
      if (_parts[r][c]) _parts[r][c]->setVisible(false);
    }
  for (auto& row : _shown) std::fill(std::begin(row), std::end(row), false);
  return true;
}

bool PuzzleCandySprite::isPieceShown(int row, int column) const {
  if (!isMaster() || row < 0 || row > 2 || column < 0 || column > 2) return false;
  return _shown[row][column];
}

// Asked of a part, this looks up the part's own square on the master, where the flags are kept.
bool PuzzleCandySprite::isPieceShown() const {
  const auto* master = masterAs<PuzzleCandySprite>();
  if (!master || !master->isMaster()) return false;
  const pro::IntVec2 at = offsetInBlock();
  return master->isPieceShown(at.x, at.y);
}

TargetPieceState PuzzleCandySprite::getTargetPieceState() const {
  TargetPieceState state;
  // LevelTarget refuses shown parts for a Puzzle target, so with this flag a search keeps to
  // squares that still bring progress.
  state.partShown = isPieceShown();
  return state;
}

void PuzzleCandySprite::destroyPiece(int row, int column) {
  const pro::IntVec2 size = getCandySize();
  // The shown test makes a square count once, however often it is hit; otherwise _partsHidden
  // could reach 0 with parts still hidden.
  if (!isMaster() || _kind.variant == 0 || row < 0 || row >= size.x || column < 0 || column >= size.y ||
      isPieceShown(row, column))
    return;
  _shown[row][column] = true;
  if (engine::Node* part = _parts[row][column]) {
    part->setVisible(true);
    part->setOpacity(0);
    part->runAction(engine::FadeIn::create(0.25f));
  }
  if (IMatchPlayLayer* layer = layerOf(_board))
    if (engine::ParticleSystem* dust = engine::ParticleSystem::create("effect/particle/dust_show1.plist")) {
      dust->setAutoRemove(true);
      const float sx = _image ? _image->scaleX() : 1, sy = _image ? _image->scaleY() : 1;
      layer->showEffect(dust, _board->getCellPos(_row + row, _column + column), 0, 1, nullptr, 0);
      dust->setScale(0.6f * sx, 0.6f * sy);
    }
  --_partsHidden;
}

void PuzzleCandySprite::destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
                                CandyColor colour, pro::TDirection side) {
  if (_dead) return;
  auto* master = masterAs<PuzzleCandySprite>();
  if (!master || master->isDead()) {
    processDelayedDestroy();
    return;
  }
  const pro::IntVec2 at = offsetInBlock();
  master->destroyPiece(at.x, at.y);
  if (master != this) {
    // A slave's hit that completes the picture completes it on the master.
    if (master->getPartsHidden() <= 0) {
      retain();
      // The master's own part is shown by now, so this call reveals nothing new and goes straight
      // on to the completion.
      master->destroy(uid, reason, score, onTile, direction, colour, side);
      processDelayedDestroy();
      release();
      return;
    }
    processDelayedDestroy();
    return;
  }
  SoundManager::playEffectSound(SoundId::BreakReverse);
  if (_partsHidden > 0) {
    processDelayedDestroy();
    return;
  }
  // From here on, hits on the master return at the top, and hits on the other parts find a dead
  // master.
  _dead = true;
  IMatchBoard* board = _board;
  if (board) board->addFlyingCount(1);
  // removeBlock may free the puzzle, so the lambda keeps its own copy of the board to lower the
  // flying count afterwards.
  runAction(engine::Sequence::create(engine::Delay::create(kCompleteDelay), engine::Call::create([this, board] {
                                       SoundManager::playEffectSound(SoundId::BreakStar);
                                       removeBlock(true);
                                       if (board) board->addFlyingCount(-1);
                                     })));
}

// ---- fish box ----

namespace {

bool reserved(int row, int column) { return gReservedFishSplitTargets.contains(pro::IntVec2{row, column}); }

void unreserve(int row, int column) {
  for (int i = 0; i < gReservedFishSplitTargets.size(); ++i)
    if (gReservedFishSplitTargets[i] == pro::IntVec2{row, column}) {
      gReservedFishSplitTargets.removeAt(i);
      return;
    }
}

// A place a split may land on: an uncovered cell that is empty or holds a plain candy.
bool freeForSplit(IMatchBoard* board, int row, int column) {
  if (!pieces::cellExists(board, row, column) || reserved(row, column)) return false;
  pro::List<CandySprite*>* covers = board->getCoverList(row, column);
  if (covers && !covers->empty()) return false;
  CandySprite* p = board->getCandy(row, column);
  // A plain candy is cleared at the landing, so its square counts as free.
  return !p || p->getType() == CandyType::Color;
}

engine::Vec2 midpoint(engine::Vec2 a, engine::Vec2 b) { return engine::Vec2((a.x + b.x) / 2, (a.y + b.y) / 2); }

// The piece leaves the grid's square silently, whatever stands there.
void clearSquare(IMatchBoard* board, int row, int column) {
  if (CandySprite* old = board->getCandy(row, column)) old->destroyImmediately(true, true);
}

// Flies a freshly spawned piece on the effect layer along a parabola, the board busy until it
// lands; the effect layer holds it meanwhile, so a level left mid-flight frees it.
void flySplit(IMatchBoard* board, CandySprite* piece, engine::Vec2 from, engine::Vec2 to, float rotation,
              float endRotation, std::function<void()> land) {
  IMatchPlayLayer* layer = layerOf(board);
  board->addBusyCount(1);
  // The peak lies one cell above the higher end: heights 100 and 300 with a cell of 75 give 375.
  const float top = std::max(from.y, to.y) + layer->getCellSize().height;
  layer->showEffect(piece, from, rotation, 1,
                    engine::Sequence::create(
                        engine::Spawn::create(
                            pro::ParabolicSpline1To::create(FishboxCandySprite::kFlightTime, from, to, top),
                            engine::RotateTo::create(FishboxCandySprite::kFlightTime, endRotation)),
                        engine::Call::create([board, piece, land] {
                          // Leaving the effect layer drops that layer's hold, so the piece is
                          // retained before it is moved over.
                          piece->retain();
                          piece->removeFromParent();
                          land();
                          // Lowered after land, so this flight keeps the board busy until the
                          // piece stands in its square.
                          board->addBusyCount(-1);
                        })),
                    0);
  // The effect layer holds the piece from here on, so the reference from the spawn is given up,
  // and not before showEffect.
  piece->release();
}

// Onto the main grid and the piece layer at the square.
void landOn(IMatchBoard* board, CandySprite* piece, int row, int column) {
  piece->_row = row;
  piece->_column = column;
  board->setCandy(row, column, piece);
  layerOf(board)->addChildCandy(row, column, piece, board);
}

void bounce(CandySprite* piece, float cellHeight) {
  // The two moves cancel out: a cell height of 75 gives h = -6, so (-3, -6) and then (3, 6). The
  // final turn to 0 also removes the tilt of -1 that a middle box lands with.
  const float h = -0.08f * cellHeight;
  piece->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::MoveBy::create(0.08f, engine::Vec2(0.5f * h, h)), engine::RotateTo::create(0.08f, -2)),
      engine::Spawn::create(engine::MoveBy::create(0.09f, engine::Vec2(-0.5f * h, -h)),
                            engine::RotateTo::create(0.09f, 0))));
}

}  // namespace

bool FishboxCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  BigCandySprite::initWithKind(kind, board);
  _big = _kind.variant == 0 || _kind.variant == 1;
  // extra serves as the hit counter, so whatever number the kind came with is dropped.
  _kind.extra = 0;
  _list.clear();
  return true;
}

void FishboxCandySprite::destroy(int uid, ExplosionReason reason, int score, bool onTile,
                                 pro::TDirection direction, CandyColor colour, pro::TDirection side) {
  if (passToMaster(uid, reason, score, onTile, direction, colour, side)) return;
  if (_dead || _list.contains(uid)) {
    processDelayedDestroy();
    return;
  }
  _list.add(uid);
  SoundManager::playEffectSound(SoundId::BreakOpenableBox);
  const int limit = _big ? kBigHits : kMiddleHits;
  if (_kind.extra >= limit) {
    processDelayedDestroy();
    return;
  }
  // With a limit of 3, the first two hits play to1 and to2, and the third splits the box.
  if (++_kind.extra < limit) {
    playAnim(numbered("to%d", _kind.extra), false);
    processDelayedDestroy();
    return;
  }
  if (_big) {
    // The split comes before the removal: it needs the box's position and board, and the box still
    // standing keeps its own squares out of the choice. splitMid removes the block itself.
    splitBig();
    removeBlock(false);
  } else {
    splitMid();
  }
}

void FishboxCandySprite::splitBig() {
  IMatchBoard* board = _board;
  IMatchPlayLayer* layer = layerOf(board);
  if (!board || !layer) return;
  pro::List<pro::IntVec2> candidates;
  // A middle box covers two squares, one above the other, so the last row cannot hold the upper
  // one.
  for (int r = 0; r + 1 < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      const Cell* cell = board->getCell(r, c);
      const Cell* below = board->getCell(r + 1, c);
      if (cell && below && cell->conveyerType == 0 && below->conveyerType == 0 && freeForSplit(board, r, c) &&
          freeForSplit(board, r + 1, c))
        candidates.add({r, c});
    }
  const pro::IntVec2 from = getPos();
  for (int k = 0; k < 2 && !candidates.empty(); ++k) {
    // With (3, 5) picked, the pairs starting at (2, 5), (3, 5) and (4, 5) leave the list, since
    // the second box would otherwise share a square with the first.
    const pro::IntVec2 to = candidates[pro::Math::random(candidates.size())];
    // The picked pair and the pairs overlapping it are gone from the choice.
    for (int i = candidates.size() - 1; i >= 0; --i)
      if (candidates[i].y == to.y && std::abs(candidates[i].x - to.x) <= 1) candidates.removeAt(i);
    // Reserved before the flight, so that another split starting meanwhile does not choose the
    // same squares.
    gReservedFishSplitTargets.add(to);
    gReservedFishSplitTargets.add({to.x + 1, to.y});
    CandySprite* box = SpawnManager::getInstance()->spawnCandySprite(
        CandyKind(CandyType::Fishbox, CandyColor::None, kMiddleMaster), board);
    if (!box) continue;
    auto* middle = static_cast<FishboxCandySprite*>(box);
    middle->setMaster(middle);
    // The first box leaves from the big box's own column, the second from the next: a box at (4,
    // 2) sends them from between rows 4 and 5, in columns 2 and 3.
    const engine::Vec2 start =
        midpoint(board->getCellPos(from.x, from.y + k), board->getCellPos(from.x + 1, from.y + k));
    // It lands centred on its two cells, where the layer draws a middle box.
    const engine::Vec2 end = midpoint(board->getCellPos(to.x, to.y), board->getCellPos(to.x + 1, to.y));
    flySplit(board, middle, start, end, -8, -1, [board, middle, to] {
      // The squares held at most a plain candy when chosen, but the grid may have changed during
      // the flight, so both are emptied now.
      clearSquare(board, to.x, to.y);
      clearSquare(board, to.x + 1, to.y);
      landOn(board, middle, to.x, to.y);
      CandySprite* slave = SpawnManager::getInstance()->spawnCandySprite(
          CandyKind(CandyType::Fishbox, CandyColor::None, kMiddleSlave), board);
      if (slave) {
        // Tied to its master before it reaches the grid, so that a hit on it is passed on from the
        // start.
        static_cast<FishboxCandySprite*>(slave)->setMaster(middle);
        landOn(board, slave, to.x + 1, to.y);
      }
      unreserve(to.x, to.y);
      unreserve(to.x + 1, to.y);
      const float height = layerOf(board)->getCellSize().height;
      bounce(middle, height);
      if (slave) bounce(slave, height);
    });
  }
}

void FishboxCandySprite::splitMid() {
  IMatchBoard* board = _board;
  IMatchPlayLayer* layer = layerOf(board);
  if (!board || !layer) {
    removeBlock(false);
    return;
  }
  // Held until the fish are launched; the flights raise counts of their own, so the total does not
  // drop in between.
  board->addBusyCount(1);
  pro::List<pro::IntVec2> candidates;
  // Conveyor squares are allowed here, unlike for middle boxes. Random removals then leave two
  // candidates at most, and with no free square no fish is spawned.
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c)
      if (freeForSplit(board, r, c)) candidates.add({r, c});
  while (candidates.size() > 2) candidates.removeAt(pro::Math::random(candidates.size()));
  const pro::IntVec2 from = getPos();
  for (int j = 0; j < candidates.size(); ++j) {
    const pro::IntVec2 to = candidates[j];
    gReservedFishSplitTargets.add(to);
    CandySprite* fish = SpawnManager::getInstance()->spawnCandySprite(CandyKind(CandyType::Fish, CandyColor::None), board);
    if (!fish) continue;
    // Fish 0 starts from the box's upper square and fish 1 from the one below: rows 4 and 5 for a
    // box at row 4.
    flySplit(board, fish, board->getCellPos(from.x + j, from.y), board->getCellPos(to.x, to.y), 0, 0,
             [board, fish, to] {
               clearSquare(board, to.x, to.y);
               landOn(board, fish, to.x, to.y);
               unreserve(to.x, to.y);
             });
  }
  board->addBusyCount(-1);
  removeBlock(false);
}
