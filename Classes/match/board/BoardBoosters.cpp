// Board: the start items and win-streak bonus at a level's start, the four in-game boosters,
// and the target scores the planes and the booster suggestion read.
#include <cmath>
#include <memory>
#include <vector>

#include "app/BoosterManager.h"
#include "app/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/render/ClippingNode.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Timeline.h"
#include "framework/MatchConstants.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "match/board/Board.h"
#include "match/board/CandyList.h"
#include "match/board/Cell.h"
#include "match/board/Level.h"
#include "match/pieces/CandyPieces.h"
#include "match/pieces/SpawnManager.h"
#include "match/scene/MatchGameLayer.h"

// Per win-streak step 1 to 6: the start-item codes it gives (1 plane, 2 line, 3 bomb,
// 5 rainbow, 6 three more moves), zeros after.
const int gStreakBonusItems[6][6] = {{1}, {1, 2}, {1, 3}, {1, 5}, {1, 2, 5}, {1, 2, 5, 6}};

namespace {

constexpr int kExtraMovesCode = 6;
constexpr int kExtraMoves = 3;

// Appearing counts as settled as well as Idle. The pointer is read unchecked, so callers test for
// null first.
bool settled(const CandySprite* p) { return p->_state == CandyState::Appearing || p->_state == CandyState::Idle; }

bool typeIn(const CandySprite* p, int lo, int hi) { return p->typeNumber() >= lo && p->typeNumber() <= hi; }

// A null piece gives false for any type, so isChain, youngSeed and the target tests can take an
// empty slot directly. typeIn has no such guard.
bool isType(const CandySprite* p, CandyType t) { return p && p->getType() == t; }

bool isChain(const CandySprite* p) { return isType(p, CandyType::Chained); }

// Variants 0 and 1 count as young. useBooster treats seeds from variant 2 up differently and marks
// them absorbed by the rainbow.
bool youngSeed(const CandySprite* p) { return isType(p, CandyType::Seed) && p->getKind().variant <= 1; }

// Sides are single bits: 1 up, 2 left, 4 down, 8 right, with row numbers growing downwards. Zero
// or a mix of bits gives no step in either function, which ends the walk in findTargets.
int stepRow(int side) { return side == 1 ? -1 : side == 4 ? 1 : 0; }
int stepColumn(int side) { return side == 2 ? -1 : side == 8 ? 1 : 0; }

// One item still to be handed out. The refund field remembers which stock the item was taken from,
// so that it can be put back when no candy is left for it.
struct StartCode {
  int code;
  BoosterType refund;  // None for a streak code
};

}  // namespace

// ---- target scores ----

