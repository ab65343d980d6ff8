// The island's side of a level's return, over a small island: the picks of a won level in
// one bubble in pick order, and the rate prompt by level and by days since the last one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MergeSceneFixture.h"
#include "engine/platform/Settings.h"
#include "match/scene/MatchLink.h"
#include "merge/board/MergeBoardInfo.h"
#include "merge/items/BubbleMergeItem.h"

using namespace mergetest;

namespace {

constexpr int64_t kDay = 86400;

class LinkTest : public SceneTest {
 protected:
  LinkTest() { MatchLink::instance().clear(); }
  ~LinkTest() override {
    if (h) {
      h->show(nullptr);
      h->step();
    }
    MatchLink::instance().clear();
    delete GameData::peekInstance();
  }

  // The island past the tutorial; bubbles keep their own class, stand-in popups record what
  // opens.
  void begin() {
    start(smallIsland().toJson());
    MergeGameData::getInstance()->tutorialStep = TutorialStep::Done;
    MergeGameData::getInstance()->firstTutorialEnded = true;  // as a later start finds it
    auto items = MergeBoard::_itemMaker;
    MergeBoard::_itemMaker = [items](const MergeKind& k) -> MergeItem* {
      return k.type == MergeItemType::Bubble ? nullptr : items(k);
    };
    MergeGameScene::_dialogMaker = [this](const std::string& name) {
      opened.push_back(name);
      pro::Popup* p = pro::Popup::create();
      p->setName(name);
      return p;
    };
  }
  // A scene entering as after a level: its curtain (none on this island) opens at once.
  MergeGameScene* enter() {
    opened.clear();
    MergeGameScene* scene = showScene();
    h->step();
    return scene;
  }
  int ratePrompts() const {
    int n = 0;
    for (const std::string& name : opened) n += name == "rate prompt";
    return n;
  }

  std::vector<std::string> opened;
};

TEST_F(LinkTest, TwoPicksLandInOneBubbleInPickOrderAndAreSaved) {
  begin();
  const MergeKind first(MergeItemType::House, 3, 1), second(MergeItemType::Tree, 1, 1);
  pro::List<MergeKind> none;
  MatchLink::instance().notifySelectedItems(none);
  MergeGameScene* scene = enter();
  ASSERT_NE(scene->getBoard(), nullptr);
  EXPECT_EQ(scene->getBoard()->bubbles.size(), 0) << "an empty pick list makes no bubble";

  pro::List<MergeKind> picks;
  picks.add(first);
  picks.add(second);
  scene->notifySelectedItems(picks);
  h->show(nullptr);
  scene = enter();
  MergeBoard* board = scene->getBoard();
  ASSERT_EQ(board->bubbles.size(), 1);
  BubbleMergeItem* bubble = board->bubbles[0];
  ASSERT_EQ(bubble->contents.size(), 2);
  EXPECT_TRUE(bubble->contents[0] == first);
  EXPECT_TRUE(bubble->contents[1] == second);
  EXPECT_TRUE(MatchLink::instance().pendingRewards().empty());
  // Saved at once, in pick order: a kill now keeps them.
  const std::string contents = "\"contents\":[" + std::to_string(MergeItemInfo(first).getNumber()) +
                               "," + std::to_string(MergeItemInfo(second).getNumber()) + "]";
  EXPECT_NE(readFile(statePath()).find(contents), std::string::npos) << contents;

  // It starts under the screen point (640, 576) and settles within 0.4 s.
  const engine::Vec2 at = bubble->parent()->toWorld(bubble->position());
  EXPECT_NEAR(at.x, 640, 40);
  EXPECT_NEAR(at.y, 576, 40);
  h->advance(0.45);
  EXPECT_EQ(bubble->runningActionCount(), 0u);
  // The next return brings nothing new.
  h->show(nullptr);
  scene = enter();
  EXPECT_EQ(scene->getBoard()->bubbles.size(), 1);
}

// The prompt from top level 11: 50 levels after the last, or 7 days after it (14 once the
// player has rated); a level that asks to skip it skips it once.
TEST_F(LinkTest, TheRatePromptByLevelAndByDays) {
  begin();
  GameData* game = GameData::getInstance();
  struct Case {
    int top, last;
    int64_t daysAgo;  // since the last prompt; -1 never
    bool rated, skip, shown;
  };
  const Case cases[] = {
      {10, 0, -1, false, false, false}, {11, 0, -1, false, true, false},
      {11, 0, -1, false, false, true},  {60, 11, 0, false, false, false},
      {61, 11, 0, false, false, true},  {69, 20, 6, false, false, false},
      {70, 20, 3, false, false, true},  {30, 20, 7, false, false, true},
      {30, 20, 13, true, false, false}, {30, 20, 14, true, false, true},
  };
  for (const Case& c : cases) {
    const std::string row = "top " + std::to_string(c.top) + ", last " + std::to_string(c.last) +
                            ", days " + std::to_string(c.daysAgo) + (c.rated ? ", rated" : "") +
                            (c.skip ? ", skipped" : "");
    engine::Settings::instance().remove("time_rate");
    if (c.daysAgo >= 0) {
      game->setRateAbsDays();
      h->clock().advance(static_cast<double>(c.daysAgo * kDay));
    }
    engine::Settings::instance().setBool("rateok", c.rated);
    game->setRateLevelId(c.last);
    game->topLevel = c.top;
    MatchLink::instance().showResultDlg(c.skip);
    h->show(nullptr);
    enter();
    EXPECT_EQ(ratePrompts(), c.shown ? 1 : 0) << row;
    EXPECT_EQ(game->getLastRateLevelId(), c.shown ? c.top : c.last) << row;
    if (c.shown) {
      EXPECT_EQ(game->getLastRateAbsDays(), 0) << row;
    }
    EXPECT_FALSE(MatchLink::instance().takeSkipRatePrompt()) << row << ": the skip is taken once";
  }
}

// Due or not, an entry that is no return from a level (the launch's) asks nothing; the
// next return after a level does.
TEST_F(LinkTest, OnlyAReturnFromALevelPrompts) {
  begin();
  GameData* game = GameData::getInstance();
  engine::Settings::instance().remove("time_rate");
  game->topLevel = 30;
  h->show(nullptr);
  enter();
  EXPECT_EQ(ratePrompts(), 0);
  EXPECT_EQ(game->getLastRateLevelId(), 0);
  MatchLink::instance().showResultDlg(false);
  h->show(nullptr);
  enter();
  EXPECT_EQ(ratePrompts(), 1);
  h->show(nullptr);
  enter();
  EXPECT_EQ(ratePrompts(), 0) << "a second entry is no return";
}

}  // namespace
