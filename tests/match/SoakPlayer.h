#pragma once
// Plays packaged levels headless with seeded random legal moves taken from the board's move
// ranking, through the play layer's own touch input and frame loop, and checks the board
// after every turn: pieces in their grid slots, cover counters equal to their layers, the
// busy, flying and animation counters back at 0, pooled pieces nowhere else, and the turn
// settled before it went too long without scoring. Shared by the soak test and its benchmark.
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "engine/testing/Harness.h"
#include "framework/GameState.h"
#include "framework/ProMath.h"
#include "match/board/Board.h"
#include "match/board/BoardInfo.h"
#include "match/board/Cell.h"
#include "match/board/Level.h"
#include "match/pieces/CandySprite.h"
#include "match/pieces/SpawnManager.h"
#include "match/scene/BareMatchScene.h"
#include "match/scene/MatchGameLayer.h"

namespace soak {

// Frames a turn may go without scoring before it counts as stalled: 40 s at 60 Hz. A
// three-colour board can cascade for over a minute while it keeps scoring, so a turn
// that still scores gets up to kTurnFrameLimit in all.
constexpr int kTurnFrameBudget = 60 * 40;
constexpr int kTurnFrameLimit = 60 * 600;
// Moves in a row the layer may refuse before the run of a level ends.
constexpr int kMaxRefused = 20;
// Frames the opening (pans, fades, the goal) may take.
constexpr int kOpenFrameBudget = 60 * 30;

class SoakPlayer {
 public:
  explicit SoakPlayer(engine::Harness& h) : _h(h) {}
  ~SoakPlayer() { close(); }

  // Loads "level/N.txt" and plays its opening; "" when play can begin, else why not.
  std::string open(int number, uint32_t seed) {
    close();
    GameState::reset();
    _number = number;
    _seed = seed;
    _moves = 0;
    _refused = 0;
    _frames = 0;
    _pick.seed(seed);
    pro::Math::seed(seed);
    _level = std::make_unique<Level>();
    if (!_level->init(number, rapidjson::Value())) return fail("does not load");
    _scene = std::make_unique<BareMatchScene>();
    _layer = MatchGameLayer::create(_level.get(), _scene.get());
    if (!_layer) return fail("the layer refused it");
    _h.show(_layer.get());
    // Pieces fly to the target icons on the HUD, which runs beside the layer.
    _layer->parent()->addChild(_scene->_hud.get(), 5);
    _layer->startLevel(nullptr);
    for (int f = 0; f < kOpenFrameBudget; ++f) {
      step();
      if (_layer->_playState == MatchGameLayer::Playing && settled()) return check("after the opening");
    }
    return fail("never reached play");
  }

  // One random legal move and its turn to the end; "" when the board holds, else the fault.
  // Sets ended when the level is over (won or lost) or no move is left to try.
  std::string playMove(bool& ended) {
    ended = false;
    Board* board = _layer ? _layer->_curBoard : nullptr;
    if (!board || GameState::_isEnded) {
      ended = true;
      return "";
    }
    board->clearCandiesReserved();
    const int n = board->getSwapPossibilities(g_scoreList, g_rankList);
    int legal = 0;
    while (legal < n && g_scoreList[legal] > 0) ++legal;
    if (legal == 0) {
      ended = true;
      return "";
    }
    const int choice = g_rankList[std::uniform_int_distribution<int>(0, legal - 1)(_pick)];
    const int cell = choice / 3, kind = choice % 3;
    const pro::IntVec2 from{cell / kBoardCols, cell % kBoardCols};
    pro::IntVec2 to = from;
    if (kind == 0) to.y += 1;
    if (kind == 1) to.x += 1;
    const int turnsBefore = _layer->_turnCount;
    const engine::Vec2 p0 = _layer->getCellPos(board, static_cast<float>(from.x), static_cast<float>(from.y));
    const engine::Vec2 p1 = _layer->getCellPos(board, static_cast<float>(to.x), static_cast<float>(to.y));
    _lastMove = describe(from, kind);
    if (!_layer->touchBegan(p0)) return fail("the layer refused the touch of " + _lastMove);
    if (kind == 2)
      _layer->touchEnded(p0);
    else
      _layer->touchMoved(p1);
    if (!_layer->_newTurnPending) {
      // A tutorial step may hold every move but its own; a few refusals end the run.
      ended = ++_refused > kMaxRefused;
      for (int f = 0; f < 60 && !settled(); ++f) step();
      return "";
    }
    _refused = 0;
    ++_moves;
    int lastScore = _level->_score, quietFrames = 0;
    for (int f = 0; f < kTurnFrameLimit && quietFrames < kTurnFrameBudget; ++f) {
      step();
      if (_level->_score != lastScore) {
        lastScore = _level->_score;
        quietFrames = 0;
      } else {
        ++quietFrames;
      }
      if (GameState::_isEnded) {
        ended = true;
        return "";
      }
      if (_layer->_turnCount > turnsBefore && settled()) return check("after " + _lastMove);
    }
    return fail("the turn after " + _lastMove + " did not settle" +
                (quietFrames < kTurnFrameBudget ? " (still scoring)" : "") + ": " + counters());
  }

  void close() {
    if (_scene && _scene->_hud) _scene->_hud->removeFromParent();
    if (_layer) _layer->removeFromParent();
    _layer = nullptr;
    _h.step();
    _scene.reset();
    _level.reset();
    GameState::reset();
  }

