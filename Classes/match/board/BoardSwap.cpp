// Board: the move check and its queue of player groups, the tutorial's veto and hint, the
// swap and refused-swap animations, the tap, and the combinations of two specials.
#include "engine/actions/Actions.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "match/board/Board.h"
#include "match/board/CandyList.h"
#include "match/board/Cell.h"
#include "match/board/Level.h"
#include "match/pieces/CandyPieces.h"
#include "match/pieces/CandySprite.h"
#include "match/scene/MatchGameLayer.h"

namespace {

bool inBoard(pro::IntVec2 p) { return BoardInfo::isInGrid(p); }

bool isType(const CandySprite* p, CandyType t) { return p && p->getType() == t; }
// canSwapCandies refuses these types on either side of a swap.
bool multiCell(const CandySprite* p) { return p->typeNumber() >= 40 && p->typeNumber() <= 46; }
bool grownSeed(const CandySprite* p) { return isType(p, CandyType::Seed) && p->getKind().variant >= 2; }
bool youngSeed(const CandySprite* p) { return isType(p, CandyType::Seed) && p->getKind().variant < 2; }
// The range includes types 2 to 5, which special accepts too, so one piece can pass both tests.
bool plainKind(const CandySprite* p) { return p->typeNumber() >= 1 && p->typeNumber() <= 9; }
bool striped(const CandySprite* p) { return isType(p, CandyType::Horizontal) || isType(p, CandyType::Vertical); }
bool special(const CandySprite* p) {
  const int t = p->typeNumber();
  return (t >= 2 && t <= 5) || t == 11 || grownSeed(p);
}

// 1 plane, 2 striped, 3 bomb, 4 rainbow, 5 grown seed, 0 anything else.
int comboClass(const CandySprite* p) {
  // The class serves as a digit in the key 6 * first + second of explodeSpecialCandies, so it must
  // stay below 6.
  if (isType(p, CandyType::Plane)) return 1;
  if (striped(p)) return 2;
  if (isType(p, CandyType::Bomb)) return 3;
  if (isType(p, CandyType::Rainbow)) return 4;
  if (grownSeed(p)) return 5;
  return 0;
}

// x is the row and y the column, so Up means one row less. Other directions give a zero step,
// which canSwapCandies refuses.
pro::IntVec2 stepOf(pro::Direction d) {
  switch (d) {
    case pro::Direction::Up: return {-1, 0};
    case pro::Direction::Left: return {0, -1};
    case pro::Direction::Down: return {1, 0};
    case pro::Direction::Right: return {0, 1};
    default: return {0, 0};
  }
}

// Describes a move that is no plain match: the flag of the swap direction is 1, the others 0. kind
// is 2 for a combination and 3 for a piece exploding alone; canSwapCandies itself writes 0 or 1
// for matches.
void fillInfo(int* info, pro::IntVec2 pos, pro::Direction side, int kind) {
  if (!info) return;
  info[MatchInfo::Row] = pos.x;
  info[MatchInfo::Column] = pos.y;
  info[MatchInfo::Up] = side == pro::Direction::Up;
  info[MatchInfo::Left] = side == pro::Direction::Left;
  info[MatchInfo::Down] = side == pro::Direction::Down;
  info[MatchInfo::Right] = side == pro::Direction::Right;
  info[MatchInfo::Kind] = kind;
  info[MatchInfo::Corner] = 0;
}

}  // namespace

// The board owns the hint lists, so they are deleted before the container is emptied.
void Board::clearHints() {
  for (CandyList* list : _hintList) delete list;
  _hintList.clear();
  _hintState = 0;
}

// Exchanges two pieces in the grid and in their own row and column, which must agree; nothing
// moves on screen. A second call with the same pieces restores the board, as canSwapCandies does
// after its trial.
void Board::swapCandiesInternal(CandySprite* a, CandySprite* b) {
  if (!a || !b) return;
  const pro::IntVec2 pa = a->getPos(), pb = b->getPos();
  if (!inBoard(pa) || !inBoard(pb)) return;
  _candies[pa.x][pa.y] = b;
  _candies[pb.x][pb.y] = a;
  a->_row = pb.x, a->_column = pb.y;
  b->_row = pa.x, b->_column = pa.y;
}

