#pragma once
// Constants of the match-3 screen shared by its board, pieces and effects.
#include "engine/base/Math.h"
#include "match/board/CandyKind.h"  // kCandyColorCount

// The centre of the design screen, where the match-3 play layer sits.
extern const engine::Vec2 gMatchCenterPos;
// The cell size pieces and effects are scaled to.
extern const engine::Size gMatchDefCellSize;
// Score label tints, indexed by CandyColor (0 to 6).
extern const engine::Rgb gCandyColors[kCandyColorCount];
