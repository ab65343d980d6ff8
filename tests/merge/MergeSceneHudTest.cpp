// The merge scene's own work over a small island: the once-a-second tick (energy refill, shop
// countdowns, day change), the catch-up refresh and the play button, the dialog openers with
// stand-in popups, reward fly-ins, the bottom bar's unlocks and badges, toasts and the arrow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MergeSceneFixture.h"
#include "engine/scene/Director.h"
#include "engine/ui/Widgets.h"
#include "framework/Util.h"

using namespace mergetest;

namespace {

class HudTest : public SceneTest {
 protected:
  // A scene past the tutorial at the crown level; stand-in popups record what opens.
  MergeGameScene* open(int crown = 4, const MapFixture& map = smallIsland()) {
    // This deletes the old stores, so the game data has to be fetched and filled after it.
    start(map.toJson());
    data = MergeGameData::getInstance();
    data->tutorialStep = TutorialStep::Done;
    data->firstTutorialEnded = true;  // as a later start finds it
    data->crownLevel = crown;
    // Above the cap of 80, so no refill runs unless a test lowers the energy.
    data->powerCount = 100;
    // Loaded at start-up, as the splash does.
    DailyAchievementManager::getInstance()->load();
    RewardManager::getInstance()->load();
    // The maker captures this fixture; the base class clears it on destruction, before the
    // captured pointer goes stale.
    MergeGameScene::_dialogMaker = [this](const std::string& name) {
      opened.push_back(name);
      pro::Popup* p = pro::Popup::create();
      p->setName(name);
      return p;
    };
    // The scene comes last, so that it is built from the data set above.
    scene = showScene();
    return scene;
  }
  int64_t now() const { return engine::unixTime(); }
  // One tick, after the given seconds of wall time.
  void tickAfter(double seconds) {
    // The jump in wall time and the tick are separate: update(1) makes one tick, however long the
    // jump was.
    h->clock().advance(seconds);
    scene->update(1);
  }
  std::string energyTime() const { return scene->getTopBar()._powerTime->string(); }
  bool energyTimeShown() const { return scene->getTopBar()._powerTime->isVisible(); }
  engine::Node* bottomChild(int button, const char* name) const {
    return HudBar::childOf(scene->getBottomBar().button(button), name);
  }

