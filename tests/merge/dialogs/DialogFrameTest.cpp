// The frame every merge dialog shares: fonts and texts by language, the press bounce, the
// video request and its late result, and the reward bubble handed to the board.
#include <string>

#include "DialogFixture.h"
#include "bridge/RewardVideoCode.h"
#include "merge/dialogs/LevelUpDialog.h"
#include "merge/dialogs/MergeDialog.h"
#include "merge/items/BubbleMergeItem.h"

using namespace dialogtest;

namespace {

// A dialog on the lottery's file: "btn_free" counts its presses, "btn_claim" asks for a
// video whose reward puts an item into the bubble, "btn_diamond" buys for 30 diamonds.
class ProbeDialog : public MergeDialog {
 public:
  // The private constructor below leaves this as the only way for outside code to make one. The
  // object is not usable until initWithDialog has returned true.
  static ProbeDialog* create() { return createDialog<ProbeDialog>(); }
  bool initWithDialog(MergeGameScene* scene) {
    // This has to succeed before the children are asked for: without the file there is nothing to
    // look them up in, so a failure ends the setup here.
    if (!beginDialog(scene, "merge/scene/LotteryDlg.csb", Frame())) return false;
    // Ties the static pointer to the dialog's life. It points at the dialog while that is open and
    // is null again once the close has finished, which AVideoResultAfterTheCloseIsDropped checks.
    holdInstance(_instance);
    // Signs the dialog up for results carrying this code. From here a dispatch of the code reaches
    // onVideoRewarded, until the dialog starts to close.
    receiveVideo(RewardVideoCode::Lottery);
    bindClose(_parts.need<engine::ui::Button>("btn_close"));
    dialogs::bindButton(_parts.need<engine::ui::Button>("btn_free"), [this] { ++presses; });
    dialogs::bindButton(_parts.need<engine::ui::Button>("btn_claim"),
                        [this] { requestVideo(RewardVideoCode::Lottery); });
    dialogs::bindButton(_parts.need<engine::ui::Button>("btn_diamond"), [this] {
      // Counts only when payDiamonds reports success. When the player is short it returns false,
      // so bought stays at 0 while the shop is asked for instead.
      if (payDiamonds(30)) ++bought;
    });
    return endDialog();
  }
  // Runs once for each accepted result. The bubble is asked for on each reward, but later calls
  // get the one already prepared, so two rewards add up to contents.count == 2 in a single bubble.
  // A null bubble still counts the reward.
  void onVideoRewarded(int) override {
    ++rewards;
    if (BubbleMergeItem* b = prepareBubble()) b->addContent(MergeKind(MergeItemType::Gold, 0, 2));
  }
  int presses = 0;
  int rewards = 0;
  int bought = 0;
  static ProbeDialog* _instance;

 private:
  // createDialog constructs the object from the base class, and the constructor is private, so the
  // base has to be a friend.
  friend class MergeDialog;
  ProbeDialog() = default;
};
ProbeDialog* ProbeDialog::_instance = nullptr;

// A dialog on a file of our choice that needs one child of our choice.
class NeedyDialog : public MergeDialog {
 public:
  static NeedyDialog* create() { return createDialog<NeedyDialog>(); }
  bool initWithDialog(MergeGameScene* scene, const char* file, const char* child) {
    if (!beginDialog(scene, file, Frame())) return false;
    // The result of the lookup is ignored on purpose: a missing child is remembered by _parts and
    // makes endDialog return false, so the caller learns of it from a single place.
    _parts.need(child);
    _parts.need("btn_close");
    return endDialog();
  }

