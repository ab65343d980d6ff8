// Packaged levels played offscreen in a bare scene: a plane start item placed at the start
// and swapped off across the board, and level 41's red Horizontal swapped onto its Rainbow,
// which turns the red candies into striped ones that go off in turn. Frames go to
// PW_SHOT_DIR.
#include "app/GameData.h"
#include "framework/ProMath.h"
#include "match/MatchShotFixture.h"
#include "match/pieces/CandyPieces.h"

using namespace shottest;

namespace {

class SpecialsShot : public MatchLayerShot {
 protected:
  SpecialsShot() : MatchLayerShot("match_specials_", true) {}
  engine::Vec2 world(pro::IntVec2 p) { return layer->getCellWorldPos(board, p); }
  std::vector<pro::IntVec2> find(CandyType type, CandyColor colour = CandyColor::None) const {
    std::vector<pro::IntVec2> cells;
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardCols; ++c)
        if (CandySprite* p = board->getCandy(r, c);
            p && p->getType() == type && (colour == CandyColor::None || p->getCandyColor() == colour))
          cells.push_back({r, c});
    return cells;
  }
  // The flying planes on the effect layer.
  int planesInFlight() const {
    int n = 0;
    for (engine::Node* child : layer->_effectLayer->children())
      n += child->tag() == static_cast<int>(EffectType::PlaneFlying);
    return n;
  }

  Board* board = nullptr;
};

TEST_F(SpecialsShot, APlaneStartItemIsPlacedAndASwapSendsItAcrossTheBoard) {
  pro::Math::seed(37);
  GameData* data = GameData::getInstance();
  data->boosterCounts[static_cast<int>(BoosterType::Plane)] = 2;
  level = std::make_unique<Level>();
  rapidjson::Value none;
  ASSERT_TRUE(level->init(37, none));
  level->_startItems[0] = true;
  start();
  board = layer->_boards[0];
  shot("0_start_item");
  EXPECT_EQ(data->boosterCounts[static_cast<int>(BoosterType::Plane)], 1) << "one taken from stock";
  const std::vector<pro::IntVec2> planes = find(CandyType::Plane);
  ASSERT_EQ(planes.size(), 1u) << "a plane where a candy was";

  // The first neighbour whose swap puts the plane into a line of its colour; where the seed
  // gives none, the two candies beyond a neighbour take the plane's colour.
  const pro::IntVec2 from = planes[0];
  CandySprite* plane = board->getCandy(from.x, from.y);
  const pro::IntVec2 sides[] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
  auto plain = [&](pro::IntVec2 p) {
    CandySprite* q = board->getCandy(p.x, p.y);
    return q && q->getType() == CandyType::Color && board->getCell(p.x, p.y)->_matchBlocking < 1;
  };
  auto matchingSwap = [&]() -> pro::IntVec2 {
    for (pro::IntVec2 d : sides) {
      CandySprite* other = board->getCandy(from.x + d.x, from.y + d.y);
      if (!other || !other->isMovable()) continue;
      board->swapCandiesInternal(plane, other);
      const bool lines = board->canBeBroken(plane->getPos(), nullptr, false, nullptr) > 0;
      board->swapCandiesInternal(plane, other);
      if (lines) return other->getPos();
    }
    return {-1, -1};
  };
  pro::IntVec2 to = matchingSwap();
  for (pro::IntVec2 d : sides) {
    if (to.x >= 0) break;
    const pro::IntVec2 n1{from.x + d.x, from.y + d.y}, n2{from.x + 2 * d.x, from.y + 2 * d.y},
        n3{from.x + 3 * d.x, from.y + 3 * d.y};
    if (!plain(n1) || !plain(n2) || !plain(n3)) continue;
    board->convertCandy(n2, plane->getCandyColor(), ConvertType::None, 0, true, true);
    board->convertCandy(n3, plane->getCandyColor(), ConvertType::None, 0, true, true);
    to = n1;
  }
  ASSERT_GE(to.x, 0) << "a swap matches the plane under this seed";
  h->drag(world(from), world(to), 6);
  ASSERT_TRUE(h->runUntil([&] { return planesInFlight() > 0; }, 60 * 3)) << "it takes off";
  ASSERT_EQ(gReservedPlaneTargets.size(), 1);
  const pro::IntVec2 target = gReservedPlaneTargets[0];
  h->advance(0.5);
  shot("1_plane_in_flight");
  EXPECT_GT(layer->_animationCount, 0);
  ASSERT_TRUE(h->runUntil([&] { return layer->_animationCount == 0; }, 60 * 3)) << "it lands";
  EXPECT_EQ(planesInFlight(), 0);
  EXPECT_EQ(gReservedPlaneTargets.size(), 0);
  EXPECT_TRUE(target.x != from.x || target.y != from.y);
  ASSERT_TRUE(h->runUntil([&] { return board->checkQuiet() && board->getBusyCount() == 0; }, 60 * 10));
  h->advance(1);
  shot("2_landed");
}

TEST_F(SpecialsShot, Level41RedHorizontalOverTheRainbowStripesTheRedCandies) {
  pro::Math::seed(41);
  open(41);
  board = layer->_boards[0];
  CandySprite* striped = board->getCandy(7, 6);
  CandySprite* rainbow = board->getCandy(8, 6);
  ASSERT_NE(striped, nullptr);
  ASSERT_NE(rainbow, nullptr);
  ASSERT_EQ(striped->getType(), CandyType::Horizontal);
  ASSERT_EQ(striped->getCandyColor(), CandyColor::Red);
  ASSERT_EQ(rainbow->getType(), CandyType::Rainbow);
  const size_t reds = find(CandyType::Color, CandyColor::Red).size();
  ASSERT_GT(reds, 2u);
  h->drag(world({7, 6}), world({8, 6}), 6);
  // The beams have stretched and turned the reds into lines; none has gone off yet.
  h->advance(1.2);
  shot("3_mid_beam");
  const size_t lines = find(CandyType::Horizontal, CandyColor::Red).size() + find(CandyType::Vertical, CandyColor::Red).size();
  EXPECT_GE(lines, reds) << "every red candy reached is striped";
  EXPECT_LT(find(CandyType::Color, CandyColor::Red).size(), reds);
  ASSERT_TRUE(h->runUntil([&] { return board->checkQuiet() && board->getBusyCount() == 0 && board->_pendingMoves.empty(); },
                          60 * 20));
  h->advance(1.5);
  shot("4_after");
  EXPECT_EQ(board->getBusyCount(), 0);
}

}  // namespace
