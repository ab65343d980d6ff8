#pragma once
// The pause popup: Continue, Quit, and the music and sound-effect switches. The back key
// closes it like Continue.
#include "match/scene/MatchDialog.h"

class GamePauseDialog : public MatchDialog {
 public:
  static constexpr int kQuit = 3;
  static GamePauseDialog* create();
  bool init() override;
};
