// Where a watched video's reward goes: the table of codes, codes without a handler, and the
// out-of-moves dialog whose reward outlives it.
#include <gtest/gtest.h>

#include <vector>

#include "BridgeFixture.h"
#include "bridge/RewardVideoCode.h"
#include "match/scene/OutOfMoveDialog.h"
#include "match/scene/WatchVideoDialog.h"

namespace {

struct Got {
  int slotOwner;  // which registered handler ran
  int code;
};

class RewardDispatchTest : public BridgeTest {
 protected:
  // One handler per slot, each telling which it is and the code it got.
  void registerAll() {
    for (size_t i = 0; i < kSlots.size(); ++i) {
      int owner = static_cast<int>(i);
      ASSERT_TRUE(RewardSeam::set(kSlots[i], &kSlots[i],
                                  [this, owner](int code) { got.push_back({owner, code}); }));
    }
  }

  const std::vector<int> kSlots = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
  std::vector<Got> got;
};

TEST_F(RewardDispatchTest, EveryCodeReachesItsOwnHandler) {
  registerAll();
  struct Case {
    int code;
    int owner;  // -1: ignored
  };
  const Case cases[] = {
      {1, 0},   {2, 1},   {4, 2},    {8, 3},    {16, 4},   {32, 5},  {64, 6},
      {128, 7}, {256, 8}, {512, 9},  {513, 9},  {514, 9},  {0, -1},  {3, -1},
      {6, -1},  {600, -1}, {511, -1}, {515, -1}, {-2, -1}, {1024, -1}, {65, -1},
  };
  for (const Case& c : cases) {
    got.clear();
    NuboBridge::dispatchReward(c.code);
    if (c.owner < 0) {
      EXPECT_TRUE(got.empty()) << c.code;
      continue;
    }
    ASSERT_EQ(got.size(), 1u) << c.code;
    EXPECT_EQ(got[0].slotOwner, c.owner) << c.code;
    EXPECT_EQ(got[0].code, c.code);
  }
}

TEST_F(RewardDispatchTest, ARewardWithoutAHandlerIsDropped) {
  registerAll();
  RewardSeam::clear(16, &kSlots[4]);
  RewardSeam::clear(32, &kSlots[0]);  // not its owner: stays
  NuboBridge::dispatchReward(16);
  NuboBridge::dispatchReward(32);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].code, 32);
  EXPECT_TRUE(h.log().contains("reward code 16 dropped"));
}

// A dialog closing after a newer one of its kind opened must not take the newer's handler.
TEST_F(RewardDispatchTest, ALateCloseLeavesTheNewerDialogRegistered) {
  int first = 0, second = 0;
  int a = 0, b = 0;
  RewardSeam::set(8, &a, [&](int) { ++first; });
  RewardSeam::set(8, &b, [&](int) { ++second; });
  RewardSeam::clear(8, &a);
  NuboBridge::dispatchReward(8);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(RewardDispatchTest, AHandlerMayCloseItsDialogWhileRunning) {
  int owner = 0, calls = 0;
  RewardSeam::set(4, &owner, [&](int) {
    ++calls;
    RewardSeam::clear(4, &owner);
  });
  NuboBridge::dispatchReward(4);
  NuboBridge::dispatchReward(4);
  EXPECT_EQ(calls, 1);
}

TEST_F(RewardDispatchTest, OutOfMovesRewardGoesToTheOpenDialog) {
  std::vector<int> moves;
  {
    OutOfMoveDialog dialog;
    EXPECT_EQ(OutOfMoveDialog::_instance, &dialog);
    NuboBridge::dispatchReward(RewardVideoCode::Move5);  // no listener yet: nothing
    dialog.setOnContinueListener([&](int n) { moves.push_back(n); });
    NuboBridge::dispatchReward(RewardVideoCode::Move5);
  }
  EXPECT_EQ(OutOfMoveDialog::_instance, nullptr);
  NuboBridge::dispatchReward(RewardVideoCode::Move5);  // closed: dropped
  EXPECT_EQ(moves, std::vector<int>{5});
}

// The video button closes the dialog before the video plays; the reward must still reach
// the continue listener, once.
TEST_F(RewardDispatchTest, OutOfMovesRewardOutlivesTheDialogWhenKept) {
  std::vector<int> moves;
  auto* dialog = new OutOfMoveDialog;
  dialog->setOnContinueListener([&](int n) { moves.push_back(n); });
  dialog->keepVideoRewardPastClose();
  delete dialog;
  EXPECT_EQ(OutOfMoveDialog::_instance, nullptr);
  EXPECT_TRUE(RewardSeam::has(RewardVideoCode::Move5));
  NuboBridge::dispatchReward(RewardVideoCode::Move5);
  NuboBridge::dispatchReward(RewardVideoCode::Move5);
  EXPECT_EQ(moves, std::vector<int>{5});
  EXPECT_FALSE(RewardSeam::has(RewardVideoCode::Move5));
}

TEST_F(RewardDispatchTest, AKeptRewardCanBeDroppedWhenTheLevelEnds) {
  int moves = 0;
  {
    OutOfMoveDialog dialog;
    dialog.setOnContinueListener([&](int n) { moves += n; });
    dialog.keepVideoRewardPastClose();
  }
  RewardSeam::drop(RewardVideoCode::Move5);
  NuboBridge::dispatchReward(RewardVideoCode::Move5);
  EXPECT_EQ(moves, 0);
}

TEST_F(RewardDispatchTest, WatchVideoRewardGrantsItsGoldOnlyWhileOpen) {
  MergeGameData* m = MergeGameData::getInstance();
  int gold = m->goldCount;
  {
    WatchVideoDialog dialog(150);
    EXPECT_EQ(WatchVideoDialog::_instance, &dialog);
    NuboBridge::dispatchReward(RewardVideoCode::Coin);
    EXPECT_EQ(m->goldCount, gold + 150);
  }
  EXPECT_EQ(WatchVideoDialog::_instance, nullptr);
  NuboBridge::dispatchReward(RewardVideoCode::Coin);
  EXPECT_EQ(m->goldCount, gold + 150);
}

}  // namespace
