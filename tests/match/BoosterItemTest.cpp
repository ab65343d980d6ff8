// The booster buttons over the committed level-screen file: taps through the two callbacks,
// the selected look and its timeline, the hint pulse, and the count kept current by the
// store's listener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BoosterManager.h"
#include "app/GameData.h"
#include "engine/sprites/FrameCache.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "match/HudFixture.h"
#include "match/scene/BareMatchScene.h"
#include "match/scene/BoosterItem.h"

using namespace hudtest;

namespace {

class BoosterItemTest : public HudTest {
 protected:
  engine::Node* boosterNode(int i) {
    // The screen is loaded on the first request only, so the nodes a test asks for all belong to
    // one tree.
    if (!root) loadScreen();
    // The index counts from 0 but the node names from 1: index 0 is booster1.
    return root->childAt("bottom_bar/booster" + std::to_string(i + 1));
  }
};

TEST_F(BoosterItemTest, BindingShowsTheBoostersPictureAndCountUnselected) {
  for (int i = 0; i < 4; ++i) {
    BoosterItem item;
    const BoosterType type = BoosterManager::getInstance()->getInGameItemType(i);
    // The four counts differ, 10 to 13, so a label bound to the wrong type would show. They are
    // set before binding because the label takes its first text there.
    GameData::getInstance()->boosterCounts[static_cast<int>(type)] = 10 + i;
    item.initWithType(type, boosterNode(i));
    ASSERT_NE(item._icon, nullptr) << i;
    const char* image = BoosterManager::getInstance()->getItemImageFilename(type);
    // Checked first, so that the comparison below cannot succeed by matching two missing pictures.
    ASSERT_TRUE(engine::FrameCache::instance().hasFrame(image)) << image;
    EXPECT_EQ(item._icon->frame(), engine::FrameCache::instance().frame(image)) << i;
    EXPECT_EQ(textOf(item._countLabel), std::to_string(10 + i)) << i;
    EXPECT_FALSE(item.isSelected()) << i;
  }
}

// What a tap does, by tap test, selection request and the look it starts from.
TEST_F(BoosterItemTest, TapsGoThroughTheTapTestAndTheSelectionRequest) {
  // NoTest and NoRequest leave the callback unset, which is not the same as one that answers no:
  // without a tap test the tap passes, without a selection request nothing gets selected.
  enum Test { NoTest, Passes, Refuses };
  enum Request { NoRequest, Accepts, Declines };
  struct Case {
    const char* name;
    Test test;
    Request request;
    bool selectedBefore;
    // The arguments the request must receive, in order. An empty list means it was not asked;
    // {false} means it was asked to give up the selection.
    std::vector<bool> wantRequests;
    bool selectedAfter;
  } cases[] = {
      {"refused tap", Refuses, Accepts, false, {}, false},
      {"refused tap on a selected item", Refuses, Accepts, true, {}, true},
      {"accepted selection", Passes, Accepts, false, {true}, true},
      {"declined selection (none owned)", Passes, Declines, false, {true}, false},
      {"tap on the selected item", Passes, Accepts, true, {false}, false},
      {"no tap test", NoTest, Accepts, false, {true}, true},
      {"no selection request", Passes, NoRequest, false, {}, false},
  };
  for (const Case& c : cases) {
    BoosterItem item;
    item.initWithType(BoosterType::Bomb, boosterNode(2));
    // The starting look is set before the callbacks are attached, so this call cannot add to the
    // recorded requests.
    item.setSelected(c.selectedBefore);
    int tests = 0;
    std::vector<bool> requests;
    if (c.test != NoTest)
      item._tapTest = [&](BoosterItem* it) {
        EXPECT_EQ(it, &item);
        ++tests;
        // A refusal ends the tap here: the request is not called and the look stays as it was,
        // selected or not.
        return c.test == Passes;
      };
    if (c.request != NoRequest)
      item._selectionRequest = [&](BoosterItem* it, bool selected) {
        EXPECT_EQ(it, &item);
        requests.push_back(selected);
        // The request has the last word. On the selected item it gets false, and accepting that
        // clears the look; declining a true leaves the item unselected.
        return c.request == Accepts;
      };
    item.onTap();
    EXPECT_EQ(tests, c.test == NoTest ? 0 : 1) << c.name;
    EXPECT_EQ(requests, c.wantRequests) << c.name;
    EXPECT_EQ(item.isSelected(), c.selectedAfter) << c.name;
  }
}

// Unlike the table above, which calls onTap directly, this goes through the touch input and so
// also proves that the button is connected.
TEST_F(BoosterItemTest, ATapOnTheButtonReachesTheItem) {
  BoosterItem item;
  item.initWithType(BoosterType::Hammer, boosterNode(0));
  std::vector<bool> requests;
  item._selectionRequest = [&](BoosterItem*, bool selected) {
    requests.push_back(selected);
    return true;
  };
  const engine::Size s = item._button->contentSize();
  // The centre is taken in the button's own space and turned into world coordinates, so the tap
  // hits wherever the screen file places or scales the button.
  const engine::Vec2 centre = item._button->toWorld(engine::Vec2(s.width / 2, s.height / 2));
  h->tap(centre);
  // The first tap selected the item, so the same tap now asks for the opposite, false.
  h->tap(centre);
  EXPECT_EQ(requests, (std::vector<bool>{true, false}));
  EXPECT_FALSE(item.isSelected());
}

// Toggling the look keeps one timeline on the node, not one more per toggle.
TEST_F(BoosterItemTest, TheSelectedLookRunsOneTimelineWhateverTheToggles) {
  BoosterItem item;
  engine::Node* node = boosterNode(1);
  item.initWithType(BoosterType::CrossBomb, node);
  // The calls run true, false, true, false, true, so the item ends selected after five changes of
  // timeline.
  for (int i = 0; i < 5; ++i) item.setSelected(i % 2 == 0);
  EXPECT_TRUE(item.isSelected());
  EXPECT_EQ(node->runningActionCount(), 1u);
  h->advance(0.2);
  EXPECT_GT(item._selected->opacity(), 100) << "the show loop drives the halo";
  item.setSelected(false);
  h->advance(0.2);
  EXPECT_FALSE(item._selected->isVisible());
  // The unselected look has a timeline too; it replaces the show loop and is not added to it.
  EXPECT_EQ(node->runningActionCount(), 1u);
}

TEST_F(BoosterItemTest, TwoHintsAndOneStopLeaveNoPulseAndTheBaseScale) {
  BoosterItem item;
  engine::Node* node = boosterNode(3);
  // Read before binding and before any pulse, so these are the values from the screen file.
  const float baseX = node->scaleX(), baseY = node->scaleY();
  ASSERT_NE(baseX, 1.0f) << "the file scales the booster nodes, so the base scale shows";
  item.initWithType(BoosterType::RainbowBomb, node);
  item.showHint();
  h->advance(0.5);
  EXPECT_GT(node->scaleX(), baseX) << "pulsing";
  // The second hint arrives while the node is already enlarged. If it took that size as the base,
  // stopping would leave the button too large.
  item.showHint();
  h->advance(1.3);
  item.stopHint();
  EXPECT_EQ(node->actionWithTag(BoosterItem::kHintTag), nullptr);
  EXPECT_FLOAT_EQ(node->scaleX(), baseX);
  EXPECT_FLOAT_EQ(node->scaleY(), baseY);
  // More time is let pass because a second pulse left running would match the base scale at the
  // moment of stopping and move away from it later.
  h->advance(1.5);
  EXPECT_FLOAT_EQ(node->scaleX(), baseX) << "nothing left pulsing";
  EXPECT_FLOAT_EQ(node->scaleY(), baseY);
}

// Bound as the level scene binds them, a purchase or a use shows on the button at once.
TEST_F(BoosterItemTest, ACountChangeInTheStoreShowsAtOnce) {
  // The scene binds its bars to a level, so one has to exist before bindHud.
  makeLevel(targets(1));
  GameData* data = GameData::getInstance();
  for (BoosterType t : {BoosterType::Hammer, BoosterType::CrossBomb, BoosterType::Bomb, BoosterType::RainbowBomb})
    data->boosterCounts[static_cast<int>(t)] = 2;
  {
    // The inner block ends the scene's life before the listeners are checked.
    BareMatchScene scene;
    ASSERT_TRUE(scene.bindHud(level.get()));
    h->show(scene._bars.get());
    EXPECT_EQ(textOf(scene._boosterItems[2]._countLabel), "2");
    // Only the store is called, not the item. The label going from 2 to 7 proves that the listener
    // carried the change.
    data->addBoosterCount(BoosterType::Bomb, 5);
    EXPECT_EQ(textOf(scene._boosterItems[2]._countLabel), "7");
    data->decBoosterCount(BoosterType::Hammer);
    EXPECT_EQ(textOf(scene._boosterItems[0]._countLabel), "1");
    EXPECT_EQ(textOf(scene._boosterItems[1]._countLabel), "2") << "the others keep theirs";
    // The level is released while the scene still lives, so the scene's destructor runs without
    // it.
    level.reset();
  }
  // An empty slot tests as false. One still filled would hold a callback into the destroyed scene,
  // and the next count change would call it.
  for (int t = 4; t <= 7; ++t) EXPECT_FALSE(data->boosterListeners[t]) << "the scene took its listeners with it";
  data->addBoosterCount(BoosterType::Bomb, 1);  // and nothing calls into the gone scene
}

}  // namespace
