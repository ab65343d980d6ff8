#pragma once
// The kinds of match-3 pieces as the level data and the level model name them.
#include <cstdint>

// Piece types 1 to 52; each maps to one piece class. 0 is no piece.
enum class CandyType : int32_t {
  None = 0,
  Color = 1,
  Horizontal = 2,
  Vertical = 3,
  Bomb = 4,
  Plane = 5,
  Jar = 6,
  ColorBox = 7,
  Padlock = 8,
  Timebomb = 9,
  Seed = 10,
  Rainbow = 11,
  Stone = 12,
  Drop = 13,
  WoodenBox = 14,
  Fireplace = 15,
  Keybag = 16,
  Compass = 17,
  Crown = 18,
  Letter = 19,
  Crystal = 20,
  IronBox = 21,
  Lava = 22,
  Mirror = 23,
  Bear = 24,
  Lamp = 25,
  Button = 26,
  Mousebox = 27,
  Telephone = 28,
  Pencilbox = 29,
  Watch = 30,
  Fan = 31,
  Gramophone = 32,
  Key = 33,
  Goldbar = 34,
  Book = 35,
  Mouse = 36,
  Pencil = 37,
  Note = 38,
  Fish = 39,
  Vault = 40,
  Bigcup = 41,
  Bookshelf = 42,
  Umbrella = 43,
  Puzzle = 44,
  Fishbox = 45,
  Ground = 46,
  Tile = 47,
  Jelly = 48,
  IceCookie = 49,
  Frozen = 50,
  Tied = 51,
  Chained = 52,
};
constexpr int kCandyTypeCount = 53;

// 0 none, then green, blue, red, yellow, purple, orange.
enum class CandyColor : int32_t {
  None = 0,
  Green = 1,
  Blue = 2,
  Red = 3,
  Yellow = 4,
  Purple = 5,
  Orange = 6,
};
constexpr int kCandyColorCount = 7;

struct CandyKind {
  CandyType type = CandyType::None;
  CandyColor color = CandyColor::None;
  int32_t variant = 0;  // layers, size, sub-kind or countdown, as the piece class reads it
  int32_t extra = 0;    // per-piece value (button group, pencil colours, ...)

  constexpr CandyKind() = default;
  constexpr CandyKind(CandyType t, CandyColor c, int32_t v = 0, int32_t e = 0)
      : type(t), color(c), variant(v), extra(e) {}

  constexpr bool operator==(const CandyKind& o) const {
    return type == o.type && color == o.color && variant == o.variant && extra == o.extra;
  }
  constexpr bool operator!=(const CandyKind& o) const { return !(*this == o); }
};
