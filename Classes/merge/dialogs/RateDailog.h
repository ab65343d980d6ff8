#pragma once
// The prompt to rate the game in the store, sliding up from below the screen over the merge
// scene with the mascot looping. "Rate" opens the store's rating page through the host and,
// from top level 16 for a player who has not rated, adds 1000 gold. Holds the rule of when
// the scene shows it on the return from a level.
#include <cstdint>

#include "framework/Popup.h"

class GameData;
class MergeGameScene;
namespace engine::ui {
class Widget;
}

class RateDailog : public pro::Popup {
 public:
  static constexpr int kFromLevel = 11;
  static constexpr int kLevelGap = 50;
  static constexpr int kDaysUnrated = 7;
  static constexpr int kDaysRated = 14;
  static constexpr int kRewardFromLevel = 16;
  static constexpr int kReward = 1000;

  // Due from top level 11 when 50 levels have passed since the last prompt or enough days
  // (7, or 14 once the player has rated).
  static bool isDue(int topLevel, int lastLevel, int64_t days, bool rated);
  static bool isDue(const GameData& game);

  // Built and shown over the scene at z 100 (the caller stores the prompt); null when its
  // file is broken.
  static RateDailog* show(MergeGameScene* scene);

  bool initWithScene(MergeGameScene* scene);
  bool hasReward() const { return _reward; }

  void onBeforeShow() override;
  engine::FiniteTimeAction* getDefaultShowAction() override;
  engine::FiniteTimeAction* getDefaultCloseAction() override;

 private:
  void rate();

  MergeGameScene* _scene = nullptr;
  engine::ui::Widget* _closeButton = nullptr;
  engine::ui::Widget* _rateButton = nullptr;
  bool _reward = false;
};
