// The idle side of a board: the move ranking and the hint it shows, the fall arrows, the
// shine, the shuffle of a board without a move, and the check that a board has nothing left
// to give for the level's piece targets.
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/sprites/Sprite.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "match/board/Board.h"
#include "match/board/CandyList.h"
#include "match/board/Cell.h"
#include "match/board/Level.h"
#include "match/pieces/CandySprite.h"
#include "match/scene/MatchGameLayer.h"

namespace {

constexpr const char* kMoveArrow = "images/plist/img_candy/move_arrow.png";
// Slots run three to a square: swap right, swap down, tap.
constexpr int kMovesPerCell = 3;
// kPulseDown is 1 / 1.1, so an up and a down beat cancel out and the piece ends at its old scale.
// The show time is three repeats of two 0.2 s beats.
constexpr float kPulseTime = 0.2f, kPulseUp = 1.1f, kPulseDown = 0.9090909f, kHintShowTime = 1.2f;
constexpr int kPulseCount = 3, kReflectMax = 5;
constexpr float kShrinkTime = 0.25f;

// Source 2, the column to the left, takes the default and leaves the arrow unrotated.
float arrowRotation(int fallSource) {
  switch (fallSource) {
    case 1: return 90;
    case 4: return -90;
    case 8: return 180;
    default: return 0;
  }
}

// Row step and column step towards the side a cell's pieces come from.
pro::IntVec2 sourceStep(int fallSource) {
  switch (fallSource) {
    case 1: return {-1, 0};
    case 2: return {0, -1};
    case 4: return {1, 0};
    case 8: return {0, 1};
    // An unknown code gives no step, which can never equal the reverse of a real one, so
    // showGravityMap does not walk into such a cell.
    default: return {0, 0};
  }
}

// A piece being destroyed may still stand in the grid; it counts as gone.
bool alive(const CandySprite* p) { return p && !p->isDead() && p->_state != CandyState::Destroying; }

// What a piece target looks for on a board, and how it is settled.
enum class TargetRule { None, Plain, Drop, Tile };
// Variant 0 accepts every variant of the type.
struct TargetLook {
  int type = 0;
  int variant = 0;
  TargetRule rule = TargetRule::None;
};

// Gives a target id the type number hasNoTarget compares with typeNumber(). Ids not listed get
// rule None and are left out of that check.
TargetLook lookFor(TargetId id) {
  const int t = static_cast<int>(id);
  switch (id) {
    case TargetId::Jar: return {6, 0, TargetRule::Plain};
    case TargetId::Drop1: return {13, 1, TargetRule::Drop};
    case TargetId::Drop2: return {13, 2, TargetRule::Drop};
    case TargetId::WoodenBox: return {14, 0, TargetRule::Plain};
    case TargetId::ColorBox: return {7, 0, TargetRule::Plain};
    case TargetId::Fireplace:
    case TargetId::Compass:
    case TargetId::Crown:
    case TargetId::Letter:
    case TargetId::Crystal:
    case TargetId::IronBox:
    // For this group the target id's own number is the piece type.
    case TargetId::Lava: return {t, 0, TargetRule::Plain};
    case TargetId::Bear: return {24, 0, TargetRule::Plain};
    case TargetId::Lamp: return {25, 0, TargetRule::Plain};
    case TargetId::Button: return {26, 0, TargetRule::Plain};
    case TargetId::Goldbar: return {40, 0, TargetRule::Plain};
    case TargetId::Bigcup: return {41, 0, TargetRule::Plain};
    case TargetId::Book: return {42, 0, TargetRule::Plain};
    case TargetId::Umbrella: return {43, 0, TargetRule::Plain};
    case TargetId::Ground: return {46, 0, TargetRule::Plain};
    case TargetId::Tile: return {47, 0, TargetRule::Tile};
    case TargetId::Jelly: return {48, 0, TargetRule::Plain};
    case TargetId::Tied: return {51, 0, TargetRule::Plain};
    case TargetId::Frozen: return {50, 0, TargetRule::Plain};
    case TargetId::Telephone: return {28, 0, TargetRule::Plain};
    case TargetId::Watch: return {30, 0, TargetRule::Plain};
    case TargetId::Mouse: return {27, 0, TargetRule::Plain};
    default: return {};
  }
}

}  // namespace

