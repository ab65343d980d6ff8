/*
 * Shows the day's achievements and turns claimed ones into activity points, which open daily
 * chests and weekly rewards. Claiming a row saves the claim, pays gold or diamonds, and adds the
 * points once the flying icon lands. MergeGameData holds the points and the claimed marks;
 * refresh() redraws the chests and weekly buttons from it, while dailyActListener reports a change
 * of the day's points to onDailyActChanged(). That listener captures this dialog, so it has to be
 * removed on close or, failing that, in the destructor.
 */
#include "merge/dialogs/DailyAchieveDialog.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/ui/Widgets.h"
#include "framework/SoundManager.h"
#include "framework/UITools.h"
#include "framework/Util.h"
#include "merge/items/BubbleMergeItem.h"
#include "merge/scene/MergeGameScene.h"

using engine::ui::Text;
using engine::ui::Widget;

// Each row is gold, diamonds, points, indexed by achievement. Row 6 pays 9 gold and 10 points, row
// 7 pays 1 diamond and 15 points. All rows together give 120 points, above the 100 that the last
// chest needs.
const DailyAchieveBonus gDailyAchieveBonus[gDailyAchieveCount] = {
    {5, 0, 5},  {5, 0, 5},  {5, 0, 10}, {5, 0, 5},  {9, 0, 5},  {9, 0, 10},
    {9, 0, 10}, {0, 1, 15}, {0, 2, 20}, {0, 27, 15}, {0, 9, 20}};
const int gWeeklyActThresholds[gWeeklyActivityRewardCount] = {200, 400, 700};

namespace {

constexpr const char* kActivityIcon = "merge/images/ui/UI_icon_Activity.png";
// Chest k opens at kChestStep * (k + 1) of the day's points.
constexpr int kChestStep = 20;
// The achievements up to this id pay gold, the later ones diamonds.
constexpr int kLastGoldRow = 6;
// The second chest pays gold instead of an item.
constexpr int kGoldChest = 1;
constexpr int kGoldChestAmount = 40;

// Entry 1 is an empty filler that keeps the indexes aligned: claimChest() pays gold for that chest
// and returns before reading the table.
const MergeKind kChestKinds[gDailyActivityRewardCount] = {
    MergeKind(MergeItemType::Box, 0, 1), MergeKind(), MergeKind(MergeItemType::Box, 0, 2),
    MergeKind(MergeItemType::Diamond, 0, 2), MergeKind(MergeItemType::Box, 0, 3)};
const MergeKind kWeeklyKinds[gWeeklyActivityRewardCount] = {
    MergeKind(MergeItemType::Gold, 0, 4), MergeKind(MergeItemType::Diamond, 0, 4),
    MergeKind(MergeItemType::Box, 0, 4)};

// Gives 20 for k = 0 and 100 for k = 4.
int chestThreshold(int k) { return kChestStep * (k + 1); }

}  // namespace

DailyAchieveDialog* DailyAchieveDialog::create() { return createDialog<DailyAchieveDialog>(); }

DailyAchieveDialog::~DailyAchieveDialog() {
  // Torn down without a close (the scene went first): the store must not call us any more.
  if (_listening)
    if (MergeGameData* data = MergeGameData::peekInstance()) data->dailyActListener = nullptr;
}

