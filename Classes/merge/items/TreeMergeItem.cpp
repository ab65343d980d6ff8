#include "merge/items/TreeMergeItem.h"

bool TreeMergeItem::isMergable() const { return kind.level < 4; }
