// The island template ("merge/map.txt") on arbitrary bytes, read from a file as the game
// reads it; an accepted map is unpacked cell by cell and item by item.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "engine/base/Log.h"
#include "merge/board/MergeBoardInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    engine::log::setStderrEnabled(false);
    return true;
  }();
  (void)quiet;
  std::string path = fuzzing::writeScratch(data, size);
  if (path.empty()) return 0;
  auto board = std::make_unique<MergeBoardInfo>();
  if (board->init(path)) {
    // The packed forms round-trip whatever the file held.
    for (int r = 0; r < gMergeRowCount; ++r)
      for (int c = 0; c < gMergeColCount; ++c) {
        MergeCellInfo cell;
        cell.init(board->cells[r][c].getNumber());
        MergeItemInfo item;
        item.init(board->items[r][c].getNumber());
      }
  }
  engine::log::resetOnce();
  return 0;
}
