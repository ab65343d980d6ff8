// Board: the shape test, the whole-board ranking, the explosion step and its scores, the
// conversion into specials and the recolouring of initial matches.
#include <utility>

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

// Finds groups of same-coloured pieces on the board, explodes them and turns some of them into
// specials. explodeCandies first empties the queue of player moves; with no queue and no piece
// moving, gatherMatches ranks the cells through canBeBroken and takes groups from the best score
// down, reserving pieces so that none lands in two groups. Each group then passes through
// explodeCandyList, which sets scores and picks the piece to convert, to explodeCandy and
// convertCandy. The set-up pass uses the same gathering to recolour pieces instead. The two global
// arrays are scratch space that each ranking overwrites.
int g_scoreList[kScoreListSize];
int g_rankList[kScoreListSize];
// Indexed by the number of the ConvertType, so it has to cover 0 to 6, the range convertCandy
// accepts. The points come on top of the score that each piece of the group gets.
const int gnScoresOfMakingSpecials[7] = {0, 300, 300, 300, 600, 300, 0};

namespace {

constexpr const char* kConvertEffect = "effect/convert_special.csb";

bool onGrid(int row, int column) { return row >= 0 && row < kBoardRows && column >= 0 && column < kBoardCols; }

// A piece still appearing counts as settled, so it can match during the 0.3 seconds before
// convertCandy's action makes it idle. A Moving piece neither joins a run nor explodes.
bool isSettled(const CandySprite* p) { return p->_state == CandyState::Appearing || p->_state == CandyState::Idle; }

// The new piece's kind for a shape; type None keeps the old piece's kind in the new colour.
CandyKind convertedKind(ConvertType type, CandyColor colour, const CandySprite* old) {
  switch (type) {
    case ConvertType::None: {
      CandyKind k = old->getKind();
      k.color = colour;
      return k;
    }
    case ConvertType::Horizontal: return {CandyType::Horizontal, colour};
    case ConvertType::Vertical: return {CandyType::Vertical, colour};
    case ConvertType::Bomb: return {CandyType::Bomb, colour};
    case ConvertType::Rainbow: return {CandyType::Rainbow, CandyColor::None};
    case ConvertType::Plane: return {CandyType::Plane, colour};
    default: return {CandyType::Lava, CandyColor::None};
  }
}

}  // namespace

// ---- the shape test ----

bool Board::joinsRun(int row, int column, CandyColor colour) const {
  if (!onGrid(row, column)) return false;
  const CandySprite* p = _candies[row][column];
  const Cell* cell = _cellGrid[row][column];
  // A reserved piece ends a run just as another colour does, which keeps the groups of one
  // gathering disjoint.
  return p && p->isMatchable() && p->getCandyColor() == colour && !(cell && cell->_matchBlocking > 0) &&
         !p->_reserved && isSettled(p);
}

bool Board::cornerSquare(int row, int column, CandyColor colour) const {
  // The extent's own first row and column, so squares near the bottom and right of an offset
  // board are seen.
  const int r0 = _extent.firstRow, c0 = _extent.firstCol;
  if (row < r0 || row >= r0 + _extent.rowCount || column < c0 || column >= c0 + _extent.colCount) return false;
  return joinsRun(row, column, colour);
}

int Board::canBeBroken(int row, int column) {
  if (!onGrid(row, column)) return 0;
  const Cell* cell = _cellGrid[row][column];
  // The overload called below looks at the centre's piece but not at its cell, so a missing or
  // blocked cell has to be refused here.
  if (!cell || !cell->exists || cell->_matchBlocking > 0) return 0;
  return canBeBroken({row, column}, nullptr, false, nullptr);
}