// ---- the move ranking and the hint ----

int Board::getSwapPossibilities(int* scores, int* ranks) {
  // Fills 9 * 12 * 3 = 324 slots, so both arrays need at least that room. After the sort the
  // caller reads the best score in scores[0] and its original slot in ranks[0].
  constexpr int n = kBoardRows * kBoardCols * kMovesPerCell;
  for (int k = 0; k < kBoardRows * kBoardCols; ++k) {
    const int r = k / kBoardCols, c = k % kBoardCols;
    const pro::IntVec2 pos{r, c};
    // Partner and match details are not asked for here; checkAndGetHints asks again for the
    // winning move only.
    scores[3 * k] = canSwapCandies(pos, pro::Direction::Right, nullptr, false, false, nullptr);
    scores[3 * k + 1] = canSwapCandies(pos, pro::Direction::Down, nullptr, false, false, nullptr);
    const Cell* cell = _cellGrid[r][c];
    const CandySprite* piece = _candies[r][c];
    // A tap scores 1, the lowest positive score, so a swap worth 2 or more ranks above it.
    const bool tap = cell && cell->exists && cell->_moveBlocking < 1 && cell->_swapBlocking < 1 && piece &&
                     piece->isSinglyExplodable();
    scores[3 * k + 2] = tap ? 1 : -1;
  }
  pro::Math::sort(scores, n, ranks, false);
  return n;
}

// Adds the arms of a match but not its centre, because the piece that belongs there is still on
// another square and the caller adds it. With Column 5 and Left 2 the left arm is columns 3 and 4.
void Board::addMatchPiecesAround(const int* info, pro::List<CandySprite*>& out) const {
  const int row = info[MatchInfo::Row], col = info[MatchInfo::Column];
  // Squares off the grid give null instead of reading past the array, so the list may receive null
  // entries.
  auto at = [this](int r, int c) { return BoardInfo::isInGrid({r, c}) ? _candies[r][c] : nullptr; };
  for (int c = col - info[MatchInfo::Left]; c < col; ++c) out.add(at(row, c));
  for (int c = col + 1; c <= col + info[MatchInfo::Right]; ++c) out.add(at(row, c));
  for (int r = row - info[MatchInfo::Up]; r < row; ++r) out.add(at(r, col));
  for (int r = row + 1; r <= row + info[MatchInfo::Down]; ++r) out.add(at(r, col));
  // Corner names one diagonal neighbour: 1 up-left, 2 up-right, 3 down-left, 4 down-right.
  switch (info[MatchInfo::Corner]) {
    case 1: out.add(at(row - 1, col - 1)); break;
    case 2: out.add(at(row - 1, col + 1)); break;
    case 3: out.add(at(row + 1, col - 1)); break;
    case 4: out.add(at(row + 1, col + 1)); break;
    default: break;
  }
}

