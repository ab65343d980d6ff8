#pragma once
// A group of pieces that explode together under one explosion id: a match, a tapped special
// or a player's move. Ids come from one counter for the whole run, starting at 1.
#include <cstdint>

#include "framework/IntVec2.h"
#include "framework/List.h"
#include "match/board/MatchTypes.h"

class CandySprite;

class CandyList {
 public:
  // Room for capacity pieces (8 when below 1); takes the next explosion id.
  explicit CandyList(int capacity = 8);
  CandyList(const CandyList&) = delete;
  CandyList& operator=(const CandyList&) = delete;

  static int generateUid();
  static int getLastUid();

  // Whether a piece of the group (or of the swap) stands on a Tile; stored and returned.
  bool calcBottomTileFlag();
  bool calcBottomTileFlag(const CandySprite* a, const CandySprite* b);

  int32_t uid = 0;
  bool fromPlayer = false;
  ExplosionReason reason = ExplosionReason::Match;
  pro::Direction swapDirection = pro::Direction::None;
  ConvertType shape = ConvertType::None;
  pro::List<CandySprite*> pieces;
  bool bottomTileFlag = false;
  pro::TDirection directionMask = pro::TDirection::None;  // 5 vertical, 10 horizontal, 15 both

 private:
  static int sLastUid;
};