// Measures the four arms of equal colour around a piece and picks one shape from their lengths; 0
// means no match. Without a list the result is a score for ranking, with a list it is the number
// of pieces collected. Both list and info may be null, and both stay untouched when the result is
// 0. reserve has an effect only together with a list.
int Board::canBeBroken(pro::IntVec2 pos, CandyList* list, bool reserve, int* info) {
  const int row = pos.x, col = pos.y;
  if (!onGrid(row, col)) return 0;
  CandySprite* centre = _candies[row][col];
  if (!centre || centre->_reserved || !centre->isMatchable() || !isSettled(centre)) return 0;
  const CandyColor colour = centre->getCandyColor();
  if (colour == CandyColor::None) return 0;

  // Counts matching neighbours in one direction, without the centre. joinsRun is false off the
  // grid, so the loop ends at the edge at the latest. In a row X X C X, where C is the centre in
  // the same colour, L is 2, R is 1 and H is 3.
  auto run = [&](int dr, int dc) {
    int n = 0;
    while (joinsRun(row + dr * (n + 1), col + dc * (n + 1), colour)) ++n;
    return n;
  };
  const int L = run(0, -1), R = run(0, 1), U = run(-1, 0), D = run(1, 0);
  const int H = L + R, V = U + D;
  // Up-left, up-right, down-left, down-right: arms needed and the diagonal square.
  const struct {
    bool arms;
    int dr, dc;
  } corners[4] = {{L >= 1 && U >= 1, -1, -1}, {R >= 1 && U >= 1, -1, 1}, {L >= 1 && D >= 1, 1, -1}, {R >= 1 && D >= 1, 1, 1}};
  int corner = 0;
  // Stored one-based so that 0 can mean no square. The first fitting corner in table order wins.
  for (int i = 0; i < 4 && !corner; ++i)
    if (corners[i].arms && cornerSquare(row + corners[i].dr, col + corners[i].dc, colour)) corner = i + 1;

  ConvertType shape = ConvertType::None;
  int size = 0;
  // A tie counts as horizontal; this later decides the piece order and the mask of shapes that
  // follow one line.
  bool horizontalLine = H >= V;
  // A side arm counts from length 2, since it needs two pieces beside the centre to make three in
  // line. With H = 4, U = 2 and D = 1 the size is 4 + 2 = 6.
  auto armsOf = [](int a, int b) { return (a >= 2 ? a : 0) + (b >= 2 ? b : 0); };
  bool small = false;
  if (V > H) {
    if (V >= 6) shape = ConvertType::Rainbow, size = V;
    else if (V >= 4) shape = ConvertType::Rainbow, size = V + armsOf(L, R);
    else if (V == 3) {
      // A line of four crossed by a line of three becomes a bomb: V = 3 and H = 2 give size 5.
      // Without the cross the special lies across the line, so a vertical four makes a Horizontal
      // piece.
      if (H >= 2) shape = ConvertType::Bomb, size = H + 3;
      else shape = ConvertType::Horizontal, size = 3;
    } else {
      small = true;
    }
  } else {
    if (H >= 6) shape = ConvertType::Rainbow, size = H;
    else if (H >= 4) shape = ConvertType::Rainbow, size = H + armsOf(U, D);
    else if (H == 3) {
      if (V >= 2) shape = ConvertType::Bomb, size = V + 3;
      else shape = ConvertType::Vertical, size = 3;
    } else if (H == 2 && V == 2) {
      // Two lines of three sharing the centre are enough for a bomb, whether they meet as an L, a
      // T or a plus.
      shape = ConvertType::Bomb, size = 4;
    } else {
      small = true;
    }
  }
  if (small) {
    // The square is tried after the longer shapes, so it beats a plain three but loses to a line
    // of four or a bomb. H = 1 and V = 1 without the diagonal is no match.
    if (H >= 1 && V >= 1 && corner) shape = ConvertType::Plane, size = 3;
    else if (H == 2 || V == 2) shape = ConvertType::None, size = 2;
    else return 0;
  }
  // From here on a nonzero corner implies Plane, and Plane implies a nonzero corner, which keeps
  // the index corner - 1 below valid.
  if (shape != ConvertType::Plane) corner = 0;

  if (info) {
    const bool all = shape == ConvertType::Bomb || shape == ConvertType::Plane;
    // The reported arms cover the pieces the shape uses. For a horizontal four with one matching
    // piece above, left and right are filled while up stays 0.
    bool useH = all || shape == ConvertType::Vertical || (shape == ConvertType::None && horizontalLine);
    bool useV = all || shape == ConvertType::Horizontal || (shape == ConvertType::None && !horizontalLine);
    int up = useV ? U : 0, down = useV ? D : 0, left = useH ? L : 0, right = useH ? R : 0;
    if (shape == ConvertType::Rainbow) {
      if (horizontalLine) left = L, right = R, up = U >= 2 ? U : 0, down = D >= 2 ? D : 0;
      else up = U, down = D, left = L >= 2 ? L : 0, right = R >= 2 ? R : 0;
    }
    info[MatchInfo::Row] = row;
    info[MatchInfo::Column] = col;
    info[MatchInfo::Up] = up;
    info[MatchInfo::Left] = left;
    info[MatchInfo::Down] = down;
    info[MatchInfo::Right] = right;
    info[MatchInfo::Corner] = corner;
  }
  // The size leaves out the centre, hence the 1: a plain three scores 3, a line of four 4, and a
  // bomb from two lines of three 5.
  if (!list) return size + 1;

  list->pieces.clear();
  // The centre must stay first: explodeCandyList converts pieces[0] of a player's group, and
  // canSwapCandies stores a coming conversion on pieces[0].
  list->pieces.add(centre);
  auto addVertical = [&](int up, int down) {
    for (int i = up; i >= 1; --i) list->pieces.add(_candies[row - i][col]);
    for (int i = 1; i <= down; ++i) list->pieces.add(_candies[row + i][col]);
  };
  auto addHorizontal = [&](int left, int right) {
    for (int i = left; i >= 1; --i) list->pieces.add(_candies[row][col - i]);
    for (int i = 1; i <= right; ++i) list->pieces.add(_candies[row][col + i]);
  };
  pro::TDirection mask = pro::TDirection::None;
  // 5 goes with vertical groups and 10 with horizontal ones; 15 is both sets of bits together.
  constexpr auto kV = static_cast<pro::TDirection>(5), kH = static_cast<pro::TDirection>(10),
                 kAll = static_cast<pro::TDirection>(15);
  switch (shape) {
    case ConvertType::None:
      if (horizontalLine) addHorizontal(L, R), mask = kH;
      else addVertical(U, D), mask = kV;
      break;
    case ConvertType::Horizontal: addVertical(U, D), mask = kV; break;
    case ConvertType::Vertical: addHorizontal(L, R), mask = kH; break;
    case ConvertType::Bomb: addVertical(U, D), addHorizontal(L, R), mask = kAll; break;
    case ConvertType::Rainbow:
      // Follows the arm rule used for the size, so a lone piece beside a line of five stays on the
      // board. The mask follows the long line even when arms are added.
      if (horizontalLine) addHorizontal(L, R), addVertical(U >= 2 ? U : 0, D >= 2 ? D : 0), mask = kH;
      else addVertical(U, D), addHorizontal(L >= 2 ? L : 0, R >= 2 ? R : 0), mask = kV;
      break;
    case ConvertType::Plane:
      addVertical(U, D), addHorizontal(L, R);
      list->pieces.add(_candies[row + corners[corner - 1].dr][col + corners[corner - 1].dc]);
      mask = kAll;
      break;
    default: break;
  }
  list->shape = shape;
  list->directionMask = mask;
  if (reserve)
    for (CandySprite* p : list->pieces) p->_reserved = true;
  return list->pieces.size();
}