  MergeGameData* data = nullptr;
  MergeGameScene* scene = nullptr;
  std::vector<std::string> opened;
};

// The 2.7 s frame makes one tick and drops the other 1.7 s. The two 0.5 s frames then add up to
// the second tick, and 0.99 + 0.01 to the third. If the excess were kept, the first 0.5 s frame
// would already tick.
TEST_F(HudTest, ALongFrameMakesOneTickAndTheExcessIsLost) {
  open();
  int calls = 0;
  // A countdown that is still running calls its listener once a tick, which makes it a tick
  // counter.
  data->lastShopEnergyFreeTime = now() + 1000;
  scene->_energyFreeListener = [&](int) { ++calls; };
  const struct {
    float dt;
    int ticks;
  } frames[] = {{2.7f, 1}, {0.5f, 1}, {0.5f, 2}, {0.99f, 2}, {0.01f, 3}};
  for (const auto& f : frames) {
    scene->update(f.dt);
    EXPECT_EQ(calls, f.ticks) << "after a frame of " << f.dt;
  }
}

TEST_F(HudTest, EnergyRefillsAPointEveryTwoMinutesUpToEighty) {
  open();
  // 79 with no bonus time: the count starts at the first tick.
  data->setPowerCount(79);
  // A time of 0 means that no refill is being counted; the next tick below the cap stamps the
  // current time.
  data->setLastPowerBonusTime(0);
  scene->update(1);
  EXPECT_EQ(data->lastPowerBonusTime, now());
  EXPECT_EQ(energyTime(), "02:00");
  EXPECT_TRUE(energyTimeShown());
  tickAfter(1);
  EXPECT_EQ(energyTime(), "01:59");
  // 1 + 119 = 120 s since the stamp, one full interval. The point brings the energy to 80, so the
  // stamp goes back to 0.
  tickAfter(119);
  EXPECT_EQ(data->powerCount, 80);
  EXPECT_EQ(data->lastPowerBonusTime, 0);
  tickAfter(1);
  EXPECT_FALSE(energyTimeShown()) << "hidden on the tick after";
  EXPECT_EQ(scene->getTopBar()._power.label->string(), "80/80");

  // Energy above the cap from rewards is shown as it is and never lowered.
  data->setPowerCount(95);
  tickAfter(500);
  EXPECT_EQ(data->powerCount, 95);
  EXPECT_EQ(scene->getTopBar()._power.label->string(), "95/80");

  // A bonus time left running above the cap counts in full once energy falls below it.
  data->setLastPowerBonusTime(now() - 500);
  tickAfter(1);
  EXPECT_EQ(data->lastPowerBonusTime, now() - 501) << "untouched while energy is 80 or more";
  // By the next tick 502 s have passed since the stamp: 4 x 120 = 480 gives four points, from 70
  // to 74, and 22 s are left over.
  data->setPowerCount(70);
  tickAfter(1);
  EXPECT_EQ(data->powerCount, 74) << "502 s banked: four points";
}

// 10 s had run before the pause and 250 s pass during it. 260 = 2 x 120 + 20, so two points are
// added and the stamp moves to 20 s ago, which leaves 100 s on the label.
TEST_F(HudTest, TheCatchUpAfterABackgroundAddsTheWholeIntervalsAndKeepsThePart) {
  open();
  data->setPowerCount(75);
  data->setLastPowerBonusTime(now() - 10);
  // No tick is made here, so the points can only come from the return to the foreground.
  scene->onEnterBackground();
  h->clock().advance(250);
  scene->onEnterForeground();
  EXPECT_EQ(data->powerCount, 77) << "260 s: two points";
  EXPECT_EQ(energyTime(), "01:40");
  EXPECT_EQ(data->lastPowerBonusTime, now() - 20);
}

// Both fields hold the moment the countdown ends. The tick at 1 s reports 1 s left, the next at 3
// s is already past the end and reports 0, and the later two report nothing. A test for equality
// with the end time would miss it.
TEST_F(HudTest, ASkippedExpirySecondStillEndsEachShopCountdownOnce) {
  open();
  std::vector<int> silver, energy;
  scene->_silverBoxListener = [&](int t) { silver.push_back(t); };
  scene->_energyFreeListener = [&](int t) { energy.push_back(t); };
  data->setLastShopbuildingSilverBoxtime(now() + 2);
  data->setLastShopEnergyFreeTime(now() + 2);
  tickAfter(1);
  tickAfter(2);  // the expiry second is skipped
  tickAfter(1);
  tickAfter(1);
  EXPECT_EQ(silver, (std::vector<int>{1, 0}));
  EXPECT_EQ(energy, (std::vector<int>{1, 0}));
  EXPECT_EQ(data->lastShopEnergyFreeTime, 0);
  EXPECT_TRUE(HudBar::isShown(bottomChild(BottomBar::Shop, "tip"))) << "a free offer waits";
  EXPECT_TRUE(HudBar::isShown(scene->getTopBar()._power.tip));
  // A later silver-box time counts down and ends again, once.
  data->setLastShopbuildingSilverBoxtime(now() + 1);
  // The new end is reached on this very tick, so it reports 0 straight away and the following tick
  // adds nothing.
  tickAfter(1);
  tickAfter(1);
  EXPECT_EQ(silver, (std::vector<int>{1, 0, 0}));
}

TEST_F(HudTest, LocalMidnightResetsTheAchievementsThenTheDayCounters) {
  open();
  DailyAchievementManager* daily = DailyAchievementManager::getInstance();
  daily->updateDailyAchieve(DailyAchievementId::CollectGolds, 5);
  data->setDailyActCount(45);
  data->setActivityChecked(0, true);
  scene->update(1);  // today's marker is set by the first refresh
  ASSERT_FALSE(data->todayIsNewDay());
  // The remainder is the number of seconds since midnight: at 23:00 it is 82800, which leaves
  // 3600.
  const int64_t toMidnight = 86400 - now() % 86400;  // the harness pins UTC
  tickAfter(toMidnight - 1);
  EXPECT_EQ(data->dailyActCount, 45) << "still yesterday";
  tickAfter(1);
  EXPECT_EQ(daily->achievements[static_cast<int>(DailyAchievementId::CollectGolds)].current, 0);
  EXPECT_EQ(data->dailyActCount, 0);
  EXPECT_FALSE(data->activityChecked[0]);
  // The marker is set to the new day again, so the next tick does not repeat the reset.
  EXPECT_FALSE(data->todayIsNewDay());
}

// The leave time is static and outlives the scene. The first background sets it, the second, 30 s
// later, must not move it, and after 70 s more the new scene hands its items 30 + 70 = 100 s.
TEST_F(HudTest, ALeaveTimeFromAnEarlierSceneIsHandedToTheNextOnce) {
  open();
  auto active = callsOf(MergeKind(MergeItemType::Gold, 0, 1));
  ASSERT_TRUE(active);
  scene->onEnterBackground();
  const int64_t left = MergeGameScene::getLeaveTime();
  h->clock().advance(30);
  scene->onEnterBackground();
  EXPECT_EQ(MergeGameScene::getLeaveTime(), left) << "the earlier start stays";
  h->show(nullptr);  // the scene goes; the time stays
  h->step();
  // callsOf returns the first match, so the old scene's records must go or the search would find
  // the old item.
  made.clear();
  h->clock().advance(70);
  scene = showScene();
  auto next = callsOf(MergeKind(MergeItemType::Gold, 0, 1));
  ASSERT_TRUE(next);
  int handed = 0;
  // Counts the updates of exactly 100 s; one means that the absence is neither lost nor applied
  // twice.
  for (float f : next->updates) handed += f == 100.0f;
  EXPECT_EQ(handed, 1);
  EXPECT_EQ(MergeGameScene::getLeaveTime(), 0);
}

TEST_F(HudTest, ThePlayButtonShowsTheTopLevelOnlyAfterTheTutorial) {
  open();
  GameData::getInstance()->topLevel = 12;
  const struct {
    int step;
    bool shown;
  } cases[] = {{TutorialStep::CleanHelp, false}, {TutorialStep::Done, true}};
  for (const auto& c : cases) {
    data->tutorialStep = c.step;
    // The step is written straight to the field, so refresh is what makes the scene read it.
    scene->refresh();
    EXPECT_EQ(scene->getPlayButton()->isVisible(), c.shown) << "step " << c.step;
    EXPECT_EQ(scene->getTopBar().node()->isVisible(), c.shown) << "step " << c.step;
  }
  EXPECT_EQ(HudBar::textOf(scene->getPlayButton(), "index")->string(), "12");
}

// An opener either adds its popup to the scene itself at z 100, even if others are open, or puts
// it in the queue on the popup layer, where it takes its turn. The queued flag of each case says
// which.
TEST_F(HudTest, OpenersShowAtOnceOrQueueAndHandleTheirListeners) {
  // The feeding dialog needs an animal on the board to open over.
  open(4, smallIsland().item(22, 13, MergeKind(MergeItemType::Animal, 1, 0)));
  const struct {
    const char* dialog;
    std::function<void(MergeGameScene*)> call;
    bool queued;
  } cases[] = {
      {"feeding", [](MergeGameScene* s) { s->showAnimalFeedDlg(1); }, false},
      {"magic island", [](MergeGameScene* s) { s->showMagicIslandDlg(91); }, false},
      {"castle unlock", [](MergeGameScene* s) { s->showCastleUnlockDlg(2); }, false},
      {"animal unlock", [](MergeGameScene* s) { s->showAnimalUnlockDlg(2); }, false},
      {"extra rewards", [](MergeGameScene* s) { s->showExtraRewardDlg(); }, false},
      {"shop tab", [](MergeGameScene* s) { s->showShopDlg(SHOP_BUTTON_ITEM::GOLD, false); }, false},
      {"speech left", [](MergeGameScene* s) { s->showDialogLeftDlg(0, "x", nullptr); }, false},
      {"new order", [](MergeGameScene* s) { s->showNewTaskDlg(1, nullptr); }, true},
      {"animal completed", [](MergeGameScene* s) { s->showAnimalCompletedDlg(3); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    opened.clear();
    const int queuedBefore = scene->getRegisteredPopupCount();
    c.call(scene);
    ASSERT_EQ(opened, std::vector<std::string>{c.dialog});
    engine::Node* popup = nullptr;
    // Looks under both parents. A queued popup has one here because the queue is empty when the
    // case starts, so it is shown immediately.
    for (engine::Node* parent : {static_cast<engine::Node*>(scene), scene->getPopupLayer()})
      for (const auto& child : parent->children())
        if (child->name() == c.dialog) popup = child.get();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->parent() == scene->getPopupLayer(), c.queued);
    EXPECT_EQ(scene->getRegisteredPopupCount(), queuedBefore + (c.queued ? 1 : 0));
    if (!c.queued) {
      EXPECT_EQ(popup->localZOrder(), 100);
    }
    // Closing and waiting 0.5 s empties the queue for the next case.
    static_cast<pro::Popup*>(popup)->close();
    h->advance(0.5);
  }
  // The freed animal's celebration closed into its first speech: put it away.
  std::vector<engine::RefPtr<engine::Node>> speeches;
  // The speeches are collected before they are removed, since removing a child changes the list
  // being walked. One left behind would add an entry to the listener counts below.
  for (const auto& child : scene->children())
    if (child->name() == "speech right") speeches.push_back(child);
  EXPECT_EQ(speeches.size(), 1u);
  for (const auto& s : speeches) s->removeFromParent();

  // Added listeners run on close; the star-up dialog keeps only the given one, or none.
  int closed = 0;
  scene->showDialogRightDlg(1, "x", [&](int) { ++closed; });
  MergeGameScene::_dialogMaker = [](const std::string&) {
    pro::Popup* p = pro::Popup::create();
    p->addCloseListener([](int) {});
    return p;
  };
  scene->showCastleStarUpDlg(nullptr, nullptr);
  scene->showCastleStarUpDlg(nullptr, [](int) {});
  std::vector<size_t> listeners;
  for (const auto& child : scene->children())
    if (auto* p = dynamic_cast<pro::Popup*>(child.get())) listeners.push_back(p->_closeListeners.size());
  EXPECT_EQ(listeners, (std::vector<size_t>{1, 0, 1}));
}

TEST_F(HudTest, AnAlarmWaitsBehindAQueuedLevelUp) {
  open();
  data->addGameCrownLevel(1);  // the top bar queues the level-up
  scene->showNewTaskDlg(0, nullptr);
  ASSERT_EQ(scene->getRegisteredPopupCount(), 2);
  pro::Popup* levelUp = scene->_popups[0];
  pro::Popup* alarm = scene->_popups[1];
  EXPECT_EQ(alarm->name(), "new order");
  EXPECT_EQ(levelUp->parent(), scene->getPopupLayer());
  // A waiting popup is registered but has no parent until its turn comes.
  EXPECT_EQ(alarm->parent(), nullptr);
  levelUp->close();
  h->advance(0.5);
  EXPECT_EQ(alarm->parent(), scene->getPopupLayer());
}

TEST_F(HudTest, TheShopOpensFromCrownFourAndTheWandToastAboveTwoWands) {
  open(3);
  scene->showShopDlg(SHOP_BUTTON_ITEM::DIAMOND, true);
  EXPECT_TRUE(opened.empty()) << "shut below crown 4";
  data->crownLevel = 4;
  // The hint flag is part of the name asked for, so the two ways of opening the shop can be told
  // apart.
  scene->showShopDlg(SHOP_BUTTON_ITEM::DIAMOND, true);
  EXPECT_EQ(opened, std::vector<std::string>{"shop with hint, tab"});

  opened.clear();
  // With three wands the request only shows a toast and no dialog is made; with two the dialog
  // opens.
  data->wandTotal = 3;
  scene->showExtraWandDlg(false);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(scene->getWandToast()->isVisible());
  data->wandTotal = 2;
  scene->showExtraWandDlg(false);
  EXPECT_EQ(opened, std::vector<std::string>{"extra wand"});
  h->advance(2.1);
  EXPECT_EQ(scene->getWandToast()->opacity(), 0) << "faded out after 1.5 + 0.5 s";
}

// A slot hides when its order is done, not when its popup appears, so slot 2 is gone although its
// popup still waits.
TEST_F(HudTest, TwoOrdersDoneInOneMoveHideBothSlotsAndQueueTwoPopups) {
  open();
  TaskManager* tasks = TaskManager::getInstance();
  tasks->doneListener(0);
  tasks->doneListener(2);
  EXPECT_FALSE(scene->getTaskBar().slotNode(0)->isVisible());
  EXPECT_FALSE(scene->getTaskBar().slotNode(2)->isVisible());
  ASSERT_EQ(scene->getRegisteredPopupCount(), 2);
  EXPECT_EQ(scene->_popups[0]->parent(), scene->getPopupLayer());
  EXPECT_EQ(scene->_popups[1]->parent(), nullptr) << "the second waits for the first";
}

TEST_F(HudTest, AnOrderSlotShowsProgressAndANewOneFliesInFromTheCentre) {
  open();
  TaskManager* tasks = TaskManager::getInstance();
  TaskBar& bar = scene->getTaskBar();
  engine::Node* slot = bar.slotNode(1);
  ASSERT_NE(slot, nullptr);
  EXPECT_FALSE(slot->isVisible()) << "no order yet";
  // The resting place is noted before the flight moves the slot.
  const engine::Vec2 home = slot->position();
  tasks->tasks[1] = MergeTask();
  tasks->tasks[1].type = TASK_ID::MERGE_OBJECTS;
  tasks->tasks[1].target = 8;
  // The order has to be in place before this call, because the slot takes its text, 0/8, from it.
  bar.startActionNewTask(1);
  EXPECT_TRUE(slot->isVisible());
  // The start is the screen centre in world coordinates, which do not depend on where the slot's
  // parent lies.
  EXPECT_EQ(pro::Util::getWorldPosition(slot), engine::Vec2(640, 360));
  EXPECT_EQ(HudBar::textOf(slot, "lbl_cnt")->string(), "0/8");
  h->advance(0.7);
  EXPECT_EQ(slot->position(), home);
  tasks->onMergeItems(3);  // one merge, of three items
  EXPECT_EQ(HudBar::textOf(slot, "lbl_cnt")->string(), "1/8") << "through the progress listener";
}

// The amount is split over ten flying icons. The order's progress rises by 250 on the call, while
// the gold itself changes only once the icons have landed, and must then be up by exactly 250.
TEST_F(HudTest, GoldFliesTenIconsAndLandsWhole) {
  open();
  TaskManager* tasks = TaskManager::getInstance();
  tasks->tasks[1] = MergeTask();
  tasks->tasks[1].type = TASK_ID::COLLECT_GOLD;
  tasks->tasks[1].target = 1000;
  const int gold = data->goldCount;
  engine::Node* layer = scene->getEffectLayer(true);
  scene->addGoldWithEffect(engine::Vec2(640, 360), 250, true);
  EXPECT_EQ(layer->childCount(), 10u);
  EXPECT_EQ(tasks->tasks[1].progress, 250) << "the order counts at once";
  EXPECT_EQ(data->goldCount, gold);
  h->advance(1);
  EXPECT_EQ(data->goldCount, gold + 250);
  EXPECT_EQ(scene->getTopBar()._gold.label->string(), std::to_string(gold + 250));

  // An amount of 0 and a bonus type without an icon must add nothing. The empty layer also shows
  // that the ten icons from before were removed.
  scene->addGoldWithEffect(engine::Vec2(640, 360), 0, true);
  scene->addBonusWithEffect(static_cast<MergeBonusType>(4), 50, engine::Vec2(640, 360), true);
  EXPECT_EQ(layer->childCount(), 0u);
  h->advance(1);
  EXPECT_EQ(data->goldCount, gold + 250);
}

// The node sits at (10, 20) in a holder at (100, 50), so at (110, 70) on screen. Changing the
// parent must convert the position, or the node would jump.
TEST_F(HudTest, AnEffectNodeMovesOntoItsLayerWhereItWas) {
  open();
  engine::Node* holder = engine::Node::create();
  holder->setPosition(engine::Vec2(100, 50));
  scene->addChild(holder);
  engine::Node* node = engine::Node::create();
  node->setPosition(engine::Vec2(10, 20));
  holder->addChild(node);
  scene->addEffect(node, false);
  EXPECT_EQ(node->parent(), scene->getEffectLayer(false));
  EXPECT_EQ(pro::Util::getWorldPosition(node), engine::Vec2(110, 70));
}

// The bar itself appears at crown 2. Feeding is open from 1, the book from 3, the shop from 4, the
// daily button from 5 and the reward button from 6; a button once open stays open at the higher
// levels.
TEST_F(HudTest, BottomButtonsUnlockByCrownLevel) {
  open(1);
  const struct {
    int crown;
    bool bar;
    bool open[gBottomBtnCount];  // daily, reward, feeding, book, shop
  } cases[] = {{1, false, {false, false, true, false, false}},
               {2, true, {false, false, true, false, false}},
               {3, true, {false, false, true, true, false}},
               {4, true, {false, false, true, true, true}},
               {5, true, {true, false, true, true, true}},
               {6, true, {true, true, true, true, true}}};
  for (const auto& c : cases) {
    data->crownLevel = c.crown;
    scene->getBottomBar().refresh();
    EXPECT_EQ(scene->getBottomBar().node()->isVisible(), c.bar) << "crown " << c.crown;
    for (int i = 0; i < gBottomBtnCount; ++i) {
      auto* btn = dynamic_cast<engine::ui::Widget*>(bottomChild(i, "btn"));
      ASSERT_NE(btn, nullptr);
      EXPECT_EQ(btn->isEnabled(), c.open[i]) << "crown " << c.crown << " button " << i;
      // Feeding is open in each of these cases, so its lock is not looked up.
      if (i != BottomBar::Feeding) {
        EXPECT_EQ(HudBar::isShown(bottomChild(i, "lock")), !c.open[i])
            << "crown " << c.crown << " button " << i;
      }
    }
  }
}

TEST_F(HudTest, BadgesShowWhatWaits) {
  open(6);
  BottomBar& bar = scene->getBottomBar();
  bar.refresh();  // the day's counters are reset on the first refresh
  // With the achievements cleared and both activities checked, only the day's points can light the
  // daily badge: 45 do not, 60 do.
  for (DailyAchievement& a : DailyAchievementManager::getInstance()->achievements) a.clear();
  data->setActivityChecked(0, true);
  data->setActivityChecked(1, true);
  const struct {
    int points;
    bool daily;
  } chests[] = {{45, false}, {60, true}};
  for (const auto& c : chests) {
    data->setDailyActCount(c.points);
    bar.refresh();
    EXPECT_EQ(HudBar::isShown(bottomChild(BottomBar::Daily, "tip")), c.daily) << c.points;
  }
  RewardManager* rewards = RewardManager::getInstance();
  bar.refresh();
  EXPECT_FALSE(HudBar::isShown(bottomChild(BottomBar::Reward, "tip")));
  rewards->rewardTasks[2].current = rewards->rewardTasks[2].target;
  // Writing the fields directly tells nobody, so the listener is called by hand; it must update
  // the badge without a refresh of the bar.
  rewards->changeListener();
  EXPECT_TRUE(HudBar::isShown(bottomChild(BottomBar::Reward, "tip")));

  // The setting bar: no buying while a temporary wand is held.
  data->wandTotal = 3;
  scene->getSettingBar().refresh();
  EXPECT_FALSE(HudBar::isShown(scene->getSettingBar()._wandAdd));
  data->wandTotal = 2;
  scene->getSettingBar().refresh();
  EXPECT_TRUE(HudBar::isShown(scene->getSettingBar()._wandAdd));
}

// The queue keeps the order of arrival: a level-up gets no priority over an alarm that came first.
// The crown goes from 4 to 5, and the label must follow.
TEST_F(HudTest, ACrownLevelUpQueuesItsPopupLast) {
  open();
  scene->showNewTaskDlg(0, nullptr);
  data->addGameCrownLevel(1);
  ASSERT_EQ(scene->getRegisteredPopupCount(), 2);
  EXPECT_EQ(scene->_popups[0]->name(), "new order");
  EXPECT_EQ(HudBar::textOf(scene->getTopBar().node(), "lbl_cnt")->string(), "5");
}

// The first call sets a hide after 5 s. The second, at 2 s, has a duration of 0 and sets none, but
// it does not cancel the earlier one either, so the arrow is gone at 2 + 3.1 = 5.1 s.
TEST_F(HudTest, AnEarlierTimedArrowHideStillRuns) {
  open();
  scene->showTutorialArrow(engine::Vec2(300, 300), pro::Direction::Down, 5);
  engine::Node* arrow = scene->getTutorialArrow();
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->rotation(), 180.0f);
  h->advance(2);
  scene->showTutorialArrow(engine::Vec2(200, 200), pro::Direction::Up, 0);
  EXPECT_EQ(arrow->rotation(), 0.0f);
  EXPECT_TRUE(arrow->isVisible());
  h->advance(3.1);
  EXPECT_FALSE(arrow->isVisible());
  EXPECT_EQ(scene->getTutorialArrow(), arrow) << "one arrow, reused";
}

// A toast stays full for 1.5 s and then fades for 0.5 s, so at 1.8 s it is partly gone. The second
// hint has to stop that fade and start its own time; otherwise the toast would be invisible 0.2 s
// later.
TEST_F(HudTest, ASecondItemHintRestartsTheToast) {
  open();
  scene->showItemHintDlg(MergeKind(MergeItemType::Gold, 0, 1));
  h->advance(1.8);
  EXPECT_LT(scene->getItemHint()->opacity(), 255);
  scene->showItemHintDlg(MergeKind(MergeItemType::Gold, 0, 2));
  EXPECT_EQ(scene->getItemHint()->opacity(), 255);
  h->advance(1.4);
  EXPECT_EQ(scene->getItemHint()->opacity(), 255) << "its own 1.5 s";
  EXPECT_EQ(HudBar::textOf(scene->getItemHint(), "label1")->string(),
            pro::Localization::getInstance()->getString("Merge"));
}

}  // namespace
