#pragma once
// The outline picture of one board cell, built from which of its eight neighbours are
// missing: edges where a side is open, outer and inner corners where they meet.
#include "engine/sprites/Sprite.h"

class BorderCell : public engine::Sprite {
 public:
  // The outline is drawn in this local space; the board scales it to the cell.
  static constexpr float kWidth = 86;
  static constexpr float kHeight = 100;

  static BorderCell* create();

  // The missing flags clockwise from the top-left; the three trailing flags have no effect.
  void setBorder(bool topLeft, bool top, bool topRight, bool right, bool bottomRight, bool bottom,
                 bool bottomLeft, bool left, bool b1 = false, bool b2 = false, bool b3 = false);
  // The flag of the neighbour at column offset dx and row offset dy (dy = +1 is up); 0 for
  // (0, 0) and any other offset.
  int getNeiborValue(int dx, int dy) const;

  // Picture name of the corner at (dx, dy) for its diagonal, side and vertical neighbours'
  // missing flags; empty for no picture.
  static const char* cornerPicture(int dx, int dy, bool diagonalMissing, bool sideMissing, bool verticalMissing);

 private:
  void rebuild();
  engine::Sprite* addPart(const char* frame, engine::Vec2 anchor, engine::Vec2 position, float sx = 1, float sy = 1);

  int _flags[8] = {};
};
