#pragma once
// The warning before a level is left during the weekend streak: go back, or end the streak.
#include "match/scene/MatchDialog.h"

class StreakEndDialog : public MatchDialog {
 public:
  static constexpr int kReturn = 1;
  static constexpr int kEnd = 0;

  static StreakEndDialog* create();
  bool init() override;
};