// False means a quiet board without a move that scores above 0. A board still in motion and a
// tutorial hint both answer true, so true does not promise a new entry in _hintList.
bool Board::checkAndGetHints() {
  if (!checkQuiet()) return true;
  // Asked every idle frame: the list is rebuilt, a pulse that shows keeps its flag.
  const int showing = _hintState;
  clearHints();
  _hintState = showing;
  if (checkTutorialHint()) return true;
  getSwapPossibilities(g_scoreList, g_rankList);
  if (g_scoreList[0] <= 0) return false;
  // Undoes the slot numbering: slot 100 is row 100 / 36 = 2, column 33 % 12 = 9 and move 1, a swap
  // down.
  const int best = g_rankList[0];
  const int row = best / (kBoardCols * kMovesPerCell), col = (best / kMovesPerCell) % kBoardCols;
  const int move = best % kMovesPerCell;
  const pro::Direction dir = move == 0 ? pro::Direction::Right : move == 1 ? pro::Direction::Down : pro::Direction::None;
  int info[MatchInfo::Size] = {};
  CandySprite* partner = nullptr;
  canSwapCandies({row, col}, dir, &partner, false, false, info);
  CandySprite* moved = _candies[row][col];
  auto* hint = new CandyList(kListRoom);
  pro::List<CandySprite*>& pieces = hint->pieces;
  // Kind tells which piece completes the match: 0 the partner, 1 the moved piece, each with the
  // arms around it. Kind 2 is the swapped pair alone.
  switch (info[MatchInfo::Kind]) {
    case 0:
      pieces.add(partner);
      addMatchPiecesAround(info, pieces);
      break;
    case 1:
      pieces.add(moved);
      addMatchPiecesAround(info, pieces);
      break;
    case 2:
      pieces.add(moved);
      pieces.add(partner);
      break;
    default: pieces.add(moved); break;
  }
  // Takes out the first null only; showHints tests each entry again.
  const int firstNull = pieces.find(nullptr);
  if (firstNull >= 0) pieces.removeAt(firstNull);
  _hintList.add(hint);
  return true;
}

// With false the list stays and only the state is reset, so showHints can pulse the same pieces
// again.
void Board::clearHints(bool emptyList) {
  if (emptyList) {
    clearHints();
  } else {
    _hintState = 0;
  }
}

void Board::showHints() {
  // State 1 means a pulse is running; a second call must not stack another scale action on the
  // same pieces.
  if (_hintState != 0 || _hintList.empty()) return;
  _hintState = 1;
  for (CandyList* list : _hintList)
    for (CandySprite* piece : list->pieces) {
      if (!piece) continue;
      auto* up = engine::Ease::create(engine::EaseKind::SineOut, engine::ScaleBy::create(kPulseTime, kPulseUp));
      auto* down = engine::Ease::create(engine::EaseKind::SineIn, engine::ScaleBy::create(kPulseTime, kPulseDown));
      // Each piece picks its order at random, so the group does not beat in step.
      const bool upFirst = pro::Math::random();
      engine::FiniteTimeAction* beat =
          upFirst ? engine::Sequence::create(up, down) : engine::Sequence::create(down, up);
      piece->runAction(engine::Repeat::create(beat, kPulseCount));
    }
  if (!_layer) return;
  // Frees the state when the pulses end, 3 * 0.4 = 1.2 s, so that a later call can show the hint
  // again.
  _layer->runLayerAction(engine::Sequence::create(engine::Delay::create(kHintShowTime),
                                                  engine::Call::create([this] { _hintState = 0; })));
}

// ---- fall arrows and shine ----

void Board::showGravityMap() {
  // Arrows appear only if some cell takes its pieces from a side other than above.
  bool bent = false;
  forExtent([&](int r, int c) {
    const Cell* cell = _cellGrid[r][c];
    if (cell && cell->exists && cell->fallSourceDir != 1) bent = true;
  });
  if (!bent) return;
  forExtent([&](int r, int c) {
    Cell* cell = _cellGrid[r][c];
    if (cell && cell->exists && cell->_isEntry) showGravityMap(cell, 0);
  });
}

// Follows the fall from an entry cell to each neighbour fed by it, branching where there are
// several. The step is both depth and clock: the arrow at step 5 shows after 0.5 s, for 0.1 s.
void Board::showGravityMap(Cell* cell, int step) {
  // A loop of fall directions would never end; no path is longer than the grid.
  if (!cell || step >= kBoardRows * kBoardCols) return;
  if (cell->exists && _layer && _layer->_effectLayer) {
    engine::Sprite* arrow = engine::Sprite::createWithFrameName(kMoveArrow);
    arrow->setOpacity(200);
    arrow->setRotation(arrowRotation(cell->fallSourceDir));
    arrow->setPosition(getCellPos(cell->row, cell->column));
    arrow->setVisible(false);
    _layer->_effectLayer->addChild(arrow, 1);
    arrow->runAction(engine::Sequence::create(engine::Delay::create(step * 0.1f), engine::Show::create(),
                                              engine::Delay::create(0.1f), engine::RemoveSelf::create()));
  }
  const pro::IntVec2 own = sourceStep(cell->fallSourceDir);
  for (int dir : {1, 2, 4, 8}) {
    const pro::IntVec2 d = sourceStep(dir);
    // The side this cell is fed from lies upstream, so the walk leaves it out.
    if (d == own) continue;
    Cell* next = getCell(cell->row + d.x, cell->column + d.y);
    if (!next || !next->exists) continue;
    // The neighbour belongs to the path only if its source step points back here: for the cell
    // below, d is {1, 0} and its source must be {-1, 0}.
    const pro::IntVec2 back = sourceStep(next->fallSourceDir);
    if (back.x == -d.x && back.y == -d.y) showGravityMap(next, step + 1);
  }
}

