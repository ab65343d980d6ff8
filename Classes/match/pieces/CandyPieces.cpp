/*
 * Carries out the hits on plain candies, time bombs, striped candies and bombs. A piece's
 * destroyByFunction reads its _function, which a combination or a passing line may have set, and
 * picks a line, a blast or a simple removal. Lines and blasts are static walks over the board that
 * schedule delayed hits on pieces and cells, and the returned number is a time in seconds. Work
 * that finishes later raises the board's flying or busy count first and lowers it in its callback,
 * so each raise needs its matching drop. Effects are left out when the play layer or the pool is
 * absent, but the hits still run.
 */
#include "match/pieces/CandyPieces.h"

#include <cstdio>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Timeline.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Text.h"
#include "framework/MatchConstants.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "match/board/Cell.h"
#include "match/board/IMatchBoard.h"
#include "match/board/IMatchPlayLayer.h"
#include "match/board/Level.h"
#include "match/pieces/PieceHelpers.h"
#include "match/pieces/SpawnManager.h"

namespace {

using pieces::cellExists;
using pieces::layerOf;
using pieces::numbered;
using pieces::onGrid;

// A scene file playing one animation once, removing itself at its end.
engine::Node* oneShot(const std::string& file, const char* animation) {
  // The caller gets a node without a parent and has to add it to one; null means the file did not
  // load.
  engine::Node* node = engine::SceneFile::load(file);
  if (!node) return nullptr;
  engine::RefPtr<engine::Timeline> timeline = engine::SceneFile::loadTimeline(file);
  if (timeline) {
    // The node is removed from the callback of its own timeline; a scene without a timeline stays
    // until someone else removes it.
    auto done = [node] { node->removeFromParent(); };
    // A file lacking the named animation plays its whole timeline once instead, so the node is
    // still removed at the end.
    if (timeline->hasAnimation(animation)) {
      timeline->onAnimationEnd(animation, done);
      timeline->play(animation, false);
    } else {
      timeline->onLastFrame(done);
      timeline->playRange(0, false);
    }
    node->runAction(timeline.get());
  }
  return node;
}

}  // namespace

// Borrows a particle node from the pool, lets it play for one second on the effect layer and gives
// it back.
void pieces::showDieParticle(IMatchBoard* board, engine::Vec2 at, const std::string& texture, float scale,
                             CandyColor colour) {
  IMatchPlayLayer* layer = layerOf(board);
  SpawnManager* spawn = SpawnManager::peekInstance();
  // Checked before anything is borrowed, so no node is taken that could not be shown and returned.
  if (!layer || !spawn) return;
  engine::Node* node = spawn->spawnEffect(EffectType::DieParticle, colour);
  if (!node) return;
  if (auto* particles = dynamic_cast<engine::ParticleSystem*>(node)) {
    // A pooled system may have already run out, so it is started afresh before it takes this
    // piece's texture.
    particles->restart();
    particles->setTexture(texture);
  }
  layer->showEffect(node, at, 0, scale,
                    engine::Sequence::create(engine::Delay::create(1), engine::Call::create([node, spawn] {
                                               // Leaving the layer drops the layer's reference. The
                                               // extra one keeps the node alive until the pool has
                                               // it, so the retain must come first.
                                               node->retain();
                                               node->removeFromParent(false);
                                               spawn->returnEffect(node);
                                             })),
                    0);
  // The effect layer holds it while it plays; the pool gets a reference back at the end.
  node->release();
}

// ---- plain candy ----

bool ColorCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  // The note pointer is cleared without a release, so a note still held here has to be detached
  // before the piece is initialised again.
  CandySprite::initWithKind(kind, board);
  _note = nullptr;
  return true;
}

// Sets the note at the lower right of the picture, in proportion to its size: a 100 x 100 picture
// puts it at (78, 22). With no picture, or one of zero size, a fixed offset is used.
void ColorCandySprite::attachNote(NoteCandySprite* note) {
  if (!note) return;
  const engine::Size size = getImage() ? getImage()->contentSize() : engine::Size();
  if (size.width == 0 && size.height == 0)
    note->setPosition(21, -21);
  else
    note->setPosition(0.78f * size.width, 0.22f * size.height);
  addChild(note, 1);
  note->playAnim("normal", true);
  // Stored without a retain because the caller's reference moves into the member; addChild has
  // taken the parent's separately.
  _note = note;
}