// ---- ranking and the explosion step ----

int Board::getExplosionPossibilities(int* scores, int* ranks) {
  constexpr int n = kBoardRows * kBoardCols;
  for (int i = 0; i < n; ++i) {
    const int r = i / kBoardCols, c = i % kBoardCols;
    const Cell* cell = _cellGrid[r][c];
    scores[i] = cell && cell->exists && cell->_matchBlocking < 1 ? canBeBroken({r, c}, nullptr, false, nullptr) : 0;
  }
  // ranks receives the cell index behind each score; with 9 columns, index 25 would be row 2,
  // column 7. gatherMatches stops at the first 0, so it relies on the highest scores coming first.
  pro::Math::sort(scores, n, ranks, false);
  return n;
}

// Marks left over from earlier work would hide pieces from joinsRun and make explodeCandy skip
// them.
void Board::clearCandiesReserved() {
  for (auto& row : _candies)
    for (CandySprite* p : row)
      if (p) p->_reserved = false;
}

// Fills kept with groups that share no piece. The caller owns the lists and must delete them.
void Board::gatherMatches(pro::List<CandyList*>& kept) {
  clearCandiesReserved();
  const int n = getExplosionPossibilities(g_scoreList, g_rankList);
  CandyList* list = nullptr;
  for (int i = 0; i < n && g_scoreList[i] > 0; ++i) {
    // One list is reused until it is kept. A failed test leaves it empty, and the last unused one
    // is deleted after the loop.
    if (!list) list = new CandyList(kListRoom);
    const pro::IntVec2 pos{g_rankList[i] / kBoardCols, g_rankList[i] % kBoardCols};
    // The scores date from before any piece was reserved, so each cell is tested again. Cells of a
    // group already taken give 0; a cell that lost part of its run may still give a smaller group.
    if (canBeBroken(pos, list, true, nullptr) > 0) {
      list->calcBottomTileFlag();
      kept.add(list);
      list = nullptr;
    }
  }
  delete list;
  // Without this, explodeCandy would skip the very pieces that were gathered.
  clearCandiesReserved();
}

