// The feeding dialog: its buttons by the animal's state and time left, food short of a meal
// sold by the purchase dialog at the shortfall (diamonds or a video), a meal taken once after
// the food's flight, the tutorial's locked close, and the bottom bar's request for animal 1.
#include <string>
#include <variant>
#include <vector>

#include "FeedingFixture.h"
#include "bridge/RewardVideoCode.h"
#include "merge/items/MergeItemParams.h"

namespace dialogtest {
namespace {

// Counted from 1, so its row in the parameter table is kChain - 1.
constexpr int kChain = 1;

// The tests read amounts, times and prices from the parameter table, so a change to the balance
// does not break them. The order matters: animal() picks the meal, and option() and stock() then
// refer to that choice.
class FeedingTest : public FeedingFixture {
 protected:
  // Animal 1's option with two foods, pinned.
  AnimalMergeItem* animal() {
    const AnimalParam& p = gAnimalParams[kChain - 1];
    for (int i = 0; i < p.optionCount; ++i)
      if (p.options[i].foodCount >= 2) {
        // Remembered for the whole test. The animal is placed with this option fixed, so the
        // dialog and the expected values speak of the same meal. With no option of two foods the
        // result is null, which the tests assert against.
        option_ = i;
        return put(kChain, i);
      }
    return nullptr;
  }
  // Valid only after animal() has chosen. Until then it returns the first option, whatever that
  // asks for.
  const AnimalFeedParam& option() const { return gAnimalParams[kChain - 1].options[option_]; }
  // Joins the visible names with spaces in the order of this list, so an expected string such as
  // "btn_diamond clock" checks both what is shown and that the rest is hidden.
  std::string buttons(engine::Node* d) {
    std::string out;
    for (const char* b : {"btn_feed", "btn_free", "btn_diamond", "btn_claim", "full", "clock"})
      if (shown(d, b)) out += std::string(out.empty() ? "" : " ") + b;
    return out;
  }
  // The k-th food of the meal: its index counts from 1 while the store counts from 0.
  int stock(int k) const { return data->getFoodCount(option().foods[k].index - 1); }
  int option_ = 0;
};

TEST_F(FeedingTest, ButtonsFollowTheStateAndTheTimeLeft) {
  AnimalMergeItem* a = animal();
  ASSERT_NE(a, nullptr);
  const int duration = option().duration;
  const struct {
    const char* state;
    // An extra of 0 means no meal, and then the timer measures the rest. Otherwise extra is the
    // option plus one and the timer counts up to the meal's duration. With 31 s left finishing
    // costs diamonds, with 30 s it is free.
    int extra, timer;
    const char* shows;
  } cases[] = {
      {"hungry", 0, AnimalMergeItem::kRestTime, "btn_feed"},
      {"resting", 0, 10, "full"},
      {"31 s left", option_ + 1, duration - 31, "btn_diamond clock"},
      {"30 s left", option_ + 1, duration - 30, "btn_free clock"},
      {"ready", option_ + 1, duration, "btn_claim"},
  };
  FeedingDialog* d = open(kChain);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(text(d, "title")->string(), "Feeding");
  EXPECT_EQ(text(find(d, "btn_diamond"), "label")->string(), std::to_string(option().diamondPrice));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    // The state is written straight into the item and the dialog is not told, so the panel can
    // only be right by reading the animal itself.
    a->kind.extra = c.extra;
    a->kind.timer = c.timer;
    h.advance(0.05);  // the panel follows the animal every frame
    EXPECT_EQ(buttons(d), c.shows);
    // The row of needed foods belongs to the hungry state, so it must come and go together with
    // the feed button.
    EXPECT_EQ(shown(d, "getted_fruit"), std::string(c.shows) == "btn_feed");
    // Only an unfinished meal has a time to show. For a timer of duration - 31 the label must read
    // the string for 31 s.
    if (c.extra > 0 && c.timer < duration)
      EXPECT_EQ(text(find(d, "clock"), "label")->string(),
                pro::Util::getTimeString(duration - c.timer, true));
  }
}

TEST_F(FeedingTest, FreeAndDiamondsFinishTheMealAndClaimPutsItOnTheBoard) {
  AnimalMergeItem* a = animal();
  ASSERT_NE(a, nullptr);
  const int duration = option().duration;
  const int price = option().diamondPrice;
  const struct {
    const char* how;
    // 30 is the last free second count and 31 the first that costs, so the cases stand on both
    // sides of the limit. The last one is a single diamond short.
    int left, diamonds;
    const char* button;
    bool ready;
    int diamondsAfter;
    size_t shop;
  } cases[] = {
      {"free", 30, 0, "btn_free", true, 0, 0},
      {"diamonds", 31, price, "btn_diamond", true, 0, 0},
      {"short of diamonds", 31, price - 1, "btn_diamond", false, price - 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // The requests pile up over the cases, and the check below expects the count of one press.
    scene->shop.clear();
    a->kind.extra = option_ + 1;
    a->kind.timer = duration - c.left;
    a->timeFraction = 0;  // no second digests while the dialog opens
    data->diamondCount = c.diamonds;
    FeedingDialog* d = open(kChain);
    ASSERT_NE(d, nullptr);
    press(d, c.button);
    EXPECT_EQ(a->getState() == AnimalMergeItem::State::Ready, c.ready);
    EXPECT_EQ(data->diamondCount, c.diamondsAfter);
    EXPECT_EQ(scene->shop.size(), c.shop);
    if (c.shop) EXPECT_EQ(scene->shop[0], std::make_pair(4, true));
    // The refused purchase leaves the meal running and nothing to claim, so the dialog is closed
    // here to make room for the next case.
    if (!c.ready) {
      d->close();
      settle();
      continue;
    }
    // The panel changes its buttons on a later frame, not inside the press, so the claim button
    // needs this step to appear.
    h.advance(0.05);
    ASSERT_TRUE(shown(d, "btn_claim"));
    press(d, "btn_claim");
    settle();
    EXPECT_FALSE(onScene(d)) << "claiming closes";
    EXPECT_EQ(a->kind.extra, 0) << "the results went onto the board";
    // The whole list is compared, so the experience must be paid exactly once, at the claim and
    // not already when the meal was finished.
    EXPECT_EQ(scene->paid, (std::vector<Paid>{{MergeBonusType::Experience, option().experience}}));
    scene->paid.clear();
  }
}

TEST_F(FeedingTest, MissingFoodOpensThePurchaseAtTheShortfallAndBuyingDoesNotFeed) {
  AnimalMergeItem* a = animal();
  ASSERT_NE(a, nullptr);
  const AnimalFeedParam& o = option();
  // One of the first food short, none of the others.
  setStock(o, 1, 1);
  // setStock has given one meal's worth with the first food one short. Taking the other foods'
  // full counts away leaves those at zero.
  for (int k = 1; k < o.foodCount; ++k) data->addFoodCount(o.foods[k].index - 1, -o.foods[k].count);
  // One for the first food plus the whole need of the others. If a second food asks for 4, that
  // makes 5 missing and a price of 3 times 5, or 15 diamonds.
  int missing = 1;
  for (int k = 1; k < o.foodCount; ++k) missing += o.foods[k].count;
  FeedingDialog* d = open(kChain);
  ASSERT_NE(d, nullptr);
  press(d, "btn_feed");
  // The purchase is a dialog of its own, opened by the press, so it has to be looked up on the
  // scene.
  BuyFoodDialog* buy = openOf<BuyFoodDialog>();
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ(BuyFoodDialog::_instance, buy);
  EXPECT_EQ(buy->localZOrder(), d->localZOrder());
  EXPECT_EQ(a->kind.extra, 0) << "no meal started";
  EXPECT_FALSE(a->feedingInProgress);
  EXPECT_EQ(buy->getPrice(), 3 * missing);
  EXPECT_EQ(text(find(buy, "btn_diamond"), "lbl_cnt")->string(), std::to_string(3 * missing));
  const std::string n = std::to_string(o.foodCount);
  // The purchase dialog has one panel for each possible number of foods, named by that number, and
  // only the fitting one may be visible.
  for (const char* p : {"1", "2", "3"}) EXPECT_EQ(find(buy, p)->isVisible(), n == p) << p;
  engine::Node* panel = find(buy, n.c_str());
  // Rows inside the panel count from 0. They show what is missing, not what the meal needs, so the
  // first reads 1.
  EXPECT_EQ(text(find(panel, "0"), "lbl_cn")->string(), "1");
  for (int k = 1; k < o.foodCount; ++k)
    EXPECT_EQ(text(find(panel, std::to_string(k).c_str()), "lbl_cn")->string(),
              std::to_string(o.foods[k].count));

  // Short of diamonds the shop opens over it and it stays.
  data->diamondCount = 3 * missing - 1;
  settle();
  press(buy, "btn_diamond");
  EXPECT_EQ(scene->shop, (std::vector<std::pair<int, bool>>{{4, true}}));
  EXPECT_TRUE(onScene(buy));
  // A refused purchase must not deliver part of the food: the first one is still one short.
  EXPECT_EQ(stock(0), o.foods[0].count - 1);

  data->diamondCount = 3 * missing;
  press(buy, "btn_diamond");
  settle();
  EXPECT_FALSE(onScene(buy));
  EXPECT_EQ(data->diamondCount, 0);
  // Exactly one meal's worth, so the purchase filled the gap and did not add whole portions to
  // what was there.
  for (int k = 0; k < o.foodCount; ++k) EXPECT_EQ(stock(k), o.foods[k].count) << "food " << k;
  EXPECT_EQ(a->kind.extra, 0) << "buying does not feed";
  // The label shows stock over need. The feeding dialog stayed open underneath, so both numbers
  // being equal proves that it was told of the purchase.
  EXPECT_EQ(text(find(find(d, "getted_fruit"), "1"), "label")->string(),
            std::to_string(o.foods[0].count) + "/" + std::to_string(o.foods[0].count))
      << "the feeding panel redrew";
  EXPECT_TRUE(shown(d, "btn_feed"));
}

TEST_F(FeedingTest, AWatchedVideoPaysTheShortfallAndALateOneNothing) {
  AnimalMergeItem* a = animal();
  ASSERT_NE(a, nullptr);
  const AnimalFeedParam& o = option();
  setStock(o, 0);
  // With no diamonds at all, the food delivered below can only have come from the video.
  data->diamondCount = 0;
  FeedingDialog* d = open(kChain);
  ASSERT_NE(d, nullptr);
  press(d, "btn_feed");
  BuyFoodDialog* buy = openOf<BuyFoodDialog>();
  ASSERT_NE(buy, nullptr);
  settle();
  host.provideStandard(true);
  press(buy, "btn_claim");
  ASSERT_EQ(host.count("showRewardVideoAds"), 1);
  // The host may have received other calls too, so the request is searched for by its name before
  // its code is read.
  for (const auto& call : host.calls())
    if (call.method == "showRewardVideoAds") {
      ASSERT_FALSE(call.args.empty());
      EXPECT_EQ(std::get<int>(call.args[0]), RewardVideoCode::BuyFood);
    }
  // True means that the purchase dialog took the result. The food is checked right after it,
  // before the dialog has finished closing.
  EXPECT_TRUE(RewardSeam::dispatch(RewardVideoCode::BuyFood));
  for (int k = 0; k < o.foodCount; ++k) EXPECT_EQ(stock(k), o.foods[k].count) << "food " << k;
  settle();
  EXPECT_FALSE(onScene(buy));
  EXPECT_EQ(BuyFoodDialog::_instance, nullptr);
  // The receiver left with the dialog, so a repeated result finds nobody and the stock below stays
  // at one meal.
  EXPECT_FALSE(RewardSeam::dispatch(RewardVideoCode::BuyFood));
  for (int k = 0; k < o.foodCount; ++k) EXPECT_EQ(stock(k), o.foods[k].count) << "food " << k;
  EXPECT_EQ(a->kind.extra, 0);
}

TEST_F(FeedingTest, EnoughFoodIsTakenOnceWhenTheFlightEnds) {
  AnimalMergeItem* a = animal();
  ASSERT_NE(a, nullptr);
  const AnimalFeedParam& o = option();
  setStock(o, 2);  // a second meal's worth would show a double feed
  FeedingDialog* d = open(kChain);
  ASSERT_NE(d, nullptr);
  // The flying pictures are added to the node that holds the title, so counting its children shows
  // how many are on their way.
  engine::Node* root = find(d, "title")->parent();
  const size_t before = root->children().size();
  tap(d, "btn_feed");
  // Just past the 0.12 s bounce, so the meal has started but its food has hardly left.
  h.advance(0.13);  // the bounce ends: the food leaves
  EXPECT_TRUE(a->feedingInProgress);
  EXPECT_EQ(root->children().size(), before + o.foodCount) << "one flying picture a food";
  EXPECT_FALSE(shown(d, "btn_feed"));
  find(d, "btn_feed")->setVisible(true);  // pressed anyway: the animal's flag refuses it
  tap(d, "btn_feed");
  h.advance(0.2);
  // The stock is charged when the pictures land and not when they leave, so both meals are still
  // there 0.2 s into the flight.
  for (int k = 0; k < o.foodCount; ++k) EXPECT_EQ(stock(k), 2 * o.foods[k].count) << "still flying";
  EXPECT_EQ(a->kind.extra, 0);
  h.advance(0.25);
  for (int k = 0; k < o.foodCount; ++k) EXPECT_EQ(stock(k), o.foods[k].count) << "taken once";
  EXPECT_EQ(a->getState(), AnimalMergeItem::State::Eating);
  // The option is stored plus one, because 0 is kept for an animal without a meal.
  EXPECT_EQ(a->kind.extra, option_ + 1);
  EXPECT_FALSE(a->feedingInProgress);
  EXPECT_TRUE(shown(d, "clock"));
  EXPECT_EQ(root->children().size(), before) << "the flights have landed";
  // Long enough for a second flight to land, had the extra press started one.
  h.advance(1);
  for (int k = 0; k < o.foodCount; ++k) EXPECT_EQ(stock(k), o.foods[k].count);
}

TEST_F(FeedingTest, ClosingDuringTheFlightEatsNothingAndFreesTheAnimal) {
  AnimalMergeItem* a = animal();
  ASSERT_NE(a, nullptr);
  const AnimalFeedParam& o = option();
  setStock(o, 1);
  FeedingDialog* d = open(kChain);
  ASSERT_NE(d, nullptr);
  press(d, "btn_feed");
  ASSERT_TRUE(a->feedingInProgress);
  // Closes the dialog with the food in the air. As nothing is charged before the landing, there is
  // nothing to give back.
  h.key(engine::KeyCode::Back);
  h.advance(1);
  EXPECT_FALSE(onScene(d));
  for (int k = 0; k < o.foodCount; ++k) EXPECT_EQ(stock(k), o.foods[k].count);
  EXPECT_EQ(a->kind.extra, 0);
  // The flag refuses further meals while it is set, so a close that left it behind would make the
  // animal impossible to feed.
  EXPECT_FALSE(a->feedingInProgress) << "it can be fed again";
}

TEST_F(FeedingTest, DuringTheTutorialTheCloseButtonAndTheBackKeyDoNothing) {
  ASSERT_NE(animal(), nullptr);
  const struct {
    int step;
    bool closes;
    // Only the feeding step points an arrow at the feed button. The other locked step shows none,
    // so the lock does not depend on the arrow.
    size_t arrows;
  } cases[] = {{TutorialStep::FeedTask, false, 1}, {TutorialStep::CleanHelp, false, 0},
               {TutorialStep::Done, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    data->tutorialStep = c.step;
    scene->arrows.clear();
    // Both ways out are tried on a freshly opened dialog, since the first may have closed the one
    // before.
    for (bool key : {false, true}) {
      FeedingDialog* d = open(kChain);
      ASSERT_NE(d, nullptr);
      ASSERT_EQ(scene->arrows.size(), c.arrows);
      if (c.arrows) EXPECT_EQ(scene->arrows[0], pro::Util::getWorldPosition(find(d, "btn_feed")));
      if (key)
        h.key(engine::KeyCode::Back);
      else
        tap(d, "btn_close");
      settle();
      EXPECT_EQ(onScene(d), !c.closes) << (key ? "back key" : "close button");
      if (!c.closes) {
        // The lock concerns the player's ways out only: closing from code still works, and the
        // next round needs the dialog gone.
        d->close();
        settle();
      }
      // Each opening adds its own arrow, so without this the second round would count two.
      scene->arrows.clear();
    }
  }
}

TEST_F(FeedingTest, HeadsShowTheAnimalsOnTheBoardAndSwitchBetweenThem) {
  AnimalMergeItem* first = put(1);
  AnimalMergeItem* third = put(3);
  ASSERT_TRUE(first && third);
  // Any value above 0 marks a meal, here the first option, and the timer at 0 says it has just
  // begun.
  third->kind.extra = 1;
  third->kind.timer = 0;  // eating
  FeedingDialog* d = open(1);
  ASSERT_NE(d, nullptr);
  engine::Node* heads = find(d, "animal_state");
  struct Head {
    int i;
    // An absent animal shows the lock in place of its picture. The other two signs follow the
    // state: the tip for a hungry animal, the clock for one that is eating.
    bool lock, hungry, clock;
  } rows[] = {{1, false, true, false}, {2, true, false, false}, {3, false, false, true}};
  for (const Head& r : rows) {
    SCOPED_TRACE(r.i);
    engine::Node* head = find(heads, std::to_string(r.i).c_str());
    EXPECT_EQ(find(head, "img_lock")->isVisible(), r.lock);
    EXPECT_EQ(find(head, "img_animal")->isVisible(), !r.lock);
    EXPECT_EQ(find(head, "state_tip")->isVisible(), r.hungry);
    EXPECT_EQ(find(head, "clock")->isVisible(), r.clock);
  }
  tap(find(heads, "2"), "btn");
  h.advance(0.05);
  EXPECT_EQ(d->getAnimalIndex(), 1) << "an absent animal ignores the tap";
  tap(find(heads, "3"), "btn");
  h.advance(0.05);
  EXPECT_EQ(d->getAnimalIndex(), 3);
  // The main panel has to follow the switch: animal 3 is eating, while animal 1, shown before, was
  // hungry and had no clock.
  EXPECT_TRUE(shown(d, "clock"));
}

TEST_F(FeedingTest, TheStockRowFollowsTheStoreUntilTheDialogHasGone) {
  ASSERT_NE(animal(), nullptr);
  FeedingDialog* d = open(kChain);
  ASSERT_NE(d, nullptr);
  engine::Node* stockRow = find(find(d, "fruit"), "1");
  // The row is shown only for a food the player already knows, so the expectation is taken from
  // the data and not fixed.
  const bool unlocked = data->isItemUnlocked(MergeKind(MergeItemType::Food, 1, 0));
  EXPECT_EQ(stockRow->isVisible(), unlocked);
  if (unlocked) {
    data->addFoodCount(0, 4);
    // Read without advancing a frame: the store calls the icon's listener during the change, so
    // the label is already new.
    EXPECT_EQ(text(stockRow, "label")->string(), std::to_string(data->getFoodCount(0)));
    EXPECT_TRUE(data->foodListeners[0]);
  }
  d->close();
  settle();
  // Extra frames after the close, so that the icon is really gone and has given up its listener
  // before the check.
  h.step();
  h.step();
  EXPECT_FALSE(data->foodListeners[0]) << "the gone icon no longer listens";
  data->addFoodCount(0, 1);  // no dangling listener
}

// The bottom bar asks for animal 1: the lowest animal on the board opens instead; none, none.
TEST_F(FeedingTest, ARequestedAnimalNotOnTheBoardOpensTheLowestOneThere) {
  const struct {
    std::vector<int> animals;
    // An animal that is present opens as asked, even if it is not the lowest. Otherwise the lowest
    // number counts and not the order of placing: with 5 and then 2 on the board, a request for 4
    // opens 2.
    int asked, opens;  // 0: nothing opens
  } cases[] = {{{1, 3}, 1, 1}, {{3, 5}, 1, 3}, {{5, 2}, 4, 2}, {{}, 1, 0}, {{4}, 4, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    // Empties the board's list of active animals, so that those of the case before are not found
    // by this one.
    for (auto& a : scene->getBoard()->activeAnimals) a = nullptr;
    for (int chain : c.animals) ASSERT_NE(put(chain), nullptr);
    FeedingDialog* d = open(c.asked);
    // With no animal at all there is nothing to fall back on, so the request must end without a
    // dialog.
    if (!c.opens) {
      EXPECT_EQ(d, nullptr);
      continue;
    }
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getAnimalIndex(), c.opens);
    EXPECT_EQ(d->localZOrder(), 100);
    d->close();
    settle();
  }
}

}  // namespace
}  // namespace dialogtest