// Clears the member before anything else, so a second call returns null and the reference is
// handed out once.
NoteCandySprite* ColorCandySprite::detachNote() {
  NoteCandySprite* note = _note;
  if (!note) return nullptr;
  _note = nullptr;
  // A note still moving will not land any more, so its share of the flying count is given up here;
  // otherwise the board would go on counting it.
  if (note->_state == CandyState::Moving) {
    note->_state = CandyState::Idle;
    if (_board) _board->addFlyingCount(-1);
  }
  // The member's reference goes to the caller; the parent's goes with the parent.
  note->removeFromParent();
  // The caller now owns one reference and has to pass it on or release it.
  return note;
}

// Shared by plain candies and time bombs. The burst and particles go on the layer at the cell's
// position, not on the piece, so they can outlast it.
void ColorCandySprite::playRemoval(bool countsForTarget) {
  pro::SoundManager::playEffectSound(pro::SoundId::BreakBlock);
  IMatchPlayLayer* layer = layerOf(_board);
  // Picture files count colours from 0, one below the enum value.
  const int c = static_cast<int>(getCandyColor()) - 1;
  if (layer && _board) {
    const engine::Vec2 at = _board->getCellPos(_row, _column);
    // The scale lets the burst reach slightly past the cell: a width of 75 gives 81 / 75 = 1.08.
    if (engine::Node* burst = oneShot(numbered("effect/explode_simple_%d.csb", c), "animation0"))
      layer->showBelowEffect(burst, at, 0, (gMatchDefCellSize.width + 6) / 75, nullptr, 0);
    pieces::showDieParticle(_board, at, numbered("images/particlePieces/mission - block_%d.png", c),
                            gMatchDefCellSize.width / 55, getCandyColor());
  }
  // ScaleBy works on the current scale, so the piece shrinks to 6 % of whatever size it has. One
  // that counts for a target keeps its size here.
  if (!countsForTarget) runAction(engine::ScaleBy::create(kShrinkTime, kShrink));
  if (NoteCandySprite* note = detachNote()) {
    // An attached note keeps its position relative to this piece even after it has been detached,
    // so the piece can still turn it into world coordinates.
    const engine::Vec2 world = parent() ? toWorld(note->position()) : note->position();
    if (layer) {
      layer->addChildCandy(_row, _column, note, _board);
      // The note has a new parent, so the world point is converted back to keep it in the same
      // place on screen.
      if (note->parent()) note->setPosition(note->parent()->toLocal(world));
    }
    note->_path.clear();
    // The note's path and cell are cleared before it is destroyed, so it goes as a piece that
    // stands on no cell.
    note->_row = note->_column = -1;
    note->destroyImmediately(false, false);
  }
}

// The plain candy has no combination effect, so _function is not looked at.
float ColorCandySprite::destroyByFunction(int, ExplosionReason, bool countsForTarget, bool, CandyColor) {
  playRemoval(countsForTarget);
  return kRemovalDelay;
}

// ---- time bomb ----

bool TimebombCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  ColorCandySprite::initWithKind(kind, board);
  // The countdown text is a child of the picture. It may be a Label or a ui::Text, hence the two
  // casts; a null child fails both and no text is set.
  _label = getImage() ? getImage()->child("lbl") : nullptr;
  const std::string text = pro::Util::getString(_kind.variant);
  if (auto* l = dynamic_cast<engine::Label*>(_label)) l->setString(text);
  else if (auto* t = dynamic_cast<engine::ui::Text*>(_label)) t->setString(text);
  return true;
}

// A count of 3 becomes 2 and gives true; a count of 1 becomes 0, starts the loss in updateText and
// gives false.
bool TimebombCandySprite::updateTime() {
  // Stops a bomb already at 0 from going negative or starting the loss a second time.
  if (_kind.variant <= 0) return false;
  --_kind.variant;
  updateText();
  return _kind.variant > 0;
}

void TimebombCandySprite::updateText() {
  pro::SoundManager::playEffectSound(pro::SoundId::BreakTimeBomb);
  const std::string text = pro::Util::getString(_kind.variant);
  if (auto* l = dynamic_cast<engine::Label*>(_label)) l->setString(text);
  else if (auto* t = dynamic_cast<engine::ui::Text*>(_label)) t->setString(text);
  // Counts above 0 end here; the rest is the loss of the level.
  if (_kind.variant != 0 || !_board) return;
  IMatchBoard* board = _board;
  Level* level = board->getLevel();
  // Holds the board busy until the bang has played; the callback below lowers the count again.
  board->addBusyCount(1);
  // Captures the board and the level but not the bomb, so it does not depend on the piece
  // outliving the effect.
  auto lost = [board, level](engine::Node*) {
    board->addBusyCount(-1);
    if (level) level->_failed = true;
  };
  IMatchPlayLayer* layer = layerOf(board);
  // Without the effect the level is still lost.
  if (!layer || !layer->showEffect(kBangFile, nullptr, position(), 0, 1, lost, 0)) lost(nullptr);
}

