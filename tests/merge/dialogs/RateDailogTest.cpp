// The rate prompt: when it is due (top level, levels and days since the last prompt, whether
// the player has rated), its slide up from below the screen, the back key that does not close
// it, and "rate", which opens the store page and pays 1000 gold once from top level 16.
#include "DialogFixture.h"
#include "app/GameData.h"
#include "engine/scene/Director.h"
#include "merge/dialogs/RateDailog.h"
#include "engine/platform/Settings.h"

namespace dialogtest {
namespace {

TEST(RateRule, DueFromLevelElevenByLevelsOrDays) {
  const struct {
    int top, last;
    int64_t days;
    bool rated, due;
  } cases[] = {
      {10, 0, 7, false, false},   // too early, whatever is stored
      {11, 0, 7, false, true},    // nothing stored: 7 days
      {20, 20, 6, false, false},  // prompted at 20, declined
      {20, 20, 7, false, true},   // a week later
      {69, 20, 0, false, false},  {70, 20, 0, false, true},  // or 50 levels on
      {30, 20, 7, true, false},   {30, 20, 13, true, false},  // rated: two weeks
      {30, 20, 14, true, true},   {69, 20, 0, true, false},
      {70, 20, 0, true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RateDailog::isDue(c.top, c.last, c.days, c.rated), c.due)
        << "top " << c.top << ", last " << c.last << ", days " << c.days
        << (c.rated ? ", rated" : "");
}

class RateTest : public DialogTest {
 protected:
  RateTest() : DialogTest(options(), true) {
    game = GameData::getInstance();
    host.provideStandard(true);
  }
  ~RateTest() override { delete GameData::peekInstance(); }
  RateDailog* open(int topLevel) {
    game->topLevel = topLevel;
    RateDailog* d = RateDailog::show(scene);
    if (d) settle();
    return d;
  }
  GameData* game = nullptr;
};

TEST_F(RateTest, SlidesUpFromBelowTheScreenAndTheBackKeyLeavesItOpen) {
  game->topLevel = 12;
  RateDailog* d = RateDailog::show(scene);
  ASSERT_NE(d, nullptr);
  const float height = engine::Director::instance().winSize().height;
  EXPECT_FLOAT_EQ(d->position().y, -height) << "starts fully below the screen";
  h.advance(0.1);
  EXPECT_GT(d->position().y, -height);
  EXPECT_LT(d->position().y, 0);
  h.advance(0.3);
  EXPECT_FLOAT_EQ(d->position().y, 0);
  EXPECT_EQ(d->localZOrder(), 100);
  EXPECT_FALSE(d->hasReward()) << "below level 16";
  EXPECT_FALSE(find(d, "rewardNode")->isVisible());
  auto* mascot = dynamic_cast<skel::Spine*>(find(find(d, "Node_1"), "spine"));
  ASSERT_NE(mascot, nullptr) << "the mascot plays on Node_1";

  h.key(engine::KeyCode::Back);
  h.advance(0.5);
  EXPECT_FALSE(d->isClosing());
  tap(d, "btn_close");
  EXPECT_TRUE(d->isClosing());
  h.advance(0.1);
  EXPECT_LT(d->position().y, 0) << "slides down again";
  h.advance(0.3);
  EXPECT_FALSE(onScene(d));
  EXPECT_EQ(host.count("rateApp"), 0);
  EXPECT_FALSE(game->isRateClickOk());
}

TEST_F(RateTest, RatingOpensTheStorePageAndPaysOnceFromLevelSixteen) {
  const struct {
    int top;
    bool ratedBefore;
    int gold;
  } cases[] = {{15, false, 0}, {16, false, 1000}, {40, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.top);
    engine::Settings::instance().setBool("rateok", c.ratedBefore);
    data->goldCount = 5;
    const int pages = host.count("rateApp");
    RateDailog* d = open(c.top);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->hasReward(), c.gold > 0);
    EXPECT_EQ(find(d, "rewardNode")->isVisible(), c.gold > 0);
    EXPECT_EQ(text(d, "rewardNode")->string(), "+1000");
    tap(d, "btn_rate");
    EXPECT_TRUE(d->isClosing());
    EXPECT_EQ(host.count("rateApp"), pages + 1);
    EXPECT_TRUE(game->isRateClickOk());
    EXPECT_EQ(data->goldCount, 5 + c.gold) << "at once, without a fly-in";
    h.advance(0.5);
  }
}

}  // namespace
}  // namespace dialogtest