// Returns the size of the match at a cell, or 0. With queue set the group also goes to
// _pendingMoves, which owns it until explodeCandies takes it out.
int Board::queueMatchAt(pro::IntVec2 pos, bool queue, bool player, bool beforeLast) {
  if (!queue) return canBeBroken(pos, nullptr, false, nullptr);
  auto* list = new CandyList(kListRoom);
  const int n = canBeBroken(pos, list, false, nullptr);
  if (n <= 0) {
    delete list;
    return 0;
  }
  list->fromPlayer = player;
  list->directionMask = pro::TDirection::None;
  list->calcBottomTileFlag();
  _pendingMoves.add(list);
  const int last = _pendingMoves.size() - 1;
  // Puts the match ahead of the single explosion queued before it: [single, match] becomes [match,
  // single].
  if (beforeLast && last >= 1) std::swap(_pendingMoves[last], _pendingMoves[last - 1]);
  return n;
}

// Tries a swap, or a tap when the direction is None, and restores the grid before it returns. -1
// means not allowed, 0 no effect, 1 a piece exploding alone, 10 a combination; otherwise it is the
// size of the better match. With queue set the groups found wait in _pendingMoves for
// explodeCandies; without it the call only asks.
int Board::canSwapCandies(const pro::IntVec2& pos, pro::Direction dir, CandySprite** other, bool queue, bool player,
                          int* info) {
  auto cellOk = [this](pro::IntVec2 p) {
    const Cell* cell = getCell(p.x, p.y);
    return cell && cell->exists && cell->_moveBlocking < 1 && cell->_swapBlocking < 1;
  };
  if (!inBoard(pos) || !cellOk(pos)) return -1;
  CandySprite* a = _candies[pos.x][pos.y];
  if (!a) return -1;
  auto queueSingle = [&](CandySprite* p, CandySprite* partner) {
    if (!queue) return;
    auto* list = new CandyList(kListRoom);
    list->fromPlayer = player;
    list->pieces.add(p);
    list->calcBottomTileFlag(p, partner);
    _pendingMoves.add(list);
  };

  if (dir == pro::Direction::None) {
    if (!a->isSinglyExplodable()) return -1;
    if (other) *other = nullptr;
    queueSingle(a, nullptr);
    fillInfo(info, pos, pro::Direction::None, 3);
    return 1;
  }
  const pro::IntVec2 step = stepOf(dir);
  if (!a->isMovable() || multiCell(a) || (step.x == 0 && step.y == 0)) return -1;
  const pro::IntVec2 nb{pos.x + step.x, pos.y + step.y};
  if (!inBoard(nb) || !cellOk(nb)) return -1;
  CandySprite* b = _candies[nb.x][nb.y];
  if (!b || !b->isMovable() || multiCell(b)) return -1;
  if (other) *other = b;

  // Which side is a Rainbow with a partner of types 1 to 9: 1 the moved piece, 2 the other.
  int rainbowSide = 0;
  CandyList* comboGroup = nullptr;
  if (a->isMatchable() && b->isMatchable()) {
    if (isType(a, CandyType::Rainbow) && plainKind(b)) rainbowSide = 1;
    else if (isType(b, CandyType::Rainbow) && plainKind(a)) rainbowSide = 2;
    // A grown seed combines with types 1 to 9, except a Color piece in the seed's own colour,
    // which is left to the normal match test.
    auto seedPair = [](const CandySprite* seed, const CandySprite* p) {
      return grownSeed(seed) && plainKind(p) && !(isType(p, CandyType::Color) && p->getCandyColor() == seed->getKind().color);
    };
    const bool combo = (special(a) && special(b)) || rainbowSide || seedPair(a, b) || seedPair(b, a);
    if (combo) {
      if (queue) {
        comboGroup = new CandyList(kListRoom);
        comboGroup->fromPlayer = player;
        comboGroup->swapDirection = dir;
        // The moved piece goes first, because explodeSpecialCandies builds its key from the order
        // of the two.
        comboGroup->pieces.add(a);
        comboGroup->pieces.add(b);
        comboGroup->calcBottomTileFlag();
        _pendingMoves.add(comboGroup);
      }
      fillInfo(info, pos, dir, 2);
      // A queued Rainbow pair goes on, since the partner may also form a match in its new cell,
      // and that decides what it becomes.
      if (!(rainbowSide && queue)) return 10;
    } else {
      rainbowSide = 0;
    }
  }

  int result = 0;
  // The piece on the far side may explode alone only in a player's move. For other callers the
  // moved piece alone counts, and the check ends with 1.
  const bool singleA = a->isSinglyExplodable(), singleB = player && b->isSinglyExplodable();
  if (singleA || singleB) {
    CandySprite* p = singleA ? a : b;
    queueSingle(p, singleA ? b : a);
    fillInfo(info, p->getPos(), pro::Direction::None, 3);
    result = 1;
    if (!player) return result;
  }

  const bool oneMatchable = a->isMatchable() || b->isMatchable();
  const bool oneCandy = plainKind(a) || youngSeed(a) || plainKind(b) || youngSeed(b);
  if (!oneMatchable || !oneCandy) return result;

  // canBeBroken reads the grid, so the pieces have to stand in their new cells during the tests.
  swapCandiesInternal(a, b);
  int atA = 0, atB = 0;  // at a's old cell (now b) and b's old cell (now a)
  // The cell that receives the Rainbow gets 10 without a test. A piece exploding alone keeps its 1
  // and is not tested either, so it is not queued a second time.
  if (rainbowSide == 2) atA = 10;
  else if (singleB) atA = result;
  else atA = queueMatchAt(pos, queue, player, singleA || singleB);
  if (rainbowSide == 1) atB = 10;
  else if (singleA) atB = result;
  else atB = queueMatchAt(nb, queue, player, singleA || singleB);
  if (comboGroup && _pendingMoves[_pendingMoves.size() - 1] != comboGroup) {
    // The partner's own match at the Rainbow's cell: it becomes that special when the
    // Rainbow's effect reaches it.
    CandyList* last = _pendingMoves[_pendingMoves.size() - 1];
    _pendingMoves.removeAt(_pendingMoves.size() - 1);
    // Only the shape is kept, on the centre piece; the match itself leaves the queue and does not
    // explode on its own.
    last->pieces[0]->_convertOnDestroy = last->shape;
    delete last;
  }
  if (!rainbowSide && info) {
    // A tie goes to the starting cell. This must come before the swap back, while the match is
    // still on the grid, and Kind is set last because canBeBroken does not write it.
    if (atB > atA) {
      canBeBroken(nb, nullptr, false, info);
      info[MatchInfo::Kind] = 1;
    } else {
      canBeBroken(pos, nullptr, false, info);
      info[MatchInfo::Kind] = 0;
    }
  }
  swapCandiesInternal(a, b);
  // With a three at one cell and a line of five at the other the result is 5, even though both
  // groups may be queued.
  return std::max(atA, atB);
}

