#pragma once
// The day's achievements and the activity points they pay: five chests along the day's bar
// and three weekly rewards. Opening it starts the new day and the new week for the points;
// while it is open it follows every change of the day's points. The back key leaves it open.
#include "app/DailyAchievementManager.h"
#include "app/MergeGameData.h"
#include "merge/dialogs/MergeDialog.h"

namespace engine::ui {
class LoadingBar;
}

// What claiming an achievement pays: gold or diamonds, and activity points.
struct DailyAchieveBonus {
  int gold;
  int diamonds;
  int points;
};
extern const DailyAchieveBonus gDailyAchieveBonus[gDailyAchieveCount];
// The weekly points each weekly reward needs.
extern const int gWeeklyActThresholds[gWeeklyActivityRewardCount];

class DailyAchieveDialog : public MergeDialog {
 public:
  static DailyAchieveDialog* create();
  ~DailyAchieveDialog() override;
  virtual bool initWithDialog(MergeGameScene* scene);
  void onLanguageChanged() override;
  // The chests and weekly rewards as the stores have them; a new day or week starts here.
  void refresh(bool);
  // Neither closes the dialog nor takes the key.
  void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

 private:
  friend class MergeDialog;
  DailyAchieveDialog() = default;

  struct Row {
    engine::Node* node = nullptr;
    engine::ui::Text* title = nullptr;
    engine::ui::Text* completed = nullptr;
    engine::ui::Widget* claim = nullptr;
    engine::ui::Widget* find = nullptr;
    engine::Node* gold = nullptr;
    engine::Node* act = nullptr;
  };

  void onDailyActChanged(int before);
  void showPoints();
  void setChest(int k, bool grey, bool enabled, bool shown);
  void claimChest(int k);
  void claimWeekly(int k);
  void claimAchievement(int k);
  void findAchievement(int k);
  void findOnBoard(DailyAchievementId id);

  engine::ui::Widget* _chests[gDailyActivityRewardCount] = {};
  engine::Node* _luck[gDailyActivityRewardCount] = {};
  engine::ui::Text* _percent = nullptr;
  engine::ui::LoadingBar* _bar = nullptr;
  engine::ui::Text* _weeklyCount = nullptr;
  engine::ui::Text* _weeklyLabels[gWeeklyActivityRewardCount] = {};
  engine::ui::Widget* _weeklyButtons[gWeeklyActivityRewardCount] = {};
  Row _rows[gDailyAchieveCount];
  bool _listening = false;
};