void Board::showReflect() {
  pro::List<CandySprite*> plain;
  plain.setSize(kBoardRows * kBoardCols);
  forExtent([&](int r, int c) {
    const Cell* cell = _cellGrid[r][c];
    CandySprite* p = _candies[r][c];
    if (cell && cell->exists && p && p->getType() == CandyType::Color) plain.add(p);
  });
  const int n = plain.size();
  // Random swaps mix the list so that the first five entries are a random pick.
  if (n > 1)
    for (int i = 0; i < n - 1; ++i) {
      const int a = pro::Math::random(n), b = pro::Math::random(n);
      if (a != b) std::swap(plain[a], plain[b]);
    }
  for (int i = 0; i < n && i < kReflectMax; ++i) showReflectCell(plain[i]);
}

void Board::showReflectCell(CandySprite* piece) {
  if (piece) piece->playAnim("reflect", false);
}

// ---- the shuffle ----

int Board::getShuffleCandidates(pro::List<CandySprite*>& pieces) const {
  pieces.clear();
  forExtent([&](int r, int c) {
    const Cell* cell = _cellGrid[r][c];
    CandySprite* p = _candies[r][c];
    if (!cell || cell->_moveBlocking > 0 || cell->_swapBlocking > 0 || !alive(p)) return;
    if (p->getType() == CandyType::Color || p->getType() == CandyType::Timebomb) pieces.add(p);
  });
  // Bottom row first, so the shuffle runs up the board.
  for (int i = 0; i < pieces.size(); ++i)
    for (int j = i + 1; j < pieces.size(); ++j)
      if (pieces[i]->_row < pieces[j]->_row) std::swap(pieces[i], pieces[j]);
  return pieces.size();
}

// The bottom row starts at 0 and higher rows later, under one second within the extent: with 9
// rows from row 0, row 8 waits 0 and row 0 waits 8 / 10 = 0.8 s. The + 1 also keeps an empty
// extent from dividing by zero.
float Board::shuffleRowDelay(int row) const {
  const int rows = _extent.rowCount;
  return static_cast<float>(_extent.firstRow + rows - row - 1) / (rows + 1);
}

void Board::shakeCandies(bool, Callback onDone) {
  pro::SoundManager::playEffectSound(pro::SoundId::PopShuffling);
  // Held through both halves of the shuffle. Each way out must lower it exactly once, or the count
  // stays off balance.
  ++_busyCount;
  shakeCandiesFormer(std::move(onDone));
}

void Board::shakeCandiesFormer(Callback onDone) {
  pro::List<CandySprite*> pieces;
  pieces.setSize(kBoardRows * kBoardCols);
  // One piece has nothing to trade with. The level then fails, unless a booster is in use, and
  // onDone still runs so the caller is not left waiting.
  if (getShuffleCandidates(pieces) < 2) {
    if (_level && !(_layer && _layer->_boosterInUse)) _level->_failed = true;
    --_busyCount;
    runNow(onDone);
    return;
  }
  for (CandySprite* p : pieces)
    p->runAction(engine::Sequence::create(engine::Delay::create(shuffleRowDelay(p->_row)),
                                          engine::ScaleTo::create(kShrinkTime, 0)));
  // Copies onDone, because this function has returned by the time the delayed call runs.
  auto latter = [this, onDone] { shakeCandiesLatter(onDone); };
  if (_layer) {
    _layer->runLayerAction(engine::Sequence::create(engine::Delay::create(1), engine::Call::create(latter)));
  } else {
    latter();
  }
}

