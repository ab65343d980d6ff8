// Aiming and spending the in-game boosters from the level scene's buttons, buying them in
// the item store, and the weekend streak's warning before a level is left.
#include <gtest/gtest.h>

#include "engine/scene/ColorLayer.h"
#include "engine/ui/Text.h"
#include "framework/Localization.h"
#include "match/board/Board.h"
#include "match/board/Cell.h"
#include "match/pieces/CandySprite.h"
#include "match/scene/BoosterBuyDialog.h"
#include "match/scene/BoosterExplainDialog.h"
#include "match/scene/GamePauseDialog.h"
#include "match/scene/LevelSceneFixture.h"
#include "match/scene/MatchGameLayer.h"
#include "match/scene/StreakEndDialog.h"
#include "merge/dialogs/ShopDialog.h"

namespace levelscene {
namespace {

// Drives the booster buttons, the item store and the pause dialog of a running level, mostly by
// calling their handlers directly, and reads the outcome from the scene's state and the player's
// stock. BoosterUse::start() sets the stock, plays the level and waits until boosters are
// accepted; the other helpers work on the scene it stored and so need it to have run. BoosterBuy
// and StreakEnd build on the same helpers. Player data outlives a scene within one test, so the
// table-driven tests set their values again on each pass and pop the old scene before the next
// start.
constexpr int kLevel = 20;

// A null node fails the cast as well, so a part that find() did not deliver shows up as a text
// mismatch and not as a crash.
std::string textOf(engine::Node* node) {
  auto* t = dynamic_cast<engine::ui::Text*>(node);
  return t ? t->string() : "<no text>";
}

class BoosterUse : public LevelSceneTest {
 protected:
  // The counts are written before the scene is built. The result is null when the level could not
  // be played, which is why callers wrap it in ASSERT_TRUE; a level that starts but never accepts
  // boosters is only recorded as a failure.
  GamePlayScene* start(int hammers, int bombs = 0) {
    GameData* data = GameData::getInstance();
    data->boosterCounts[static_cast<int>(BoosterType::Hammer)] = hammers;
    data->boosterCounts[static_cast<int>(BoosterType::Bomb)] = bombs;
    scene = play(kLevel);
    if (scene) {
      EXPECT_TRUE(h->runUntil([this] { return scene->_playLayer->canUseBooster(0); }, 900));
    }
    return scene;
  }
  BoosterItem& item(BoosterType type) {
    for (BoosterItem& b : scene->_boosterItems)
      if (b._type == type) return b;
    // The function must return a reference, so after recording the failure it hands back the first
    // button and lets the test run on.
    ADD_FAILURE() << "no button";
    return scene->_boosterItems[0];
  }
  int stock(BoosterType type) const { return GameData::getInstance()->boosterCounts[static_cast<int>(type)]; }
  // A plain candy of the board, touched through the play layer.
  CandySprite* tapCandy() {
    MatchGameLayer* layer = scene->_playLayer;
    Board* board = layer->_curBoard;
    // Scans from row 0 and taps only the first plain candy it meets. Null means that none was
    // found and nothing was tapped; callers use the result for that check alone.
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardCols; ++c) {
        CandySprite* p = board->getCandy(r, c);
        if (p && p->getType() == CandyType::Color) {
          // A real tap on the screen: through the caption, if one is up.
          h->tap(layer->getCellWorldPos(board, {r, c}));
          return p;
        }
      }
    return nullptr;
  }
  bool maskShown() const { return scene->_boosterMask->isVisible(); }
  // The shop makes the language store, which this fixture otherwise runs without (keys
  // then show as they stand).
  void TearDown() override {
    // The base goes first because it pops the scenes, so the dialogs have left before the language
    // store does. Dropping the store here keeps it from changing the texts the next test sees.
    LevelSceneTest::TearDown();
    pro::Localization::destroyInstance();
  }

