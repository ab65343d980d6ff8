// A match-3 level file ("level/<n>.txt") on arbitrary bytes, then what a level start does
// with what it accepted: every board's first candies, new candies, reweighting, scoring.
#include <cstddef>
#include <cstdint>

#include "engine/base/Log.h"
#include "framework/ProMath.h"
#include "match/board/Level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    engine::log::setStderrEnabled(false);
    return true;
  }();
  (void)quiet;
  pro::Math::seed(1);
  Level level;
  if (level.initFromText(1, reinterpret_cast<const char*>(data), size)) {
    for (int b = 0; b < level._boardCount; ++b) {
      const BoardInfo* board = level._boards[b];
      for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c)
          level.getInitCandyKind(board, pro::IntVec2(r, c), CandyColor::None, CandyColor::Red);
    }
    for (int i = 0; i < 16; ++i) {
      CandyKind k = level.generateNewCandy(i % 2 == 0, CandyColor::Blue, CandyColor::None);
      level.getAcceptableTarget(k, i % 3 == 0);
      level.onCandyAcquired(k);
    }
    level.adjustDifficulty(7);
    level.getRandomColor(CandyColor::Green, CandyColor::Yellow);
    level.addScore(100000);
    level.decRemainMove(3);
    level.isSuccess();
    level.getStar();
    level.reset();
  }
  engine::log::resetOnce();
  return 0;
}