bool Board::explodeCandies() {
  // Queued moves go first and do not wait for moving pieces; the search of the whole board is then
  // left to a later call.
  if (!_pendingMoves.empty()) {
    while (!_pendingMoves.empty()) {
      CandyList* list = _pendingMoves[0];
      _pendingMoves.removeAt(0);
      explodeCandyList(*list);
      delete list;
    }
    return true;
  }
  bool moving = false;
  forExtent([&](int r, int c) {
    if (_candies[r][c] && _candies[r][c]->_state == CandyState::Moving) moving = true;
  });
  // Matches wait until nothing moves, because a landing piece can still change which groups exist
  // and how large they are.
  if (moving) return false;
  pro::List<CandyList*> kept;
  kept.setSize(kListRoom);
  gatherMatches(kept);
  for (CandyList* list : kept) {
    explodeCandyList(*list);
    delete list;
  }
  return !kept.empty();
}

void Board::explodeCandyList(CandyList& list) {
  int cascade = 1;
  if (_layer) {
    // A Direct group restarts the count. The first group of a cascade gives 600 + 10 = 610 per
    // piece, the third 630. Without a layer the count stays 1.
    if (list.reason == ExplosionReason::Direct) _layer->_cascadeCount = 0;
    cascade = ++_layer->_cascadeCount;
  }
  const int score = 600 + 10 * cascade;
  const int count = list.pieces.size();
  if (count == 0) return;
  ConvertType shape = ConvertType::None;
  CandySprite* maker = nullptr;
  if (list.reason == ExplosionReason::Match) {
    // A match from canBeBroken holds at least three pieces, so this picks out the pairs queued by
    // canSwapCandies. If the pair is no combination, both pieces explode as usual.
    if (count == 2 && explodeSpecialCandies(list, score)) return;
    shape = list.shape;
    if (shape != ConvertType::None) {
      // A player's group converts at its centre, where the swapped piece stands; other groups
      // convert at a random piece.
      maker = list.fromPlayer ? list.pieces[0] : list.pieces[pro::Math::random(count)];
      if (maker->getType() == CandyType::Seed) {
        CandySprite* others[kBoardRows * kBoardCols];
        int n = 0;
        for (CandySprite* p : list.pieces)
          if (p->getType() != CandyType::Seed && n < kBoardRows * kBoardCols) others[n++] = p;
        // A group of seeds only: every piece converts at its own cell.
        maker = n ? others[pro::Math::random(n)] : nullptr;
      }
    }
  }
  std::pair<CandySprite*, int> hits[kBoardRows * kBoardCols];
  const int total = std::min(count, kBoardRows * kBoardCols);
  // A null maker equals no piece, so a group that converts at each cell gets no bonus. In the
  // second step of a cascade, with a bonus of 300, the maker gets 620 + 300 = 920 and the others
  // 620 each.
  for (int i = 0; i < total; ++i)
    hits[i] = {list.pieces[i], score + (list.pieces[i] == maker ? gnScoresOfMakingSpecials[static_cast<int>(shape)] : 0)};
  // Plain candies first.
  for (int i = 0; i < total; ++i)
    for (int j = i + 1; j < total; ++j)
      if (hits[i].first->getType() != CandyType::Color && hits[j].first->getType() == CandyType::Color)
        std::swap(hits[i], hits[j]);
  for (int i = 0; i < total; ++i) {
    explodeCandy(hits[i].first, list.uid, list.reason, shape, maker, hits[i].second, list.bottomTileFlag,
                 list.directionMask);
    if (_layer && !_layer->_boosterInUse) _layer->_turnScore += hits[i].second;
  }
}

