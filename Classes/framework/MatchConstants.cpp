/*
 * Defines the shared match-3 layout values and tints; the tint order must follow CandyColor.
 */
#include "framework/MatchConstants.h"

const engine::Vec2 gMatchCenterPos(640, 360);
const engine::Size gMatchDefCellSize(75, 75);
const engine::Rgb gCandyColors[kCandyColorCount] = {
    {255, 255, 255}, {0, 123, 0}, {16, 99, 215}, {195, 8, 21}, {224, 183, 19}, {134, 15, 190}, {231, 82, 17},
};
