#pragma once
// The HUD's bar on the right: settings, the magic-wand counter with its extra-wand offer,
// the daily sign-in and the lottery, each badged when something waits. Hidden during the
// tutorial.
#include "merge/scene/HudBar.h"

class SettingBar : public HudBar {
 public:
  bool initWithScene(engine::Node* bar, MergeGameScene* scene);
  void refresh();
  void detach();
  engine::Vec2 getWandPosition() const;

  engine::Node* _wandButton = nullptr;
  engine::Node* _wandAdd = nullptr;
  engine::ui::Text* _wandText = nullptr;
  engine::Node* _signIn = nullptr;
  engine::Node* _signInTip = nullptr;
  engine::Node* _lottery = nullptr;
  engine::Node* _lotteryTip = nullptr;

 private:
  void showWands();
};
