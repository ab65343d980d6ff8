#pragma once
// The loss popup: which targets were done and which failed, with Replay.
#include "match/scene/MatchDialog.h"

class GameLoseDialog : public MatchDialog {
 public:
  static constexpr int kReplay = 4;
  static GameLoseDialog* create(Level* level);
  bool initWithLevel(Level* level);

  Level* _level = nullptr;
};
