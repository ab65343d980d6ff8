// The match dialogs: the level-start layouts, the pick of two, the out-of-moves continue and
// its video reward, and the back key while a won level leaves.
#include <thread>
#include <vector>

#include "bridge/RewardVideoCode.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Text.h"
#include "framework/Localization.h"
#include "match/scene/GameLoseDialog.h"
#include "match/scene/GameWinDialog2.h"
#include "match/scene/LevelSceneFixture.h"
#include "match/scene/BoosterBuyDialog.h"
#include "match/scene/OpenLevelDialog.h"
#include "match/scene/OutOfMoveDialog.h"
#include "merge/scene/MergeGameScene.h"

namespace levelscene {
namespace {

// A missing node and a node of another class both give "<no text>", since dynamic_cast of null is
// null. A wrong name then fails as a readable mismatch instead of a crash.
std::string hudtext(engine::Node* node) {
  auto* t = dynamic_cast<engine::ui::Text*>(node);
  return t ? t->string() : "<no text>";
}

// 1700000000 falls on a Tuesday at 22:13 UTC, so four days of 86400 s later is Saturday at 22:13.
// That hour stays on the weekend in every time zone: twelve hours back is Saturday morning,
// fourteen ahead is Sunday noon.
constexpr int64_t kSaturday = 1700000000 + 4 * 86400;

// Tests that never set the clock themselves still need the weekend: the streak label of the
// numbered texts exists only in that layout.
class WeekendTest : public LevelSceneTest {
 protected:
  int64_t startTime() const override { return kSaturday; }
};

struct StreakCase {
  int64_t when;
  int streak;
  bool streakLayout;
  // The streak capped at 6, so 9 gives 6 and 2 gives 2; it is 0 whenever the plain layout is
  // expected.
  int step;
};

// The top level, streak and clock are set before the level is prepared and the dialog built,
// because both results depend on them. A failed ASSERT here leaves only this helper, so the
// caller's loop goes on to its next case.
void checkStreak(engine::Harness& h, const StreakCase& c) {
  GameData* data = GameData::getInstance();
  data->topLevel.store(20);
  data->curWinStreak = c.streak;
  h.clock().setUnixTime(c.when);
  Level* level = MatchLink::prepareLevel(20);
  ASSERT_NE(level, nullptr);
  engine::RefPtr<OpenLevelDialog> dialog(OpenLevelDialog::createWithLevel(level));
  EXPECT_EQ(dialog->find("lbl_streak") != nullptr, c.streakLayout) << c.when << " streak " << c.streak;
  EXPECT_EQ(level->_streakStep, c.step) << c.when << " streak " << c.streak;
  // The bundles are looked up only in the streak layout, as the lookup result is dereferenced
  // unchecked. Comparing i with the step demands that one bundle shows and the other five are
  // hidden.
  for (int i = 1; i <= 6 && c.streakLayout; ++i)
    EXPECT_EQ(dialog->find("bundle" + std::to_string(i))->isVisible(), i == c.step) << "bundle " << i;
}

TEST_F(WeekendTest, AStreakOfNineGivesBundleSixAndAWeekdayThePlainLayout) {
  // The first and last cases share a streak of 9 and differ only in the day, Saturday against
  // Tuesday. The third shows that a weekend without a streak also gets the plain layout.
  const StreakCase cases[] = {
      {kSaturday, 9, true, 6}, {kSaturday, 2, true, 2}, {kSaturday, 0, false, 0}, {kSaturday - 4 * 86400, 9, false, 0}};
  for (const StreakCase& c : cases) checkStreak(*h, c);
}

TEST_F(LevelSceneTest, StartItemsSetTheLevelsFlags) {
  GameData* data = GameData::getInstance();
  Level* level = MatchLink::prepareLevel(1);
  ASSERT_NE(level, nullptr);
  // Stock is indexed by booster type, not by slot, so each slot is mapped first. Slots 0 and 1 get
  // three items and slot 2 none, which sends its tap down the buying path.
  for (int j = 0; j < 3; ++j)
    data->boosterCounts[static_cast<int>(BoosterManager::getInstance()->getStartItemType(j))] = j == 2 ? 0 : 3;
  engine::RefPtr<OpenLevelDialog> dialog(OpenLevelDialog::createWithLevel(level));
  // A tap toggles and writes straight through to the level, so the flag can be read without
  // pressing Play.
  dialog->_items[0].onTap();
  EXPECT_TRUE(level->_startItems[0]);
  dialog->_items[0].onTap();
  EXPECT_FALSE(level->_startItems[0]);
  // Out of stock: the buy step, not a selection.
  dialog->_items[2].onTap();
  EXPECT_FALSE(level->_startItems[2]);
  EXPECT_FALSE(dialog->_items[2].isSelected());
  // The item store opens over the dialog for that start item.
  BoosterBuyDialog* store = nullptr;
  for (engine::Node* child : dialog->children())
    if (auto* d = dynamic_cast<BoosterBuyDialog*>(child)) store = d;
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->_type, BoosterManager::getInstance()->getStartItemType(2));
  EXPECT_EQ(store->localZOrder(), 1);
}

class WinCardsTest : public LevelSceneTest {
 protected:
  void SetUp() override {
    LevelSceneTest::SetUp();
    level = MatchLink::prepareLevel(1);
    ASSERT_NE(level, nullptr);
    // The kinds differ only in their chain index, 1 to 7, so each dealt card can be traced back to
    // its offer.
    for (int i = 1; i <= 7; ++i) offered.add(MergeKind(MergeItemType::Tree, i, 1));
    island = engine::Node::create();
    h->show(island.get());
    dialog = GameWinDialog2::create();
    // This call empties the offered list, so tests must read the dealt kinds from the dialog
    // afterwards.
    dialog->initWithLevel(level, offered);
    dialog->addCloseListener([this](int) { ++closes; });
    dialog->show(island.get(), 7);
    h->step(20);
  }
  // Goes through a real touch at the button's centre, so anything that blocks input counts, unlike
  // a direct call to pick().
  void tapCard(int k) { h->tap(centreOf(dialog->_cards[k]->child("btn"))); }

