/*
 * Builds a small board from a drawn map and keeps the pieces the tests put on it, with a play
 * layer that places them in a node tree. useLevel makes the level, layer and board in that order,
 * since the board keeps plain pointers to the other two, and drops them in the reverse order of
 * use. Pieces come from the shared factory or ready from a test, and the board's destructor hands
 * back those still in its slots. The factory must therefore outlive the board.
 */
#include "match/PieceFixture.h"

#include "engine/platform/Files.h"
#include "engine/scene/Scene.h"

namespace piecetest {

void FakePlayLayer::addChildCandy(int row, int column, CandySprite* piece, IMatchBoard* board) {
  piece->setPosition(board->getCellPos(row, column));
  pieceLayer->addChild(piece);
  piece->_row = row;
  piece->_column = column;
  // Entering comes last, so the piece already has its parent, position, row and column when it is
  // told about the board.
  piece->onEnterBoard(board);
}

CandySprite* FakePlayLayer::addNewBottomCandy(int row, int column, const CandyKind& kind, IMatchBoard* board) {
  CandySprite* piece = SpawnManager::getInstance()->spawnCandySprite(kind, board);
  if (!piece) return nullptr;
  addChildCandy(row, column, piece, board);
  board->setBottomCandy(row, column, piece);
  bottomsLaid.push_back({row, column});
  return piece;
}

FakeBoard::FakeBoard(const std::vector<std::string>& map, Level* l, FakePlayLayer* p) : level(l), layer(p) {
  // The bounds start inverted so that the first cell sets all four, and last stays -1 when the map
  // has no cells. Cells in rows 2 to 4 and columns 3 to 7 give an extent of {2, 3, 3, 5}.
  int top = kBoardRows, left = kBoardCols, last = -1, right = -1;
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      // Squares beyond a short row or a short map count as '.', so tests may leave out trailing
      // holes.
      const char ch = r < static_cast<int>(map.size()) && c < static_cast<int>(map[r].size()) ? map[r][c] : '.';
      CellInfo info;
      info.row = r;
      info.column = c;
      info.exists = ch != '.' && ch != ':';
      info.passThrough = ch == ':';
      info.fallSourceDir = 1;
      if (ch >= '0' && ch <= '9') info.fallSourceDir = ch - '0';
      if (ch == 'W') info.warpInId = 1;
      cells[r][c] = std::make_unique<Cell>(info);
      if (info.exists) {
        top = std::min(top, r), left = std::min(left, c);
        last = std::max(last, r), right = std::max(right, c);
      }
    }
  if (last >= 0) extent = {top, left, last - top + 1, right - left + 1};
  // A second pass, because a cell entering the board can then ask for any neighbour and for the
  // finished extent.
  for (auto& row : cells)
    for (auto& cell : row) cell->onEnterBoard(this);
}

FakeBoard::~FakeBoard() {
  // As a board leaving: every piece it holds goes back to the factory.
  auto giveBack = [](CandySprite*& p) {
    if (!p) return;
    p->removeFromParent();
    SpawnManager::getInstance()->returnCandySprite(p);
    p = nullptr;
  };
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      giveBack(main[r][c]);
      giveBack(bottom[r][c]);
      giveBack(ground[r][c]);
      while (!covers[r][c].empty()) {
        CandySprite* p = covers[r][c][covers[r][c].size() - 1];
        // Clearing p in giveBack reaches only the local copy, so the entry is taken off the list
        // by hand. Without this the loop would not end.
        covers[r][c].removeAt(covers[r][c].size() - 1);
        giveBack(p);
      }
    }
}

CandySprite* FakeBoard::place(const CandyKind& kind, int row, int column, CandySprite* ready) {
  CandySprite* piece = ready ? ready : SpawnManager::getInstance()->spawnCandySprite(kind, this);
  if (!piece) return nullptr;
  // The piece enters the board before its slot is filled. The slot then follows the type number:
  // 46 ground, 47 to 49 bottom, 50 and up covers, the rest main. Covers stack, while the other
  // slots hold one piece.
  layer->addChildCandy(row, column, piece, this);
  const int t = piece->typeNumber();
  if (t >= 47 && t <= 49)
    bottom[row][column] = piece;
  else if (t >= 50)
    covers[row][column].add(piece);
  else if (t == 46)
    ground[row][column] = piece;
  else
    main[row][column] = piece;
  return piece;
}

std::vector<std::string> fullMap() { return std::vector<std::string>(kBoardRows, std::string(kBoardCols, '#')); }

std::unique_ptr<Level> makeLevel(const std::string& targets) {
  LevelDraft draft;
  draft.targets = targets;
  auto level = std::make_unique<Level>();
  const std::string text = levelJson(draft);
  EXPECT_TRUE(level->initFromText(1, text.data(), text.size()));
  return level;
}

void PieceTest::SetUp() {
  GameState::reset();
  h = std::make_unique<engine::Harness>();
  engine::Files::instance().addSearchPath(PW_RESOURCES_DIR);
  spawn = SpawnManager::getInstance();
  useLevel(R"([{"target":1,"count":5}])");
}

void PieceTest::useLevel(const std::string& targets, const std::vector<std::string>& map) {
  // The old board goes first: its destructor still detaches pieces from the nodes and returns them
  // to the factory.
  board.reset();
  layer.reset();
  level = makeLevel(targets);
  layer = std::make_unique<FakePlayLayer>();
  engine::Scene* scene = h->show(layer->pieceLayer.get());
  scene->addChild(layer->hud.get());
  board = std::make_unique<FakeBoard>(map, level.get(), layer.get());
}

void PieceTest::TearDown() {
  board.reset();
  layer.reset();
  h->step();
  // The factory goes only after the board has handed its pieces back, and before the engine those
  // pieces belong to.
  delete SpawnManager::peekInstance();
  level.reset();
  h.reset();
  GameState::reset();
}

}  // namespace piecetest
