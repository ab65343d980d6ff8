// Every piece of the catalogue drawn offscreen from the built content, each over the cell
// outline a fixture mask gives it. The frame is kept as <build>/content-shots/pieces.png.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "engine/platform/Files.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/FrameCache.h"
#include "engine/testing/BuildPaths.h"
#include "match/PieceFixture.h"
#include "match/board/BorderCell.h"

using namespace piecetest;

namespace {

bool isDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// 5 rows of 11 cells with a notch, so outer and inner corners and open sides all show.
const std::vector<std::string> kMask = {
    "", "###########", "###########", "#####.#####", "###########", "##########.", "",
};

// One kind per type; the first row of pieces with a variant that has a picture.
CandyKind kindOf(int type) {
  const CandyType t = static_cast<CandyType>(type);
  switch (t) {
    case CandyType::Drop:
    case CandyType::WoodenBox:
    case CandyType::Letter:
    case CandyType::Bear:
    case CandyType::Jelly:
    case CandyType::IceCookie:
    case CandyType::Frozen:
    case CandyType::Tied:
    case CandyType::Puzzle:
    case CandyType::Ground: return {t, CandyColor::Red, 1};
    default: return {t, CandyColor::Red, 0};
  }
}

bool gltestNear(engine::Rgba a, engine::Rgba b) {
  return std::abs(a.r - b.r) < 12 && std::abs(a.g - b.g) < 12 && std::abs(a.b - b.b) < 12;
}

// Pixels of two squares (image rows run top down) that differ clearly.
int patchDifference(const engine::Image& one, int ax, int ay, const engine::Image& other, int bx, int by, int half) {
  int differing = 0;
  for (int dy = -half; dy < half; ++dy)
    for (int dx = -half; dx < half; ++dx) {
      const engine::Rgba a = one.pixel(ax + dx, ay + dy), b = other.pixel(bx + dx, by + dy);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) ++differing;
    }
  return differing;
}

// The backdrop and the rim along the board's open sides the content draws (tools/content
// art "border").
const engine::Rgba kBackdrop(32, 44, 90, 255);
const engine::Rgba kRim(244, 227, 178, 255);

