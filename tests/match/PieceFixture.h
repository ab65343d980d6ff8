#pragma once
// A board and a play layer that record what pieces and cells ask of them, over a null-backend
// engine, for the piece, cell and factory tests. Maps are drawn as 9 strings of 12 squares.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "engine/testing/Harness.h"
#include "framework/GameState.h"
#include "match/LevelJson.h"
#include "match/board/Cell.h"
#include "match/board/IMatchBoard.h"
#include "match/board/IMatchPlayLayer.h"
#include "match/board/Level.h"
#include "match/pieces/CandySprite.h"
#include "match/pieces/SpawnManager.h"

namespace piecetest {

class FakePlayLayer : public IMatchPlayLayer {
 public:
  struct Score {
    int score;
    engine::Vec2 position;
    CandyColor colour;
  };

  FakePlayLayer() : pieceLayer(engine::Node::create()), hud(engine::Node::create()) {}

  engine::Size getCellSize() const override { return cellSize; }
  float getCandyScale() const override { return 1; }
  void addChildCandy(int row, int column, CandySprite* piece, IMatchBoard* board) override;
  CandySprite* addNewBottomCandy(int row, int column, const CandyKind& kind, IMatchBoard* board) override;
  void showScoreLabel(int score, engine::Vec2 position, CandyColor colour) override {
    scores.push_back({score, position, colour});
  }
  engine::Node* showEffect(const std::string& file, const char* name, engine::Vec2 position, float, float,
                           std::function<void(engine::Node*)>, int) override {
    effects.push_back({file, name ? name : "", position});
    return nullptr;
  }
  void showEffect(engine::Node* node, engine::Vec2 position, float, float, engine::FiniteTimeAction* action,
                  int) override {
    placeEffect(node, position, action, "above");
  }
  void showBelowEffect(engine::Node* node, engine::Vec2 position, float, float, engine::FiniteTimeAction* action,
                       int) override {
    placeEffect(node, position, action, "below");
  }
  void runLayerAction(engine::FiniteTimeAction* action) override { pieceLayer->runAction(action); }
  void addAnimationCount(int delta) override { animationCount += delta; }
  engine::Node* getFlightLayer() const override { return hud.get(); }
  bool getTargetIcon(int index, engine::Vec2& world, engine::Size& size) const override {
    world = engine::Vec2(1000, 650 - 80.0f * index);
    size = engine::Size(50, 50);
    return true;
  }

  struct Effect {
    std::string file, name;
    engine::Vec2 position;
  };
  void placeEffect(engine::Node* node, engine::Vec2 position, engine::FiniteTimeAction* action, const char* where) {
    if (!node) return;
    node->setPosition(position);
    if (action) node->runAction(action);
    pieceLayer->addChild(node);
    effects.push_back({where, "", position});
  }

  engine::Size cellSize{75, 75};
  int animationCount = 0;
  std::vector<Effect> effects;
  engine::RefPtr<engine::Node> pieceLayer;
  engine::RefPtr<engine::Node> hud;
  std::vector<Score> scores;
  std::vector<pro::IntVec2> bottomsLaid;
};

// '#' a cell, '.' a hole, ':' a pass-through hole; a digit is a cell whose fall-source
// direction is that digit (1 up, 2 left, 4 down, 8 right, 0 none); 'W' a cell with a warp in.
// The extent is the box of the existing cells.
class FakeBoard : public IMatchBoard {
 public:
  explicit FakeBoard(const std::vector<std::string>& map, Level* level, FakePlayLayer* layer);
  ~FakeBoard() override;

  Level* getLevel() const override { return level; }
  IMatchPlayLayer* getPlayLayer() const override { return layer; }
  const BoardExtent& getExtent() const override { return extent; }
  Cell* getCell(int row, int column) const override {
    return BoardInfo::isInGrid({row, column}) ? cells[row][column].get() : nullptr;
  }
  CandySprite* getCandy(int r, int c) const override { return in(r, c) ? main[r][c] : nullptr; }
  void setCandy(int r, int c, CandySprite* p) override {
    if (in(r, c)) main[r][c] = p;
  }
  CandySprite* getBottomCandy(int r, int c) const override { return in(r, c) ? bottom[r][c] : nullptr; }
  void setBottomCandy(int r, int c, CandySprite* p) override {
    if (in(r, c)) bottom[r][c] = p;
  }
  CandySprite* getGroundCandy(int r, int c) const override { return in(r, c) ? ground[r][c] : nullptr; }
  void setGroundCandy(int r, int c, CandySprite* p) override {
    if (in(r, c)) ground[r][c] = p;
  }
  pro::List<CandySprite*>* getCoverList(int r, int c) override { return in(r, c) ? &covers[r][c] : nullptr; }
  void addBusyCount(int d) override { busy += d; }
  void addFlyingCount(int d) override {
    flying += d;
    if (flying > maxFlying) maxFlying = flying;
  }
  engine::Vec2 getCellPos(int row, int column) const override {
    return engine::Vec2(column * layer->cellSize.width, -row * layer->cellSize.height);
  }
  CandySprite* convertCandy(const pro::IntVec2& pos, CandyColor colour, ConvertType type, int, bool, bool) override {
    converted.push_back(pos);
    return nullptr;
  }
  void drawCell(Cell* cell, bool withNeighbours) override { drawn.push_back({cell->row, cell->column}); }
  // Every existing cell, none of them scored.
  void findTargets(pro::List<Cell*>& list, bool) override {
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardCols; ++c)
        if (cells[r][c] && cells[r][c]->exists) {
          cells[r][c]->_targetScore = 0;
          list.add(cells[r][c].get());
        }
  }

  // A piece of the factory (or a ready one) in its layer on the square.
  CandySprite* place(const CandyKind& kind, int row, int column, CandySprite* ready = nullptr);

  Level* level;
  FakePlayLayer* layer;
  BoardExtent extent;
  std::unique_ptr<Cell> cells[kBoardRows][kBoardCols];
  CandySprite* main[kBoardRows][kBoardCols] = {};
  CandySprite* bottom[kBoardRows][kBoardCols] = {};
  CandySprite* ground[kBoardRows][kBoardCols] = {};
  pro::List<CandySprite*> covers[kBoardRows][kBoardCols];
  int busy = 0, flying = 0, maxFlying = 0;
  std::vector<pro::IntVec2> converted, drawn;

 private:
  static bool in(int r, int c) { return BoardInfo::isInGrid({r, c}); }
};

// Every square a cell: the usual test board.
std::vector<std::string> fullMap();

std::unique_ptr<Level> makeLevel(const std::string& targets);

// Engine, factory, level and board, torn down in the order a level leaves.
class PieceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void useLevel(const std::string& targets, const std::vector<std::string>& map = fullMap());
  // A ready piece of a stand-in class, with one reference handed to the caller.
  template <class T>
  T* standIn(const CandyKind& kind) {
    T* piece = engine::create<T>();
    piece->retain();
    piece->initWithKind(kind, board.get());
    return piece;
  }

  std::unique_ptr<engine::Harness> h;
  std::unique_ptr<Level> level;
  std::unique_ptr<FakePlayLayer> layer;
  std::unique_ptr<FakeBoard> board;
  SpawnManager* spawn = nullptr;
};

}  // namespace piecetest
