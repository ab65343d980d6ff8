#pragma once
// The short "Goal" popup at the start of a level: the targets and a character that plays
// once, after which the popup closes by itself.
#include "match/scene/MatchDialog.h"

class LevelTaskDialog : public MatchDialog {
 public:
  static LevelTaskDialog* create(Level* level);
  bool initWithLevel(Level* level);
};
