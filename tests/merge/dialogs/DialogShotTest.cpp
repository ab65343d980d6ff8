// The animal-freed dialog, a speech popup, the castle's upgrade and star-up panels and the
// feeding dialog drawn offscreen over the island from the built content. Skipped where the content build step or offscreen GL is missing; the pictures
// are kept in <build>/content-shots/ for a look.
#include <sys/stat.h>

#include <string>

#include "DialogFixture.h"
#include "engine/render/Image.h"
#include "engine/testing/BuildPaths.h"
#include "merge/dialogs/AnimalCompletedDialog.h"
#include "merge/dialogs/CastleDialogs.h"
#include "merge/dialogs/DialogLeftDialog.h"
#include "FeedingFixture.h"

using namespace dialogtest;

namespace {

// A missing path makes stat fail and gives false, and a plain file of that name does not count
// either.
bool isDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Both are needed, the built pictures to draw with and a backend to draw on. The options and the
// skip ask this same question, so they cannot disagree.
bool canShoot() {
  return isDir(engine::builtContentDir() + "images") &&
         engine::Harness::backendAvailable(engine::Backend::Offscreen);
}

// Runs while the fixture is being constructed, before SetUp can skip. Where no shot is possible it
// leaves the ordinary options in place, so the construction still works and the skip can be
// reported.
engine::HarnessOptions shotOptions() {
  engine::HarnessOptions o = DialogTest::options();
  if (canShoot()) {
    o.backend = engine::Backend::Offscreen;
    o.contentRoot = engine::builtContentDir();
  }
  return o;
}

// Switches the shared dialog fixture to offscreen drawing. Skipping in SetUp keeps the test bodies
// from running, so they may rely on a drawing backend and a filled shots path.
class DialogShot : public DialogTest {
 protected:
  DialogShot() : DialogTest(shotOptions(), true) {}
  void SetUp() override {
    if (!canShoot()) GTEST_SKIP() << "no built content or no offscreen GL";
    const std::string content = engine::builtContentDir();
    // Cuts the 8 characters of "content/" off the end, so "build/content/" becomes
    // "build/content-shots/". This relies on the closing slash. The result of mkdir is ignored, as
    // the folder is usually there from an earlier run.
    shots = content.substr(0, content.size() - 8) + "content-shots/";
    ::mkdir(shots.c_str(), 0755);
  }
  // An empty picture fails the test here but is still returned, so each caller has to check for it
  // before reading pixels.
  engine::Image shoot(const std::string& name) {
    engine::Image img = h.screenshot();
    EXPECT_FALSE(img.empty());
    img.savePng(shots + name);
    return img;
  }
  std::string shots;
};

// Brightness of a design point (y up) of a 1280 x 720 shot.
int brightness(const engine::Image& img, int x, int y) {
  // Rows of the picture count from the top and design points from the bottom, so y = 40 reads row
  // 680. Points need a y from 1 to 720, as 0 would give row 720, one past the last.
  engine::Rgba c = img.pixel(x, 720 - y);
  // The bounds in the tests are set against this sum of the three channels, not against an
  // average.
  return c.r + c.g + c.b;
}

}  // namespace

TEST_F(DialogShot, TheFreedAnimalOverTheIsland) {
  ASSERT_NE(AnimalCompletedDialog::show(scene, 2), nullptr);
  // Lets the opening animation finish. An earlier shot would catch the panel and the mask on their
  // way in, and the points below would miss them.
  h.advance(1.5);
  engine::Image img = shoot("dialog_animal_freed.png");
  if (img.empty()) return;
  EXPECT_GT(brightness(img, 300, 300), 500) << "the light panel";
  EXPECT_LT(brightness(img, 40, 40), 250) << "the island dimmed under the mask";
  // The same bound of 500 tells the two apart: the panel lies above it and the button drawn on it
  // lies below.
  EXPECT_LT(brightness(img, 450, 190), 500) << "the green continue button";
}

TEST_F(DialogShot, ASpeechAlongTheFootOfTheScreen) {
  ASSERT_NE(DialogLeftDialog::show(scene, 2, "witch_dialog_1"), nullptr);
  h.advance(0.6);
  engine::Image img = shoot("dialog_speech_left.png");
  if (img.empty()) return;
  EXPECT_GT(brightness(img, 1100, 60), 500) << "the speech box, slid in all the way";
  // The popup has no mask, so this corner must stay above 300, while the masked dialogs have to
  // fall below 250 at theirs.
  EXPECT_GT(brightness(img, 40, 700), 300) << "no dimming over the island";
}

TEST_F(DialogShot, TheCastleUpgradePanel) {
  CastleMergeItem* castle = castleOf(1);
  ASSERT_NE(castle, nullptr);
  castle->setScore(87);  // one star and 37 of 150 towards the second
  // Puts the timer 61 short of the castle's output time, so the panel is drawn with time
  // remaining.
  castle->kind.timer = castle->getCastleStepParam().outputTime - 61;
  ASSERT_NE(CastleUpgradeDialog::show(scene, castle), nullptr);
  h.advance(1);
  engine::Image img = shoot("dialog_castle_upgrade.png");
  if (img.empty()) return;
  EXPECT_GT(brightness(img, 150, 360), 500) << "the light panel";
  EXPECT_LT(brightness(img, 20, 15), 250) << "the island dimmed under the mask";
  EXPECT_LT(brightness(img, 960, 185), 500) << "the green diamond button";
}

TEST_F(DialogShot, TheStarUpPanelsSideBySide) {
  CastleMergeItem* castle = castleOf(1);
  ASSERT_NE(castle, nullptr);
  // The score at which the first star is reached, as in the upgrade shot, where 87 leaves 37
  // towards the second.
  castle->setScore(50);
  ASSERT_NE(CastleStarUpDialog::show(scene, castle, nullptr), nullptr);
  h.advance(1);
  engine::Image img = shoot("dialog_castle_star_up.png");
  if (img.empty()) return;
  EXPECT_GT(brightness(img, 640, 300), 500) << "the light panel between the two";
  EXPECT_LT(brightness(img, 560, 85), 500) << "the green continue button";
}

TEST_F(DialogShot, TheFeedingDialogLiesOnScreen) {
  ASSERT_NE(putAnimal(scene->getBoard(), 1), nullptr);
  for (int food = 1; food <= 4; ++food) {  // four foods known, in the stock row
    data->setItemUnlockState(MergeKind(MergeItemType::Food, food, 0), 2);
    // Kinds count foods from 1 and the store from 0, hence food - 1.
    data->addFoodCount(food - 1, 5);
  }
  // Goes through the scene's own request, so the shot shows the dialog placed where the scene puts
  // it.
  scene->showAnimalFeedDlg(1);
  h.advance(1);
  engine::Image img = shoot("dialog_feeding.png");
  if (img.empty()) return;
  EXPECT_GT(brightness(img, 640, 200), 500) << "the light panel";
  EXPECT_LT(brightness(img, 20, 15), 250) << "the island dimmed under the mask";
  EXPECT_LT(brightness(img, 1010, 115), 500) << "the green feed button";
  EXPECT_LT(brightness(img, 1160, 645), 500) << "the green close button, top right";
  EXPECT_LT(brightness(img, 110, 600), 500) << "the first head's green button, top left";
}