void Board::findTargets(pro::List<Cell*>& cells, bool onTile) {
  // The list may already hold cells from the caller. The scoring passes start at this index, so
  // they walk just the cells this call adds, in row order from the top left.
  const int first = cells.size();
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c)
      if (_cellGrid[r][c] && _cellGrid[r][c]->exists) {
        // Scores live on the cells and are added up below, so without this reset a second call
        // would pile onto the results of the first.
        _cellGrid[r][c]->_targetScore = 0;
        cells.add(_cellGrid[r][c]);
      }
  if (!_level) return;
  // Whether a drop or big cup other than p waits up the fall from the cell.
  auto dropAbove = [this](const Cell* cell, const CandySprite* p) {
    const Cell* cur = cell;
    // The step limit is the number of grid squares (108), so fall sources or warps that form a
    // ring cannot keep the walk going for good.
    for (int steps = 0; steps < kBoardRows * kBoardCols; ++steps) {
      const Cell* next = nullptr;
      // A warp takes priority over the fall direction, because a piece entering here comes from
      // the warp's other end and not from the adjacent square.
      if (cur->warpInId && cur->_warpIn)
        next = cur->_warpIn;
      else if (stepRow(cur->fallSourceDir) || stepColumn(cur->fallSourceDir))
        next = getCell(cur->row + stepRow(cur->fallSourceDir), cur->column + stepColumn(cur->fallSourceDir));
      // A hole ends the walk unless it lets pieces pass through. In that case the walk goes on
      // above it without looking for a piece there.
      if (!next || (!next->exists && !next->passThrough)) return false;
      if (next->exists) {
        const CandySprite* q = getCandy(next->row, next->column);
        if (q && q != p && (isType(q, CandyType::Drop) || isType(q, CandyType::Bigcup))) return true;
        // Tested after the piece on the entry cell has been looked at, so a drop waiting on the
        // entry itself still counts.
        if (next->_isEntry) return false;
      }
      cur = next;
    }
    return false;
  };
  for (const LevelTarget& target : _level->_levelTargets) {
    // Targets already met add nothing, so the scores follow what the level still needs at this
    // moment.
    if (target.remaining <= 0 || target.type == TargetId::None) continue;
    for (int i = first; i < cells.size(); ++i) {
      Cell* cell = cells[i];
      const int r = cell->row, c = cell->column;
      CandySprite* p = getCandy(r, c);
      CandySprite* top = cell->getTopmostCandy();
      CandySprite* bottom = getBottomCandy(r, c);
      float& score = cell->_targetScore;
      switch (target.type) {
        case TargetId::Drop1:
        case TargetId::Drop2:
        case TargetId::Bigcup:
          if (!p) break;
          // A drop under a topmost piece that is not a chain earns 1.5, since a hit there works on
          // the drop's own cell. Otherwise a settled piece scores 1 if a drop or big cup waits
          // further up its fall path, as removing it can let that one move down.
          if (isType(p, CandyType::Drop) && top && !isChain(top))
            score += 1.5f;
          else if ((top || p->isExplodable()) && settled(p) && dropAbove(cell, p))
            score += 1;
          break;
        case TargetId::Ground:
          if (isType(bottom, CandyType::IceCookie) && getGroundCandy(r, c)) score += 1;
          break;
        case TargetId::Tile:
          if (p && p->isBottomImpossible()) break;
          // The flag picks the side that scores. With it, cells that have no tile yet get 1;
          // without it, cells that already have one get 0.9, provided their topmost piece is not a
          // chain. A piece that rules out a bottom layer skips both.
          if (onTile) {
            if (!isType(bottom, CandyType::Tile)) score = 1;
          } else if (isType(bottom, CandyType::Tile) && top && !isChain(top)) {
            score = 0.9f;
          }
          break;
        case TargetId::Jelly:
          if (isType(bottom, CandyType::Jelly) && !(p && p->isBottomImpossible())) score += 1;
          break;
        case TargetId::Tied:
        case TargetId::Frozen:
          // Covers stack, so a cell with two acceptable ones gains 2 from this target and ranks
          // above a cell with one.
          for (CandySprite* cover : _coverCandies[r][c])
            if (target.isAcceptable(cover->getKind())) score += 1;
          break;
        default:
          // Kinds without a case of their own ask the target itself. For notes, a plain candy gets
          // 1.1 against 1.0 for other accepted pieces, which is enough to put it first in a tie.
          if (p && p->isExplodable() && settled(p) &&
              target.isAcceptableForTarget(p->getKind(), p->getTargetPieceState()))
            score += target.type == TargetId::Note && isType(p, CandyType::Color) ? 1.1f : 1.0f;
          break;
      }
    }
  }
  // The second pass adds bonuses that do not depend on the level's targets. They are mostly
  // tie-breakers: a piece of type 2 to 5 under an unchained topmost piece gets 0.1 + 0.1 = 0.2,
  // well short of the 1 checkBoosterHint asks for. Type 8 reaches that mark by itself with 1.5.
  for (int i = first; i < cells.size(); ++i) {
    Cell* cell = cells[i];
    CandySprite* p = getCandy(cell->row, cell->column);
    if (!p || !p->isExplodable() || !settled(p)) continue;
    const int t = p->typeNumber();
    if (t >= 2 && t <= 5) {
      cell->_targetScore += 0.1f;
    } else if (t == 8) {
      cell->_targetScore += 1.5f;
    } else if (t == 9) {
      cell->_targetScore += 0.9f;
    } else if (t >= 12) {
      // Type numbers from 12 up that earn no bonus; the others in that range get 0.1.
      static const int kNothing[] = {15, 16, 18, 25, 28, 30, 32, 44};
      bool adds = true;
      for (int n : kNothing) adds = adds && t != n;
      if (adds) cell->_targetScore += 0.1f;
    }
    CandySprite* top = cell->getTopmostCandy();
    if (!isType(p, CandyType::Compass) && top && !isChain(top)) cell->_targetScore += 0.1f;
  }
}

