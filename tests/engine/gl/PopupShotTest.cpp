// A masked popup over a coloured scene, offscreen: it grows in, dims the scene around its
// panel once shown, and the back key takes it away with the scene's colour back.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/gl/GlTestKit.h"
#include "engine/scene/ColorLayer.h"
#include "framework/Popup.h"

using namespace engine;

namespace {

constexpr int kW = 256, kH = 192;
constexpr int kPanelW = 120, kPanelH = 80;
const Rgba kScene(30, 80, 200, 255);   // blue
const Rgba kPanel(240, 200, 30, 255);  // yellow
constexpr uint8_t kMaskAlpha = 180;


// y up, in frame pixels.
Rgba at(const Image& shot, int x, int y) { return shot.pixel(x, shot.height - 1 - y); }

// Panel-yellow pixels along the centre row: the blue scene, dimmed or not, has little red.
int panelRun(const Image& shot) {
  int n = 0;
  for (int x = 0; x < shot.width; ++x)
    if (at(shot, x, kH / 2).r > 100) ++n;
  return n;
}

// The scene seen through a mask of kMaskAlpha.
Rgba dimmed(Rgba c) {
  auto f = [](uint8_t v) { return static_cast<uint8_t>(v * (255 - kMaskAlpha) / 255); };
  return Rgba(f(c.r), f(c.g), f(c.b), 255);
}

}  // namespace

TEST(PopupShot, MaskedPopupGrowsInDimsTheSceneAndLeavesOnBack) {
  REQUIRE_GL();
  auto h = gltest::harness({kW, kH});
  auto* scene = ColorLayer::create(kScene);
  h->show(scene);
  Image before = h->screenshot();
  ASSERT_FALSE(before.empty());
  gltest::saveShot(before, "PopupShot_0_scene");
  ASSERT_TRUE(gltest::near(at(before, 5, 5), kScene));
  ASSERT_EQ(panelRun(before), 0);

  RefPtr<pro::Popup> popup(pro::Popup::createWithMask(true, Rgba(0, 0, 0, kMaskAlpha)));
  ASSERT_TRUE(popup);
  popup->_backKeyClose = true;
  std::vector<int> results;
  popup->addCloseListener([&results](int r) { results.push_back(r); });
  auto* panel = ColorLayer::create(kPanel, kPanelW, kPanelH);
  panel->setPosition(Vec2((kW - kPanelW) / 2.f, (kH - kPanelH) / 2.f));  // bottom-left corner
  popup->addChild(panel);
  popup->show(scene, 10);

  // Mid-show: smaller than the panel yet more than the hidden scale, and still fading in.
  h->step(6);
  Image mid = h->screenshot();
  gltest::saveShot(mid, "PopupShot_1_mid_show");
  int midRun = panelRun(mid);
  EXPECT_GT(midRun, static_cast<int>(kPanelW * 0.25f));
  EXPECT_LT(midRun, static_cast<int>(kPanelW * 0.85f));
  Rgba midCentre = at(mid, kW / 2, kH / 2);
  EXPECT_LT(midCentre.r, kPanel.r - 40) << "already opaque";
  Rgba midCorner = at(mid, 5, 5);
  EXPECT_LT(midCorner.b, kScene.b - 20) << "the mask is fading in with the popup";
  EXPECT_GT(midCorner.b, dimmed(kScene).b + 20) << "the mask is at full strength too early";

  // Shown: the panel at full size in its own colour, the scene dimmed all around it.
  h->step(14);
  Image shown = h->screenshot();
  gltest::saveShot(shown, "PopupShot_2_shown");
  EXPECT_NEAR(panelRun(shown), kPanelW, 2);
  EXPECT_TRUE(gltest::near(at(shown, kW / 2, kH / 2), kPanel, 3)) << "panel centre";
  for (auto [x, y] : std::vector<std::pair<int, int>>{{5, 5}, {kW - 5, kH - 5}, {kW / 2, 10}, {10, kH / 2}}) {
    Rgba p = at(shown, x, y);
    EXPECT_TRUE(gltest::near(p, dimmed(kScene), 3))
        << "(" << x << ", " << y << ") " << int(p.r) << "," << int(p.g) << "," << int(p.b);
  }
  EXPECT_TRUE(results.empty());

  // Back: closes with -2; after the 0.2 s close the popup is gone and the scene is as before.
  h->key(KeyCode::Back);
  h->advance(pro::Popup::kAnimTime);
  h->step();
  Image after = h->screenshot();
  gltest::saveShot(after, "PopupShot_3_closed");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], static_cast<int>(pro::PopupResult::BackKey));
  EXPECT_EQ(popup->parent(), nullptr);
  EXPECT_EQ(panelRun(after), 0);
  EXPECT_TRUE(gltest::near(at(after, kW / 2, kH / 2), kScene));
  EXPECT_TRUE(gltest::near(at(after, 5, 5), kScene));
  EXPECT_EQ(after.pixels, before.pixels);
}