bool DailyAchieveDialog::initWithDialog(MergeGameScene* scene) {
  if (!beginDialog(scene, "merge/scene/DailyDlg.csb", Frame{})) return false;
  MergeGameData* data = MergeGameData::getInstance();
  _parts.label(_parts.need<Text>("title"), "Daily");
  dialogs::bindButton(_parts.need<Widget>("btn_close"), [this] {
    if (_scene) _scene->getBottomBar().refresh();
    close();
  });

  engine::Node* progress = _parts.need("progress_node");
  _percent = _parts.need<Text>("lbl_percent", progress);
  _bar = _parts.need<engine::ui::LoadingBar>("probar", progress);
  // Scene names count from 1 while the arrays count from 0, so chest 0 is the node "1".
  for (int k = 0; k < gDailyActivityRewardCount; ++k) {
    _chests[k] = _parts.need<Widget>(std::to_string(k + 1).c_str(), progress);
    _luck[k] = _parts.need("luck", _chests[k]);
    dialogs::bindButton(_chests[k], [this, k] { claimChest(k); });
  }
  showPoints();

  engine::Node* bottom = _parts.need("bottom_bar");
  _parts.label(_parts.need<Text>("lbl_title", bottom), "Weekly Activity:");
  _weeklyCount = _parts.need<Text>("lbl_cnt", bottom);
  // Labels are the nodes "1" to "3" and their buttons "4" to "6" in the same bar, hence the two
  // offsets.
  for (int k = 0; k < gWeeklyActivityRewardCount; ++k) {
    _weeklyLabels[k] = _parts.need<Text>(std::to_string(k + 1).c_str(), bottom);
    _weeklyButtons[k] = _parts.need<Widget>(std::to_string(k + 4).c_str(), bottom);
    if (_weeklyButtons[k]) _weeklyButtons[k]->onClick([this, k](engine::Ref*) { claimWeekly(k); });
  }

  data->dailyActListener = [this](int before) { onDailyActChanged(before); };
  _listening = true;

  DailyAchievementManager* daily = DailyAchievementManager::getInstance();
  engine::Node* scroll = _parts.need("scroll");
  // The original places of the rows are gathered in full before a row is moved; moving them in the
  // first loop would mix old and new positions.
  engine::Vec2 positions[gDailyAchieveCount];
  for (int k = 0; k < gDailyAchieveCount; ++k) {
    Row& row = _rows[k];
    row.node = _parts.need(std::to_string(k + 1).c_str(), scroll);
    if (!row.node) continue;
    positions[k] = row.node->position();
    const DailyAchievement& a = daily->achievements[k];
    _parts.value(_parts.need<Text>("lbl_rate", row.node),
                 std::to_string(a.current) + "/" + std::to_string(a.target));
    row.title = _parts.need<Text>("lbl_title", row.node);
    row.completed = _parts.need<Text>("lbl_completed", row.node);
    row.claim = _parts.need<Widget>("btn_claim", row.node);
    row.find = _parts.need<Widget>("btn_find", row.node);
    row.gold = _parts.need("img_gold", row.node);
    row.act = _parts.need("img_act", row.node);
    // An unfinished row offers the search, a finished one the claim, and a claimed one neither.
    if (row.claim) row.claim->setVisible(a.isComplete() && !a.claimed);
    if (row.find) row.find->setVisible(!a.isComplete());
    dialogs::bindButton(row.claim, [this, k] { claimAchievement(k); });
    dialogs::bindButton(row.find, [this, k] { findAchievement(k); });
  }
  daily->sortTasks();
  for (int k = 0; k < gDailyAchieveCount; ++k) {
    // displayPositions[k] is the slot for row k: a value of 10 puts row k where the eleventh row
    // was laid out. A value outside the table leaves the row in place.
    const int to = daily->displayPositions[k];
    if (_rows[k].node && to >= 0 && to < gDailyAchieveCount) _rows[k].node->setPosition(positions[to]);
  }

  // The frame hands the bubble to the board; the store stops calling us as well.
  _beforeCloseCallback = [this, handBubble = std::move(_beforeCloseCallback)] {
    // The callback that was there before is moved into this one and runs first; assigning without
    // it would lose its work.
    if (handBubble) handBubble();
    if (_listening) MergeGameData::getInstance()->dailyActListener = nullptr;
    // Cleared so that the destructor does not touch the store's listener again.
    _listening = false;
  };

  refresh(false);
  return endDialog();
}

void DailyAchieveDialog::onKeyReleased(engine::KeyCode, engine::Event*) {}

