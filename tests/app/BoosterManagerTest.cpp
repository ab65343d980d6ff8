// The booster table: rows, look-ups of unknown types, and the order of the two kinds.
#include <gtest/gtest.h>

#include <string>

#include "app/BoosterManager.h"

namespace {

// Checks the booster table through plain integers cast to BoosterType, so types outside the table
// can be asked for as easily as real ones. The fixture deletes the singleton after each test,
// which is harmless if none was made.
struct BoosterManagerTest : ::testing::Test {
  ~BoosterManagerTest() override { delete BoosterManager::peekInstance(); }
};

TEST_F(BoosterManagerTest, RowsByType) {
  struct Case {
    int type, cost, phase;
    const char* image;  // null: none
  };
  const Case cases[] = {
      {0, 0, 0, nullptr},
      {1, 50, 1, "images/new/StartItem_1.png"},
      {3, 50, 1, "images/new/StartItem_3.png"},
      {4, 50, 1, "images/plist/img_atlas2/Item_1.png"},
      {6, 50, 1, "images/plist/img_atlas2/Item_line.png"},
      {7, 50, 1, "images/plist/img_atlas2/Item_3.png"},
      {9, 0, 0, nullptr},
      {-1, 0, 0, nullptr},
  };
  BoosterManager* b = BoosterManager::getInstance();
  for (const Case& c : cases) {
    BoosterType t = static_cast<BoosterType>(c.type);
    EXPECT_EQ(b->getItemCost(t), c.cost) << c.type;
    EXPECT_EQ(b->getItemPhase(t), c.phase) << c.type;
    const char* image = b->getItemImageFilename(t);
    // A type without an image must give a null pointer, not an empty string. A null result is
    // replaced by "(null)" before the comparison because a std::string cannot be built from null.
    if (c.image)
      EXPECT_EQ(std::string(image ? image : "(null)"), c.image) << c.type;
    else
      EXPECT_EQ(image, nullptr) << c.type;
  }
}

TEST_F(BoosterManagerTest, StartAndInGameOrder) {
  BoosterManager* b = BoosterManager::getInstance();
  const int start[] = {1, 2, 3};
  const int inGame[] = {4, 5, 6, 7};
  for (int n = 0; n < 3; ++n) EXPECT_EQ(static_cast<int>(b->getStartItemType(n)), start[n]);
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(static_cast<int>(b->getInGameItemType(n)), inGame[n]);
    // The index undoes the position: type 6 stands at position 2, so asking for its index gives 2.
    EXPECT_EQ(b->getInGameItemIndex(static_cast<BoosterType>(inGame[n])), n);
  }
  for (int n : {-1, 3, 100}) EXPECT_EQ(b->getStartItemType(n), BoosterType::None) << n;
  for (int n : {-1, 4}) EXPECT_EQ(b->getInGameItemType(n), BoosterType::None) << n;
  // Types 1 and 3 are start items with no in-game position, so they give -1 just as 0 and 8 do.
  for (int t : {0, 1, 3, 8}) EXPECT_EQ(b->getInGameItemIndex(static_cast<BoosterType>(t)), -1);
}

}  // namespace
