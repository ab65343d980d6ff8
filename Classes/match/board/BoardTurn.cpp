// Board: the hooks the play layer calls between moves (time bombs, fans, belts, crowns and
// crystals, lava, vaults, fireplaces and drops, telephones, watches, notes, gramophones) and in
// every play frame (collection at drop-out cells, lamps, watches).
#include <cstdlib>
#include <vector>

#include "engine/actions/Actions.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "match/board/Board.h"
#include "match/board/CandyList.h"
#include "match/board/Cell.h"
#include "match/board/Level.h"
#include "match/pieces/BigCandySprite.h"
#include "match/pieces/CandyPieces.h"
#include "match/pieces/CollectablePieces.h"
#include "match/pieces/DevicePieces.h"
#include "match/pieces/SpawnManager.h"
#include "match/pieces/TurnPieces.h"
#include "match/scene/MatchGameLayer.h"

namespace {

constexpr float kBeltStepTime = 0.4f;
constexpr float kBeltWrapHalfTime = 0.2f;
constexpr int kLampScore = 600;
constexpr int kWatchScore = 600;

bool ofType(const CandySprite* p, CandyType type) { return p->getType() == type; }

// Each alive piece of the class's type, row by row.
template <class T>
void forEachAlive(const Board* board, CandyType type, void (T::*step)()) {
  // The list is filled before any step runs, so a step may change the board without upsetting the
  // walk. Pieces whose class is not T are skipped, which keeps the member call valid.
  pro::List<CandySprite*> pieces;
  board->getAliveCandies([type](Cell*, CandySprite* p) { return p->getType() == type; }, pieces, false);
  for (CandySprite* p : pieces)
    if (auto* piece = dynamic_cast<T*>(p)) (piece->*step)();
}

// A piece in another state, such as one being destroyed, does not count. onUpdate asks again in
// the next frame, so a drop that is still moving is collected once it has come to rest.
bool settledPiece(const CandySprite* p) {
  return p->_state == CandyState::Appearing || p->_state == CandyState::Idle;
}

// What lava may turn into lava: an uncovered plain candy or special, a grown seed included.
bool lavaCanTake(const Cell* cell, const CandySprite* p) {
  // One blocking layer of any of the three sorts is enough to protect the piece from lava.
  if (!cell || cell->_matchBlocking >= 1 || cell->_moveBlocking >= 1 || cell->_swapBlocking >= 1) return false;
  if (!p->isExplodable()) return false;
  // 1 to 5 are Color, Horizontal, Vertical, Bomb and Plane. Rainbow and Seed lie outside that
  // range and are tested by name, the seed only from variant 2 up.
  const int t = p->typeNumber();
  return (t >= 1 && t <= 5) || p->getType() == CandyType::Rainbow ||
         (p->getType() == CandyType::Seed && p->getKind().variant >= 2);
}

// Fireplaces, then drops, show their toggle at a new turn.
void toggleCollectables(const Board* board) {
  pro::List<CandySprite*> pieces;
  board->getAliveCandies([](Cell*, CandySprite* p) { return ofType(p, CandyType::Fireplace); }, pieces, false);
  for (CandySprite* p : pieces)
    if (auto* fireplace = dynamic_cast<FireplaceCandySprite*>(p)) fireplace->updateShow();
  pieces.clear();
  board->getAliveCandies([](Cell*, CandySprite* p) { return ofType(p, CandyType::Drop); }, pieces, false);
  for (CandySprite* p : pieces)
    if (auto* drop = dynamic_cast<DropCandySprite*>(p)) drop->updateShow();
}

}  // namespace

// Vault pieces that are not masters are passed over, so openDoor runs once for each master and not
// for every piece found.
void Board::onFirstTurnStart() {
  pro::List<CandySprite*> vaults;
  getAliveCandies([](Cell*, CandySprite* p) { return ofType(p, CandyType::Vault); }, vaults, false);
  for (CandySprite* p : vaults)
    if (auto* vault = dynamic_cast<VaultCandySprite*>(p); vault && vault->isMaster()) vault->openDoor();
  TelephoneCandySprite::onFirstTurnStart(this);
  WatchCandySprite::onFirstTurnStart();
  letWatchesTurn();
}