 private:
  friend class MergeDialog;
  NeedyDialog() = default;
};

// The extra wand's file, for its "not_enough" toast.
class ToastDialog : public MergeDialog {
 public:
  static ToastDialog* create() { return createDialog<ToastDialog>(); }
  bool initWithDialog(MergeGameScene* scene) {
    // No child is asked for here, so the toast is looked up only when shortOf is called, and the
    // dialog opens on the strength of its file alone.
    return beginDialog(scene, "merge/scene/ExtramagicWandDlg.csb", Frame()) && endDialog();
  }
  // Opens the base's toast to the test. The text is shown as passed in, without a translation on
  // the way.
  void shortOf(const std::string& what) { showNotEnough(what); }

 private:
  friend class MergeDialog;
  ToastDialog() = default;
};

// Adds one opener to the shared fixture. Tests that need a dialog with its presses, rewards and
// purchases counted go through openProbe, the others build their own.
class FrameTest : public DialogTest {
 protected:
  ProbeDialog* openProbe() {
    ProbeDialog* d = ProbeDialog::create();
    // EXPECT is used since the ASSERT macros return without a value and so cannot stand in a
    // function that returns a pointer.
    EXPECT_TRUE(d && d->initWithDialog(scene));
    MergeDialog::present(d, false);
    // Runs the opening to its end, so that taps in the tests meet a dialog that is ready for them.
    settle();
    return d;
  }
};

}  // namespace

TEST_F(FrameTest, EveryLabelTakesTheLanguagesFontAndTextAndFollowsALiveSwitch) {
  LevelUpDialog* d = LevelUpDialog::show(scene);
  ASSERT_NE(d, nullptr);
  settle();
  const char* const cjk = "merge/fonts/heiti_s_t.ttc";
  const char* const latin = "merge/fonts/Poetsen One.ttf";
  // Index order of the shipped languages: en, jp, de, fr, cn, ko, es.
  const char* const fonts[pro::gLanguageCount] = {latin, cjk, latin, latin, cjk, cjk, latin};
  pro::Localization* loc = pro::Localization::getInstance();
  const std::string english = text(d, "lbl_title")->string();
  EXPECT_EQ(english, "Level up");
  // English is current at the start, so it comes last: each step is then a real change, and the
  // final one brings the first text back for the comparison after the loop.
  for (int i : {1, 2, 3, 4, 5, 6, 0}) {
    SCOPED_TRACE(pro::gszLanguageFiles[i]);
    ASSERT_TRUE(loc->changeLanguage(i));
    for (const char* name : {"lbl_title", "lbl_content", "lbl_click"}) {
      EXPECT_EQ(text(d, name)->fontFile(), fonts[i]) << name;
    }
    EXPECT_EQ(text(d, "lbl_title")->string(), loc->getString("Level up"));
    EXPECT_EQ(text(d, "lbl_click")->string(), loc->getString("Click to continue"));
    // Comparing with getString alone would also pass if each language returned the same string.
    // One language known to differ proves that the label's text really changed.
    if (i == 1) {
      EXPECT_NE(text(d, "lbl_title")->string(), english);
    }
  }
  EXPECT_EQ(text(d, "lbl_title")->string(), english);
}

TEST_F(FrameTest, TwoPressesWithinTheBounceActOnce) {
  ProbeDialog* d = openProbe();
  tap(d, "btn_free");
  tap(d, "btn_free");  // two frames later, inside the 0.12 s bounce
  // Longer than the 0.12 s bounce, so the one accepted press has acted and the button takes
  // presses again.
  h.advance(0.3);
  EXPECT_EQ(d->presses, 1);
  tap(d, "btn_free");
  h.advance(0.3);
  EXPECT_EQ(d->presses, 2) << "the button is back once the bounce ended";
}

