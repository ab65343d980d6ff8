/*
 * Numbers explosion groups from one shared counter, so a later hit can join the newest group
 * through getLastUid, and records whether the group or a swapped pair has the tile flag.
 */
#include "match/board/CandyList.h"

#include "match/pieces/CandySprite.h"

int CandyList::sLastUid = 0;

CandyList::CandyList(int capacity) : uid(generateUid()) { pieces.setSize(capacity < 1 ? 8 : capacity); }

int CandyList::generateUid() { return ++sLastUid; }

int CandyList::getLastUid() { return sLastUid; }

bool CandyList::calcBottomTileFlag() {
  bottomTileFlag = false;
  for (CandySprite* p : pieces)
    if (p && p->getBottomTileFlag()) bottomTileFlag = true;
  return bottomTileFlag;
}

bool CandyList::calcBottomTileFlag(const CandySprite* a, const CandySprite* b) {
  bottomTileFlag = (a && a->getBottomTileFlag()) || (b && b->getBottomTileFlag());
  return bottomTileFlag;
}
