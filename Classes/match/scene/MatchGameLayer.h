#pragma once
// The layer that shows and drives the boards of one match-3 level: it builds a Board per
// board of the level, lays out the layers boards, pieces and effects go into (clipped to the
// cells), pans between boards, turns touches into swipes and taps, and runs the per-frame
// state machine over the board's steps in a fixed order.
#include <functional>
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "framework/IntVec2.h"
#include "framework/List.h"
#include "framework/ScaledLayer.h"
#include "match/board/CandyKind.h"
#include "match/board/IMatchPlayLayer.h"

namespace engine {
class ClippingNode;
class Event;
class FiniteTimeAction;
class Touch;
class TouchListener;
}
class Board;
class CandySource;
class CandySprite;
class IBoardSteps;
class IMatchScene;
class Level;
class SpawnManager;

class MatchGameLayer : public pro::ScaledLayer, public IMatchPlayLayer {
 public:
  using Callback = std::function<void()>;
  using NodeCallback = std::function<void(engine::Node*)>;

  enum PlayState : int { Built = 0, Opening = 1, StartItems = 2, Playing = 3, Won = 4 };

  // Board scale by the largest row count and column count (index 0 to 12).
  static const float kScaleByRows[13];
  static const float kScaleByCols[13];
  static constexpr float kCandyScaleFactor = 1.04f;
  static constexpr int kBombZ = 9;
  static constexpr float kHintTime = 3, kGravityMapTime = 5, kReflectTime = 8;
  // Points per second of the opening pans and of the pan to the next board.
  static constexpr float kOpeningPanSpeed = 720, kChangePanSpeed = 1080;
  // The scale of a level whose boards span rows x columns; 0 outside the tables.
  static float scaleFor(int rows, int columns);

  static MatchGameLayer* create(Level* level, IMatchScene* scene);
  ~MatchGameLayer() override;

  // False (logged) for a level without boards or without a cell on them.
  bool initWithLevel(Level* level, IMatchScene* scene);
  void initLevel();
  void startLevel(Callback onStarted);