void Board::shakeCandiesLatter(Callback onDone) {
  pro::List<CandySprite*> pieces;
  pieces.setSize(kBoardRows * kBoardCols);
  // Collected afresh, since the pieces may have changed during the one second wait.
  const int n = getShuffleCandidates(pieces);
  if (n >= 2) {
    for (int i = 0; i < n - 1; ++i) {
      const int a = pro::Math::random(n);
      // Draws until the two differ; with fewer than two pieces this would never end, hence the
      // test on n.
      int b = pro::Math::random(n);
      while (b == a) b = pro::Math::random(n);
      swapCandiesInternal(pieces[a], pieces[b]);
    }
    // Puts the list back in row order after the swaps.
    getShuffleCandidates(pieces);
  }
  const float scale = _layer ? _layer->getCandyScale() : 1;
  for (CandySprite* p : pieces) {
    // The jump to the new square comes before the growth, so the piece grows where it now belongs.
    // The delay follows its new row.
    p->runAction(engine::Sequence::create(engine::Delay::create(shuffleRowDelay(p->_row)),
                                          engine::Place::create(getCellPos(p->_row, p->_column)),
                                          engine::ScaleTo::create(kShrinkTime, scale)));
    p->updateDrawOrder();
  }
  auto done = [this, onDone] {
    // Lowered before the callback, so onDone no longer sees this shuffle as busy.
    --_busyCount;
    runNow(onDone);
  };
  if (_layer) {
    _layer->runLayerAction(engine::Sequence::create(engine::Delay::create(1), engine::Call::create(done)));
  } else {
    done();
  }
}

// ---- the target check ----

bool Board::hasNoTarget() {
  // True needs at least one target with a board piece, and all such targets settled. A missing
  // level or an empty target list gives false.
  if (!_level || _level->_targetCount < 1) return false;
  int considered = 0;
  for (int i = 0; i < _level->_targetCount && i < kMaxTargets; ++i) {
    const LevelTarget& target = _level->_levelTargets[i];
    const TargetLook look = lookFor(target.type);
    if (look.rule == TargetRule::None) continue;
    ++considered;
    auto wanted = [&look](const CandySprite* p) {
      return alive(p) && p->typeNumber() == look.type && (look.variant == 0 || p->getKind().variant == look.variant);
    };
    int found = 0, tileable = 0;
    forExtent([&](int r, int c) {
      const Cell* cell = _cellGrid[r][c];
      if (!cell || !cell->exists) return;
      const CandySprite* main = _candies[r][c];
      // Counts the squares a tile could lie on: empty ones and those whose main piece does not
      // rule out a bottom layer.
      if (!main || !main->isBottomImpossible()) ++tileable;
      bool here = false;
      // The type number picks the layer to search: 50 to 52 the covers, 47 to 49 the bottom, 46
      // the ground, all others the main pieces.
      if (look.type >= 50 && look.type <= 52) {
        for (CandySprite* cover : _coverCandies[r][c]) here = here || wanted(cover);
      } else if (look.type >= 47 && look.type <= 49) {
        here = wanted(_bottomCandies[r][c]);
      } else if (look.type == 46) {
        here = wanted(_groundCandies[r][c]);
      } else {
        here = wanted(main);
      }
      // A square counts once, even when several of its covers match.
      if (here) ++found;
    });
    bool settled;
    // With a next board, one matching drop on this board is enough. Without one, a drop target
    // follows the last rule below.
    if (look.rule == TargetRule::Drop && _nextBoard) {
      settled = found >= 1;
    } else if (look.rule == TargetRule::Tile) {
      // Tiles must lie on as many squares as can hold one: 60 found of 60 settles it, 59 does not.
      settled = found == tileable;
    } else {
      // Settled when the board holds no such piece or the target has none remaining.
      settled = found == 0 || target.remaining == 0;
    }
    if (!settled) return false;
  }
  return considered > 0;
}