  // Not owned: the director runs the scene, and popping it leaves this pointer stale until the
  // next start().
  GamePlayScene* scene = nullptr;
};

TEST_F(BoosterUse, OneHammerIsSpentOnThePickAndTheUseEndsWithItsEffect) {
  ASSERT_TRUE(start(1, 1));
  BoosterItem& hammer = item(BoosterType::Hammer);
  hammer.onTap();
  EXPECT_TRUE(hammer.isSelected());
  EXPECT_TRUE(maskShown());
  ASSERT_NE(BoosterExplainDialog::_instance, nullptr);
  // State 2 is waiting for a pick; it returns to 0 once the use has ended.
  EXPECT_EQ(scene->_boosterState, 2);
  EXPECT_TRUE(scene->_playLayer->_boosterSelecting);
  // The caption passes the pick on to the board.
  CandySprite* target = tapCandy();
  ASSERT_NE(target, nullptr);
  // The stock drops at the pick, while the effect is still running; the end of the use only clears
  // the mask, caption and selection.
  EXPECT_EQ(stock(BoosterType::Hammer), 0);
  EXPECT_TRUE(scene->_playLayer->_boosterInUse);
  // While it goes off no button takes a tap.
  item(BoosterType::Bomb).onTap();
  EXPECT_EQ(scene->_activeBooster, static_cast<int>(BoosterType::Hammer));
  EXPECT_FALSE(item(BoosterType::Bomb).isSelected());
  ASSERT_TRUE(h->runUntil([this] { return scene->_activeBooster == 0; }, 600));
  EXPECT_FALSE(maskShown());
  EXPECT_EQ(BoosterExplainDialog::_instance, nullptr);
  EXPECT_FALSE(hammer.isSelected());
  EXPECT_FALSE(scene->_playLayer->_boosterSelecting);
  EXPECT_EQ(scene->_boosterState, 0);
  EXPECT_EQ(stock(BoosterType::Bomb), 1);
}

TEST_F(BoosterUse, AnotherButtonEndsTheHammerUnspentAndTheSameButtonCancels) {
  ASSERT_TRUE(start(2, 1));
  item(BoosterType::Hammer).onTap();
  // Switching ends the hammer's aim and begins the bomb's in one tap. Nothing has been picked, so
  // neither stock changes.
  item(BoosterType::Bomb).onTap();
  EXPECT_FALSE(item(BoosterType::Hammer).isSelected());
  EXPECT_TRUE(item(BoosterType::Bomb).isSelected());
  EXPECT_EQ(scene->_activeBooster, static_cast<int>(BoosterType::Bomb));
  EXPECT_EQ(stock(BoosterType::Hammer), 2);
  EXPECT_TRUE(maskShown());
  item(BoosterType::Bomb).onTap();
  EXPECT_EQ(scene->_activeBooster, 0);
  EXPECT_FALSE(maskShown());
  EXPECT_EQ(stock(BoosterType::Bomb), 1);
  // The caption's end ran once; a second end finds nothing to close.
  EXPECT_EQ(BoosterExplainDialog::_instance, nullptr);
  // Ending a use that is already over must leave the state at 0, since more than one path can
  // reach this call.
  scene->onEndBoosterUse();
  EXPECT_EQ(scene->_boosterState, 0);
}

TEST_F(BoosterUse, ARefusedUseCostsNothingAndLeavesThePickOpen) {
  ASSERT_TRUE(start(1));
  item(BoosterType::Hammer).onTap();
  // Another effect still running: the play layer refuses.
  scene->_playLayer->_boosterInUse = true;
  ASSERT_NE(tapCandy(), nullptr);
  // Hands the scene a pick directly, past the screen and the caption, so the refusal is checked on
  // this way in too.
  scene->onSelectBoosterCandy(scene->_playLayer->_curBoard->getCandy(4, 4));
  EXPECT_EQ(stock(BoosterType::Hammer), 1);
  EXPECT_EQ(scene->_boosterState, 2);
  EXPECT_TRUE(maskShown());
  scene->_playLayer->_boosterInUse = false;
  // With the flag cleared the same aim goes through without another tap on the button: a refusal
  // had left the pick open.
  ASSERT_NE(tapCandy(), nullptr);
  EXPECT_EQ(stock(BoosterType::Hammer), 0);
  // The back key cancels only a use that needs no pick.
  scene->onKeyReleased(engine::KeyCode::Back, nullptr);
  // The hammer has just been picked and is still going off, and the back key must not pause the
  // game in that time.
  EXPECT_FALSE(GameState::_isPaused);
}

// Adds nothing to BoosterUse; it only gives the store tests a suite name of their own.
class BoosterBuy : public BoosterUse {};

TEST_F(BoosterBuy, ExactlyTheHammerPriceBuysThreeAndOneLessOpensTheShop) {
  struct Case {
    int diamonds, owned;
    bool bought;
  } cases[] = {{750, 0, true}, {900, 2, true}, {749, 0, false}};
  // 750 with none owned ends at 0 diamonds and 3 hammers; 900 with two owned ends at 150 and 5;
  // 749 is one short, so balance and stock stay as they were and the store remains open.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.diamonds);
    GameData* data = GameData::getInstance();
    ASSERT_TRUE(start(k.owned));
    // The balance carries over between passes, so only the difference is added: after the second
    // case leaves 150, the third adds 599 to reach 749.
    data->plusDiamond(k.diamonds - data->getDiamond());
    BoosterItem& hammer = item(BoosterType::Hammer);
    // A tap opens the store only when the stock is empty. With hammers owned it would start
    // aiming, so that case puts the store up by hand.
    if (k.owned == 0) {
      hammer.onTap();
      EXPECT_FALSE(hammer.isSelected());
      EXPECT_EQ(scene->_boosterState, 0);
    } else {
      BoosterBuyDialog* opened = BoosterBuyDialog::create();
      opened->initWithType(BoosterType::Hammer);
      scene->showPopup(opened, -1);
    }
    BoosterBuyDialog* store = findOf<BoosterBuyDialog>(scene);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(textOf(store->find("lbl_price")), "750 Buy");
    EXPECT_EQ(textOf(store->find("Text_10")), "Item Store");
    EXPECT_EQ(textOf(store->find("lbl_totalGold")), std::to_string(k.diamonds));
    store->DoBuy();
    h->step(30);
    EXPECT_EQ(data->getDiamond(), k.bought ? k.diamonds - 750 : k.diamonds);
    EXPECT_EQ(stock(BoosterType::Hammer), k.owned + (k.bought ? 3 : 0));
    EXPECT_EQ(findOf<BoosterBuyDialog>(scene) != nullptr, !k.bought);
    EXPECT_EQ(textOf(hammer._countLabel), std::to_string(k.owned + (k.bought ? 3 : 0)));
    if (!k.bought) {
      // The shop opens over the store on its diamond tab; closing it leaves the store and
      // its count.
      ShopDialog* shop = findOf<ShopDialog>(scene);
      ASSERT_NE(shop, nullptr);
      EXPECT_EQ(shop->getTab(), SHOP_BUTTON_ITEM::DIAMOND);
      shop->close();
      h->step(30);
      EXPECT_EQ(findOf<ShopDialog>(scene), nullptr);
      EXPECT_NE(findOf<BoosterBuyDialog>(scene), nullptr);
      EXPECT_EQ(textOf(store->find("lbl_totalGold")), std::to_string(k.diamonds));
      EXPECT_EQ(stock(BoosterType::Hammer), 0);
    }
    // play() runs its scene as the first one, so the old scene has to be gone before the next
    // pass; the two frames let the director finish with it.
    engine::Director::instance().popAllScenes();
    h->step(2);
    scene = nullptr;
  }
}