TEST_F(FrameTest, WithNoVideoReadyThePressPlaysTheToastAndAsksTheHostNothing) {
  // The host now answers that no video is ready. This has to be set before the press, which is
  // when the dialog finds out.
  host.provideStandard(false);
  ProbeDialog* d = openProbe();
  engine::Node* toast = find(d, "label_ads");
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->opacity(), 0);
  tap(d, "btn_claim");
  h.advance(0.6);  // the bounce, then half a second of fading in
  // About 0.48 s of the half-second fade has run by now, so the toast is nearly but perhaps not
  // fully opaque. The bound of 200 leaves room for that.
  EXPECT_GT(toast->opacity(), 200);
  EXPECT_EQ(host.count("showRewardVideoAds"), 0);
  h.advance(1.5);
  EXPECT_EQ(toast->opacity(), 0) << "faded out again";
  EXPECT_EQ(text(toast, "label_ad")->string(), pro::Localization::getInstance()->getString("AdsIsNotReady"));
}

TEST_F(FrameTest, AReadyVideoIsAskedForWithTheDialogsCode) {
  host.provideStandard(true);
  ProbeDialog* d = openProbe();
  tap(d, "btn_claim");
  h.advance(0.3);
  ASSERT_EQ(host.count("showRewardVideoAds"), 1);
  // The request is the latest call the host received, and its first argument is the code under
  // which the result will come back. A wrong code here would send the reward to another receiver.
  EXPECT_EQ(std::get<int>(host.calls().back().args.at(0)), RewardVideoCode::Lottery);
  EXPECT_EQ(find(d, "label_ads")->opacity(), 0);
}

TEST_F(FrameTest, AVideoResultAfterTheCloseIsDropped) {
  ProbeDialog* d = openProbe();
  EXPECT_EQ(ProbeDialog::_instance, d);
  // Delivers the result directly, without the button or the host, so the test can pick the exact
  // moment at which it arrives.
  RewardSeam::dispatch(RewardVideoCode::Lottery);
  EXPECT_EQ(d->rewards, 1);
  // Taken after the first reward: its bubble is still held by the dialog and is not counted here,
  // which is why the board ends at before + 1.
  const int before = bubblesOnBoard();
  h.key(engine::KeyCode::Back);
  EXPECT_TRUE(d->isClosing());
  RewardSeam::dispatch(RewardVideoCode::Lottery);  // mid close animation
  // The dialog object still exists during the close animation, so being alive is not enough to
  // accept a reward. It must refuse as soon as the close begins.
  EXPECT_EQ(d->rewards, 1);
  h.advance(0.5);
  EXPECT_EQ(ProbeDialog::_instance, nullptr);
  // The return value tells whether a receiver took the code. False means that the registration
  // went away with the dialog and no dead pointer is called.
  EXPECT_FALSE(RewardSeam::dispatch(RewardVideoCode::Lottery)) << "gone with the dialog";
  EXPECT_EQ(bubblesOnBoard(), before + 1) << "only the reward won while open";
}

TEST_F(FrameTest, TheBubbleReachesTheBoardOnceHoweverTheDialogCloses) {
  ASSERT_NE(scene->getBoard(), nullptr);
  struct Case {
    const char* how;
    // Zero stands for the close button. With two keys the second arrives while the first is
    // already closing the dialog, which must not hand the bubble over again.
    int backKeys;
  } cases[] = {{"close button", 0}, {"back key", 1}, {"double back key", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ProbeDialog* d = openProbe();
    RewardSeam::dispatch(RewardVideoCode::Lottery);
    RewardSeam::dispatch(RewardVideoCode::Lottery);
    // Fetched before the close, so the test can later check that this very object, and not a copy,
    // reached the board.
    BubbleMergeItem* bubble = d->getBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->contents.count, 2) << "two rewards share one bubble";
    const int before = bubblesOnBoard();
    if (c.backKeys == 0) tap(d, "btn_close");
    for (int k = 0; k < c.backKeys; ++k) h.key(engine::KeyCode::Back);
    h.advance(0.5);
    EXPECT_FALSE(onScene(d));
    EXPECT_EQ(bubblesOnBoard(), before + 1);
    // The old count is the index of the item appended last: with 3 bubbles before, the new one
    // sits at index 3.
    EXPECT_EQ(scene->getBoard()->bubbles[before], bubble);
  }
}