// ---- the tutorial ----

int Board::checkTutorial(int result, CandySprite* a, CandySprite* b) {
  const TutorialInfo* step = _level && _layer ? _level->getTutorialInfo(_layer->_turnCount) : nullptr;
  // Without a forced step, or with nothing queued, the move passes unchanged.
  if (!step || step->kind != TutorialInfo::ForcedMove || step->cells.empty() || _pendingMoves.empty()) return result;
  const int n = step->cells.size();
  auto onStep = [step](const CandySprite* p) { return p && step->cells.contains(p->getPos()); };
  bool accepted = false;
  if (n == 2) {
    // A step of two cells asks for a swap between them; a step of one cell asks for a tap, so
    // there a partner rules the move out.
    accepted = b && onStep(a) && onStep(b);
  } else if (n == 1) {
    accepted = !b && onStep(a);
  } else {
    for (CandyList* group : _pendingMoves) {
      // A group may be one piece short of the step: four cells accept a group of three when all
      // three stand on them. One fitting group is enough.
      if (group->pieces.size() < n - 1) continue;
      bool all = true;
      for (CandySprite* p : group->pieces) all = all && onStep(p);
      if (all) accepted = true;
    }
  }
  if (accepted && result > 0) return result;
  // Emptying the queue is what cancels the move, and the queue owns its groups.
  for (CandyList* group : _pendingMoves) delete group;
  _pendingMoves.clear();
  return accepted ? result : 0;
}