TEST_F(BoosterBuy, StartItemsShowTheirOwnPictureAndText) {
  // This dialog is never shown, so no parent keeps it alive; the RefPtr holds it for the length of
  // the test. Calling initWithType() again must replace the price of the earlier type.
  engine::RefPtr<BoosterBuyDialog> store(BoosterBuyDialog::create());
  store->initWithType(BoosterType::Rocket);
  EXPECT_EQ(textOf(store->find("lbl_price")), "450 Buy");
  EXPECT_EQ(textOf(store->find("lbl_explain")), "Start with a rocket.");
  store->initWithType(BoosterType::RainbowBomb);
  EXPECT_EQ(textOf(store->find("lbl_price")), "2100 Buy");
}

// Four days of 86400 seconds after the fixture's default Tuesday.
constexpr int64_t kSaturday = 1700000000 + 4 * 86400;

class StreakEnd : public BoosterUse {
 protected:
  // Read by the base SetUp before the harness exists, so the whole test runs with the clock on the
  // weekend.
  int64_t startTime() const override { return kSaturday; }
  GamePauseDialog* pause() {
    scene->pauseGame(true);
    scene->showPauseDlg();
    return findOf<GamePauseDialog>(scene);
  }
};

// The clock stays on Saturday throughout; only the top level and the streak vary. A streak of 3 on
// the top level warns, while no streak, or a top level already one further on, does not.
TEST_F(StreakEnd, WarnsOnlyOnAWeekendStreakAtTheTopLevel) {
  struct Case {
    int topLevel, streak;
    bool warned;
  } cases[] = {{kLevel, 3, true}, {kLevel, 0, false}, {kLevel + 1, 3, false}};
  for (const Case& k : cases) {
    // Packs both values into one number for the failure message: level 20 with streak 3 reads
    // 2003.
    SCOPED_TRACE(k.topLevel * 100 + k.streak);
    GameData* data = GameData::getInstance();
    data->topLevel.store(k.topLevel);
    data->curWinStreak = k.streak;
    ASSERT_TRUE(start(0));
    GamePauseDialog* dialog = pause();
    ASSERT_NE(dialog, nullptr);
    dialog->closeWith(GamePauseDialog::kQuit);
    h->step(30);
    EXPECT_EQ(findOf<StreakEndDialog>(scene) != nullptr, k.warned);
    // Quitting either warns or leaves, not both: the warning holds the scene until the player
    // answers it.
    EXPECT_EQ(scene->isLeaving(), !k.warned);
    engine::Director::instance().popAllScenes();
    h->step(2);
  }
}