  Level* level = nullptr;
  pro::List<MergeKind> offered;
  engine::RefPtr<engine::Node> island;
  engine::RefPtr<GameWinDialog2> dialog;
  int closes = 0;
};

TEST_F(WinCardsTest, SevenKindsAreEachDealtOnce) {
  EXPECT_TRUE(offered.empty());
  // Eight slots, because the chain index starts at 1; slot 0 stays unused.
  std::vector<int> seen(8, 0);
  for (const MergeKind& k : dialog->_kinds) ++seen[k.index];
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(seen[i], 1) << "chain " << i;
}

TEST_F(WinCardsTest, ACardTappedTwicePicksOnceAndAThirdTapBeforeTheCloseDoesNothing) {
  tapCard(3);
  h->step(30);
  tapCard(3);
  h->step(30);
  // The repeated tap neither adds a second pick nor takes the first one back.
  EXPECT_EQ(dialog->_picks.size(), 1);
  tapCard(5);
  h->advance(0.5);
  tapCard(0);  // within the second before the close
  EXPECT_EQ(closes, 0);
  // The second pick starts a one-second wait: at 0.5 s the dialog is still open, at 1.5 s it has
  // closed exactly once. The fixture's reference keeps it readable after that.
  h->advance(1.0);
  EXPECT_EQ(closes, 1);
  pro::List<MergeKind> picks;
  dialog->getSelectedItems(picks);
  ASSERT_EQ(picks.size(), 2);
  EXPECT_TRUE(picks[0] == dialog->_kinds[3]);
  EXPECT_TRUE(picks[1] == dialog->_kinds[5]);
}

// The back key while the won board fades out, or while the curtain closes, must not resume
// the scene into a second win dialog or a second end.
TEST_F(LevelSceneTest, TheBackKeyWhileAWonLevelLeavesGivesOneWinDialogAndOneEnd) {
  GamePlayScene* scene = play(1);
  ASSERT_NE(scene, nullptr);
  // The targets are cleared before the end flag is raised, so the next frame finds a finished
  // level that counts as won.
  for (LevelTarget& t : scene->_level->_levelTargets) t.remaining = 0;
  GameState::_isEnded = true;
  h->step();
  h->key(engine::KeyCode::Back);  // the board fades
  h->key(engine::KeyCode::Back);
  ASSERT_TRUE(h->runUntil([&] { return findOf<GameWinDialog2>(scene) != nullptr; }, 600));
  EXPECT_EQ(countOf<GameWinDialog2>(scene), 1);
  GameWinDialog2* win = findOf<GameWinDialog2>(scene);
  h->step(20);
  win->pick(0);
  win->pick(1);
  ASSERT_TRUE(h->runUntil([&] { return scene->isLeaving(); }, 300));
  for (int i = 0; i < 4; ++i) h->key(engine::KeyCode::Back);  // the curtain closes
  h->advance(1.5);
  EXPECT_EQ(levelEvents(1), 1);
  EXPECT_EQ(GameData::getInstance()->topLevel.load(), 2);
  // One end: the island replaced the level scene once, with no second win dialog on the way.
  EXPECT_EQ(countOf<GamePlayScene>(engine::Director::instance().runningScene()), 0);
  EXPECT_EQ(countOf<MergeGameScene>(engine::Director::instance().runningScene()), 1);
}

// "Level", "Streak:" and "%d Continue!" are formats with one integer.
TEST_F(WeekendTest, TheNumberedTextsFillTheirOneInteger) {
  // The texts must be loaded before the dialogs are created, since the dialogs fill their labels
  // from them.
  pro::Localization* texts = pro::Localization::getInstance();
  texts->init(pro::gLanguageCount, pro::gLanguageTypes, pro::gszLanguageFiles, new pro::XmlLocalFileLoader(),
              "cur_lang_index");
  GameData* data = GameData::getInstance();
  data->topLevel.store(20);
  data->curWinStreak = 9;
  Level* level = MatchLink::prepareLevel(20);
  ASSERT_NE(level, nullptr);
  engine::RefPtr<OpenLevelDialog> start(OpenLevelDialog::createWithLevel(level));
  engine::RefPtr<GameLoseDialog> lose(GameLoseDialog::create(level));
  engine::RefPtr<OutOfMoveDialog> out(OutOfMoveDialog::create());
  struct Case {
    MatchDialog* dialog;
    const char* node;
    const char* shown;
  };
  // The streak label shows the capped step, 6, not the raw streak of 9.
  const Case cases[] = {{start.get(), "lbl_level", "Level 20"},
                        {start.get(), "lbl_streak", "Streak: 6"},
                        {lose.get(), "lbl_level", "Level 20"},
                        {out.get(), "label", "500 Continue!"}};
  for (const Case& c : cases) EXPECT_EQ(hudtext(c.dialog->find(c.node)), c.shown) << c.node;
  // The dialogs are released before the text singleton they were built with is destroyed.
  start = nullptr;
  lose = nullptr;
  out = nullptr;
  pro::Localization::destroyInstance();
}

// ---- out of moves ----

TEST_F(LevelSceneTest, FiveHundredDiamondsContinueAndFourHundredNinetyNineOpenTheShop) {
  engine::RefPtr<engine::Node> island(engine::Node::create());
  h->show(island.get());
  struct Case {
    int diamonds;
    int left;
    int continued;
    bool open;
  };
  // The price is 500 and the limit is inclusive: 500 leaves 0 and 1200 leaves 700, each for five
  // moves. At 499 nothing is spent and the dialog stays open behind the shop.
  const Case cases[] = {{500, 0, 5, false}, {499, 499, 0, true}, {1200, 700, 5, false}};
  for (const Case& c : cases) {
    MergeGameData::getInstance()->diamondCount = c.diamonds;
    OutOfMoveDialog* dialog = OutOfMoveDialog::create();
    // The moves are summed, so a listener called twice would show as 10.
    int moves = 0;
    dialog->setOnContinueListener([&](int n) { moves += n; });
    dialog->show(island.get(), 7);
    h->step(20);
    // Without this the shop line logged by the 499 case would still be found in the 1200 case.
    h->log().clear();
    h->tap(centreOf(dialog->find("btn_continue")));
    h->step(20);
    EXPECT_EQ(GameData::getInstance()->getDiamond(), c.left) << c.diamonds;
    EXPECT_EQ(moves, c.continued) << c.diamonds;
    EXPECT_EQ(island->children().size() == 1, c.open) << c.diamonds;
    EXPECT_EQ(h->log().contains("shop on its diamond tab"), c.open) << c.diamonds;
    // Only the unpaid dialog is still open here. It must go before the next case, which counts the
    // island's children.
    if (c.open) dialog->close();
    h->step(20);
  }
}

class VideoTest : public LevelSceneTest {
 protected:
  bool videoReady() const override { return true; }
  // Drives the failure directly instead of playing the moves away. The result is null if no dialog
  // opened, and the pointer is good only while the dialog is shown.
  OutOfMoveDialog* outOfMoves(GamePlayScene* scene) {
    scene->_level->_remainMoves = 0;
    scene->onGameFailed();
    h->step(20);
    return findOf<OutOfMoveDialog>(scene);
  }
};

TEST_F(VideoTest, AfterAContinueTheVideoButtonStaysHidden) {
  // Enough for the continue at 500 with another 500 left, so the second dialog's hidden button is
  // not due to a lack of diamonds.
  MergeGameData::getInstance()->diamondCount = 1000;
  GamePlayScene* scene = play(1);
  ASSERT_NE(scene, nullptr);
  OutOfMoveDialog* first = outOfMoves(scene);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->_videoButton->isVisible());
  first->continueForDiamonds();
  h->step(20);
  EXPECT_EQ(scene->_level->_remainMoves, 5);
  EXPECT_FALSE(GameState::_isPaused);
  OutOfMoveDialog* second = outOfMoves(scene);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->_videoButton->isVisible());
}

