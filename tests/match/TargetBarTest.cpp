// The target bar and its items over the committed level-screen file: the layout by target
// count, the piecewise star bar and the stars it lights, the count and the done and failed
// marks, the icon table, and where flying pieces are sent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/NullAudio.h"
#include "engine/sprites/FrameCache.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Text.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "match/HudFixture.h"
#include "match/scene/BareMatchScene.h"
#include "match/scene/TargetBar.h"

using namespace hudtest;

namespace {

class TargetBarTest : public HudTest {
 protected:
  engine::Node* bind(int targetCount, const std::string& scores = "[1000,2000,3000]") {
    makeLevel(targets(targetCount), scores);
    engine::Node* top = loadScreen()->child("top_bar");
    EXPECT_NE(top, nullptr);
    EXPECT_TRUE(bar.initWithLevel(level.get(), top));
    return top;
  }
  int starSounds() {
    int n = 0;
    const std::string file = pro::gszSoundFilenames[static_cast<int>(pro::SoundId::ShowStar)];
    for (const auto& call : h->audio().calls()) n += call.operation == "playEffect" && call.file == file;
    return n;
  }
  TargetBar bar;
};

// One, two and three targets are spread over the box and drawn larger; four keep the file's
// places and sizes; unused slots are hidden.
TEST_F(TargetBarTest, TargetsAreLaidOutByTheirCount) {
  // The file's own places and fitted scales, from a bar of four.
  engine::Vec2 filePos[4];
  float fileScale[4];
  {
    engine::Node* top = bind(4);
    for (int i = 0; i < 4; ++i) {
      filePos[i] = top->childAt("TargetNodeBox/Target" + std::to_string(i + 1))->position();
      fileScale[i] = bar._targets[i]._icon->scaleX();
    }
  }
  struct Case {
    int n;
    engine::Vec2 pos[4];
    float factor;
  } cases[] = {
      {1, {{0, 0}}, 1.4f},
      {2, {{0, 85}, {0, -85}}, 1.4f},
      {3, {{0, 125}, {0, 0}, {0, -125}}, 1.2f},
      {4, {filePos[0], filePos[1], filePos[2], filePos[3]}, 1.0f},
  };
  for (const Case& c : cases) {
    bar = TargetBar();
    engine::Node* top = bind(c.n);
    for (int i = 0; i < 4; ++i) {
      engine::Node* slot = top->childAt("TargetNodeBox/Target" + std::to_string(i + 1));
      ASSERT_NE(slot, nullptr);
      EXPECT_EQ(slot->isVisible(), i < c.n) << c.n << " targets, slot " << i;
      if (i >= c.n) continue;
      EXPECT_EQ(slot->position(), c.pos[i]) << c.n << " targets, slot " << i;
      EXPECT_NEAR(bar._targets[i]._icon->scaleX(), fileScale[i] * c.factor, 1e-4) << c.n << " targets, slot " << i;
      EXPECT_NEAR(bar._targets[i]._icon->scaleY(), fileScale[i] * c.factor, 1e-4) << c.n << " targets, slot " << i;
    }
  }
}

TEST_F(TargetBarTest, BindingShowsLevelMovesScoreAndAnEmptyBar) {
  engine::Node* top = bind(2);
  EXPECT_EQ(textOf(top->child("lbl_level")), "Level 7");
  EXPECT_EQ(textOf(top->child("lbl_move")), "20");
  EXPECT_EQ(textOf(top->child("lbl_score")), "0");
  ASSERT_NE(bar._scoreBar, nullptr);
  EXPECT_EQ(top->childAt("score_bar/sprite"), nullptr) << "the picture became the bar";
  EXPECT_EQ(bar._scoreBar->parent(), top->child("score_bar"));
  EXPECT_FLOAT_EQ(bar._scoreBar->percentage(), 0);
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(top->child("star_done" + std::to_string(i))->isVisible()) << i;
  EXPECT_EQ(textOf(top->childAt("TargetNodeBox/Target1/lbl_count")), "12");
  level->_remainMoves = 9;
  bar.updateMoveTime();
  EXPECT_EQ(textOf(top->child("lbl_move")), "9");
}

// Each row on a fresh bar with stars at 1000, 2000 and 3000: the bar's percentage, the
// stars lit, and the score as shown.
TEST_F(TargetBarTest, ScoreFillsTheBarPiecewiseAndLightsAStarOnlyPastItsThreshold) {
  struct Case {
    int score;
    float percent;
    int stars;
    const char* shown;
  } cases[] = {
      {0, 0, 0, "0"},
      {500, 9, 0, "500"},
      {1000, 18, 0, "1,000"},
      {1001, 18.022f, 1, "1,001"},
      {1500, 29, 1, "1,500"},
      {2000, 40, 1, "2,000"},
      {2001, 40.044f, 2, "2,001"},
      {2500, 62, 2, "2,500"},
      {3000, 84, 2, "3,000"},
      {3001, 84.044f, 3, "3,001"},
      {3250, 95, 3, "3,250"},
      {3364, 100, 3, "3,364"},
      {5000, 100, 3, "5,000"},
  };
  for (const Case& c : cases) {
    bar = TargetBar();
    engine::Node* top = bind(1);
    h->audio().clear();
    bar.updateScore(c.score);
    EXPECT_NEAR(bar._scoreBar->percentage(), c.percent, 1e-3) << c.score;
    EXPECT_EQ(bar._starsShown, c.stars) << c.score;
    EXPECT_EQ(starSounds(), c.stars) << c.score;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(top->child("star_done" + std::to_string(i + 1))->isVisible(), i < c.stars) << c.score << " star " << i;
    EXPECT_EQ(textOf(top->child("lbl_score")), c.shown);
  }
}

TEST_F(TargetBarTest, OneUpdatePastAllThresholdsLightsTheThreeStarsAndNoneIsTakenBack) {
  engine::Node* top = bind(1);
  h->audio().clear();
  bar.updateScore(999);
  EXPECT_EQ(bar._starsShown, 0);
  bar.updateScore(3500);
  EXPECT_EQ(bar._starsShown, 3);
  EXPECT_EQ(starSounds(), 3) << "one star sound each";
  for (int i = 1; i <= 3; ++i) {
    engine::Node* full = top->child("star_done" + std::to_string(i));
    EXPECT_TRUE(full->isVisible()) << i;
    EXPECT_GT(full->runningActionCount(), 0u) << "star " << i << " animates";
  }
  h->audio().clear();
  bar.updateScore(3600);
  bar.updateScore(100);  // a lower score never arrives in play; it still takes nothing back
  EXPECT_EQ(starSounds(), 0);
  EXPECT_EQ(bar._starsShown, 3);
  EXPECT_TRUE(top->child("star_done1")->isVisible());
}

// The star grows, settles at 0.45 on its empty star, which sparkles for half a second.
TEST_F(TargetBarTest, AGainedStarSettlesOnItsEmptyStarAndSparkles) {
  engine::Node* top = bind(1);
  engine::Node* full = top->child("star_done2");
  engine::Node* empty = top->child("star_undone2");
  full->setPosition(full->position() + engine::Vec2(40, -30));  // somewhere else to start from
  const size_t before = empty->childCount();
  bar.showStarGainAction(1);
  h->advance(0.2 + 0.7 + 0.5 + 0.2 + 0.2 + 0.2 + 0.05);
  EXPECT_EQ(full->position(), empty->position());
  EXPECT_NEAR(full->scaleX(), 0.45f, 1e-4);
  EXPECT_NEAR(full->rotation(), 0, 1e-3);
  EXPECT_EQ(empty->childCount(), before + 1) << "the sparkle";
  h->advance(0.6);
  EXPECT_EQ(empty->childCount(), before) << "the sparkle is gone after 0.5 s";
}

// Bands of no width (the same score for two stars, or none at all) give no division by zero.
TEST(TargetBarPercent, BandsWithoutWidthCountFullOnceReached) {
  struct Case {
    int score, t1, second, third;
    float percent;
  } cases[] = {
      {0, 0, 0, 0, 0},      {1, 0, 0, 0, 100},    {1000, 1000, 0, 500, 18}, {1001, 1000, 0, 500, 40.088f},
      {1500, 1000, 0, 0, 100}, {-5, 100, 100, 100, 0},
  };
  for (const Case& c : cases) {
    const float p = TargetBar::starBarPercent(c.score, c.t1, c.second, c.third);
    EXPECT_FALSE(std::isnan(p)) << c.score;
    EXPECT_NEAR(p, c.percent, 1e-3) << c.score << " over " << c.t1 << "+" << c.second << "+" << c.third;
  }
}

// Marks by count and failure: a count below 1 is done, a failed target shows only its mark.
TEST_F(TargetBarTest, ItemShowsTheCountOrTheDoneOrTheFailedMark) {
  struct Case {
    int count;
    bool failed;
    bool countShown, done, fail;
    const char* text;
  } cases[] = {
      {12, false, true, false, false, "12"}, {1, false, true, false, false, "1"},
      {0, false, false, true, false, nullptr}, {-3, false, false, true, false, nullptr},
      {5, true, false, false, true, nullptr},  {0, true, false, false, true, nullptr},
  };
  loadScreen();
  engine::Node* slot = root->childAt("top_bar/TargetNodeBox/Target1");
  for (const Case& c : cases) {
    TargetItem item;
    item.initWithType(TargetId::Red, 99, c.failed, slot);
    item.setCount(c.count);
    EXPECT_EQ(slot->child("lbl_count")->isVisible(), c.countShown) << c.count << (c.failed ? " failed" : "");
    EXPECT_EQ(slot->child("mark_done")->isVisible(), c.done) << c.count << (c.failed ? " failed" : "");
    EXPECT_EQ(slot->child("mark_fail")->isVisible(), c.fail) << c.count << (c.failed ? " failed" : "");
    if (c.text) {
      EXPECT_EQ(textOf(slot->child("lbl_count")), c.text);
    }
  }
}

TEST_F(TargetBarTest, IconsComeFromTheTableAndFitTheLaidOutSquare) {
  struct Case {
    int type;
    const char* frame;
  } cases[] = {
      {0, "transparent_candy_sprite.png"}, {1, "mission-block_0.png"}, {6, "mission-block_5.png"},
      {22, "mission-lava.png"},            {42, "mouse.png"},          {57, "transparent_candy_sprite.png"},
  };
  loadScreen();
  engine::Node* slot = root->childAt("top_bar/TargetNodeBox/Target2");
  auto* icon = dynamic_cast<engine::Sprite*>(slot->child("centerCandy"));
  ASSERT_NE(icon, nullptr);
  const engine::Size laid = pro::Util::getRealSize(icon);
  const float side = std::max(laid.width, laid.height);
  for (const Case& c : cases) {
    icon->setScale(laid.width / icon->contentSize().width, laid.height / icon->contentSize().height);
    TargetItem item;
    item.initWithType(static_cast<TargetId>(c.type), 3, false, slot);
    const std::string name = std::string("images/plist/img_target/") + c.frame;
    ASSERT_TRUE(engine::FrameCache::instance().hasFrame(name)) << name;
    EXPECT_EQ(icon->frame(), engine::FrameCache::instance().frame(name)) << c.type;
    const engine::Size fitted = pro::Util::getRealSize(icon);
    EXPECT_NEAR(std::max(fitted.width, fitted.height), side, 1e-3) << c.type;
    EXPECT_EQ(item.getIconSize().width, item.getIconSize().height);
  }
  EXPECT_STREQ(gTargetSpriteNames[0], "images/plist/img_target/transparent_candy_sprite.png");
}

// Bound through the bare scene, the level's listeners drive the bar and pieces fly to the
// bar's icons instead of the stand-in points.
TEST_F(TargetBarTest, TheSceneSendsFlightsToTheBarsIconsAndTheLevelUpdatesIt) {
  makeLevel(targets(2));
  BareMatchScene scene;
  ASSERT_TRUE(scene.bindHud(level.get()));
  h->show(scene._bars.get());
  engine::Vec2 at;
  engine::Size size;
  ASSERT_TRUE(scene.getTargetIcon(1, at, size));
  engine::Node* slot = scene._bars->childAt("top_bar/TargetNodeBox/Target2");
  EXPECT_EQ(at, slot->parent()->toWorld(slot->position()));
  EXPECT_EQ(at, scene._bars->child("top_bar")->toWorld(slot->parent()->position() + slot->position()));
  EXPECT_EQ(size, scene._targetBar._targets[1].getIconSize());
  EXPECT_GT(size.width, 0);
  EXPECT_FALSE(scene.getTargetIcon(2, at, size)) << "a level of two targets has no third icon";
  EXPECT_FALSE(scene._bars->child("btn_skip")->isVisible());

  level->onCandyAcquired(CandyKind{CandyType::Color, CandyColor::Red});
  EXPECT_EQ(textOf(slot->parent()->child("Target1")->child("lbl_count")), "11");
  level->addScore(1500);
  EXPECT_EQ(textOf(scene._bars->childAt("top_bar/lbl_score")), "1,500");
  EXPECT_EQ(scene._targetBar._starsShown, 1);
  level->decRemainMove(1);
  EXPECT_EQ(textOf(scene._bars->childAt("top_bar/lbl_move")), "19");
  level.reset();  // before the scene, whose bar the listeners call
}

}  // namespace
