// Padlocks opening the chains that wait for them, button groups going off as a chain, mirrors
// leaving a candy of the breaking match's colour, and broken lava holding back its spread.
#include <gtest/gtest.h>

#include <map>

#include "match/MatchBoardFixture.h"
#include "match/pieces/CoverPieces.h"
#include "match/pieces/DevicePieces.h"

using namespace matchtest;

namespace {

class DevicePieces : public MatchBoardTest {
 protected:
  // The count is static and outlives the board. Left above zero, it would carry one test's broken
  // lava over into the next test's turn start.
  void TearDown() override {
    LavaCandySprite::_explodedCount = 0;
    MatchBoardTest::TearDown();
  }
  // Calls destroy() on the piece directly, with no match on the board behind it. The reason and
  // colour are what the tests vary; the uid is 5 throughout.
  static void hit(CandySprite* piece, ExplosionReason reason, CandyColor colour = CandyColor::None) {
    piece->destroy(5, reason, 0, false, pro::TDirection::None, colour, pro::TDirection::Top);
  }
  pro::List<CandySprite*>& coversAt(int row, int column) { return *board()->getCoverList(row, column); }
};

// A level's padlock of the colour on the square, under a chain.
constexpr uint32_t chainedPadlock(CandyColor colour) {
  // The piece id 7 is in the low byte, the colour starts at bit 8 and the chain at bit 20. Red,
  // which is 3, gives 0x100307.
  return 7u | static_cast<uint32_t>(colour) << 8 | 1u << 20;
}

TEST_F(DevicePieces, APadlockOpensTheChainsThatWaitOnlyForIt) {
  struct Case {
    const char* name;
    std::vector<int> padlockColumns;  // on row 4; the chains run from column 2 to 6
  } cases[] = {{"one padlock", {2}}, {"two padlocks", {2, 6}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    BoardDraft draft = drawBoard({});
    for (int c = 2; c <= 6; ++c) draft.layout[4][c] |= 1u << 20;
    // This assignment replaces the whole square, including the chain bit set by the loop above,
    // which is why chainedPadlock() brings its own chain.
    for (int c : k.padlockColumns) draft.layout[4][c] = chainedPadlock(CandyColor::Red);
    drawDraft(draft);
    std::vector<PadlockCandySprite*> padlocks;
    for (int c : k.padlockColumns) padlocks.push_back(dynamic_cast<PadlockCandySprite*>(at(4, c)));
    ASSERT_TRUE(padlocks.front() && padlocks.back());
    auto* middle = dynamic_cast<ChainedCandySprite*>(coversAt(4, 4)[0]);
    ASSERT_NE(middle, nullptr);
    // The middle chain has no padlock beneath it, so its list can only have been filled through
    // the group: one id for each padlock under the row.
    EXPECT_EQ(middle->_list.size(), static_cast<int>(padlocks.size())) << "the board set-up linked them";
    if (padlocks.size() == 2) {
      // The chains tell their locks apart by id, and equal ids would make two padlocks look like
      // one.
      EXPECT_NE(padlocks[0]->getLockId(), padlocks[1]->getLockId());
    }

    hit(padlocks[0], ExplosionReason::Neighbor, CandyColor::Blue);
    EXPECT_FALSE(padlocks[0]->isDead()) << "another colour leaves it";
    // The bomb is aimed at the candy under the chain at column 3. A chain yields to its locks and
    // not to hits, so its cover must still be there.
    hit(at(4, 3), ExplosionReason::Bomb);
    EXPECT_EQ(coversAt(4, 3).size(), 1) << "hits leave a chain";
    hit(padlocks[0], ExplosionReason::Neighbor, CandyColor::Red);
    EXPECT_TRUE(padlocks[0]->isDead()) << "its own colour reaches it under the chain";
    h->advance(2);
    const bool allOpen = padlocks.size() == 1;
    // With one padlock the list is now empty and the whole row opens. With two, the id of the
    // second is still in it, so the middle chain holds until that padlock breaks too.
    EXPECT_EQ(coversAt(4, 4).empty(), allOpen);
    if (!allOpen) {
      EXPECT_EQ(middle->_list.size(), 1);
      hit(padlocks[1], ExplosionReason::Bomb);
      h->advance(2);
    }
    for (int c = 2; c <= 6; ++c) EXPECT_TRUE(coversAt(4, c).empty()) << c;
    EXPECT_EQ(layer->_animationCount, 0);
  }
}

TEST_F(DevicePieces, AButtonGroupGoesOffOneCellEveryTwentiethSecond) {
  // The variant is the number of presses left. Hitting 3, 1, 2 in the middle uses up the 1, which
  // goes at once and takes both neighbours 0.05 s later, whatever presses they had. Hitting the 3
  // only brings it to 2 and sets off nothing.
  struct Case {
    const char* name;
    std::vector<int> presses;  // buttons of group 1 on row 4 from column 3
    int hitIndex;
    std::vector<double> goneAt;  // -1: stays
    std::vector<int> pressesLeft;
  } cases[] = {
      {"3, 1, 2 hit in the middle", {3, 1, 2}, 1, {0.05, 0, 0.05}, {}},
      {"1, 3, 2 hit at the first", {1, 3, 2}, 0, {0, 0.05, 0.1}, {}},
      {"3, 1, 2 hit at the first", {3, 1, 2}, 0, {-1, -1, -1}, {2, 1, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    draw({});
    std::vector<ButtonCandySprite*> buttons;
    // The buttons enter from left to right, so each one finds its left neighbour in place and
    // makes the link and the line itself.
    for (size_t i = 0; i < k.presses.size(); ++i)
      buttons.push_back(dynamic_cast<ButtonCandySprite*>(
          put({CandyType::Button, CandyColor::None, k.presses[i], 1}, 4, 3 + static_cast<int>(i))));
    // It sits right above the middle button with a single press left, so it would go off at once
    // if the chain crossed between groups.
    auto* stranger = dynamic_cast<ButtonCandySprite*>(put({CandyType::Button, CandyColor::None, 1, 2}, 3, 4));
    ASSERT_TRUE(buttons[0] && buttons[1] && buttons[2] && stranger);
    EXPECT_EQ(buttons[1]->_linkMask, 2) << "the left one was there when it entered";
    EXPECT_EQ(buttons[2]->_linkMask, 2);
    EXPECT_EQ(stranger->_linkMask, 0) << "another group is not linked";
    EXPECT_FALSE(buttons[0]->_hLine.node);
    ASSERT_TRUE(buttons[1]->_hLine.node && buttons[2]->_hLine.node) << "the right-hand one of a pair draws the line";
    EXPECT_FALSE(buttons[1]->_vLine.node);
    // Holding a reference keeps the line valid for the last check, when its button may be long
    // gone.
    engine::RefPtr<engine::Node> line = buttons[1]->_hLine.node;

    hit(buttons[k.hitIndex], ExplosionReason::Neighbor);
    std::vector<double> gone(buttons.size(), -1);
    // Deaths are noted before each frame is run, so the button that was hit reads as 0. Sampling
    // every 1/60 s explains the tolerance of 0.02, a little over one frame.
    for (double t = 0; t <= 0.5; t += 1.0 / 60) {
      for (size_t i = 0; i < buttons.size(); ++i)
        if (gone[i] < 0 && buttons[i]->isDead()) gone[i] = t;
      h->advance(1.0 / 60);
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
      SCOPED_TRACE(i);
      if (k.goneAt[i] < 0) {
        EXPECT_LT(gone[i], 0);
        EXPECT_EQ(buttons[i]->getKind().variant, k.pressesLeft[i]);
      } else {
        EXPECT_NEAR(gone[i], k.goneAt[i], 0.02);
      }
    }
    EXPECT_FALSE(stranger->isDead());
    EXPECT_EQ(stranger->getKind().variant, 1);
    h->advance(2);
    EXPECT_EQ(line->parent() == nullptr, k.goneAt[1] >= 0) << "the line goes with its button";
  }
}

TEST_F(DevicePieces, AMirrorTakesTheColourOfTheMatchThatBrokeIt) {
  struct Case {
    const char* name;
    ExplosionReason reason;
    CandyColor colour;
  } cases[] = {{"a green match beside it", ExplosionReason::Neighbor, CandyColor::Green},
               {"a bomb", ExplosionReason::Bomb, CandyColor::None}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    draw({});
    CandySprite* mirror = put({CandyType::Mirror, CandyColor::None}, 4, 4);
    ASSERT_NE(mirror, nullptr);
    hit(mirror, k.reason, k.colour);
    EXPECT_TRUE(mirror->isDead());
    // Late enough for the new candy to be in the cell and early enough for it to be still
    // appearing. At 0.5 s in all it must be idle.
    h->advance(0.15);
    CandySprite* left = at(4, 4);
    if (k.colour == CandyColor::None) {
      EXPECT_EQ(left, nullptr) << "an empty cell";
      continue;
    }
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->getType(), CandyType::Color);
    EXPECT_EQ(left->getCandyColor(), k.colour);
    EXPECT_EQ(left->getPos(), (pro::IntVec2{4, 4})) << "it knows its own square";
    EXPECT_EQ(left->_state, CandyState::Appearing);
    h->advance(0.35);
    EXPECT_EQ(left->_state, CandyState::Idle);
  }
}

TEST_F(DevicePieces, NoLavaSpreadsAfterATurnThatBrokeLava) {
  draw({});
  put({CandyType::Lava, CandyColor::None}, 2, 2);
  CandySprite* broken = put({CandyType::Lava, CandyColor::None}, 6, 6);
  hit(broken, ExplosionReason::Neighbor, CandyColor::Red);
  EXPECT_EQ(LavaCandySprite::_explodedCount, 1);
  h->advance(0.2);
  layer->_freshBoard = false;
  board()->onNewTurnStart();
  int lava = 0;
  // Counts lava over all 9 x 12 squares, skipping empty ones. One piece survived the hit, so a
  // spread would make the count two.
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 12; ++c) lava += at(r, c) && at(r, c)->getType() == CandyType::Lava;
  EXPECT_EQ(lava, 1);
  // The turn start clears the count, so broken lava holds back the spread for that one turn.
  EXPECT_EQ(LavaCandySprite::_explodedCount, 0);
}

}  // namespace
