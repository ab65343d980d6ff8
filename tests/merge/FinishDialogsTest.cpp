// The finish-now dialogs over a real countdown panel: the price of the time pushed in, the
// reason each way of finishing reports, stopping, a player short of diamonds, and a video
// that ends after the countdown did.
#include "TimedItemFixture.h"
#include "app/DailyAchievementManager.h"
#include "bridge/NuboBridge.h"
#include "bridge/RewardSeam.h"
#include "bridge/RewardVideoCode.h"
#include "engine/ui/Widgets.h"
#include "framework/Util.h"
#include "host/RecordingHost.h"
#include "merge/dialogs/CompleteNowDialog.h"
#include "merge/dialogs/CompleteStopDialog.h"
#include "merge/items/TreeMergeItem.h"

namespace mergetest {
namespace {

// Outcomes are read from scene->log: the panel's callbacks write "finish 0" when the countdown
// ends, "finish 1" for a video, "finish 2" for diamonds or the free button, and "stop" for a stop.
class FinishDialogTest : public TimedItemTest {
 protected:
  // The host is set before init, so the bridge starts with the recorder in place. The achievements
  // are loaded because watched() searches that list and gives -1 when WatchAds is not in it.
  FinishDialogTest() {
    RewardSeam::reset();
    NuboBridge::setHost(&host);
    NuboBridge::init();
    DailyAchievementManager::getInstance()->load();
  }
  // A destructor body runs before the members are destroyed, so host still exists while the bridge
  // shuts down.
  ~FinishDialogTest() override {
    NuboBridge::shutdown();
    RewardSeam::reset();
  }

  // A panel over the item of kind counting down from seconds, with its dialog open.
  CompleteStopDialog* openOver(const MergeKind& kind, int seconds) {
    buildWith({{{13, 13}, kind}});
    panel = ItemCollectingUI::create();
    panel->initWithItem(board->getItem(13, 13));
    board->addItemUI(board->getItem(13, 13), panel, false);
    panel->finishCallback = [this](ItemCollectingUI::FinishReason r) {
      scene->log.push_back("finish " + std::to_string(static_cast<int>(r)));
    };
    panel->stopCallback = [this] { scene->log.push_back("stop"); };
    // The time is set before the click, so the dialog opens with its price: 45 s gives 1. The
    // pointer returned is a plain one; scene->stopDialog holds the dialog.
    panel->setTime(seconds);
    panel->onClick();
    return scene->stopDialog.get();
  }
  static engine::Node* part(engine::Node* dlg, const char* name) {
    return pro::Util::getChildByName(dlg, name);
  }
  static std::string priceText(engine::Node* dlg, const char* button) {
    // A label that is no Text gives "?", which matches no price, so the comparison fails instead
    // of reading through null.
    auto* t = dynamic_cast<engine::ui::Text*>(part(part(dlg, button), "label"));
    return t ? t->string() : "?";
  }

  // Videos counted for today's achievements.
  static int watched() {
    for (const DailyAchievement& a : DailyAchievementManager::getInstance()->achievements)
      if (a.id == DailyAchievementId::WatchAds) return a.current;
    return -1;
  }