TEST_F(StreakEnd, ReturnShowsThePauseAgainAndTheBackKeyEndsTheStreak) {
  GameData* data = GameData::getInstance();
  data->topLevel.store(kLevel);
  data->curWinStreak = 4;
  ASSERT_TRUE(start(0));
  pause()->closeWith(GamePauseDialog::kQuit);
  h->step(30);
  StreakEndDialog* warning = findOf<StreakEndDialog>(scene);
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(textOf(warning->find("lbl_streak")), "4");
  warning->closeWith(StreakEndDialog::kReturn);
  h->step(30);
  EXPECT_FALSE(scene->isLeaving());
  // Looked up afresh, because the first pause dialog was closed by the quit and this is the one
  // shown after the return.
  GamePauseDialog* again = findOf<GamePauseDialog>(scene);
  ASSERT_NE(again, nullptr);
  again->closeWith(GamePauseDialog::kQuit);
  h->step(30);
  warning = findOf<StreakEndDialog>(scene);
  ASSERT_NE(warning, nullptr);
  // On the warning the back key counts as going ahead: the scene leaves and the streak of 4 falls
  // to 0.
  warning->onKeyReleased(engine::KeyCode::Back, nullptr);
  h->step(30);
  EXPECT_TRUE(scene->isLeaving());
  EXPECT_EQ(data->curWinStreak, 0);
}

}  // namespace
}  // namespace levelscene