void DailyAchieveDialog::onLanguageChanged() {
  pro::Localization* loc = pro::Localization::getInstance();
  // These labels join a number to a translated word and are stored as plain values, so relabel()
  // would only repeat the old language. They are built anew here, the first as 200, a line break
  // and the word for "Claim".
  for (int k = 0; k < gWeeklyActivityRewardCount; ++k)
    _parts.value(_weeklyLabels[k],
                 std::to_string(gWeeklyActThresholds[k]) + "\n" + loc->getString("Claim"));
  for (int k = 0; k < gDailyAchieveCount; ++k) {
    _parts.label(_rows[k].title, gDailyAchieveNames[k]);
    _parts.label(_rows[k].completed, "Completed");
  }
  MergeDialog::onLanguageChanged();
}

void DailyAchieveDialog::showPoints() {
  const int d = MergeGameData::getInstance()->dailyActCount;
  _parts.value(_percent, std::to_string(d));
  // Points serve directly as the percentage, so chest thresholds of 20 to 100 match the bar's own
  // scale; 45 points fill 45 percent.
  if (_bar) _bar->setPercent(static_cast<float>(d));
}

// Greyness and the enabled state are set separately, so callers must pass a pair that agrees: grey
// and disabled below the threshold, coloured and enabled when ready. A claimed chest is hidden.
void DailyAchieveDialog::setChest(int k, bool grey, bool enabled, bool shown) {
  Widget* chest = _chests[k];
  if (!chest) return;
  setBlackwhite(chest, grey);
  chest->setEnabled(enabled);
  chest->setVisible(shown);
}

void DailyAchieveDialog::refresh(bool) {
  MergeGameData* data = MergeGameData::getInstance();
  const int w = data->getWeeklyActCount();
  _parts.value(_weeklyCount, std::to_string(w));
  // Taken once before the loop, so clearing the marks inside it cannot change the branch for later
  // rewards.
  const bool newWeek = data->isNextWeek();
  for (int k = 0; k < gWeeklyActivityRewardCount; ++k) {
    Widget* button = _weeklyButtons[k];
    const bool below = w < gWeeklyActThresholds[k];
    bool shown = true;
    bool enabled = !below;
    if (newWeek) {
      // In a new week the old claims are wiped and the buttons come back, but disabled in this
      // pass.
      enabled = false;
      data->setWeeklyActivityChecked(k, false);
    } else if (data->activityChecked[gDailyActivityRewardCount + k]) {
      // Daily and weekly marks share one array, the five daily ones first, so weekly reward 0 is
      // read at index 5. The weekly setter takes k without that offset.
      shown = false;
    }
    if (_weeklyLabels[k]) _weeklyLabels[k]->setVisible(shown);
    if (!button) continue;
    button->setVisible(shown);
    button->setEnabled(enabled);
    setBlackwhite(button, below);
  }

  // Kept in a local before setDailyInformation() runs, so that call cannot affect which branch
  // follows.
  const bool newDay = data->todayIsNewDay();
  data->setDailyInformation(true);
  if (newDay) {
    for (int k = 0; k < gDailyActivityRewardCount; ++k) {
      setChest(k, true, false, true);
      if (_luck[k]) _luck[k]->setVisible(false);
    }
    // The stored points and marks are reset together; a mark left over from yesterday would hide
    // its chest at the next refresh.
    data->setDailyActCount(0);
    for (int k = 0; k < gDailyActivityRewardCount; ++k) data->setActivityChecked(k, false);
    showPoints();
    return;
  }
  for (int k = 0; k < gDailyActivityRewardCount; ++k) {
    // The claimed mark outranks the points. With 45 points and nothing claimed, chests 0 and 1 (20
    // and 40) are ready and the other three stay grey.
    const bool claimed = data->activityChecked[k];
    if (claimed)
      setChest(k, false, false, false);
    else if (data->dailyActCount < chestThreshold(k))
      setChest(k, true, false, true);
    else
      setChest(k, false, true, true);
    if (_luck[k]) _luck[k]->setVisible(claimed);
  }
}