// Zeroing the lava count here means lava destroyed before the change does not hold back the spread
// that onNewTurnStart decides on.
void Board::onAfterChange() {
  TelephoneCandySprite::onFirstTurnStart(this);
  LavaCandySprite::_explodedCount = 0;
  WatchCandySprite::onFirstTurnStart();
}

void Board::onBeforeBoosterUse() { letWatchesTurn(); }

void Board::letWatchesTurn() {
  pro::List<CandySprite*> watches;
  getCandies([](Cell*, CandySprite* p) { return ofType(p, CandyType::Watch); }, watches, false);
  for (CandySprite* p : watches)
    if (auto* watch = dynamic_cast<WatchCandySprite*>(p)) watch->_mayTurn = true;
}

// Belts go last. carryOnBelt takes its pieces off the board until their moves end, so the bombs
// and fans have to be found and stepped while they still stand on their squares.
void Board::onBeforeNewTurn() {
  pro::List<CandySprite*> bombs;
  getAliveCandies([](Cell*, CandySprite* p) { return ofType(p, CandyType::Timebomb); }, bombs, false);
  for (CandySprite* p : bombs)
    if (auto* bomb = dynamic_cast<TimebombCandySprite*>(p)) bomb->updateTime();
  forEachAlive(this, CandyType::Fan, &FanCandySprite::rotate);
  moveConveyors();
}

// Moves every piece on a belt one cell along. A carried piece lands only when its action ends, so
// the later cells of the chain do not find it and carry it a second time in the same turn.
void Board::moveConveyors() {
  pro::List<pro::List<pro::IntVec2>*>* chains = getConveyerList();
  for (pro::List<pro::IntVec2>* chain : *chains) {
    if (chain->empty()) continue;
    for (const pro::IntVec2& pos : *chain) {
      Cell* cell = getCell(pos.x, pos.y);
      // A cell whose next position lies outside the grid has nowhere to send its pieces, so they
      // stay.
      if (!cell || !isInGrid(cell->nextConveyerPos)) continue;
      const pro::IntVec2 to = cell->nextConveyerPos;
      // The main piece only when it stands on this square (not a part of a bigger piece
      // whose slot points elsewhere); then the bottom layer; then the covers, top first.
      if (CandySprite* p = getCandy(pos.x, pos.y); p && p->getPos() == pos) carryOnBelt(p, pos, to);
      if (CandySprite* p = getBottomCandy(pos.x, pos.y)) carryOnBelt(p, pos, to);
      pro::List<CandySprite*>* covers = getCoverList(pos.x, pos.y);
      // Index 0 is taken each time because putOffBoard, called inside carryOnBelt, is expected to
      // remove the cover and move the rest up. An index that advanced would skip every second
      // cover.
      while (covers && !covers->empty()) {
        CandySprite* cover = (*covers)[0];
        const int before = covers->size();
        carryOnBelt(cover, pos, to);
        // A cover that would not leave its stack would hold the loop.
        if (covers->size() >= before) covers->remove(cover);
      }
    }
  }
  // The caller owns what getConveyerList returns, both the outer list and each chain in it, so
  // both levels are freed here.
  for (pro::List<pro::IntVec2>* chain : *chains) delete chain;
  delete chains;
}