// Tries the boosters from the narrowest reach to the widest and returns the first one that covers
// all the cells scoring at least 1. When no single booster covers them the answer is 0, even
// though targets remain.
int Board::checkBoosterHint() {
  pro::List<Cell*> all, cells;
  findTargets(all, true);
  for (Cell* cell : all)
    if (cell->_targetScore >= 1) cells.add(cell);
  if (cells.empty()) return 0;
  if (cells.size() == 1) return static_cast<int>(BoosterType::Hammer);
  // The centre of the cross has to be a target cell itself. Targets at (2,3), (2,6) and (5,3) pass
  // with (2,3) as centre, while (2,3) and (5,6) fail because neither shares a row or column with
  // the other.
  for (Cell* a : cells) {
    bool crossed = true;
    for (Cell* b : cells) crossed = crossed && (b->row == a->row || b->column == a->column);
    if (crossed) return static_cast<int>(BoosterType::CrossBomb);
  }
  int maxRow = 0, maxColumn = 0;
  for (Cell* cell : cells) maxRow = std::max(maxRow, cell->row), maxColumn = std::max(maxColumn, cell->column);
  bool boxed = true;
  // Being at most 2 away from the largest row and column means fitting in a 3 x 3 square. Rows 4
  // to 6 pass (6 - 4 = 2), rows 3 to 6 do not.
  for (Cell* cell : cells) boxed = boxed && maxRow - cell->row <= 2 && maxColumn - cell->column <= 2;
  if (boxed) return static_cast<int>(BoosterType::Bomb);
  const CandySprite* first = getCandy(cells[0]->row, cells[0]->column);
  // The first cell supplies the colour the others must share. A colourless piece or an empty slot
  // anywhere in the list rules the rainbow bomb out.
  if (first && (typeIn(first, 1, 9) || youngSeed(first))) {
    const CandyColor colour = first->getCandyColor();
    bool same = colour != CandyColor::None;
    for (Cell* cell : cells) {
      const CandySprite* p = getCandy(cell->row, cell->column);
      same = same && p && p->getCandyColor() == colour;
    }
    if (same) return static_cast<int>(BoosterType::RainbowBomb);
  }
  return 0;
}

// ---- start items ----

void Board::applyStartItems(float delay, Callback onDone) {
  std::vector<StartCode> codes;
  // The stock is only read when an item was chosen.
  GameData* data = nullptr;
  if (_level) {
    BoosterManager* boosters = BoosterManager::getInstance();
    for (int i = 0; i < 3; ++i) {
      const BoosterType type = boosters->getStartItemType(i);
      const int t = static_cast<int>(type);
      // Only types 1 to 3 have a slot in _startItems, so the range test must come before the t - 1
      // index.
      if (t < 1 || t > 3 || !_level->_startItems[t - 1]) continue;
      if (!data) data = GameData::getInstance();
      if (data->boosterCounts[t] < 1) continue;
      codes.push_back({t, type});
      // Stock is taken now, before it is known whether a candy is free. The loop that trims the
      // codes gives it back if needed.
      data->decBoosterCount(type);
    }
    // The flags and the streak step are cleared once read, so a second call on the same level
    // hands out nothing again.
    _level->clearItemFlags();
    const int step = _level->_streakStep;
    // Step 4, for example, reads row 3 of the table and gives codes 1 and 5; the zeros that fill
    // up the row are skipped. Steps outside 1 to 6 give no bonus.
    if (step >= 1 && step <= 6)
      for (int code : gStreakBonusItems[step - 1])
        if (code) codes.push_back({code, BoosterType::None});
    _level->_streakStep = 0;
  }
  std::vector<CandySprite*> candidates;
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      CandySprite* p = _candies[r][c];
      const Cell* cell = _cellGrid[r][c];
      // Only plain candies that are alive and free of match, move and swap blocks may be turned.
      if (p && cell && cell->exists && isType(p, CandyType::Color) && !p->isDead() &&
          p->_state != CandyState::Destroying && cell->_matchBlocking <= 0 && cell->_moveBlocking <= 0 &&
          cell->_swapBlocking <= 0)
        candidates.push_back(p);
    }
  // Codes from the end go first: streak codes before chosen items, which go back to stock.
  while (codes.size() > candidates.size()) {
    // data is set whenever a refund is due, because a code with a refund is pushed only after the
    // stock was read. With codes 1, 3 chosen, 1, 2 from the streak and three candidates, the
    // streak's 2 is dropped and nothing is refunded.
    if (codes.back().refund != BoosterType::None) data->addBoosterCount(codes.back().refund, 1);
    codes.pop_back();
  }
  if (codes.empty() || !_layer) {
    runNow(onDone);
    return;
  }
  const int last = static_cast<int>(codes.size()) - 1;
  // Several delayed calls hold the callback, so they share one copy, and only the last item runs
  // it.
  auto done = std::make_shared<Callback>(std::move(onDone));
  for (int i = 0; i <= last; ++i) {
    // With a delay of 1 s, three items start at 1.0, 1.4 and 1.8 s.
    const float at = delay + kStartItemGap * i;
    const bool isLast = i == last;
    if (codes[i].code == kExtraMovesCode) {
      Level* level = _level;
      _layer->runLayerAction(engine::Sequence::create(engine::Delay::create(at), engine::Call::create([level, done, isLast] {
        level->incRemainMove(kExtraMoves);
        if (isLast && *done) (*done)();
      })));
      continue;
    }
    const int pick = pro::Math::random(static_cast<int>(candidates.size()));
    CandySprite* candy = candidates[pick];
    // Taking the candy out of the pool keeps two items from landing on the same cell.
    candidates.erase(candidates.begin() + pick);
    ConvertType shape = ConvertType::Plane;
    switch (codes[i].code) {
      case 2: shape = pro::Math::random() ? ConvertType::Horizontal : ConvertType::Vertical; break;
      case 3: shape = ConvertType::Bomb; break;
      case 5: shape = ConvertType::Rainbow; break;
      default: break;
    }
    const pro::IntVec2 pos = candy->getPos();
    _layer->runLayerAction(engine::Sequence::create(
        engine::Delay::create(at), engine::Call::create([this, pos, shape, done, isLast] {
          // The piece is looked up again by position when the delay ends, so the colour comes from
          // whatever lies there then and no pointer is kept across the wait.
          CandySprite* old = getCandy(pos.x, pos.y);
          const CandyColor colour = old ? old->getCandyColor() : CandyColor::None;
          CandySprite* made = convertCandy(pos, colour, shape, 0, false, false);
          auto finish = [done, isLast](engine::Node*) {
            if (isLast && *done) (*done)();
          };
          const engine::Vec2 at = made ? made->position() : getCellPos(pos.x, pos.y);
          // The effect's end starts play: without the file play starts at once.
          if (!_layer->showEffect(kStartItemFile, "spawn", at, 0, gMatchDefCellSize.width / 122, finish, 0))
            finish(nullptr);
        })));
  }
}