  int moves() const { return _moves; }
  long frames() const { return _frames; }
  MatchGameLayer* layer() const { return _layer.get(); }

 private:
  void step() {
    _h.step();
    ++_frames;
  }

  bool settled() const {
    Board* b = _layer->_curBoard;
    return b && b->_busyCount == 0 && b->_flyingCount == 0 && _layer->_animationCount == 0 && b->checkQuiet() &&
           b->_pendingMoves.empty() && !_layer->_newTurnPending && _layer->_playState == MatchGameLayer::Playing;
  }

  std::string counters() const {
    Board* b = _layer->_curBoard;
    std::ostringstream s;
    s << "busy " << (b ? b->_busyCount : -1) << ", flying " << (b ? b->_flyingCount : -1) << ", animations "
      << _layer->_animationCount << ", quiet " << (b && b->checkQuiet()) << ", turn pending "
      << _layer->_newTurnPending << ", play state " << _layer->_playState;
    for (int r = 0; b && r < kBoardRows; ++r)
      for (int c = 0; c < kBoardCols; ++c) {
        const CandySprite* p = b->getCandy(r, c);
        if (p && p->_state != CandyState::Appearing && p->_state != CandyState::Idle) {
          s << "; unsettled: type " << p->typeNumber() << " in state " << static_cast<int>(p->_state) << " at (" << r
            << ", " << c << ")" << (p->isDead() ? ", dead" : "") << ", " << p->_pendingHits << " hits pending";
          return s.str();
        }
      }
    return s.str();
  }

  static std::string describe(pro::IntVec2 at, int kind) {
    static const char* kKinds[] = {"right", "down", "tap"};
    std::ostringstream s;
    s << "(" << at.x << ", " << at.y << ") " << kKinds[kind];
    return s.str();
  }

  std::string fail(const std::string& what) const {
    std::ostringstream s;
    s << "level " << _number << ", seed " << _seed << ", move " << _moves << ": " << what;
    return s.str();
  }

  std::string check(const std::string& when) {
    Board* b = _layer->_curBoard;
    SpawnManager* spawn = SpawnManager::peekInstance();
    std::set<const CandySprite*> pooled;
    if (spawn)
      for (int t = 0; t < kCandyTypeCount; ++t)
        if (const SpawnPool<CandySprite>* pool = spawn->getPool(static_cast<CandyType>(t)))
          for (int i = 0; i < pool->size(); ++i) {
            const CandySprite* p = pool->at(i);
            if (!pooled.insert(p).second) return fail(when + ": a piece is twice in its pool");
            if (p->parent()) return fail(when + ": a pooled piece is still in the scene");
          }
    auto at = [](int r, int c) {
      std::ostringstream s;
      s << " at (" << r << ", " << c << ")";
      return s.str();
    };
    auto onBoard = [&](const CandySprite* p, int r, int c, const char* layer) -> std::string {
      if (pooled.count(p)) return when + ": a pooled " + layer + " piece is on the board" + at(r, c);
      if (p->isDead()) return when + ": a dead " + layer + " piece is on the board" + at(r, c);
      if (!p->parent()) return when + ": a " + layer + " piece is out of the scene" + at(r, c);
      return "";
    };
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardCols; ++c) {
        Cell* cell = b->getCell(r, c);
        if (!cell || !cell->exists) continue;
        if (CandySprite* p = b->getCandy(r, c)) {
          if (std::string e = onBoard(p, r, c, "main"); !e.empty()) return fail(e);
          const int t = p->typeNumber();
          const bool multi = t >= 40 && t <= 46;
          if (!multi && (p->_row != r || p->_column != c)) {
            std::ostringstream s;
            s << when << ": a piece of type " << t << " at (" << p->_row << ", " << p->_column << ") is in the slot"
              << at(r, c);
            return fail(s.str());
          }
        }
        if (CandySprite* p = b->getBottomCandy(r, c)) {
          if (std::string e = onBoard(p, r, c, "bottom"); !e.empty()) return fail(e);
          if (p->_row != r || p->_column != c) return fail(when + ": a bottom layer is out of its slot" + at(r, c));
        }
        int match = 0, move = 0;
        if (pro::List<CandySprite*>* covers = b->getCoverList(r, c))
          for (CandySprite* cover : *covers) {
            if (std::string e = onBoard(cover, r, c, "cover"); !e.empty()) return fail(e);
            const int layers = cover->getKind().variant;
            move += layers;
            if (cover->getType() != CandyType::Tied) match += layers;
          }
        if (cell->_matchBlocking != match || cell->_moveBlocking != move || cell->_swapBlocking != move) {
          std::ostringstream s;
          s << when << ": cover counters " << cell->_matchBlocking << "/" << cell->_moveBlocking << "/"
            << cell->_swapBlocking << " for layers " << match << "/" << move << "/" << move << at(r, c);
          return fail(s.str());
        }
      }
    return "";
  }

  engine::Harness& _h;
  std::unique_ptr<Level> _level;
  std::unique_ptr<BareMatchScene> _scene;
  engine::RefPtr<MatchGameLayer> _layer;
  std::mt19937 _pick;
  int _number = 0;
  uint32_t _seed = 0;
  int _moves = 0;
  int _refused = 0;
  long _frames = 0;
  std::string _lastMove;
};

}  // namespace soak
