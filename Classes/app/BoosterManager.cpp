/*
 * Builds a table of booster rows when the single object is created and answers the lookups by
 * scanning it. Row order carries meaning: nthType turns a place among the start or in-game rows
 * into a type, and getInGameItemIndex does the reverse for the in-game rows.
 */
#include "app/BoosterManager.h"

BoosterManager* BoosterManager::_instance = nullptr;

BoosterManager* BoosterManager::getInstance() {
  if (!_instance) _instance = new BoosterManager();
  return _instance;
}

BoosterManager::BoosterManager() {
  struct Row {
    BoosterType type;
    bool start, inGame;
    const char* image;
  };
  // The None row must stay first, because getItem falls back to row 0 for a type that has no row.
  static const Row rows[] = {
      {BoosterType::None, false, false, nullptr},
      {BoosterType::Plane, true, false, "images/new/StartItem_1.png"},
      {BoosterType::Rocket, true, false, "images/new/StartItem_2.png"},
      {BoosterType::StartBomb, true, false, "images/new/StartItem_3.png"},
      {BoosterType::Hammer, false, true, "images/plist/img_atlas2/Item_1.png"},
      {BoosterType::CrossBomb, false, true, "images/plist/img_atlas2/Item_2.png"},
      {BoosterType::Bomb, false, true, "images/plist/img_atlas2/Item_line.png"},
      {BoosterType::RainbowBomb, false, true, "images/plist/img_atlas2/Item_3.png"},
  };
  for (const Row& r : rows) {
    BoosterInfo info;
    info.type = r.type;
    info.isStartItem = r.start;
    info.isInGameItem = r.inGame;
    bool empty = r.type == BoosterType::None;
    info.phase = empty ? 0 : 1;
    info.cost = empty ? 0 : 50;
    info.image = r.image;
    _items.add(info);
  }
  _instance = this;
}

BoosterManager::~BoosterManager() {
  // Clearing the pointer lets a later getInstance() build a new object instead of returning a
  // deleted one.
  if (_instance == this) _instance = nullptr;
}

const BoosterInfo& BoosterManager::getItem(BoosterType t) const {
  for (int i = 0; i < _items.count; ++i)
    if (_items.items[i].type == t) return _items.items[i];
  return _items.items[0];
}

BoosterType BoosterManager::nthType(int n, bool startItems) const {
  if (n < 0) return BoosterType::None;
  for (int i = 0; i < _items.count; ++i) {
    const BoosterInfo& row = _items.items[i];
    // n drops only on rows of the wanted kind, as && skips the decrement for the others. In-game
    // with n = 1: Hammer lowers n to 0, then CrossBomb matches.
    if ((startItems ? row.isStartItem : row.isInGameItem) && n-- == 0) return row.type;
  }
  return BoosterType::None;
}

BoosterType BoosterManager::getStartItemType(int n) const { return nthType(n, true); }
BoosterType BoosterManager::getInGameItemType(int n) const { return nthType(n, false); }

int BoosterManager::getInGameItemIndex(BoosterType t) const {
  int index = 0;
  for (int i = 0; i < _items.count; ++i) {
    const BoosterInfo& row = _items.items[i];
    // Skipped rows do not advance index, so Bomb gives 2 although it is row 6 of the table.
    if (!row.isInGameItem) continue;
    if (row.type == t) return index;
    ++index;
  }
  return -1;
}