// ---- in-game boosters ----

bool Board::useBooster(int type, CandySprite* piece, CandySprite*, Callback onDone) {
  // Must come before the hit, since the hit is meant to turn watches that have already turned.
  onBeforeBoosterUse();
  clearHints();
  _hintState = 0;
  const BoosterType booster = static_cast<BoosterType>(type);
  // With nothing to hit, the in-use flag is dropped and the callback runs at once, so the caller
  // is not left waiting.
  if (!piece || !_layer) {
    if (_layer) _layer->_boosterInUse = false;
    runNow(onDone);
    return true;
  }
  CandyColor colour = piece->getCandyColor();
  // The bomb and cross specials are spawned with a colour, so a colourless piece borrows a random
  // one from the level. The rainbow keeps the piece's own colour as its target, even None.
  if (colour == CandyColor::None && _level) colour = _level->getRandomColor(CandyColor::None, CandyColor::None);
  SpawnManager* spawn = SpawnManager::getInstance();
  CandySprite* special = nullptr;
  switch (booster) {
    case BoosterType::RainbowBomb: {
      special = spawn->spawnCandySprite({CandyType::Rainbow, CandyColor::None}, this);
      auto* rainbow = dynamic_cast<RainbowCandySprite*>(special);
      if (rainbow) rainbow->_targetColor = piece->getCandyColor();
      CandyFunction function = CandyFunction::Normal;
      // Hitting a special makes a combination: the rainbow takes over that special's function and
      // the piece is marked as absorbed. A seed of variant 2 or more is absorbed too, but leaves
      // the rainbow's function normal.
      bool absorbs = isType(piece, CandyType::Seed) && piece->getKind().variant >= 2;
      if (isType(piece, CandyType::Horizontal) || isType(piece, CandyType::Vertical))
        function = CandyFunction::Horizontal;
      else if (isType(piece, CandyType::Bomb))
        function = CandyFunction::Bomb;
      else if (isType(piece, CandyType::Plane))
        function = CandyFunction::Plane;
      else if (isType(piece, CandyType::Rainbow))
        function = CandyFunction::BigRainbow;
      if (function != CandyFunction::Normal) absorbs = true;
      if (special) special->_function = function;
      if (absorbs) piece->_function = CandyFunction::Absorbed;
      break;
    }
    case BoosterType::Bomb: special = spawn->spawnCandySprite({CandyType::Bomb, colour}, this); break;
    case BoosterType::CrossBomb:
      special = spawn->spawnCandySprite({CandyType::Horizontal, colour}, this);
      if (special) {
        // The cross is a horizontal piece with another function, hidden because it serves only to
        // set off the blast.
        special->_function = CandyFunction::Cross;
        special->setVisible(false);
      }
      break;
    // The hammer spawns no special; the piece itself is destroyed later in fire.
    default: break;
  }
  const pro::IntVec2 pos = piece->getPos();
  _layer->showEffect(kUseBoosterFile, nullptr, getCellPos(pos.x, pos.y), 0, 1, nullptr, 0);
  pro::SoundManager::playEffectSound(pro::SoundId::BoosterUse);
  MatchGameLayer* layer = _layer;
  auto fire = [this, layer, piece, special, pos, onDone] {
    // The shock wave: movable pieces round the cell are pushed away and back.
    const engine::Size cs = layer->getCellSize();
    const float d = std::sqrt(cs.width * cs.width + cs.height * cs.height);
    for (int i = -3; i <= 3; ++i)
      for (int j = -3; j <= 3; ++j) {
        // Keeps a rounded area: offset (2,3) gives 13 and stays, (3,3) gives 18 and is left out.
        // The centre is skipped, as its zero vector has no direction.
        if ((i == 0 && j == 0) || i * i + j * j > 13) continue;
        const Cell* cell = getCell(pos.x + i, pos.y + j);
        CandySprite* p = cell && cell->exists && cell->_moveBlocking < 1 ? getCandy(cell->row, cell->column) : nullptr;
        if (!p || !p->isMovable()) continue;
        const engine::Vec2 v(cs.width * j, -cs.height * i);
        const float len = v.length();
        // The push weakens with distance. With square cells of side w, d * d is 2w², so a direct
        // neighbour moves w and a piece three cells away w / 3.
        const engine::Vec2 push = v.normalized() * (d * d * 0.5f / len);
        // Positive only beyond two cell diagonals, so just the outermost pieces start late; nearer
        // ones move at once.
        const float wait = (len / d - 2) * 0.05f;
        std::vector<engine::FiniteTimeAction*> steps;
        if (wait > 0) steps.push_back(engine::Delay::create(wait));
        steps.push_back(engine::Ease::create(engine::EaseKind::SineIn, engine::MoveBy::create(0.2f, push)));
        steps.push_back(engine::Ease::create(engine::EaseKind::SineOut, engine::MoveBy::create(0.2f, -push)));
        p->runAction(engine::Sequence::create(steps));
      }
    const int uid = CandyList::generateUid();
    const bool bottomTile = piece->getBottomTileFlag();
    if (special) {
      // The special never enters the piece grid, because the hit piece still holds that slot. Its
      // row and column are therefore set by hand before it is destroyed.
      special->_dummy = true;
      special->_row = pos.x;
      special->_column = pos.y;
      special->setPosition(getCellPos(pos.x, pos.y));
      special->setScale(layer->getCandyScale());
      layer->_pieceClip->addChild(special, MatchGameLayer::rowOrder(this, pos.x, true));
      // The layer alone holds it, so a level left while it goes off frees it with the layer;
      // its removal hands the pool a reference of its own.
      special->release();
      special->onEnterBoard(this);
      // The special goes off first and carries the bottom-tile flag, read from the piece
      // beforehand. The piece is then destroyed with the same uid but without the flag.
      special->destroy(uid, ExplosionReason::Direct, 0, bottomTile, pro::TDirection::None, CandyColor::None,
                       pro::TDirection::None);
    }
    // Unless something else took the square meanwhile.
    if (getCandy(pos.x, pos.y) == piece)
      piece->destroy(uid, ExplosionReason::Direct, 0, false, pro::TDirection::None, CandyColor::None,
                     pro::TDirection::None);
    if (engine::RefPtr<engine::Timeline> timeline = engine::SceneFile::loadTimeline(kBoardEffectFile);
        timeline && timeline->hasAnimation("hammer")) {
      engine::Timeline* tl = timeline.get();
      // Shown for all booster types. If the file or the animation is not there, the block is
      // skipped and the booster still finishes.
      tl->onAnimationEnd("hammer", [layer, tl] { layer->stopAction(tl); });
      tl->play("hammer", false);
      layer->runAction(tl);
    }
    // Runs even if the piece had already left its square, so the in-use flag is always dropped
    // once the hit has fired, about 1.32 s after the call (1.2167 + 0.1).
    layer->scheduleOnce(
        [layer, onDone](float) {
          layer->_boosterInUse = false;
          if (onDone) onDone();
        },
        kBoosterDoneDelay, "dummy_exploded");
  };
  _layer->runLayerAction(engine::Sequence::create(engine::Delay::create(kBoosterHitDelay), engine::Call::create(fire)));
  return true;
}
