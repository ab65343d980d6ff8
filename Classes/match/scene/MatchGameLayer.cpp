/*
 * Runs the play field of a match level: it builds the stack of drawing layers, makes its own
 * boards from the level, pans over them at the start and then drives one board at a time. The
 * current board is held both as _curBoard and as _steps, and touches and the frame update reach
 * the rules through _steps. initWithLevel must succeed before startLevel, whose closing callback
 * moves the state to StartItems; update then moves it to Playing. Swaps and taps only mark a new
 * turn as pending, and updatePlay starts that turn once the board has settled. The busy count, the
 * animation count and the play state together decide when input and turns may go on.
 */
#include "match/scene/MatchGameLayer.h"

#include <algorithm>
#include <cmath>

#include "Static/Spine.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/render/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Timeline.h"
#include "engine/text/Label.h"
#include "framework/GameState.h"
#include "framework/MatchConstants.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "match/board/Board.h"
#include "match/board/CandySource.h"
#include "match/board/Cell.h"
#include "match/board/Level.h"
#include "match/pieces/CandySprite.h"
#include "match/pieces/SpawnManager.h"
#include "match/scene/IMatchScene.h"
#include "match/scene/TutorialManager.h"

// Indexed by row count, with entry 0 standing for no rows. Counts of 10 to 12 hold 0 here,
// although the column table has values for them, so initWithLevel refuses a level with more than 9
// rows.
const float MatchGameLayer::kScaleByRows[13] = {0, 1.5f, 1.5f, 1.5f, 1.4f, 1.4f, 1.25f, 1.1f, 1.05f, 1.03f, 0, 0, 0};
const float MatchGameLayer::kScaleByCols[13] = {0,     1.5f,  1.5f, 1.5f,  1.4f,  1.4f, 1.25f,
                                                1.1f,  1.05f, 1.03f, 1.01f, 1.01f, 1.01f};