  RecordingHost host;
  ItemCollectingUI* panel = nullptr;
};

const MergeKind kHouse(MergeItemType::House, 1, 2);
const MergeKind kResource(MergeItemType::Resource, 1, 1);

TEST_F(FinishDialogTest, ThePriceRoundsToWholeMinutesAndAtZeroTheFreeButtonShows) {
  CompleteStopDialog* dlg = openOver(kHouse, 45);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->getPrice(), 1);
  // A half minute goes down, anything above it up: 91 s is 1.52 minutes and costs 2, 90 s is 1.5
  // and costs 1, 31 s costs 1, and 30 s is 0.5 and costs 0.
  const struct {
    int seconds, price;
  } cases[] = {{91, 2}, {90, 1}, {31, 1}, {30, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    panel->setTime(c.seconds);  // the panel pushes every change
    EXPECT_EQ(dlg->getPrice(), c.price);
    EXPECT_EQ(priceText(dlg, "btn_diam"), std::to_string(c.price));
    // btn_free and btn_finish take turns: exactly one of them shows at each price, while btn_diam
    // stays and reads "0" at zero.
    EXPECT_EQ(part(dlg, "btn_free")->isVisible(), c.price == 0);
    EXPECT_EQ(part(dlg, "btn_finish")->isVisible(), c.price != 0);
    EXPECT_TRUE(part(dlg, "btn_diam")->isVisible());
  }
  EXPECT_EQ(dynamic_cast<engine::ui::Text*>(part(dlg, "lbl_time"))->string(),
            pro::Util::getTimeString(30, false));
}

TEST_F(FinishDialogTest, DiamondsAndFreeReportTwoAVideoOfEitherCodeOne) {
  // At 150 s the price is 2, as 2.5 minutes round down, so 10 diamonds become 8. At 20 s it is 0
  // and the same call takes nothing. The videos leave the diamonds alone, and a house accepts the
  // resource code too.
  const struct {
    const char* how;
    int seconds;  // pushed once the dialog is open at 150 s
    int video;    // 0: the diamond/free action
    std::string result;
    int diamondsLeft;
  } cases[] = {
      {"diamonds", 150, 0, "finish 2", 8},
      {"free", 20, 0, "finish 2", 10},
      {"house video", 150, RewardVideoCode::CompleteHouse, "finish 1", 10},
      {"resource code on a house", 150, RewardVideoCode::CompleteResource, "finish 1", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // The scene, the data and the achievements live on between the cases, so each case starts them
    // afresh.
    scene->log.clear();
    data->diamondCount = 10;
    for (DailyAchievement& a : DailyAchievementManager::getInstance()->achievements)
      if (a.id == DailyAchievementId::WatchAds) a.current = 0;
    CompleteStopDialog* dlg = openOver(kHouse, 150);
    ASSERT_NE(dlg, nullptr);
    panel->setTime(c.seconds);
    if (c.video)
      EXPECT_TRUE(RewardSeam::dispatch(c.video));
    else
      dlg->onComplete(false);
    EXPECT_EQ(scene->log, std::vector<std::string>{c.result});
    EXPECT_TRUE(dlg->isClosing());
    EXPECT_EQ(panel->openDialog, nullptr);
    EXPECT_EQ(data->diamondCount, c.diamondsLeft);
    EXPECT_EQ(watched(), c.video ? 1 : 0) << "only a video is counted";
    h.advance(0.5);
  }
}

TEST_F(FinishDialogTest, StopClosesAndStopsTheItemOnce) {
  CompleteStopDialog* dlg = openOver(kResource, 200);
  dlg->onStop();
  dlg->onStop();  // a second press while it closes
  EXPECT_EQ(scene->log, std::vector<std::string>{"stop"});
  EXPECT_TRUE(dlg->isClosing());
}

TEST_F(FinishDialogTest, TooFewDiamondsOpenTheShopAndKeepTheDialog) {
  data->diamondCount = 1;
  CompleteStopDialog* dlg = openOver(kHouse, 120);
  // 120 s is exactly 2 minutes, one diamond more than the player has.
  ASSERT_EQ(dlg->getPrice(), 2);
  dlg->onComplete(false);
  EXPECT_EQ(scene->shopTabs, std::vector<int>{4});
  EXPECT_FALSE(dlg->isClosing());
  EXPECT_TRUE(scene->log.empty());
  EXPECT_EQ(data->diamondCount, 1);
  EXPECT_EQ(panel->openDialog, dlg);
}

TEST_F(FinishDialogTest, TheVideoCodeFollowsTheItemAndAVideoAfterTheTimeUpFinishesNothing) {
  host.provideStandard(true);
  for (const auto& c : {std::make_pair(kHouse, RewardVideoCode::CompleteHouse),
                        std::make_pair(kResource, RewardVideoCode::CompleteResource)}) {
    scene->log.clear();
    // The host keeps its calls from the first case, so the count is compared with what it was.
    const int asked = host.count("showRewardVideoAds");
    CompleteStopDialog* dlg = openOver(c.first, 100);
    dlg->requestFinishVideo();
    ASSERT_EQ(host.count("showRewardVideoAds"), asked + 1);
    EXPECT_EQ(std::get<int>(host.calls().back().args.at(0)), static_cast<int>(c.second));
    panel->setTime(0);  // the countdown ends while the video plays
    EXPECT_EQ(scene->log, std::vector<std::string>{"finish 0"});
    // The dialog waits for the video: the time up reports reason 0 but does not close it. The late
    // code then closes it without adding "finish 1".
    EXPECT_FALSE(dlg->isClosing());
    EXPECT_TRUE(RewardSeam::dispatch(c.second));
    EXPECT_TRUE(dlg->isClosing());
    EXPECT_EQ(scene->log, std::vector<std::string>{"finish 0"}) << "nothing more finishes";
    h.advance(0.5);
  }
}

TEST_F(FinishDialogTest, ATreeFinishesForDiamondsOrFreeAtHalfAMinute) {
  const MergeKind ripe(MergeItemType::Tree, 1, 3);
  buildWith({{{13, 13}, ripe}});
  auto* tree = at<TreeMergeItem>(13, 13);
  ASSERT_NE(tree, nullptr);
  TreeCollectUI* ui = TreeCollectUI::create();
  ui->initWithItem(tree);
  board->addItemUI(tree, ui, false);
  int finished = 0;
  ui->finishCallback = [&] { ++finished; };
  ui->setTime(91);
  ui->onHarvestNow();
  CompleteNowDialog* dlg = scene->nowDialog.get();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->getPrice(), 2);
  EXPECT_EQ(priceText(dlg, "btn"), "2");
  data->diamondCount = 1;
  // 91 s costs 2 and the player has 1, so pay() opens the shop and finishes nothing.
  dlg->pay();
  EXPECT_EQ(scene->shopTabs, std::vector<int>{4});
  EXPECT_EQ(finished, 0);
  // Half a minute costs 0: pay() now goes through and the single diamond stays.
  ui->setTime(30);
  EXPECT_EQ(dlg->getPrice(), 0);
  dlg->pay();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(data->diamondCount, 1);
  EXPECT_TRUE(dlg->isClosing());
}

}  // namespace
}  // namespace mergetest