// Takes the piece off its square at once, animates it, and puts it on the new square in the
// closing call. Without a layer there are no positions to move between, so it returns before
// touching the piece.
void Board::carryOnBelt(CandySprite* piece, const pro::IntVec2& from, const pro::IntVec2& to) {
  if (!_layer) return;
  // Types 1 to 46 are main pieces. From Tile (47) up come bottom layers and covers, which are
  // placed by the plain cell position.
  const bool main = piece->typeNumber() >= 1 && piece->typeNumber() <= 46;
  // A main piece stands at its block's centre, as the layer placed it.
  auto place = [this, piece, main](const pro::IntVec2& p) {
    return main ? _layer->getCenteredPos(this, p.x, p.y, piece->getCandySize())
                : _layer->getCellPos(this, static_cast<float>(p.x), static_cast<float>(p.y));
  };
  piece->putOffBoard();
  // Raised once here and lowered once in the closing call. The two must stay paired, or the board
  // would stay busy for good or count as idle while a belt still runs.
  addBusyCount(1);
  std::vector<engine::FiniteTimeAction*> steps;
  const engine::Vec2 end = place(to);
  // A distance of 1 means the cells touch. From (3, 4) to (3, 5) the piece slides straight over;
  // from (3, 8) to (3, 0) the distance is 8, so it takes the wrap.
  if (std::abs(to.x - from.x) + std::abs(to.y - from.y) == 1) {
    steps.push_back(engine::MoveTo::create(kBeltStepTime, end));
  } else {
    // The belt wraps: out past its last cell, in from before its first.
    const pro::IntVec2 out = getNextConveyerPos(from, getCell(from.x, from.y)->conveyerType);
    const pro::IntVec2 in = getPrevConveyerPos(to, getCell(to.x, to.y)->conveyerType);
    // The two halves last 0.2 s each, 0.4 s together, the same as a plain step, so all the pieces
    // of a belt arrive at the same time.
    steps.push_back(engine::MoveTo::create(kBeltWrapHalfTime, place(out)));
    steps.push_back(engine::Place::create(place(in)));
    steps.push_back(engine::MoveTo::create(kBeltWrapHalfTime, end));
  }
  steps.push_back(engine::Call::create([this, piece, to] {
    piece->putOnBoard(to.x, to.y);
    addBusyCount(-1);
  }));
  piece->runAction(engine::Sequence::create(steps));
}

// On a fresh board the crowns, crystals, lava and collectables keep their state, while telephones,
// watches, notes and gramophones still take their turn.
void Board::onNewTurnStart() {
  const bool fresh = _layer && _layer->_freshBoard;
  if (!fresh) {
    forEachAlive(this, CandyType::Crown, &CrownCandySprite::updateState);
    forEachAlive(this, CandyType::Crystal, &CrystalCandySprite::updateState);
  }
  // Lava spreads only if none was exploded since the last reset. The count is cleared after this
  // test, so hits from here on count towards the next turn.
  if (LavaCandySprite::_explodedCount < 1 && !fresh) spreadLava();
  LavaCandySprite::_explodedCount = 0;
  if (!fresh) toggleCollectables(this);
  TelephoneCandySprite::onNewTurn(this);
  letWatchesTurn();
  // Notes already carried change candies before emitNotes runs, so whatever the gramophones send
  // out this turn is not moved again until the next one.
  moveNotes();
  forEachAlive(this, CandyType::Gramophone, &GramophoneCandySprite::emitNotes);
}

// Turns at most one piece into lava per turn, however many lavas there are. The candidates around
// all of them go into one list.
void Board::spreadLava() {
  pro::List<CandySprite*> lavas, around;
  getAliveCandies([](Cell*, CandySprite* p) { return ofType(p, CandyType::Lava); }, lavas, false);
  for (CandySprite* lava : lavas) getNeighborCandies(lava, lavaCanTake, around, false);
  if (around.empty()) return;
  CandySprite* pick = around[pro::Math::random(around.size())];
  // A special or a seed is taken only when no plain candy is in reach. With Bomb, Color, Color in
  // the list, a draw of index 0 gives the Bomb and the loop swaps it for the Color at index 1.
  if (pick->getType() != CandyType::Color)
    for (CandySprite* p : around)
      if (p->getType() == CandyType::Color) {
        pick = p;
        break;
      }
  convertCandy(pick->getPos(), CandyColor::None, ConvertType::Lava, 0, false, false);
  // The new lava adds to what the level asks for, so the target grows by one with every spread.
  if (_level) _level->addTarget(CandyKind(CandyType::Lava, CandyColor::None), 1);
}

