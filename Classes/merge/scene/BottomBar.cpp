/*
 * Wires the five buttons of the bottom bar to their dialogs and keeps their locks and badges up to
 * date. initWithScene binds the nodes once and ends with refresh, which reads the game data anew
 * and can be called again whenever it changes. The tables and the Daily to Shop indices share one
 * order, so a change to one must be made in all. refresh also performs the reset for a new day
 * through dailyBadge, so it does more than draw.
 */
#include "merge/scene/BottomBar.h"

#include "app/DailyAchievementManager.h"
#include "app/MergeGameData.h"
#include "app/RewardManager.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Node.h"
#include "framework/Localization.h"
#include "merge/dialogs/DailyAchieveDialog.h"
#include "merge/dialogs/RewardDialog.h"
#include "merge/dialogs/ArchiveDialog.h"
#include "merge/scene/MergeGameScene.h"
#include "merge/scene/ShopButtonItem.h"

// These strings are also the localization keys of the button titles, so changing one changes which
// text is looked up.
const char* const gBottomBtnNames[gBottomBtnCount] = {"Daily", "Reward", "Feeding", "Archive",
                                                      "Shop"};
// Crown levels, in the order of the names. At crown level 4 Feeding, Archive and Shop are open,
// while Daily and Reward are still locked.
const int gBottomBtnUnlockLevels[gBottomBtnCount] = {5, 6, 0, 3, 4};

namespace {

const char* const kButtonNodes[gBottomBtnCount] = {"1", "2", "3", "4", "5"};
// The daily activity points each of the five chests needs.
constexpr int kChestStep = 20;

}  // namespace

bool BottomBar::initWithScene(engine::Node* bar, MergeGameScene* scene) {
  if (!attach(bar, scene)) return false;
  for (int i = 0; i < gBottomBtnCount; ++i) {
    _buttons[i] = childOf(bar, kButtonNodes[i]);
    // Badges start hidden because refresh returns early while the bar is not to be shown, and
    // would leave them as they came from the layout.
    setShown(childOf(_buttons[i], "tip"), false);
  }
  onClick(childOf(_buttons[Daily], "btn"), [scene] { openDialog<DailyAchieveDialog>(scene); });
  onClick(childOf(_buttons[Reward], "btn"), [scene] { openDialog<RewardDialog>(scene); });
  onClick(childOf(_buttons[Feeding], "btn"), [scene] { scene->showAnimalFeedDlg(1); });
  onClick(childOf(_buttons[Archive], "btn"), [this, scene] {
    ArchiveDialog* book = ArchiveDialog::create();
    // The tab is chosen at the tap and not when the bar is built, so it follows what is new at
    // that time.
    if (!book || !book->initWithDialog(static_cast<ARCHIVE_BUTTON_ITEM>(archiveTab()), scene))
      return;
    // Claims in the book change this bar's badge.
    book->_closeListeners.clear();
    book->addCloseListener([this](int) { refresh(); });
    scene->showDialog(book);
  });
  onClickOpensShop(childOf(_buttons[Shop], "btn"), scene, SHOP_BUTTON_ITEM::AUTO);
  refresh();
  return true;
}

// The first tab with something new wins; with nothing new the book opens at tab 0.
int BottomBar::archiveTab() const {
  for (int tab = 0; tab < gArchiveTabCount; ++tab)
    if (_data->hasNewlyUnlockItems(static_cast<ARCHIVE_BUTTON_ITEM>(tab))) return tab;
  return 0;
}

void BottomBar::onLanguageChanged() {
  pro::Localization* loc = pro::Localization::getInstance();
  for (int i = 0; i < gBottomBtnCount; ++i) {
    engine::ui::Text* title = textOf(_buttons[i], "title");
    setLocalizedFont(title);
    setText(title, loc->getString(gBottomBtnNames[i]));
  }
}

// Tells whether Daily deserves a badge and, on a new day, resets the daily counters on the way.
// The achievements are checked before that reset, so a finished but unclaimed one still counts.
bool BottomBar::dailyBadge() {
  DailyAchievementManager* daily = DailyAchievementManager::getInstance();
  bool claimable = false;
  for (const DailyAchievement& a : daily->achievements)
    claimable = claimable || (a.isComplete() && !a.claimed);
  const bool newDay = _data->todayIsNewDay();
  if (newDay) {
    _data->setEnergyWithCoinCountAndADSToday(0);
    _data->setDailyInformation(true);
    _data->setDailyActCount(0);
    for (int i = 0; i < gDailyActivityRewardCount; ++i) _data->setActivityChecked(i, false);
  }
  if (claimable) return true;
  // The activity points have just been set to 0, so no chest can be due.
  if (newDay) return false;
  // Chest i needs 20 * (i + 1) points. With 45 points and the first two chests taken, the third
  // needs 60, so there is no badge.
  for (int i = 0; i < gDailyActivityRewardCount; ++i)
    if (!_data->activityChecked[i] && _data->dailyActCount >= kChestStep * (i + 1)) return true;
  return false;
}

void BottomBar::refresh() {
  // While the bar is not shown, nothing below runs, including the daily reset.
  if (!showPastTutorial(_data->crownLevel >= gBottomBarCrownLevel)) return;
  for (int i = 0; i < gBottomBtnCount; ++i) {
    const bool open = _data->crownLevel >= gBottomBtnUnlockLevels[i];
    setShown(childOf(_buttons[i], "lock"), !open);
    setEnabled(childOf(_buttons[i], "btn"), open);
  }
  setShown(childOf(_buttons[Daily], "tip"), dailyBadge());

  bool reward = false;
  for (const RewardTask& t : RewardManager::getInstance()->rewardTasks)
    reward = reward || t.isComplete();
  setShown(childOf(_buttons[Reward], "tip"), reward);

  // The animals' hunger comes with their item class; until then no animal waits.
  setShown(childOf(_buttons[Feeding], "tip"), false);

  setShown(childOf(_buttons[Archive], "tip"), _data->hasNewlyUnlockItems());
  const int64_t now = engine::unixTime();
  // Either offer is enough for the badge. A stored time must lie before the present second, so one
  // that was left at 0 counts as available.
  setShown(childOf(_buttons[Shop], "tip"), _data->lastShopEnergyFreeTime < now ||
                                               _data->lastShopBuildingSilverBoxTime < now);
}