bool Board::checkTutorialHint() {
  const TutorialInfo* step = _level && _layer ? _level->getTutorialInfo(_layer->_turnCount) : nullptr;
  if (!step || step->kind != TutorialInfo::ForcedMove) return false;
  auto pieceAt = [this](pro::IntVec2 p) { return inBoard(p) ? _candies[p.x][p.y] : nullptr; };
  auto* hint = new CandyList(kListRoom);
  if (step->cells.size() > 2) {
    int counts[kCandyColorCount] = {};
    for (pro::IntVec2 p : step->cells)
      if (CandySprite* piece = pieceAt(p)) ++counts[static_cast<int>(piece->getCandyColor()) % kCandyColorCount];
    // With more than two cells the most common colour decides: three red pieces and a blue one
    // give a hint of the three red ones.
    const int best = pro::Math::getMaxIndex(counts, kCandyColorCount);
    for (pro::IntVec2 p : step->cells)
      if (CandySprite* piece = pieceAt(p); piece && static_cast<int>(piece->getCandyColor()) == best)
        hint->pieces.add(piece);
  } else {
    for (pro::IntVec2 p : step->cells)
      if (CandySprite* piece = pieceAt(p)) hint->pieces.add(piece);
  }
  if (hint->pieces.empty()) {
    delete hint;
    // Even without a new hint the result is true while an earlier one exists.
    return !_hintList.empty();
  }
  _hintList.add(hint);
  return true;
}

// ---- animations and the tap ----

void Board::playSwapAnimation(CandySprite* a, CandySprite* b, Callback onEnd) {
  clearHints();
  if (!a || !b) {
    if (onEnd) onEnd();
    return;
  }
  // Raised before the action starts and lowered after onEnd, so the board still counts as busy
  // while the callback runs. The action captures this, so the board must outlive it.
  ++_busyCount;
  pro::SoundManager::playEffectSound(pro::SoundId::SwapBlock);
  const engine::Size cs = _layer ? _layer->getCellSize() : engine::Size(75, 75);
  // Must be taken before the swap below changes the rows and columns. Rows grow downwards and y
  // upwards, hence the minus: from row 3 to row 4 with a cell height of 75, y is -75.
  const engine::Vec2 offset((b->_column - a->_column) * cs.width, -(b->_row - a->_row) * cs.height);
  const int ca = comboClass(a), cb = comboClass(b);
  // In these pairs the moved piece slides onto the other and the grid stays as it is: plane,
  // striped or bomb onto a rainbow, striped or bomb onto a plane, and a special other than a seed
  // onto a grown seed.
  const bool onlyOnto = ((ca >= 1 && ca <= 3) && cb == 4) || ((ca == 2 || ca == 3) && cb == 1) ||
                        (special(a) && !isType(a, CandyType::Seed) && cb == 5);
  const bool aSpecial = special(a);
  const bool bSpecial = special(b) && (!grownSeed(b) || grownSeed(a));
  constexpr float kTime = 0.15f;
  if (!onlyOnto) swapCandiesInternal(a, b);
  // When two specials do change cells in the grid, such as a bomb moved onto a bomb, the partner
  // stays still on screen and only the moved piece slides.
  if (!onlyOnto && !(aSpecial && bSpecial)) b->runAction(engine::MoveBy::create(kTime, engine::Vec2(-offset.x, -offset.y)));
  a->runAction(engine::Sequence::create(engine::MoveBy::create(kTime, offset), engine::Call::create([this, onEnd] {
                                          if (onEnd) onEnd();
                                          --_busyCount;
                                        })));
  a->updateDrawOrder();
  b->updateDrawOrder();
}

void Board::playNoSwapAnimation(CandySprite* a, CandySprite* b, Callback onEnd) {
  // The hint lists themselves stay, unlike after an accepted swap.
  _hintState = 0;
  if (!a) {
    if (onEnd) onEnd();
    return;
  }
  ++_busyCount;
  pro::SoundManager::playEffectSound(pro::SoundId::MouseSteal);
  constexpr float kTime = 0.15f, kWay = 0.3f, kSquash = 0.82f, kStretch = 1.2195122f;
  engine::Vec2 by;
  // For pieces 75 apart the moved one goes 22.5 towards the other and back.
  if (b) by = engine::Vec2(kWay * (b->position().x - a->position().x), kWay * (b->position().y - a->position().y));
  a->runAction(engine::Sequence::create(engine::MoveBy::create(kTime, by),
                                        engine::MoveBy::create(kTime, engine::Vec2(-by.x, -by.y)),
                                        engine::Call::create([this, onEnd] {
                                          if (onEnd) onEnd();
                                          --_busyCount;
                                        })));
  if (!b) return;
  // The partner is squashed along the push and stretched across it; the second action scales by
  // the inverse values and so restores its size.
  const bool alongRow = by.x != 0;
  const float sx = alongRow ? kSquash : kStretch, sy = alongRow ? kStretch : kSquash;
  b->runAction(engine::Sequence::create(engine::ScaleBy::create(kTime, sx, sy),
                                        engine::ScaleBy::create(kTime, 1 / sx, 1 / sy)));
}