void Board::moveNotes() {
  if (!_level) return;
  pro::List<CandySprite*> carriers;
  getAliveCandies(
      [](Cell*, CandySprite* p) {
        auto* candy = p->getType() == CandyType::Color ? dynamic_cast<ColorCandySprite*>(p) : nullptr;
        return candy && candy->getNote();
      },
      carriers, false);
  for (CandySprite* p : carriers) {
    // No check is needed, since the filter above kept only pieces that passed the dynamic_cast.
    auto* candy = static_cast<ColorCandySprite*>(p);
    const pro::IntVec2 pos = candy->getPos();
    const CandyColor colour = _level->getRandomColor(candy->getCandyColor(), CandyColor::None);
    // The note comes off before the conversion, because convertCandy may replace the candy that
    // holds it. From here until attachNote or returnCandySprite this method alone keeps track of
    // the note.
    NoteCandySprite* note = candy->detachNote();
    auto* recoloured = dynamic_cast<ColorCandySprite*>(convertCandy(pos, colour, ConvertType::None, 0, false, true));
    // A level with no other colour leaves the candy, and its note, as they were.
    ColorCandySprite* keeper = recoloured ? recoloured : (getCandy(pos.x, pos.y) == candy ? candy : nullptr);
    if (keeper)
      keeper->attachNote(note);
    else if (SpawnManager* spawn = SpawnManager::peekInstance())
      spawn->returnCandySprite(note);
  }
}

// Scans first and destroys afterwards, so the grid does not change under the loops. The result
// tells only whether a drop or a cup was collected in this frame; lamps and watches do not affect
// it.
bool Board::onUpdate(float) {
  pro::List<CandySprite*> collected;
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      Cell* cell = _cellGrid[r][c];
      if (!cell || !cell->exists || !cell->dropOut || cell->_moveBlocking > 0) continue;
      CandySprite* p = getCandy(r, c);
      if (!p) continue;
      if (p->getType() == CandyType::Bigcup) {
        // A big cup can be met on more than one cell. Going to its master makes each part give the
        // same piece, which the contains test then adds once.
        if (auto* big = dynamic_cast<BigCandySprite*>(p)) p = big->getMaster();
      } else if (p->getType() != CandyType::Drop) {
        continue;
      }
      if (settledPiece(p) && !p->isDead() && !collected.contains(p)) collected.add(p);
    }
  for (CandySprite* p : collected) {
    pro::SoundManager::playEffectSound(pro::SoundId::MissionDrop);
    if (p->getType() == CandyType::Bigcup)
      p->destroy(CandyList::generateUid(), ExplosionReason::Collected, 0, false, pro::TDirection::None,
                 CandyColor::None, pro::TDirection::None);
    else
      p->destroyImmediately(false, false);
  }
  // Lamps go only all together, once none is off. Lamps already hit are not hit again.
  pro::List<CandySprite*> lamps;
  getCandies([](Cell*, CandySprite* p) { return ofType(p, CandyType::Lamp); }, lamps, false);
  // An empty board of lamps starts as not complete, and a single lamp of variant 0 holds back all
  // the others.
  bool allOn = !lamps.empty();
  for (CandySprite* lamp : lamps)
    if (lamp->getKind().variant == 0) allOn = false;
  if (allOn)
    for (CandySprite* lamp : lamps)
      if (!lamp->isDead() && lamp->_state != CandyState::Destroying)
        lamp->destroy(CandyList::getLastUid(), ExplosionReason::Collected, kLampScore, false, pro::TDirection::None,
                      CandyColor::None, pro::TDirection::None);
  // Watches likewise, once every one is locked on the target.
  pro::List<CandySprite*> watches;
  getCandies([](Cell*, CandySprite* p) { return ofType(p, CandyType::Watch); }, watches, false);
  bool allDone = !watches.empty();
  // A piece of the Watch type that is not a WatchCandySprite also counts as not done, so the group
  // waits.
  for (CandySprite* p : watches)
    if (auto* watch = dynamic_cast<WatchCandySprite*>(p); !watch || !watch->_done) allDone = false;
  if (allDone)
    for (CandySprite* watch : watches)
      if (!watch->isDead() && watch->_state != CandyState::Destroying)
        watch->destroy(CandyList::getLastUid(), ExplosionReason::Collected, kWatchScore, false,
                       pro::TDirection::None, CandyColor::None, pro::TDirection::None);
  return !collected.empty();
}
