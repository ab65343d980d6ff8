#pragma once
// Boards drawn as text for the match, swap and special tests: '.' a background candy in
// diagonal stripes of colours 4, 5 and 6 (no line, and no swap makes one), '1' to '3' a candy
// of that fixed colour,
// '*' a candy of colour 0 (drawn by the level), 'x' a hole. An optional cover map puts ice
// ('i'), a wire ('w') or a chain ('c') on a square.
#include <string>
#include <vector>

#include "match/MatchLayerFixture.h"
#include "match/board/Board.h"
#include "match/pieces/CandySprite.h"

namespace matchtest {

inline BoardDraft drawBoard(const std::vector<std::string>& rows, const std::vector<std::string>& covers = {}) {
  std::vector<std::string> map(9, "############"), pieces(9, std::string(12, '.'));
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 12; ++c) {
      const char ch = r < static_cast<int>(rows.size()) && c < static_cast<int>(rows[r].size()) ? rows[r][c] : '.';
      if (ch == 'x') map[r][c] = '.', pieces[r][c] = ' ';
      else pieces[r][c] = ch == '.' ? static_cast<char>('4' + (r + c) % 3) : ch;
    }
  BoardDraft draft = asciiBoard(map, pieces);
  for (int r = 0; r < static_cast<int>(covers.size()) && r < 9; ++r)
    for (int c = 0; c < static_cast<int>(covers[r].size()) && c < 12; ++c) {
      const char ch = covers[r][c];
      if (ch == 'i') draft.layout[r][c] |= 1u << 16;
      if (ch == 'w') draft.layout[r][c] |= 1u << 18;
      if (ch == 'c') draft.layout[r][c] |= 1u << 20;
    }
  return draft;
}

class MatchBoardTest : public layertest::LayerTest {
 protected:
  // Six colours, so a recolour always finds one.
  static constexpr const char* kColours = "[1,1,2,1,3,1,4,1,5,1,6,1]";

  void draw(const std::vector<std::string>& rows, const std::vector<std::string>& covers = {},
            const std::string& extra = "", const char* colours = kColours) {
    drawDraft(drawBoard(rows, covers), extra, colours);
  }
  // The same from a board already drafted (belts, drop-outs and bottom layers added).
  void drawDraft(const BoardDraft& drafted, const std::string& extra = "", const char* colours = kColours) {
    if (layer) TearDown(), SetUp();
    LevelDraft draft;
    draft.boards = boardsJson({drafted});
    draft.colors = colours;
    draft.targets = targets;
    draft.extra = extra;
    level = std::make_unique<Level>();
    const std::string text = levelJson(draft);
    level->initFromText(1, text.data(), text.size());
    layer = MatchGameLayer::create(level.get(), scene.get());
    ASSERT_TRUE(layer);
    h->show(layer.get());
    layer->unscheduleUpdate();
    layer->setCurBoard(board(), 0);
    layer->enableBoard(board(), true);
  }
  // A piece of the kind in place of the one on the square.
  CandySprite* put(const CandyKind& kind, int row, int column) {
    board()->replaceCandy(row, column, nullptr);
    return layer->addNewCandy(row, column, kind, board());
  }
  CandySprite* at(int row, int column) const { return board()->getCandy(row, column); }
  // The level's targets for the next draw.
  std::string targets = R"([{"target":1,"count":10}])";
  // The best match on the board now (size + 1), 0 for none.
  int bestMatch() {
    board()->clearCandiesReserved();
    board()->getExplosionPossibilities(g_scoreList, g_rankList);
    return g_scoreList[0];
  }
};

}  // namespace matchtest