// A bomb cleared in time goes like a plain candy with its own sound added; the count is left
// alone, so the level is not lost.
float TimebombCandySprite::destroyByFunction(int, ExplosionReason, bool countsForTarget, bool, CandyColor) {
  pro::SoundManager::playEffectSound(pro::SoundId::BreakTimeBomb);
  playRemoval(countsForTarget);
  return kRemovalDelay;
}

// ---- striped candies ----

float HorizontalCandySprite::destroyLine(bool horizontal, int row, int column, CandyColor colour,
                                         IMatchBoard* board, int uid, bool onTile, bool showEffect) {
  // Without a board there is nothing to hit, but the caller still gets the usual time.
  if (!board) return kLineTime;
  IMatchPlayLayer* layer = layerOf(board);
  if (showEffect && layer)
    layer->showEffect("spine/hengxiao.json", numbered("block_%d", static_cast<int>(colour) - 1).c_str(),
                      board->getCellPos(row, column), horizontal ? 0 : 90, gMatchDefCellSize.width / 75, nullptr, 0);
  const ExplosionReason reason = horizontal ? ExplosionReason::Horizontal : ExplosionReason::Vertical;
  // The two masks share no bit and together make 15, the mask a bomb's hits use for all
  // directions.
  const auto mask = static_cast<pro::TDirection>(horizontal ? 10 : 5);
  const CandyType sameKind = horizontal ? CandyType::Horizontal : CandyType::Vertical;
  // A striped piece of the same direction would only clear this line again, so it is switched to
  // the crossing one.
  const CandyFunction across = horizontal ? CandyFunction::Vertical : CandyFunction::Horizontal;
  const int last = horizontal ? kBoardCols - 1 : kBoardRows - 1;
  const int start = horizontal ? column : row;
  // Walks outwards from the start, first towards index 0 and then towards the last; the start cell
  // itself is not hit.
  for (int step : {-1, 1}) {
    // Reset for each side, so a tile met on one side does not affect the other.
    bool tile = onTile;
    for (int i = start + step, d = 1; i >= 0 && i <= last; i += step, ++d) {
      const int r = horizontal ? row : i, c = horizontal ? i : column;
      // A missing cell gets no hit but still counts in the distance, so the wave keeps its pace
      // across gaps.
      if (!cellExists(board, r, c)) continue;
      // Neighbours are hit after about 0.22 s (1/6 + 0.05) and a cell four steps away after about
      // 0.37 s.
      const float delay = kFirstHit + kHitStep * d;
      Cell* cell = board->getCell(r, c);
      const bool covered = cell->getTopmostCandy() != nullptr;
      if (CandySprite* piece = board->getCandy(r, c)) {
        // Set before the hit is scheduled, so the piece already has its new direction when the hit
        // reaches it.
        if (piece->getType() == sameKind) piece->_function = across;
        piece->destroyDelay(delay, uid, reason, kLineScore, tile, mask, CandyColor::None, pro::TDirection::None);
      }
      // The cell is hit even when it holds no piece, so its own layers get the line too.
      cell->destroyDelay(delay, uid, tile, static_cast<int>(mask));
      // Raised after this cell's hits, so an uncovered tile counts only for the cells further
      // along this side.
      if (!covered && cell->getBottomTileFlag()) tile = true;
    }
  }
  return kLineTime;
}

float HorizontalCandySprite::destroyHorizontally(int row, int column, CandyColor colour, IMatchBoard* board, int uid,
                                                 ExplosionReason, bool, bool onTile, bool showEffect) {
  return destroyLine(true, row, column, colour, board, uid, onTile, showEffect);
}

// Uses the same walk as the rows, so a change to destroyLine alters both kinds of line.
float VerticalCandySprite::destroyVertically(int row, int column, CandyColor colour, IMatchBoard* board, int uid,
                                             ExplosionReason, bool, bool onTile, bool showEffect) {
  return HorizontalCandySprite::destroyLine(false, row, column, colour, board, uid, onTile, showEffect);
}