TEST(PieceShot, EveryCataloguePieceIsDrawnOverItsOutlineAndToldApart) {
  const std::string content = engine::builtContentDir();
  if (!isDir(content + "images")) GTEST_SKIP() << "no built content at " << content;
  if (!engine::Harness::backendAvailable(engine::Backend::Offscreen)) GTEST_SKIP() << "no offscreen GL";
  engine::HarnessOptions o;
  o.backend = engine::Backend::Offscreen;
  o.contentRoot = content;
  auto h = std::make_unique<engine::Harness>(o);
  engine::Files::instance().addSearchPath(PW_RESOURCES_DIR);
  for (const char* sheet :
       {"images/plist/img_candy.plist", "images/plist/img_effect.plist", "images/plist/img_tex_map.plist"})
    ASSERT_TRUE(engine::FrameCache::instance().addSheet(sheet)) << sheet;

  GameState::reset();
  {
    std::unique_ptr<Level> level = makeLevel(R"([{"target":1,"count":5}])");
    FakePlayLayer layer;
    layer.cellSize = engine::Size(100, 100);
    FakeBoard board(kMask, level.get(), &layer);
    engine::RefPtr<engine::Node> outlines(engine::Node::create());
    engine::Scene* scene = h->show(outlines.get());
    scene->addChild(layer.pieceLayer.get());
    const engine::Vec2 origin(90, 720 - 40);
    outlines->setPosition(origin);
    layer.pieceLayer->setPosition(origin);

    // The outline of every cell of the mask, scaled from its drawing space to the cell.
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardCols; ++c) {
        Cell* cell = board.getCell(r, c);
        const int m = cell->calcBorder(&board);
        if (!cell->exists) continue;
        BorderCell* outline = BorderCell::create();
        outline->setBorder(m & 0x10, m & 0x01, m & 0x80, m & 0x08, m & 0x40, m & 0x04, m & 0x20, m & 0x02);
        outline->setPosition(board.getCellPos(r, c));
        outline->setScale(100 / BorderCell::kWidth, 100 / BorderCell::kHeight);
        outlines->addChild(outline);
        cell->addNode(outline);
      }

    h->step(2);
    engine::Image bare = h->screenshot();
    ASSERT_FALSE(bare.empty());
    // The outline: the rim along the board's open sides, nothing in the cut-off corner.
    auto pixelAt = [&](int row, int column, engine::Vec2 offset) {
      const engine::Vec2 p = outlines->toWorld(board.getCellPos(row, column) + offset);
      return bare.pixel(static_cast<int>(p.x), 720 - static_cast<int>(p.y));
    };
    EXPECT_TRUE(gltestNear(pixelAt(1, 0, {-48, 0}), kRim)) << "left rim of the first cell";
    EXPECT_TRUE(gltestNear(pixelAt(1, 5, {0, 48}), kRim)) << "top rim";
    EXPECT_TRUE(gltestNear(pixelAt(5, 9, {48, 0}), kRim)) << "right rim beside the cut-off corner";
    EXPECT_TRUE(gltestNear(pixelAt(2, 3, {30, -40}), kBackdrop)) << "the backdrop under a cell";
    const engine::Rgba notch = pixelAt(5, 10, {0, 0});
    EXPECT_LT(notch.r + notch.g + notch.b, 30) << "the hole draws no plate";

    // The pieces in type order over the existing cells, row by row.
    std::vector<std::pair<int, pro::IntVec2>> placed;
    int type = 1;
    for (int r = 0; r < kBoardRows && type < kCandyTypeCount; ++r)
      for (int c = 0; c < kBoardCols && type < kCandyTypeCount; ++c) {
        if (!board.getCell(r, c)->exists) continue;
        CandySprite* piece = board.place(kindOf(type), r, c);
        ASSERT_NE(piece, nullptr) << type;
        piece->setScale(100 / 75.0f);
        placed.push_back({type, {r, c}});
        ++type;
      }
    ASSERT_EQ(placed.size(), 52u);
    h->advance(2.0);  // past every "spawn" into the idle loops

    engine::Image shot = h->screenshot();
    ASSERT_FALSE(shot.empty());
    const std::string shots = content.substr(0, content.size() - 8) + "content-shots/";
    mkdir(shots.c_str(), 0755);
    EXPECT_TRUE(shot.savePng(shots + "pieces.png"));

    // Every piece draws over its outline, and no two pieces look the same.
    auto centre = [&](const pro::IntVec2& rc) {
      engine::Vec2 p = layer.pieceLayer->toWorld(board.getCellPos(rc.x, rc.y));
      // The stand-in plane file puts its body well left of and below the piece's centre:
      // look where the body is drawn.
      CandySprite* piece = board.main[rc.x][rc.y];
      if (piece && piece->getType() == CandyType::Plane && piece->getImage())
        if (engine::Node* body = piece->getImage()->childAt("body/body")) p = body->worldPosition();
      return std::pair<int, int>(static_cast<int>(p.x), 720 - static_cast<int>(p.y));
    };
    const int half = 30;
    for (size_t i = 0; i < placed.size(); ++i) {
      auto a = centre(placed[i].second);
      EXPECT_GT(patchDifference(shot, a.first, a.second, bare, a.first, a.second, half), 40)
          << "type " << placed[i].first << " draws nothing";
      for (size_t j = i + 1; j < placed.size(); ++j) {
        auto b = centre(placed[j].second);
        EXPECT_GT(patchDifference(shot, a.first, a.second, shot, b.first, b.second, half), 40)
            << "types " << placed[i].first << " and " << placed[j].first << " look alike";
      }
    }
  }
  delete SpawnManager::peekInstance();
  GameState::reset();
}

}  // namespace