void DailyAchieveDialog::onDailyActChanged(int before) {
  showPoints();
  const int d = MergeGameData::getInstance()->dailyActCount;
  // Only the lowest threshold crossed lights up here; the next refresh sets the rest.
  for (int k = 0; k < gDailyActivityRewardCount; ++k) {
    // Going from 35 to 50 crosses 40 and lights chest 1. One achievement pays at most 20 points,
    // the same as the step between chests, so a single claim crosses one threshold at most. A
    // falling count lights nothing.
    if (before < chestThreshold(k) && d >= chestThreshold(k)) {
      if (_chests[k]) {
        _chests[k]->setEnabled(true);
        setBlackwhite(_chests[k], false);
      }
      return;
    }
  }
}

// Does not check the points itself: it relies on the chest having been enabled by refresh() or
// onDailyActChanged(). The mark is stored before the reward is handed out.
void DailyAchieveDialog::claimChest(int k) {
  setChest(k, true, false, false);
  if (_luck[k]) _luck[k]->setVisible(true);
  MergeGameData::getInstance()->setActivityChecked(k, true);
  if (k == kGoldChest) {
    flyBonus(MergeBonusType::Gold, kGoldChestAmount, _bar);
    return;
  }
  if (BubbleMergeItem* bubble = prepareBubble()) bubble->addContent(kChestKinds[k]);
}

// Like claimChest(), it trusts the button's state and records the claim first; the reward goes
// into a bubble.
void DailyAchieveDialog::claimWeekly(int k) {
  if (_weeklyButtons[k]) _weeklyButtons[k]->setVisible(false);
  if (_weeklyLabels[k]) _weeklyLabels[k]->setVisible(false);
  MergeGameData::getInstance()->setWeeklyActivityChecked(k, true);
  if (BubbleMergeItem* bubble = prepareBubble()) bubble->addContent(kWeeklyKinds[k]);
}

void DailyAchieveDialog::claimAchievement(int k) {
  DailyAchievementManager* daily = DailyAchievementManager::getInstance();
  // Saved before any icon flies, so the claim stands even if the dialog or the scene goes away
  // during the flight.
  daily->achievements[k].claimed = true;
  daily->save();
  Row& row = _rows[k];
  if (row.claim) row.claim->setVisible(false);
  if (row.completed) row.completed->setVisible(true);
  const DailyAchieveBonus& bonus = gDailyAchieveBonus[k];
  if (k <= kLastGoldRow)
    flyBonus(MergeBonusType::Gold, bonus.gold, row.gold);
  else
    flyBonus(MergeBonusType::Diamonds, bonus.diamonds, row.gold);

  // Copied as a number, so the callback below needs nothing from the dialog to add the points.
  const int points = bonus.points;
  // The icons fly on the scene and may land after this dialog has gone: the points still
  // count, only the refresh is skipped.
  engine::WeakPtr<DailyAchieveDialog> self(this);
  auto arrive = [self, points] {
    MergeGameData* data = MergeGameData::getInstance();
    data->addDailyActCount(points);
    data->addWeeklyActCount(points);
    DailyAchieveDialog* dialog = self.get();
    if (dialog && !dialog->isClosing()) dialog->refresh(false);
  };
  // With no scene there is nothing for the icon to fly across, so the points are added at once.
  if (!_scene) {
    arrive();
    return;
  }
  _scene->addCollectEffect(kActivityIcon, points, pro::Util::getWorldPosition(row.act),
                           pro::Util::getWorldPosition(_percent), arrive, true);
}

void DailyAchieveDialog::findAchievement(int k) {
  findOnBoard(static_cast<DailyAchievementId>(k));
  close();
}

void DailyAchieveDialog::findOnBoard(DailyAchievementId id) {
  // The board's search for an achievement's item is not there yet.
  engine::log::info("daily: find %s on the board", gDailyAchieveNames[static_cast<int>(id)]);
}