// Destroys one piece. With a shape, the maker is then replaced by the special, or each piece is
// when maker is null; the others are destroyed with the maker's position passed along.
void Board::explodeCandy(CandySprite* piece, int uid, ExplosionReason reason, ConvertType shape, CandySprite* maker,
                         int score, bool bottomTile, pro::TDirection mask) {
  if (!piece || !isSettled(piece)) return;
  // The mark works once: this call clears it and spares the piece, so a special made a moment ago
  // survives one hit.
  if (piece->_reserved) {
    piece->_reserved = false;
    return;
  }
  if (shape == ConvertType::None) {
    piece->destroy(uid, reason, score, bottomTile, mask, CandyColor::None, pro::TDirection::None);
  } else if (piece == maker || !maker) {
    // Position and colour are read first because the piece may be gone after destroy.
    const pro::IntVec2 pos = piece->getPos();
    const CandyColor colour = piece->getCandyColor();
    piece->destroy(uid, reason, score, bottomTile, mask, CandyColor::None, pro::TDirection::None);
    if (CandySprite* special = convertCandy(pos, colour, shape, 0, false, false)) special->_reserved = true;
  } else {
    piece->destroy(uid, reason, score, bottomTile, mask, maker->getPos());
  }
}

// ---- conversion ----

CandySprite* Board::convertCandy(const pro::IntVec2& pos, CandyColor colour, ConvertType type, int score,
                                 bool noEffect, bool keepState) {
  const int t = static_cast<int>(type);
  if (t < 0 || t > 6 || !_layer) return nullptr;
  CandySprite* old = getCandy(pos.x, pos.y);
  // A recolour needs an existing piece and a real, different colour. The null result tells
  // adjustIntCandyColors that nothing changed.
  if (type == ConvertType::None &&
      (colour == CandyColor::None || !old || old->getCandyColor() == colour || old->getType() == CandyType::None))
    return nullptr;
  const CandyKind kind = old || type != ConvertType::None ? convertedKind(type, colour, old) : CandyKind();
  const engine::Vec2 at = getCellPos(pos.x, pos.y);
  if (old) {
    if (auto* candy = dynamic_cast<ColorCandySprite*>(old)) {
      if (NoteCandySprite* note = candy->detachNote()) {
        // The world position is taken while the old piece is still the parent and converted back
        // under the new one, so the note does not jump on screen.
        const engine::Vec2 world = candy->toWorld(note->position());
        _layer->addChildCandy(pos.x, pos.y, note, this);
        if (note->parent()) note->setPosition(note->parent()->toLocal(world));
        note->_path.clear();
        note->_row = note->_column = -1;
        // Takes the note's reference back to its pool.
        note->destroyImmediately(type == ConvertType::None, false);
      }
    }
    // The old piece is replaced here: a conversion it carried must not place a second piece.
    old->_convertOnDestroy = ConvertType::None;
    // A recolour is no removal: it counts for no target.
    old->destroyImmediately(type == ConvertType::None, true);
  }
  if (score > 0) _layer->showScoreLabel(score, at, colour);
  if (type != ConvertType::Lava && !noEffect) _layer->showEffect(kConvertEffect, nullptr, at, 1, nullptr, 0);
  if (type == ConvertType::Rainbow)
    pro::SoundManager::playEffectSound(pro::SoundId::ChangeStar);
  else if (type != ConvertType::None && type != ConvertType::Lava)
    pro::SoundManager::playEffectSound(pro::SoundId::ChangeItem);
  CandySprite* piece = _layer->addNewCandy(pos.x, pos.y, kind, this);
  if (piece && !keepState) {
    piece->_state = CandyState::Appearing;
    piece->runAction(engine::Sequence::create(engine::Delay::create(0.3f), engine::Call::create([piece] {
                                                // A state set during the delay is kept, since the
                                                // action acts only on a piece that is still
                                                // appearing.
                                                if (piece->_state == CandyState::Appearing) piece->_state = CandyState::Idle;
                                              })));
  }
  return piece;
}