// The host reports the watched video on its own thread, after the dialog has closed.
TEST_F(VideoTest, AVideoRewardAfterTheCloseGivesFiveMovesAndNothingOnceTheSceneLeft) {
  for (bool leave : {false, true}) {
    // The game state is static and outlives a scene, so the second round must not inherit the
    // first one's flags.
    GameState::reset();
    GamePlayScene* scene = play(1);
    ASSERT_NE(scene, nullptr);
    Level* level = scene->_level;
    OutOfMoveDialog* dialog = outOfMoves(scene);
    ASSERT_NE(dialog, nullptr);
    h->tap(centreOf(dialog->_videoButton));
    h->step(20);
    EXPECT_EQ(findOf<OutOfMoveDialog>(scene), nullptr);
    // The host's count runs on across both rounds, hence 1 and then 2.
    EXPECT_EQ(host.count("showRewardVideoAds"), leave ? 2 : 1);
    if (leave) {
      scene->endGame(false);
      ASSERT_TRUE(h->runUntil([] { return countOf<GamePlayScene>(engine::Director::instance().runningScene()) == 0; }));
    }
    std::thread hostThread([this] { host.videoWatched(RewardVideoCode::Move5, 0); });
    // Joining ensures the report has been made before the frames below are stepped, so the outcome
    // does not depend on thread timing.
    hostThread.join();
    h->step(3);
    // After leaving, the level pointer may dangle, so it is read only in the round that stays.
    // There the moves go from 0 to 5 and the video counts as one continue.
    if (!leave) {
      EXPECT_EQ(level->_remainMoves, 5);
      EXPECT_EQ(level->_continueCount, 1);
      EXPECT_FALSE(GameState::_isPaused);
    }
    // Checked in both rounds: neither a used reward nor an abandoned one may leave a handler that
    // a later report could reach.
    EXPECT_FALSE(RewardSeam::has(RewardVideoCode::Move5));
  }
}

}  // namespace
}  // namespace levelscene
