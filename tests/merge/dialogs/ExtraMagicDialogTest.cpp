// The extra wand: bought for 29 diamonds or a video it raises the wands to three for 900 s
// and closes; short of diamonds it sends the player to the shop and stays; the hint toast.
#include "DialogFixture.h"
#include "bridge/RewardVideoCode.h"
#include "engine/platform/Clock.h"
#include "merge/dialogs/ExtraMagicDialog.h"

namespace dialogtest {
namespace {

// Starts each test with two wands, so that one bought wand shows up as a total of 3 and its end as
// a return to 2.
class ExtraWandTest : public DialogTest {
 protected:
  ExtraWandTest() {
    data->wandTotal = 2;
    data->wandCurrent = 2;
  }
  // Returns null when the setup fails, and otherwise a dialog that has finished opening. The hint
  // has to be chosen here because the dialog takes it during its setup.
  ExtraMagicDialog* open(bool hint) {
    ExtraMagicDialog* d = ExtraMagicDialog::create();
    if (!d || !d->initWithDialog(scene, hint)) return nullptr;
    scene->showDialog(d);
    settle();
    return d;
  }
};

TEST_F(ExtraWandTest, DiamondsOrAVideoGiveAWandForFifteenMinutes) {
  const struct {
    const char* how;
    bool video;
    // The diamonds before and after. The video case starts with 5, which could not pay the price
    // of 29, and must keep them all.
    int diamonds, left;
  } cases[] = {{"29 diamonds", false, 29, 0}, {"video", true, 5, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    data->diamondCount = c.diamonds;
    ExtraMagicDialog* d = open(false);
    ASSERT_NE(d, nullptr);
    if (c.video) {
      // Delivers the reward as a finished video would. It acts at once, so only the diamond button
      // needs time for its bounce.
      EXPECT_TRUE(RewardSeam::dispatch(RewardVideoCode::ExtraMagic));
    } else {
      tap(d, "btn_diamond");
      h.advance(0.3);
    }
    EXPECT_TRUE(d->isClosing());
    EXPECT_EQ(data->diamondCount, c.left);
    EXPECT_EQ(data->wandTotal, 3);
    EXPECT_TRUE(scene->shop.empty());
    h.advance(0.5);
    EXPECT_EQ(ExtraMagicDialog::_instance, nullptr);
    EXPECT_FALSE(RewardSeam::dispatch(RewardVideoCode::ExtraMagic)) << "a late video gives nothing";
    EXPECT_EQ(data->wandTotal, 3);

    const int64_t bought = engine::unixTime() - 1;  // about a second of closing since
    // With the 1.1 s that follow, the clock stands near bought + 898, just inside the 900 s. The
    // later jump to 902 passes the end, and both leave about two seconds for the estimate of the
    // purchase time.
    h.clock().setUnixTime(bought + 897);
    h.advance(1.1);
    EXPECT_EQ(data->wandTotal, 3) << "still within 900 s";
    h.clock().setUnixTime(bought + 902);
    h.advance(1.1);
    // Also what the next case depends on: it expects 3 again, which is only right if it starts
    // from 2.
    EXPECT_EQ(data->wandTotal, 2) << "lapsed";
  }
}

TEST_F(ExtraWandTest, TwentyEightDiamondsOpenTheShopAndTheDialogStays) {
  // One below the price, so the refusal is tested at its edge.
  data->diamondCount = 28;
  ExtraMagicDialog* d = open(false);
  ASSERT_NE(d, nullptr);
  tap(d, "btn_diamond");
  h.advance(0.3);
  EXPECT_EQ(scene->shop, (std::vector<std::pair<int, bool>>{{4, true}}));
  EXPECT_FALSE(d->isClosing());
  EXPECT_EQ(data->diamondCount, 28);
  EXPECT_EQ(data->wandTotal, 2);
}

TEST_F(ExtraWandTest, TheHintShowsOnlyWhenAskedOnceTheDialogHasScaledIn) {
  for (bool hint : {false, true}) {
    SCOPED_TRACE(hint);
    ExtraMagicDialog* d = open(hint);
    ASSERT_NE(d, nullptr);
    engine::Node* toast = find(d, "not_enough");
    // Visibility and opacity are read together, since a toast that has faded out is still marked
    // visible. The opening has already settled here, so a requested hint must be up.
    EXPECT_EQ(toast->isVisible() && toast->opacity() > 0, hint);
    if (hint)
      EXPECT_EQ(text(toast, "label")->string(),
                pro::Localization::getInstance()->getString("Magic wand is not enough!"));
    h.advance(2.1);
    EXPECT_EQ(toast->opacity(), hint ? 0 : toast->opacity()) << "faded out 2 s later";
    // Closes this dialog before the next round opens another, so the second starts with none left
    // over.
    d->close();
    settle();
  }
}

}  // namespace
}  // namespace dialogtest