// Static and given the piece, because the vertical candy is no subclass of the horizontal one but
// needs the same choice.
float HorizontalCandySprite::fire(CandySprite* p, bool ownHorizontal, int uid, ExplosionReason reason,
                                  bool countsForTarget, bool onTile) {
  const CandyColor colour = p->getCandyColor();
  IMatchBoard* board = p->getBoard();
  const int r = p->_row, c = p->_column;
  const CandyFunction across = ownHorizontal ? CandyFunction::Vertical : CandyFunction::Horizontal;
  switch (p->_function) {
    // Starts no line and takes no time.
    case CandyFunction::Absorbed: return 0;
    // Both lines start at once and last equally long, so returning the time of one covers both.
    case CandyFunction::Cross:
      pro::SoundManager::playEffectSound(pro::SoundId::BreakLine);
      destroyLine(ownHorizontal, r, c, colour, board, uid, onTile, true);
      return destroyLine(!ownHorizontal, r, c, colour, board, uid, onTile, true);
    case CandyFunction::BombLinearH:
      return BombCandySprite::destroyBombLinearH(r, c, colour, board, uid, reason, countsForTarget, onTile);
    case CandyFunction::BombLinearV:
      return BombCandySprite::destroyBombLinearV(r, c, colour, board, uid, reason, countsForTarget, onTile);
    default:
      pro::SoundManager::playEffectSound(pro::SoundId::BreakLine);
      // A horizontal candy whose function is Vertical clears its column, and the reverse; with
      // other functions it clears its own line.
      return destroyLine(p->_function == across ? !ownHorizontal : ownHorizontal, r, c, colour, board, uid, onTile,
                         true);
  }
}

float HorizontalCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                                               CandyColor) {
  return fire(this, true, uid, reason, countsForTarget, onTile);
}

float VerticalCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                                             CandyColor) {
  return HorizontalCandySprite::fire(this, false, uid, reason, countsForTarget, onTile);
}

// ---- bomb ----

bool BombCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  CandySprite::initWithKind(kind, board);
  // The variant of the given kind is dropped after the base has run, so a bomb starts at 0.
  _kind.variant = 0;
  // A colour value of 0 falls back to picture 0, as subtracting one would name a picture numbered
  // -1.
  const int c = static_cast<int>(_kind.color);
  if (auto* candy = getImage() ? dynamic_cast<engine::Sprite*>(getImage()->child("candy")) : nullptr)
    candy->setFrameName(numbered("images/plist/img_candy/block_bomb_%d.png", c > 0 ? c - 1 : 0));
  return true;
}

float BombCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                                         CandyColor) {
  const CandyColor colour = getCandyColor();
  // The function decides the shape of the blast; a bomb without a combination takes the default,
  // the diamond.
  switch (_function) {
    case CandyFunction::Absorbed: return 0;
    case CandyFunction::BigBomb:
      return destroyBigBomb(_row, _column, 0, colour, _board, uid, reason, countsForTarget, onTile);
    case CandyFunction::BombLinearH:
      return destroyBombLinearH(_row, _column, colour, _board, uid, reason, countsForTarget, onTile);
    case CandyFunction::BombLinearV:
      return destroyBombLinearV(_row, _column, colour, _board, uid, reason, countsForTarget, onTile);
    default: return destroyBomb(_row, _column, reason, colour, _board, uid, reason, countsForTarget, onTile);
  }
}

void BombCandySprite::hitCell(IMatchBoard* board, int row, int column, float delay, int uid, bool onTile) {
  // The blasts loop over offsets without checking the edges and leave cells off the board or
  // absent to this test.
  if (!cellExists(board, row, column)) return;
  constexpr auto kAll = static_cast<pro::TDirection>(15);
  // The piece and the cell are hit separately with the same delay and uid, so a cell without a
  // piece still takes its hit.
  if (CandySprite* piece = board->getCandy(row, column))
    piece->destroyDelay(delay, uid, ExplosionReason::Bomb, HorizontalCandySprite::kLineScore, onTile, kAll,
                        CandyColor::None, pro::TDirection::None);
  board->getCell(row, column)->destroyDelay(delay, uid, onTile, 15);
}