  void onEnterTransitionDidFinish() override;
  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);
  void onTouchCancelled(engine::Touch* touch, engine::Event* event);
  // The touch forms in boardNode space, for the listener and the tests.
  bool touchBegan(engine::Vec2 p);
  void touchMoved(engine::Vec2 p);
  void touchEnded(engine::Vec2 p);

  // ---- geometry ----
  engine::Vec2 getCellPos(const Board* board, float row, float column) const;
  engine::Vec2 getCellWorldPos(const Board* board, const pro::IntVec2& position) const;
  pro::IntVec2 fromPointToBoardPos(engine::Vec2 point) const;
  engine::Vec2 getBoardCenterPos(const Board* board) const;
  // Where a piece of size (rows, columns) with its top-left at (row, column) stands.
  engine::Vec2 getCenteredPos(const Board* board, int row, int column, pro::IntVec2 size) const;

  // ---- boards ----
  void showAllBoards(Callback onDone);
  bool changeBoard();
  void showBoard(Board* board, bool visible);
  float fadeInBoard(Board* board);
  float fadeOutBoard(Board* board, int pattern);
  void enableBoard(Board* board, bool enable);
  // Makes board the one played, for the steps and the touches.
  void setCurBoard(Board* board, int index);

  // ---- turns ----
  void onNewTurnStart();
  void showTutorial();
  // ---- level end and bonus time ----
  static constexpr const char* kCelebrationFile = "effect/efx_win_celebration.csb";
  static constexpr int kBonusSpecialsPerStep = 50, kBonusMovesPerStep = 90;
  static constexpr float kBonusSpecialGap = 0.05f, kBonusMoveGap = 0.1f, kBonusFlightTime = 0.6f;
  static constexpr int kBonusSpecialScore = 600, kBonusConvertScore = 1200, kBonusMoveScore = 1500;
  static constexpr int kSkipScore = 10000, kTopLevelBonus = 10;
  // True when the level ended in this frame, won or lost.
  bool checkGameEnd();
  void startBonusTime();
  // One step: the specials go off, else the moves left turn candies into specials.
  void stepBonusTime(float dt);
  // With skipped, pays the specials and moves left and raises the bonus counter.
  void endBonusTime(bool skipped);
  // The win celebration on the top layer; onEnd runs when its skeleton has played.
  void showStaticEffect(const std::string& file, const char* name, Callback onEnd);
  // Alive specials of the current board, for the bonus step and the skip.
  int getBonusSpecials(pro::List<CandySprite*>* pieces) const;

  // ---- placing pieces ----
  void addChildCandy(int row, int column, CandySprite* piece, IMatchBoard* board) override;
  CandySprite* addNewCandy(int row, int column, const CandyKind& kind, Board* board);
  CandySprite* addNewBottomCandy(int row, int column, const CandyKind& kind, IMatchBoard* board) override;
  CandySprite* addNewTopCandy(int row, int column, const CandyKind& kind, Board* board);
  void addTopCandy(CandySprite* piece, Board* board);
  CandySprite* addNewGroundCandy(int row, int column, const CandyKind& kind, Board* board);
  // The local z order of a piece on row of board (a bomb +9).
  static int rowOrder(const Board* board, int row, bool bomb);

  // ---- effects ----
  engine::Node* showEffect(const std::string& file, NodeCallback onCreate, const char* name,
                           engine::Vec2 position, float rotation, float scale, NodeCallback onEnd, int z);
  engine::Node* showEffect(const std::string& file, const char* name, engine::Vec2 position, float scale,
                           NodeCallback onEnd, int z);
  engine::Node* showEffect(const std::string& file, const char* name, engine::Vec2 position, float rotation,
                           float scale, NodeCallback onEnd, int z) override;
  void showEffect(engine::Node* node, engine::Vec2 position, float rotation, float scale,
                  engine::FiniteTimeAction* action, int z) override;
  void showBelowEffect(engine::Node* node, engine::Vec2 position, float rotation, float scale,
                       engine::FiniteTimeAction* action, int z) override;
  void runLayerAction(engine::FiniteTimeAction* action) override;
  void addAnimationCount(int delta) override { _animationCount += delta; }
  void showScoreLabel(int score, engine::Vec2 position, CandyColor colour) override;

  // ---- boosters ----
  bool canUseBooster(int type) const;
  bool useBooster(int type, CandySprite* piece1, CandySprite* piece2, Callback onDone);

  // ---- IMatchPlayLayer ----
  engine::Size getCellSize() const override { return _cellSize; }
  float getCandyScale() const override { return _candyScale; }
  engine::Node* getFlightLayer() const override;
  bool getTargetIcon(int index, engine::Vec2& worldPosition, engine::Size& size) const override;

  Level* _level = nullptr;
  IMatchScene* _scene = nullptr;
  SpawnManager* _spawnManager = nullptr;
  engine::Node* _boardNode = nullptr;
  engine::Node* _cellLayer = nullptr;
  engine::Node* _groundLayer = nullptr;
  engine::Node* _bottomLayer = nullptr;
  engine::Node* _conveyorLayer = nullptr;
  engine::Node* _dropOutLayer = nullptr;
  engine::Node* _lowEffectLayer = nullptr;
  engine::Node* _pieceLayer = nullptr;
  engine::Node* _coverLayer = nullptr;
  engine::Node* _effectLayer = nullptr;
  engine::Node* _scoreLayer = nullptr;
  engine::ClippingNode* _groundClip = nullptr;
  engine::ClippingNode* _bottomClip = nullptr;
  engine::ClippingNode* _pieceClip = nullptr;
  engine::ClippingNode* _coverClip = nullptr;
  engine::Node* _topLayer = nullptr;
  float _scale = 0;
  float _candyScale = 0;
  engine::Size _cellSize;
  engine::Size _candySize;
  engine::Vec2 _origin;
  pro::List<Board*> _boards;
  Board* _curBoard = nullptr;
  int _curBoardIndex = 0;
  pro::List<CandySource*> _candySources;
  int _playState = Built;
  bool _startItemsApplied = false;
  float _hintTimer = 0, _gravityMapTimer = 0, _reflectTimer = 0;
  int _turnCount = 0;
  bool _newTurnPending = false;
  bool _beforeNewTurnDone = false;
  int _turnScore = 0;
  bool _freshBoard = false;
  int _cascadeCount = 0;
  int _animationCount = 0;
  bool _boosterInUse = false;
  bool _boosterSelecting = false;
  engine::Vec2 _touchStart;
  pro::IntVec2 _touchCell;
  CandySprite* _selectedCandy = nullptr;
  CandySprite* _swapTarget = nullptr;
  CandySprite* _tappedCandy = nullptr;
  // The steps the frame loop and the touches drive: the current board, or a test's fake.
  IBoardSteps* _steps = nullptr;

 private:
  // A pooled piece on its square at the board's scale: centred on the cell by its size, or at
  // the cell's point; not yet on a layer.
  CandySprite* spawnOnCell(int row, int column, const CandyKind& kind, Board* board, bool centred);
  void buildLayers();
  bool acceptsInput() const;
  void afterUserAction();
  void clearSelection();
  void updatePlay(float dt);
  // A move flies from the moves label to the candy, which then becomes a striped candy.
  void startConversionFlight(CandySprite* candy);
  template <class Fn>
  void forBoardCells(const Board* board, Fn fn) const;
  engine::RefPtr<engine::TouchListener> _listener;
};
