// The board items drawn from scene files (cage, castle, magic ball, glass case, bubble),
// made as the board makes them and drawn offscreen from the built content. A castle spans
// two cells, the others one. Skipped without the content build or GL; the picture is kept
// in <build>/content-shots/merge_items.png for a look.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "app/MergeGameData.h"
#include "engine/platform/Files.h"
#include "engine/render/Image.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scenefile/Timeline.h"
#include "engine/sprites/FrameCache.h"
#include "engine/testing/BuildPaths.h"
#include "engine/testing/Harness.h"
#include "merge/board/MergeGrid.h"
#include "merge/items/MergeItem.h"

using namespace engine;

namespace {

bool isDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The width of what is drawn over the black backdrop in a band around a point.
int drawnWidth(const Image& img, Vec2 centre, int halfBand, int halfSearch) {
  int left = 1 << 30, right = -1;
  for (int y = int(centre.y) - halfBand; y <= int(centre.y) + halfBand; y += 2)
    for (int x = int(centre.x) - halfSearch; x <= int(centre.x) + halfSearch; ++x) {
      Rgba p = img.pixel(x, 720 - y);
      if (p.r + p.g + p.b > 30) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  return right < 0 ? 0 : right - left + 1;
}

}  // namespace

TEST(ItemPicturesRender, SceneFileItemsAreDrawnAtTheirSize) {
  const std::string content = builtContentDir();
  if (!isDir(content) || !isDir(content + "merge"))
    GTEST_SKIP() << "no built content at " << content;
  if (!Harness::backendAvailable(Backend::Offscreen)) GTEST_SKIP() << "no offscreen GL";
  HarnessOptions o;
  o.backend = Backend::Offscreen;
  o.contentRoot = content;
  Harness h(o);
  Files::instance().addSearchPath(PW_RESOURCES_DIR);
  for (const char* sheet : {"merge/images/atlas.plist", "merge/images/atlas_ui.plist",
                            "merge/images/ui.plist"})
    FrameCache::instance().addSheet(sheet);
  delete MergeGameData::peekInstance();

  Node* root = ColorLayer::create(Rgba(0, 0, 0, 255), 1280, 720);
  const struct {
    MergeKind kind;
    Vec2 at;
    int minWidth, maxWidth;  // drawn width in points
  } items[] = {
      {MergeKind(MergeItemType::Cage, 2), {170, 520}, 60, 140},
      {MergeKind(MergeItemType::House, 1, getCastleLevel(1)), {500, 500}, 170, 270},
      {MergeKind(MergeItemType::Magicball, 0, 3), {830, 520}, 40, 140},
      {MergeKind(MergeItemType::Glass), {1100, 520}, 60, 140},
      {MergeKind(MergeItemType::Bubble, 0, 1), {640, 220}, 60, 140},
  };
  for (const auto& t : items) {
    auto* item = create<MergeItem>();
    ASSERT_NE(item, nullptr);
    item->initWithKind(t.kind, nullptr);
    ASSERT_NE(item->image, nullptr) << static_cast<int>(t.kind.type);
    if (t.kind.type != MergeItemType::Bubble) {
      EXPECT_TRUE(item->timeline && item->timeline->hasAnimation("normal"));
    }
    item->setPosition(t.at);
    root->addChild(item);
  }
  h.show(root);
  h.advance(1.0);  // spawn, then the idle loop
  Image shot = h.screenshot();
  ASSERT_FALSE(shot.empty());
  const std::string shots = content.substr(0, content.size() - 8) + "content-shots/";
  mkdir(shots.c_str(), 0755);
  shot.savePng(shots + "merge_items.png");

  for (const auto& t : items) {
    SCOPED_TRACE(static_cast<int>(t.kind.type));
    const int w = drawnWidth(shot, t.at, 20, 160);
    EXPECT_GE(w, t.minWidth);
    EXPECT_LE(w, t.maxWidth);
  }
  delete MergeGameData::peekInstance();
}