// Queues one piece as a player's group without testing whether it can explode alone. A null piece
// queues nothing, but onEnd still runs.
void Board::registerSingleSelection(CandySprite* piece, Callback onEnd) {
  clearHints();
  if (piece) {
    auto* list = new CandyList(kListRoom);
    list->fromPlayer = true;
    list->pieces.add(piece);
    list->calcBottomTileFlag();
    _pendingMoves.add(list);
  }
  if (onEnd) onEnd();
}

// ---- combinations ----

bool Board::explodeSpecialCandies(CandyList& pair, int score) {
  if (pair.pieces.size() != 2) return false;
  CandySprite* a = pair.pieces[0];
  CandySprite* b = pair.pieces[1];
  // Each ordered pair gets its own number: striped onto bomb is 6 * 2 + 3 = 15, bomb onto striped
  // 6 * 3 + 2 = 20.
  const int key = 6 * comboClass(a) + comboClass(b);
  // These keys have an ordinary piece on at least one side and no rainbow or grown seed. False
  // lets explodeCandyList hit both pieces one by one; true means the pair is done.
  if (key < 4 || key == 6 || key == 12 || key == 18) return false;
  auto hit = [&](CandySprite* p) {
    p->destroy(pair.uid, pair.reason, score, pair.bottomTileFlag, pro::TDirection::None, CandyColor::None,
               pro::TDirection::None);
  };
  auto absorb = [](CandySprite* p) {
    p->_function = CandyFunction::Absorbed;
    p->destroyImmediately(false, true);
  };
  // The rainbow or seed takes the partner's colour and fires with the function.
  auto beam = [&](CandySprite* beamer, CandySprite* partner, CandyFunction f) {
    // The partner is neither hit nor absorbed here; its colour becomes the target.
    if (auto* s = dynamic_cast<BeamCandySprite*>(beamer)) s->_targetColor = partner->getCandyColor();
    if (f != CandyFunction::Normal) beamer->_function = f;
    hit(beamer);
  };
  auto firstThenAbsorb = [&](CandyFunction f) {
    // The first piece carries the joint effect and is hit after the second has been absorbed.
    a->_function = f;
    absorb(b);
    hit(a);
  };
  switch (key) {
    case 4: case 5: beam(b, a, CandyFunction::Normal); break;
    case 24: case 30: beam(a, b, CandyFunction::Normal); break;
    case 7: firstThenAbsorb(CandyFunction::BigPlane); break;
    case 8: case 13: {
      CandySprite* plane = key == 8 ? a : b;
      CandySprite* line = key == 8 ? b : a;
      // The plane fires whichever piece was moved, and takes its direction from the striped one.
      plane->_function = isType(line, CandyType::Horizontal) ? CandyFunction::Horizontal : CandyFunction::Vertical;
      absorb(line);
      hit(plane);
      break;
    }
    case 9: case 19: {
      CandySprite* plane = key == 9 ? a : b;
      plane->_function = CandyFunction::Bomb;
      absorb(key == 9 ? b : a);
      hit(plane);
      break;
    }
    case 10: case 11: beam(b, a, CandyFunction::Plane); break;
    case 25: case 31: beam(a, b, CandyFunction::Plane); break;
    case 14: firstThenAbsorb(CandyFunction::Cross); break;
    case 15: case 20:
      // The direction comes from how the pair lies, not from the striped piece's type: side by
      // side gives BombLinearH, one above the other BombLinearV.
      firstThenAbsorb(a->_row == b->_row ? CandyFunction::BombLinearH : CandyFunction::BombLinearV);
      break;
    // Horizontal and Vertical partners both give this function, since comboClass puts them in one
    // class.
    case 16: case 17: beam(b, a, CandyFunction::Horizontal); break;
    case 26: case 32: beam(a, b, CandyFunction::Horizontal); break;
    case 21: firstThenAbsorb(CandyFunction::BigBomb); break;
    case 22: case 23: beam(b, a, CandyFunction::Bomb); break;
    case 27: case 33: beam(a, b, CandyFunction::Bomb); break;
    default: firstThenAbsorb(CandyFunction::BigRainbow); break;  // 28, 29, 34, 35
  }
  return true;
}