float BombCandySprite::destroyBomb(int row, int column, ExplosionReason, CandyColor, IMatchBoard* board, int uid,
                                   ExplosionReason, bool, bool onTile) {
  if (!board) return kBlastTime;
  pro::SoundManager::playEffectSound(pro::SoundId::BreakBomb);
  if (IMatchPlayLayer* layer = layerOf(board))
    layer->showEffect(kFrameFile, nullptr, board->getCellPos(row, column), 0, gMatchDefCellSize.width / 75, nullptr,
                      0);
  // Scans a 5 x 5 square but keeps only cells one or two steps away, counted along rows and
  // columns: (1, 1) is hit, (2, 1) is three steps off and is not. That leaves 12 cells, all hit at
  // the same moment.
  for (int dr = -2; dr <= 2; ++dr)
    for (int dc = -2; dc <= 2; ++dc) {
      const int d = std::abs(dr) + std::abs(dc);
      if (d >= 1 && d <= 2) hitCell(board, row + dr, column + dc, kDiamondHit, uid, onTile);
    }
  return kBlastTime;
}

float BombCandySprite::destroyBigBomb(int row, int column, int, CandyColor colour, IMatchBoard* board, int uid,
                                      ExplosionReason, bool, bool onTile) {
  if (!board) return kBlastTime;
  pro::SoundManager::playEffectSound(pro::SoundId::BreakBomb);
  IMatchPlayLayer* layer = layerOf(board);
  if (SpawnManager* spawn = SpawnManager::peekInstance(); spawn && layer)
    if (engine::Node* blast = spawn->spawnEffect(EffectType::BombExplode, colour, nullptr,
                                                 [](engine::Node* node) { node->retain(); })) {
      // As the particles: the layer holds it while it plays, the pool gets one back at its end.
      layer->showEffect(blast, board->getCellPos(row, column), 0, 2 * gMatchDefCellSize.width / 75, nullptr, 0);
      blast->release();
    }
  // Covers the 7 x 7 square except its centre, 48 cells when all exist.
  for (int dr = -3; dr <= 3; ++dr)
    for (int dc = -3; dc <= 3; ++dc) {
      // The ring is the larger of the two offsets, so the blast spreads as squares: offset (3, 1)
      // is in ring 3 and is hit after 0.45 s, a direct neighbour after 0.35 s.
      const int ring = std::max(std::abs(dr), std::abs(dc));
      if (ring >= 1) hitCell(board, row + dr, column + dc, kRingBase + kRingStep * ring, uid, onTile);
    }
  return kBlastTime;
}

float BombCandySprite::destroyBombLinear(bool rowsFirst, int row, int column, CandyColor colour, IMatchBoard* board,
                                         int uid, ExplosionReason reason, bool countsForTarget, bool onTile) {
  if (!board) return kLinesTime;
  pro::SoundManager::playEffectSound(pro::SoundId::BreakLine3);
  // Keeps the board's flying count up during the wait before the lines; lines() lowers it and runs
  // once on either path below.
  board->addFlyingCount(1);
  // Copies its values, since it usually runs 0.4 s after this function has returned. The inner
  // lambdas may take references because they are called at once.
  auto lines = [=] {
    auto rows = [&] {
      // The middle row goes first. Each row walk leaves out its start column, so the cells right
      // above and below the bomb are hit by the column walks instead.
      for (int r : {row, row - 1, row + 1})
        HorizontalCandySprite::destroyHorizontally(r, column, colour, board, uid, reason, countsForTarget, onTile,
                                                   true);
    };
    auto columns = [&] {
      for (int c : {column, column - 1, column + 1})
        VerticalCandySprite::destroyVertically(row, c, colour, board, uid, reason, countsForTarget, onTile, true);
    };
    // The order matters where the lines overlap, since the earlier walk is the first to switch a
    // striped piece's function.
    if (rowsFirst) rows(), columns();
    else columns(), rows();
    // Lowered only after all six lines have scheduled their hits.
    board->addFlyingCount(-1);
  };
  IMatchPlayLayer* layer = layerOf(board);
  // With no layer to run the delay, the lines fire at once, so the hits and the count's drop still
  // happen.
  if (layer)
    layer->runLayerAction(engine::Sequence::create(engine::Delay::create(kLinesWait), engine::Call::create(lines)));
  else
    lines();
  return kLinesTime;
}

float BombCandySprite::destroyBombLinearH(int row, int column, CandyColor colour, IMatchBoard* board, int uid,
                                          ExplosionReason reason, bool countsForTarget, bool onTile) {
  return destroyBombLinear(true, row, column, colour, board, uid, reason, countsForTarget, onTile);
}

// Differs from the H form only in walking the three columns before the three rows.
float BombCandySprite::destroyBombLinearV(int row, int column, CandyColor colour, IMatchBoard* board, int uid,
                                          ExplosionReason reason, bool countsForTarget, bool onTile) {
  return destroyBombLinear(false, row, column, colour, board, uid, reason, countsForTarget, onTile);
}