namespace {

bool endsWith(const std::string& s, const char* tail) {
  // The length is compared first because s.size() - n is unsigned and would wrap round for a
  // string shorter than the tail.
  const size_t n = std::char_traits<char>::length(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

float distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

float MatchGameLayer::scaleFor(int rows, int columns) {
  // Both counts index 13-entry tables, so anything outside 0 to 12 gives 0, which initWithLevel
  // treats as failure. Otherwise the tighter dimension wins: 7 rows by 10 columns gives min(1.1,
  // 1.01) = 1.01.
  if (rows < 0 || rows > 12 || columns < 0 || columns > 12) return 0;
  return std::min(kScaleByRows[rows], kScaleByCols[columns]);
}

// Returns null when the level can't be laid out. On success the layer is autoreleased, so the
// caller must retain it or add it to a parent to keep it.
MatchGameLayer* MatchGameLayer::create(Level* level, IMatchScene* scene) {
  auto* layer = new MatchGameLayer();
  if (!layer->initWithLevel(level, scene)) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

// The layer owns the boards made in initLevel and the candy sources made in enableBoard. The
// level's own boards are not deleted here.
MatchGameLayer::~MatchGameLayer() {
  for (CandySource* source : _candySources) delete source;
  _candySources.clear();
  for (Board* board : _boards) delete board;
  _boards.clear();
}

bool MatchGameLayer::initWithLevel(Level* level, IMatchScene* scene) {
  if (!pro::ScaledLayer::init() || !level) return false;
  _level = level;
  _scene = scene;
  _spawnManager = SpawnManager::getInstance();
  // The scale and the cell size have to be known before initLevel, which centres the first board
  // with positions computed from _cellSize.
  _scale = scaleFor(level->getBoardMaxRows(), level->getBoardMaxCols());
  if (_scale <= 0) {
    // No cell on any board: a zero cell size would put every piece on one point.
    engine::log::error("match level %d has no cell on its boards; not laid out", level->getIndex());
    return false;
  }
  _candyScale = _scale * kCandyScaleFactor;
  _cellSize = engine::Size(gMatchDefCellSize.width * _scale, gMatchDefCellSize.height * _scale);
  _candySize = engine::Size(_cellSize.width * _candyScale, _cellSize.height * _candyScale);
  _origin = engine::Vec2(0, 0);
  _boards.setSize(8);
  _candySources.setSize(8);
  buildLayers();
  initLevel();
  _playState = Built;
  _startItemsApplied = false;
  _hintTimer = _gravityMapTimer = _reflectTimer = 0;
  _turnCount = 0;
  _newTurnPending = _beforeNewTurnDone = false;
  _turnScore = _cascadeCount = _animationCount = 0;
  _freshBoard = _boosterInUse = _boosterSelecting = false;
  _selectedCandy = _swapTarget = _tappedCandy = nullptr;
  return true;
}

// The z values set the drawing order, not the order of the calls: cells, ground, conveyor, bottom
// pieces, low effects, pieces, covers, drop-outs, effects, scores. All of these hang under
// _boardNode, so moving that one node pans the boards with everything on them.
void MatchGameLayer::buildLayers() {
  _boardNode = engine::Node::create();
  addChild(_boardNode, 0);
  auto layer = [this](int z) {
    engine::Node* node = engine::Node::create();
    _boardNode->addChild(node, z);
    return node;
  };
  _cellLayer = layer(0);
  _groundLayer = layer(1);
  _bottomLayer = layer(3);
  _conveyorLayer = layer(2);
  _dropOutLayer = layer(7);
  _lowEffectLayer = layer(4);
  _pieceLayer = layer(5);
  _coverLayer = layer(6);
  _effectLayer = layer(8);
  _scoreLayer = layer(9);
  // One stencil for all four: pieces show only where the cells are drawn.
  auto clip = [this](engine::Node* parent) {
    engine::ClippingNode* node = engine::ClippingNode::create(_cellLayer);
    // Stencil pixels with an alpha of 0.05 or less don't count, so nearly transparent edges of the
    // cell art hide what lies over them.
    node->setAlphaThreshold(0.05f);
    parent->addChild(node);
    return node;
  };
  _groundClip = clip(_groundLayer);
  _bottomClip = clip(_bottomLayer);
  _pieceClip = clip(_pieceLayer);
  _coverClip = clip(_coverLayer);
  // The top layer is a child of this layer and not of _boardNode, so it stays put while the boards
  // pan.
  _topLayer = engine::Node::create();
  addChild(_topLayer, 10);
}

void MatchGameLayer::initLevel() {
  for (int i = 0; i < _level->_boards.size(); ++i) {
    // Play runs on a separate Board object constructed from the level's one, and that object
    // belongs to this layer.
    Board* board = new Board(*_level->_boards[i]);
    board->setPlayLayer(this);
    _boards.add(board);
  }
  // A link needs the following board to exist, so this waits until all are made, and it comes
  // before initWithLevel is called on any of them. The last board never gets a successor here.
  for (int i = 0; i + 1 < _boards.size(); ++i)
    if (_boards[i]->_link == 1) _boards[i]->_nextBoard = _boards[i + 1];
  _curBoardIndex = 0;
  for (Board* board : _boards) board->initWithLevel(_level);
  if (_boards.empty()) return;
  // Shifting the node by the negated centre puts the middle of the first board at this layer's
  // origin. showAllBoards and changeBoard pan by the same rule.
  _boardNode->setPosition(-getBoardCenterPos(_boards[0]));
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) _boards[0]->getCell(r, c)->fadeInInit();
}

// _curBoard and _steps must name the same board, and the index must match it, because
// fromPointToBoardPos uses the index while the rules run through _steps. Change them only
// together.
void MatchGameLayer::setCurBoard(Board* board, int index) {
  _curBoard = board;
  _curBoardIndex = index;
  _steps = board;
}

// Enables the first board, shows the others just for the opening pan, hides them again, fades the
// first one in and then shows the goal. The state stays Opening until the goal is closed, which
// keeps update from running the board. With no boards it returns at once and onStarted is not
// called.
void MatchGameLayer::startLevel(Callback onStarted) {
  if (_boards.empty()) return;
  _playState = Opening;
  setCurBoard(_boards[0], 0);
  enableBoard(_curBoard, true);
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) _curBoard->getCell(r, c)->fadeInInit();
  for (int i = 1; i < _boards.size(); ++i) showBoard(_boards[i], true);
  showAllBoards([this, onStarted] {
    for (Board* board : _boards)
      if (board != _curBoard) showBoard(board, false);
    // fadeInBoard returns the longest fade among the cells, so the goal appears only after the
    // last cell has finished.
    const float wait = fadeInBoard(_curBoard);
    runAction(engine::Sequence::create(engine::Delay::create(wait), engine::Call::create([this, onStarted] {
      auto onClosed = [this, onStarted] {
        _playState = StartItems;
        if (_steps) _steps->showGravityMap();
        _freshBoard = true;
        if (onStarted) onStarted();
      };
      pro::SoundManager::playEffectSound(pro::SoundId::PopGoal);
      // Without a scene there is no goal to close, so the closing step runs directly.
      if (_scene)
        _scene->showLevelGoal(_level, onClosed);
      else
        onClosed();
    })));
  });
}

void MatchGameLayer::onEnterTransitionDidFinish() {
  pro::ScaledLayer::onEnterTransitionDidFinish();
  // Children of the top layer use screen coordinates.
  _topLayer->setPosition(toLocal(engine::Vec2(0, 0)));
  // The listener is made once and kept, and it is added to the dispatcher only when not already
  // registered, so entering again doesn't register it twice.
  if (!_listener) {
    _listener = engine::TouchListener::createOneByOne();
    _listener->onBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    _listener->onMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    _listener->onEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    _listener->onCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
  }
  if (!_listener->isRegistered()) engine::Director::instance().events().addListener(_listener.get(), this);
  scheduleUpdate();
}

// ---- geometry ----

engine::Vec2 MatchGameLayer::getCellPos(const Board* board, float row, float column) const {
  // A null board counts as index 0. Rows run downward while y grows upward, hence the minus: with
  // the origin at (0, 0), row 2 and column 3 of board 0 lie at (3 * width, -2 * height). Further
  // boards sit below, kBoardCols rows apart.
  const int index = board ? board->_boardIndex : 0;
  return engine::Vec2(_origin.x + column * _cellSize.width,
                      _origin.y - (index * kBoardCols + row) * _cellSize.height);
}

engine::Vec2 MatchGameLayer::getCellWorldPos(const Board* board, const pro::IntVec2& p) const {
  return _cellLayer->toWorld(getCellPos(board, static_cast<float>(p.x), static_cast<float>(p.y)));
}

pro::IntVec2 MatchGameLayer::fromPointToBoardPos(engine::Vec2 point) const {
  const int row = static_cast<int>(std::floor((_origin.y - point.y) / _cellSize.height + 0.5f)) -
                  _curBoardIndex * kBoardCols;
  const int column = static_cast<int>(std::floor((point.x - _origin.x) / _cellSize.width + 0.5f));
  return {row, column};
}

// The centre can fall between cells: firstRow 1 with rowCount 4 covers rows 1 to 4 and gives row
// 2.5.
engine::Vec2 MatchGameLayer::getBoardCenterPos(const Board* board) const {
  const BoardExtent& e = board->_extent;
  return getCellPos(board, e.firstRow + (e.rowCount - 1) / 2.0f, e.firstCol + (e.colCount - 1) / 2.0f);
}

// Here size.x counts rows and size.y counts columns. A 2 by 2 piece whose first cell is row 3,
// column 4 is centred at 3.5, 4.5; a 1 by 1 piece stays on its cell.
engine::Vec2 MatchGameLayer::getCenteredPos(const Board* board, int row, int column, pro::IntVec2 size) const {
  return getCellPos(board, row + (size.x - 1) / 2.0f, column + (size.y - 1) / 2.0f);
}

// ---- boards ----

template <class Fn>
void MatchGameLayer::forBoardCells(const Board* board, Fn fn) const {
  if (!board) return;
  // Only the used extent is walked, cut off at the grid's limits, and squares without a cell are
  // skipped, so fn never gets null.
  const BoardExtent& e = board->_extent;
  for (int r = e.firstRow; r < e.firstRow + e.rowCount && r < kBoardRows; ++r)
    for (int c = e.firstCol; c < e.firstCol + e.colCount && c < kBoardCols; ++c)
      if (Cell* cell = board->getCell(r, c)) fn(cell);
}

// Starts on the last board and pans back to the first, so the view ends where play begins. With
// three boards it holds 1 second on the third, then moves to the second and the first with half a
// second on each. With no boards onDone is never called.
void MatchGameLayer::showAllBoards(Callback onDone) {
  if (_boards.empty()) return;
  std::vector<engine::FiniteTimeAction*> steps;
  engine::Vec2 at = -getBoardCenterPos(_boards[_boards.size() - 1]);
  steps.push_back(engine::Place::create(at));
  steps.push_back(engine::Delay::create(_boards.size() == 1 ? 0.5f : 1.0f));
  for (int i = _boards.size() - 2; i >= 0; --i) {
    const engine::Vec2 to = -getBoardCenterPos(_boards[i]);
    // Dividing the distance by the speed gives the duration, so pans of different length move
    // equally fast.
    steps.push_back(engine::MoveTo::create(distance(at, to) / kOpeningPanSpeed, to));
    steps.push_back(engine::Delay::create(0.5f));
    at = to;
  }
  steps.push_back(engine::Call::create([onDone] {
    if (onDone) onDone();
  }));
  _boardNode->runAction(engine::Sequence::create(steps));
}

// Returns false when there is no further board, and the caller then carries on with the current
// one. True means that the pan has started; the switch itself happens in the callback at its end.
bool MatchGameLayer::changeBoard() {
  if (!_curBoard || _curBoardIndex + 1 >= _boards.size()) return false;
  Board* old = _curBoard;
  Board* next = _boards[_curBoardIndex + 1];
  old->onBeforeChange();
  // _steps still points at the old board during the pan, so its raised busy count is what blocks
  // touches and updatePlay until the switch.
  old->addBusyCount(1);
  showBoard(next, true);
  const engine::Vec2 to = -getBoardCenterPos(next);
  _boardNode->runAction(engine::Sequence::create(
      engine::Delay::create(1), engine::MoveTo::create(distance(_boardNode->position(), to) / kChangePanSpeed, to),
      engine::Delay::create(1), engine::Call::create([this, old, next] {
        enableBoard(old, false);
        enableBoard(next, true);
        setCurBoard(next, _curBoardIndex + 1);
        next->showGravityMap();
        _freshBoard = true;
        next->onAfterChange();
      })));
  return true;
}

void MatchGameLayer::showBoard(Board* board, bool visible) {
  forBoardCells(board, [visible](Cell* cell) { cell->setVisible(visible); });
}

float MatchGameLayer::fadeInBoard(Board* board) {
  float longest = 0;
  forBoardCells(board, [&](Cell* cell) { longest = std::max(longest, cell->fadeIn()); });
  return longest;
}

float MatchGameLayer::fadeOutBoard(Board* board, int pattern) {
  if (!board) board = _curBoard;
  // The random pattern is picked once, before the loop, so all cells of the board fade in the same
  // way.
  if (pattern < 0) pattern = pro::Math::random(4);
  float longest = 0;
  forBoardCells(board, [&](Cell* cell) { longest = std::max(longest, cell->fadeOut(pattern)); });
  return longest;
}

// Turning a board on enters its cells and pieces and gives each entry cell a candy source; turning
// it off undoes this. Only cells within the extent are visited.
void MatchGameLayer::enableBoard(Board* board, bool enable) {
  if (!board) return;
  forBoardCells(board, [&](Cell* cell) {
    const int r = cell->row, c = cell->column;
    pro::List<CandySprite*>* covers = board->getCoverList(r, c);
    if (enable) {
      cell->onEnterBoard(board);
      if (cell->_isEntry) {
        // An existing source is reused, so enabling a board twice doesn't list two sources for one
        // cell, but it is initialised again each time.
        if (!cell->_candySource) {
          cell->_candySource = new CandySource();
          _candySources.add(cell->_candySource);
        }
        cell->_candySource->initWithCell(cell, board, _level);
      }
      if (CandySprite* p = board->getCandy(r, c)) p->onEnterBoard(board);
      if (CandySprite* p = board->getBottomCandy(r, c)) p->onEnterBoard(board);
      for (CandySprite* p : *covers) p->onEnterBoard(board);
      if (CandySprite* p = board->getGroundCandy(r, c)) p->onEnterBoard(board);
    } else {
      if (cell->_isEntry && cell->_candySource) {
        // It must leave the list before it is deleted, since updatePlay and the destructor walk
        // that list.
        _candySources.remove(cell->_candySource);
        delete cell->_candySource;
        cell->_candySource = nullptr;
      }
      cell->onExitBoard();
      if (CandySprite* p = board->getCandy(r, c)) p->onExitBoard();
      if (CandySprite* p = board->getBottomCandy(r, c)) p->onExitBoard();
      // The covers stay listed, so the board still hands them back to the pools.
      for (CandySprite* p : *covers) p->onExitBoard();
      if (CandySprite* p = board->getGroundCandy(r, c)) p->onExitBoard();
    }
  });
  board->_enabled = enable;
  // Enabling drops any leftover count so that the board can run at once. Disabling adds one
  // instead, which keeps the board busy after it has been left.
  if (enable)
    board->_busyCount = 0;
  else
    board->_busyCount += 1;
}

// ---- touches ----

bool MatchGameLayer::acceptsInput() const {
  return !GameState::_isPaused && !GameState::_isEnded && _playState == Playing && _animationCount <= 0 && _steps &&
         _steps->getBusyCount() == 0;
}

bool MatchGameLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
  return touchBegan(_boardNode->touchToLocal(touch));
}
void MatchGameLayer::onTouchMoved(engine::Touch* touch, engine::Event*) { touchMoved(_boardNode->touchToLocal(touch)); }
void MatchGameLayer::onTouchEnded(engine::Touch* touch, engine::Event*) { touchEnded(_boardNode->touchToLocal(touch)); }
void MatchGameLayer::onTouchCancelled(engine::Touch* touch, engine::Event*) {
  touchEnded(_boardNode->touchToLocal(touch));
}

// Returns true only when a movable piece was selected. Besides acceptsInput it demands a quiet
// board, so no swipe starts while pieces are still settling.
bool MatchGameLayer::touchBegan(engine::Vec2 p) {
  if (!acceptsInput() || !_steps->checkQuiet()) return false;
  _touchStart = p;
  _touchCell = fromPointToBoardPos(p);
  if (!BoardInfo::isInGrid(_touchCell)) return false;
  IMatchBoard* board = _steps->getMatchBoard();
  Cell* cell = board ? board->getCell(_touchCell.x, _touchCell.y) : nullptr;
  if (!cell || !cell->exists) return false;
  CandySprite* piece = board->getCandy(_touchCell.x, _touchCell.y);
  // While a booster is being aimed, a touch only reports an explodable piece to the scene and
  // never starts a swap.
  if (_boosterSelecting) {
    if (piece && piece->isExplodable() && _scene) _scene->onSelectBoosterCandy(piece);
    return false;
  }
  if (cell->_moveBlocking > 0 || cell->_swapBlocking > 0 || !piece || !piece->isMovable()) {
    _selectedCandy = nullptr;
    return false;
  }
  _selectedCandy = piece;
  return true;
}

void MatchGameLayer::touchMoved(engine::Vec2 p) {
  if (!acceptsInput() || !_selectedCandy) return;
  // A swipe acts without waiting for the finger to lift.
  if (distance(p, _touchStart) >= 0.5f * _cellSize.width) touchEnded(p);
}

void MatchGameLayer::clearSelection() { _selectedCandy = _swapTarget = _tappedCandy = nullptr; }

// A travel of at least half a cell width is a swipe: with cells 80 wide, 40 is enough. Anything
// shorter is a tap, and a piece that can explode alone needs two taps.
void MatchGameLayer::touchEnded(engine::Vec2 p) {
  if (!acceptsInput() || !_selectedCandy) return;
  const engine::Vec2 d(p.x - _touchStart.x, p.y - _touchStart.y);
  auto onEnd = [this] { clearSelection(); };
  if (std::hypot(d.x, d.y) >= 0.5f * _cellSize.width) {
    const pro::Direction direction = pro::Util::getDirection(d);
    // Fills _swapTarget and gives the verdict that checkTutorial may then change: 1 or more swaps,
    // 0 plays the refused swap, and a negative value does nothing visible.
    int result = _steps->canSwapCandies(_touchCell, direction, &_swapTarget, true, true, nullptr);
    result = _steps->checkTutorial(result, _selectedCandy, _swapTarget);
    CandySprite* piece = _selectedCandy;
    // The animation's end clears the selection; the touch is done with it either way.
    _selectedCandy = nullptr;
    if (result >= 1) {
      _steps->playSwapAnimation(piece, _swapTarget, onEnd);
      afterUserAction();
    } else if (result == 0) {
      _steps->playNoSwapAnimation(piece, _swapTarget, onEnd);
    } else {
      clearSelection();
    }
    return;
  }
  // A tap on a piece that can't explode alone also forgets the earlier tap, so the next explodable
  // piece needs two taps again.
  if (!_selectedCandy->isSinglyExplodable()) {
    clearSelection();
  } else if (_selectedCandy == _tappedCandy) {
    CandySprite* piece = _selectedCandy;
    _selectedCandy = nullptr;
    _steps->registerSingleSelection(piece, onEnd);
    afterUserAction();
  } else {
    // First tap: the piece is only remembered. Tapping another explodable piece replaces it, so
    // both taps must hit the same one.
    _tappedCandy = _selectedCandy;
    _selectedCandy = _swapTarget = nullptr;
  }
}

// Doesn't start the turn itself. It sets the flags that updatePlay acts on after the explosions
// and drops caused by the move are over.
void MatchGameLayer::afterUserAction() {
  _steps->onAfterUserAction();
  _boosterInUse = false;
  _newTurnPending = true;
  _beforeNewTurnDone = false;
  TutorialManager::closeCurrent();
}

// ---- the frame ----

void MatchGameLayer::update(float dt) {
  if (GameState::_isPaused || !_steps) return;
  if (_playState == StartItems) {
    auto begin = [this] {
      _steps->onFirstTurnStart();
      showTutorial();
      _playState = Playing;
    };
    // With a tutorial on turn 0 play begins at once and the start items wait until updatePlay sees
    // that the tutorial has ended.
    if (_level->hasTutorial(0)) {
      begin();
    } else if (!_startItemsApplied) {
      // Set before the call because update keeps coming back here until begin changes the state;
      // otherwise the items would be applied again on every frame.
      _startItemsApplied = true;
      _steps->applyStartItems(0.3f, begin);
    }
    return;
  }
  if (_playState == Playing || _playState == Won) updatePlay(dt);
}

// The order of the checks is the turn logic: explode, then drop, then other board work, then the
// end of the game, a change of board, the pending turn, late start items and finally hints. An
// earlier step that acts ends the frame, so later ones see only a settled board.
void MatchGameLayer::updatePlay(float dt) {
  for (CandySource* source : _candySources) source->update(dt);
  IBoardSteps& board = *_steps;
  if (GameState::_isEnded) {
    // Short-circuiting matters here: candies drop only if nothing exploded, and bonus time steps
    // only when neither happened and the board is quiet.
    if (board.getBusyCount() == 0 && !board.explodeCandies() && !board.dropCandies() && board.checkQuiet())
      stepBonusTime(dt);
    return;
  }
  if (board.getBusyCount() != 0) return;
  if (board.explodeCandies() || board.dropCandies() || board.onUpdate(dt)) {
    // Activity on the board restarts the wait for the hint and the gravity map.
    _hintTimer = _gravityMapTimer = 0;
    return;
  }
  if (_animationCount > 0 || !board.checkQuiet() || board.onQuiet() || checkGameEnd()) return;
  if (board.hasNoTarget() && changeBoard()) return;
  // A new turn takes two passes. The first calls onBeforeNewTurn, whose effects can then explode
  // or drop through the checks above, and only when all is settled again does the second start the
  // turn.
  if (_newTurnPending) {
    if (!_beforeNewTurnDone) {
      board.onBeforeNewTurn();
      _beforeNewTurnDone = true;
    } else {
      onNewTurnStart();
    }
    return;
  }
  if (!_startItemsApplied && _level->isTutorialEnded(_turnCount)) {
    IMatchBoard* grid = board.getMatchBoard();
    // The raised count holds the board until the items are done. The callback lowers it on this
    // same grid, even if the current board were to change meanwhile.
    if (grid) grid->addBusyCount(1);
    _startItemsApplied = true;
    board.applyStartItems(0, [grid] {
      if (grid) grid->addBusyCount(-1);
    });
    return;
  }
  // The idle timers advance only while a move is available; otherwise the board is asked to shake
  // its candies.
  if (board.checkAndGetHints()) {
    _hintTimer += dt;
    _gravityMapTimer += dt;
    _reflectTimer += dt;
    if (_hintTimer >= kHintTime) {
      _hintTimer = 0;
      board.showHints();
    }
    if (_gravityMapTimer >= kGravityMapTime) {
      _gravityMapTimer = 0;
      board.showGravityMap();
    }
    if (_reflectTimer >= kReflectTime) {
      _reflectTimer = 0;
      board.showReflect();
    }
  } else {
    board.shakeCandies(false, nullptr);
  }
}

// _turnCount goes up before showTutorial, which looks up its entry by that number, and the
// remaining moves are read after the level's own onNewTurn. The pending flag is cleared last,
// which lets updatePlay go on to hints.
void MatchGameLayer::onNewTurnStart() {
  _turnScore = 0;
  _cascadeCount = 0;
  ++_turnCount;
  _level->onNewTurn();
  if (_level->_remainMoves == 5 && _scene) _scene->showFiveLeftEffect();
  if (_steps) _steps->onNewTurnStart();
  _freshBoard = false;
  showTutorial();
  if (_level->_remainMoves <= 3 && _scene && _steps) _scene->showBoosterHint(_steps->checkBoosterHint());
  _newTurnPending = false;
}

void MatchGameLayer::showTutorial() {
  const TutorialInfo* info = _level->getTutorialInfo(_turnCount);
  if (info && _scene) _scene->showTutorial(info, _curBoard);
}

// ---- placing pieces ----

int MatchGameLayer::rowOrder(const Board* board, int row, bool bomb) {
  const BoardExtent& e = board->_extent;
  // Higher rows get a larger z and draw over those below: with firstRow 0 and rowCount 9, row 8
  // gives 0 and row 0 gives 8. A piece waiting at row -1 gets 9. Bombs are lifted by a further
  // kBombZ.
  return e.firstRow + e.rowCount - row - 1 + (bomb ? kBombZ : 0);
}

// Places an existing piece on the layer without writing it into the grid or setting its row and
// column. The board passed in must really be a Board, because the cast is unchecked.
void MatchGameLayer::addChildCandy(int row, int column, CandySprite* piece, IMatchBoard* board) {
  auto* b = static_cast<Board*>(board);
  piece->setPosition(getCenteredPos(b, row, column, piece->getCandySize()));
  piece->setScale(_candyScale);
  _pieceClip->addChild(piece, rowOrder(b, row, piece->getType() == CandyType::Bomb));
  piece->onEnterBoard(board);
}

// Shared first half of the addNew methods: it spawns, stores the cell and places the piece, but
// attaches nothing. The caller adds it to its clip node, records it on the board and then calls
// onEnterBoard. Null means that nothing was spawned, and the callers pass that on.
CandySprite* MatchGameLayer::spawnOnCell(int row, int column, const CandyKind& kind, Board* board, bool centred) {
  CandySprite* piece = _spawnManager->spawnCandySprite(kind, board);
  if (!piece) return nullptr;
  piece->_row = row;
  piece->_column = column;
  piece->setPosition(centred ? getCenteredPos(board, row, column, piece->getCandySize()) : getCellPos(board, row, column));
  piece->setScale(_candyScale);
  return piece;
}

CandySprite* MatchGameLayer::addNewCandy(int row, int column, const CandyKind& kind, Board* board) {
  CandySprite* piece = spawnOnCell(row, column, kind, board, true);
  if (!piece) return nullptr;
  _pieceClip->addChild(piece, rowOrder(board, row, kind.type == CandyType::Bomb));
  // Only squares of the grid: a piece waiting above the board is not in it.
  if (BoardInfo::isInGrid({row, column})) board->setCandy(row, column, piece);
  piece->onEnterBoard(board);
  return piece;
}

CandySprite* MatchGameLayer::addNewBottomCandy(int row, int column, const CandyKind& kind, IMatchBoard* board) {
  auto* b = static_cast<Board*>(board);
  CandySprite* piece = spawnOnCell(row, column, kind, b, false);
  if (!piece) return nullptr;
  _bottomClip->addChild(piece, rowOrder(b, row, false));
  board->setBottomCandy(row, column, piece);
  piece->onEnterBoard(board);
  return piece;
}

CandySprite* MatchGameLayer::addNewTopCandy(int row, int column, const CandyKind& kind, Board* board) {
  CandySprite* piece = spawnOnCell(row, column, kind, board, false);
  if (!piece) return nullptr;
  _coverClip->addChild(piece, rowOrder(board, row, false));
  // The new cover goes to the end of the cell's list, after those already there.
  if (pro::List<CandySprite*>* stack = board->getCoverList(row, column)) stack->add(piece);
  piece->onEnterBoard(board);
  return piece;
}

// Moves an existing piece to the cover clip at its stored row and column. It neither adds the
// piece to a cover list nor calls onEnterBoard.
void MatchGameLayer::addTopCandy(CandySprite* piece, Board* board) {
  if (!piece) return;
  // The old parent may hold the last reference, so this one keeps the piece alive between removal
  // and the new addChild.
  piece->retain();
  piece->removeFromParent(false);
  piece->setPosition(getCellPos(board, piece->_row, piece->_column));
  _coverClip->addChild(piece, rowOrder(board, piece->_row, false));
  piece->release();
}

CandySprite* MatchGameLayer::addNewGroundCandy(int row, int column, const CandyKind& kind, Board* board) {
  CandySprite* piece = spawnOnCell(row, column, kind, board, true);
  if (!piece) return nullptr;
  _groundClip->addChild(piece);
  board->setGroundCandy(row, column, piece);
  piece->onEnterBoard(board);
  return piece;
}

// ---- effects ----

engine::Node* MatchGameLayer::showEffect(const std::string& file, NodeCallback onCreate, const char* name,
                                         engine::Vec2 position, float rotation, float scale, NodeCallback onEnd,
                                         int z) {
  // onEnd runs before the removal, so the callback still finds the node on its layer.
  auto finish = [onEnd](engine::Node* node) {
    if (onEnd) onEnd(node);
    node->removeFromParent();
  };
  engine::Node* node = nullptr;
  if (endsWith(file, ".csb")) {
    node = engine::SceneFile::load(file);
    if (!node) return nullptr;
    engine::RefPtr<engine::Timeline> timeline = engine::SceneFile::loadTimeline(file);
    // onCreate runs before position, rotation and scale are set, so values it gives to those are
    // overwritten below.
    if (onCreate) onCreate(node);
    if (timeline) {
      if (name && timeline->hasAnimation(name)) {
        timeline->onAnimationEnd(name, [node, finish] { finish(node); });
        timeline->play(name, false);
      } else {
        // Without a matching animation name the whole timeline plays once, and its last frame ends
        // the effect.
        timeline->onLastFrame([node, finish] { finish(node); });
        timeline->playRange(0, false);
      }
      node->runAction(timeline.get());
    }
  } else if (endsWith(file, ".json")) {
    skel::Spine* spine = skel::Spine::create("hengxiao");
    if (!spine) return nullptr;
    node = spine;
    if (onCreate) onCreate(node);
    if (name && spine->findAnimation(name)) {
      spine->setCompleteListener([node, finish](engine::TrackEntry*) { finish(node); });
      spine->setAnimation(0, name, false);
    }
  } else {
    return nullptr;
  }
  node->setPosition(position);
  node->setRotation(rotation);
  node->setScale(_candyScale * scale);
  _effectLayer->addChild(node, z);
  return node;
}

engine::Node* MatchGameLayer::showEffect(const std::string& file, const char* name, engine::Vec2 position,
                                         float scale, NodeCallback onEnd, int z) {
  return showEffect(file, nullptr, name, position, 0, scale, std::move(onEnd), z);
}

engine::Node* MatchGameLayer::showEffect(const std::string& file, const char* name, engine::Vec2 position,
                                         float rotation, float scale, NodeCallback onEnd, int z) {
  return showEffect(file, nullptr, name, position, rotation, scale, std::move(onEnd), z);
}

namespace {
void putEffect(engine::Node* layer, engine::Node* node, engine::Vec2 position, float rotation, float scale,
               engine::FiniteTimeAction* action, int z) {
  // A null node is ignored. Nothing here takes the node off again, so the action or the caller
  // must do that.
  if (!node) return;
  node->setPosition(position);
  node->setRotation(rotation);
  node->setScale(scale);
  if (action) node->runAction(action);
  layer->addChild(node, z);
}
}  // namespace

void MatchGameLayer::showEffect(engine::Node* node, engine::Vec2 position, float rotation, float scale,
                                engine::FiniteTimeAction* action, int z) {
  putEffect(_effectLayer, node, position, rotation, _candyScale * scale, action, z);
}

void MatchGameLayer::showBelowEffect(engine::Node* node, engine::Vec2 position, float rotation, float scale,
                                     engine::FiniteTimeAction* action, int z) {
  putEffect(_lowEffectLayer, node, position, rotation, _candyScale * scale, action, z);
}

void MatchGameLayer::runLayerAction(engine::FiniteTimeAction* action) {
  if (action) runAction(action);
}

void MatchGameLayer::showScoreLabel(int score, engine::Vec2 position, CandyColor colour) {
  if (score < 1) return;
  // The points count even if no label can be had; a score below 1 neither counts nor shows.
  _level->addScore(score);
  engine::Label* label = _spawnManager->spawnScoreLabel(score, colour);
  if (!label) return;
  const int c = static_cast<int>(colour);
  label->setPosition(position);
  // A label that has been through the pool was faded out at the end of its last run and would
  // otherwise stay invisible.
  label->setOpacity(255);
  // A colour outside the table leaves the label as the pool delivered it.
  if (c >= 0 && c < kCandyColorCount) label->setColor(gCandyColors[c]);
  _scoreLayer->addChild(label);
  // The layer holds it while it floats; the pool gets a reference of its own back.
  label->release();
  SpawnManager* spawn = _spawnManager;
  // The label rises one cell height in 1 second. It stays solid for the first half and fades
  // during the second, so both parts end together and the label can go back to the pool.
  label->runAction(engine::Sequence::create(
      engine::Spawn::create(
          engine::Ease::create(engine::EaseKind::SineOut, engine::MoveBy::create(1, engine::Vec2(0, _cellSize.height))),
          engine::Sequence::create(engine::Delay::create(0.5f), engine::FadeOut::create(0.5f))),
      engine::Call::create([label, spawn] {
        // Removing the label drops the layer's reference, so one is taken first and handed to the
        // pool with it.
        label->retain();
        label->removeFromParent();
        spawn->returnScoreLabel(label);
      })));
}

// ---- boosters ----

bool MatchGameLayer::canUseBooster(int) const {
  return !GameState::_isPaused && !GameState::_isEnded && _playState == Playing && _steps &&
         _steps->getBusyCount() == 0 && _steps->checkQuiet() && !_boosterInUse;
}

// Works only while the scene is in booster selection. The flag is set before the board acts and
// blocks a second booster; afterUserAction clears it.
bool MatchGameLayer::useBooster(int type, CandySprite* piece1, CandySprite* piece2, Callback onDone) {
  if (!canUseBooster(type) || !_boosterSelecting) return false;
  _boosterInUse = true;
  return _steps->useBooster(type, piece1, piece2, std::move(onDone));
}

engine::Node* MatchGameLayer::getFlightLayer() const { return _scene ? _scene->getHudEffectLayer() : nullptr; }

// Without a scene it returns false and leaves both output arguments untouched.
bool MatchGameLayer::getTargetIcon(int index, engine::Vec2& worldPosition, engine::Size& size) const {
  return _scene && _scene->getTargetIcon(index, worldPosition, size);
}