// The bubble is prepared on the first reward only, so a dialog without one has nothing to give and
// the board must not receive an empty bubble.
TEST_F(FrameTest, ADialogClosedWithoutRewardsHandsNothingOver) {
  ProbeDialog* d = openProbe();
  const int before = bubblesOnBoard();
  tap(d, "btn_close");
  h.advance(0.5);
  EXPECT_FALSE(onScene(d));
  EXPECT_EQ(bubblesOnBoard(), before);
}

TEST_F(FrameTest, AFileOrAListedChildThatIsMissingKeepsTheDialogShut) {
  struct Case {
    const char* file;
    const char* child;
    bool opens;
    const char* logged;  // what the one log line names
  } cases[] = {
      {"merge/scene/AnimalUnlockDlg.csb", "animal", true, nullptr},
      {"merge/scene/AnimalUnlockDlg.csb", "no_such_child", false, "no_such_child"},
      {"merge/scene/NoSuchDlg.csb", "animal", false, "NoSuchDlg.csb cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " / " + c.child);
    // The log is shared by the cases, so it is emptied each time to let the counts below speak for
    // one attempt.
    h.log().clear();
    NeedyDialog* d = NeedyDialog::create();
    ASSERT_NE(d, nullptr);
    // In the second case the file loads and endDialog refuses; in the third beginDialog already
    // fails, so the child is never asked for and only the file is reported.
    EXPECT_EQ(d->initWithDialog(scene, c.file, c.child), c.opens);
    EXPECT_EQ(h.log().count("not opened"), c.opens ? 0 : 1);
    // The case that opens has no name to look for, and its null pointer must not reach the log's
    // search.
    if (c.logged) {
      EXPECT_EQ(h.log().count(c.logged), 1);
    }
  }
}

TEST_F(FrameTest, ShortOfDiamondsTheShopOpensOnItsDiamondTabAndNothingIsPaid) {
  ProbeDialog* d = openProbe();
  // One below the price of 30, the highest amount that must still be refused.
  data->diamondCount = 29;
  tap(d, "btn_diamond");
  h.advance(0.3);
  EXPECT_EQ(d->bought, 0);
  EXPECT_EQ(data->diamondCount, 29);
  // The scene records each shop request as a pair. Comparing the whole list also proves that the
  // press asked once.
  EXPECT_EQ(scene->shop, (std::vector<std::pair<int, bool>>{{4, true}}));
  EXPECT_TRUE(onScene(d)) << "the dialog stays open";
  data->diamondCount = 30;
  tap(d, "btn_diamond");
  h.advance(0.3);
  EXPECT_EQ(d->bought, 1);
  EXPECT_EQ(data->diamondCount, 0);
  // Still the single request from the first press: a purchase that succeeds does not open the
  // shop.
  EXPECT_EQ(scene->shop.size(), 1u);
}

TEST_F(FrameTest, TheShortageToastShowsItsTextThenFades) {
  ToastDialog* d = ToastDialog::create();
  ASSERT_TRUE(d && d->initWithDialog(scene));
  MergeDialog::present(d, false);
  settle();
  engine::Node* toast = find(d, "not_enough");
  ASSERT_NE(toast, nullptr);
  EXPECT_FALSE(toast->isVisible());
  d->shortOf("Not enough diamonds");
  EXPECT_TRUE(toast->isVisible());
  EXPECT_EQ(text(toast, "label")->string(), "Not enough diamonds");
  h.advance(1.4);
  EXPECT_EQ(toast->opacity(), 255);
  // 2.2 s after the call the toast has gone, while at 1.4 s it was still at full opacity, so the
  // fade lies between these two moments.
  h.advance(0.8);
  EXPECT_EQ(toast->opacity(), 0);
  d->shortOf("Not enough gold");  // again: shown at once, the old fade stopped
  // Checked without advancing a frame, so the opacity must be reset inside the call itself and not
  // by an animation that runs later.
  EXPECT_EQ(toast->opacity(), 255);
}