// ---- set-up ----

void Board::adjustIntCandyColors() {
  if (!_level) return;
  // Each pass removes matches; the cap only guards against a level whose colours cannot settle.
  for (int pass = 0; pass < 256; ++pass) {
    pro::List<CandyList*> groups;
    groups.setSize(kListRoom);
    gatherMatches(groups);
    if (groups.empty()) return;
    bool changed = false;
    for (CandyList* group : groups) {
      pro::List<CandySprite*>& ps = group->pieces;
      const int n = ps.size();
      // Random swaps vary which piece of the group is considered for a new colour first.
      for (int i = 0; i < n - 1; ++i) {
        const int a = pro::Math::random(n), b = pro::Math::random(n);
        std::swap(ps[a], ps[b]);
      }
      for (int i = 0; i < n; ++i) {
        CandySprite* p = ps[i];
        const int r = p->_row, c = p->_column;
        if (!onGrid(r, c) || _candies[r][c] != p) continue;
        const CandyColor own = p->getCandyColor();
        // A piece showing the colour that _initCandies holds for its cell is left alone, so a
        // match made of such pieces can remain.
        if (static_cast<int>(own) == _initCandies[r][c].color) continue;
        auto colourAt = [this](int row, int col) {
          const CandySprite* q = getCandy(row, col);
          return q ? q->getCandyColor() : CandyColor::None;
        };
        const CandyColor L = colourAt(r, c - 1), T = colourAt(r - 1, c), R = colourAt(r, c + 1),
                         B = colourAt(r + 1, c);
        pro::List<CandyColor> excluded;
        // Eight tests follow, each adding at most one colour.
        excluded.setSize(8);
        auto exclude = [&](CandyColor x, bool when) {
          if (when && x != CandyColor::None) excluded.add(x);
        };
        // Two equal pieces in line on one side would make three with this cell.
        exclude(L, colourAt(r, c - 2) == L);
        exclude(T, colourAt(r - 2, c) == T);
        exclude(R, colourAt(r, c + 2) == R);
        exclude(B, colourAt(r + 2, c) == B);
        // Two equal neighbours at a right angle plus the equal diagonal would close a two-by-two
        // square, the Plane shape.
        exclude(L, L == T && colourAt(r - 1, c - 1) == L);
        exclude(T, T == R && colourAt(r - 1, c + 1) == T);
        exclude(R, R == B && colourAt(r + 1, c + 1) == R);
        exclude(L, B == L && colourAt(r + 1, c - 1) == L);
        // In a lone run X X X the middle piece has one X on each side, so nothing is excluded and
        // it stays. An end piece sees two X on one side, excludes X and can take a new colour,
        // which breaks the run.
        if (excluded.empty()) continue;
        const CandyColor next = _level->getRandomColor(excluded);
        if (next == CandyColor::None || next == own) continue;
        if (convertCandy({r, c}, next, ConvertType::None, 0, true, true)) changed = true;
      }
    }
    for (CandyList* group : groups) delete group;
    if (!changed) return;
  }
}
