#pragma once
// One goal of a match-3 level and the rule of what counts for it.
#include <cstdint>

#include "match/board/CandyKind.h"

// The 42 target types of a level; 0 none.
enum class TargetId : int32_t {
  None = 0,
  Green = 1,
  Blue = 2,
  Red = 3,
  Yellow = 4,
  Purple = 5,
  Orange = 6,
  Line = 7,
  Bomb = 8,
  Rainbow = 9,
  Jar = 10,
  Drop1 = 11,
  Drop2 = 12,
  WoodenBox = 13,
  ColorBox = 14,
  Fireplace = 15,
  Key = 16,
  Compass = 17,
  Crown = 18,
  Letter = 19,
  Crystal = 20,
  IronBox = 21,
  Lava = 22,
  Bear = 23,
  Lamp = 24,
  Button = 25,
  Goldbar = 26,
  Bigcup = 27,
  Book = 28,
  Umbrella = 29,
  Ground = 30,
  Tile = 31,
  Jelly = 32,
  Tied = 33,
  Frozen = 34,
  Fan = 35,
  Telephone = 36,
  Pencil = 37,
  Note = 38,
  Watch = 39,
  Puzzle = 40,
  Fish = 41,
  Mouse = 42,
};
constexpr int kTargetIdMax = 42;

// What the plane's target search knows about a board piece beyond its kind; the piece
// classes fill it from their own state.
struct TargetPieceState {
  bool ringing = false;        // a telephone that is ringing
  bool carriesNote = false;    // a plain candy carrying a note
  bool isCurrentWatch = false; // the watch that is the current target watch
  bool partShown = false;      // a puzzle part already shown
  bool holdsMouse = false;     // a mouse box holding a mouse
};

class LevelTarget {
 public:
  LevelTarget() = default;
  LevelTarget(TargetId t, int32_t count) : type(t), remaining(count), unreserved(count) {}

  // Whether a collected piece of this kind counts for the target.
  bool isAcceptable(const CandyKind& kind) const;
  // Whether a piece still on the board can serve the target.
  bool isAcceptableForTarget(const CandyKind& kind, const TargetPieceState& state = {}) const;
  // One less when the kind counts and some remain.
  bool accept(const CandyKind& kind);
  // Both counts grow by n when the kind counts.
  bool add(const CandyKind& kind, int32_t n);

  TargetId type = TargetId::None;
  int32_t remaining = 0;
  int32_t unreserved = 0;
};
