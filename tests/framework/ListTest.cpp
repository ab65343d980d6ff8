#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "framework/IntVec2.h"
#include "framework/List.h"

using pro::IntVec2;
using pro::List;

namespace {

// Element type with its own constructor: slots must hold default-constructed values.
struct Step {
  int id = -7;
  bool operator==(const Step& o) const { return id == o.id; }
};

// Element that knows which objects are alive: copying from one that was already destroyed
// (an element of an array freed by growth) fails the test without reading freed memory.
struct Tracked {
  static std::set<const Tracked*>& live() {
    static std::set<const Tracked*> s;
    return s;
  }
  int v = 0;
  Tracked() { live().insert(this); }
  explicit Tracked(int value) : v(value) { live().insert(this); }
  Tracked(const Tracked& o) : v(o.v) {
    EXPECT_TRUE(live().count(&o)) << "copied from a destroyed element";
    live().insert(this);
  }
  Tracked& operator=(const Tracked& o) {
    EXPECT_TRUE(live().count(&o)) << "assigned from a destroyed element";
    v = o.v;
    return *this;
  }
  ~Tracked() { live().erase(this); }
};

}  // namespace

TEST(List, GrowsByEightAndKeepsOrder) {
  struct Case {
    int appends;
    int capacity;
  };
  for (Case c : {Case{0, 8}, Case{8, 8}, Case{9, 16}, Case{16, 16}, Case{17, 24}, Case{41, 48}}) {
    List<int> list;
    for (int i = 0; i < c.appends; ++i) list.add(100 + i);
    EXPECT_EQ(list.count, c.appends) << c.appends;
    EXPECT_EQ(list.capacity, c.capacity) << c.appends;
    for (int i = 0; i < c.appends; ++i) ASSERT_EQ(list[i], 100 + i) << c.appends;
    // Slots behind the live items are zero after construction or growth.
    for (int i = c.appends; i < list.capacity; ++i) ASSERT_EQ(list.items[i], 0) << c.appends;
  }
}

TEST(List, SetSizeOnlyGrowsAndZeroFillsTheRest) {
  List<IntVec2> list;
  list.add({1, 2});
  list.add({3, 4});
  list.add({5, 6});
  list.setSize(4);
  EXPECT_EQ(list.capacity, 8);
  list.setSize(20);
  EXPECT_EQ(list.capacity, 20);
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(list[0], IntVec2(1, 2));
  EXPECT_EQ(list[2], IntVec2(5, 6));
  for (int i = 3; i < 20; ++i) EXPECT_EQ(list.items[i], IntVec2::ZERO);

  List<Step> steps;
  steps.setSize(12);
  for (int i = 0; i < steps.capacity; ++i) EXPECT_EQ(steps.items[i].id, -7);
}

TEST(List, RemoveAtTable) {
  struct Case {
    int fill;
    int index;
    std::vector<int> expect;
  };
  const Case cases[] = {
      {1, 0, {}},
      {3, 0, {1, 2}},
      {3, 1, {0, 2}},
      {3, 2, {0, 1}},
      {3, 3, {0, 1, 2}},   // index == count: ignored
      {3, -1, {0, 1, 2}},  // negative: ignored
      {0, 0, {}},
      {8, 7, {0, 1, 2, 3, 4, 5, 6}},  // last slot of a full list
  };
  for (const Case& c : cases) {
    List<int> list;
    for (int i = 0; i < c.fill; ++i) list.add(i);
    list.removeAt(c.index);
    ASSERT_EQ(list.count, static_cast<int>(c.expect.size())) << c.fill << "/" << c.index;
    for (int i = 0; i < list.count; ++i) EXPECT_EQ(list[i], c.expect[i]);
  }
}

TEST(List, FindAndRemoveByValueUseTheFirstMatch) {
  List<int> list;
  for (int v : {4, 7, 4, 9}) list.add(v);
  EXPECT_EQ(list.find(4), 0);
  EXPECT_EQ(list.find(9), 3);
  EXPECT_EQ(list.find(5), -1);
  EXPECT_TRUE(list.remove(4));
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(list[0], 7);
  EXPECT_EQ(list[1], 4);
  EXPECT_FALSE(list.remove(5));
  // A stale value behind count is not found.
  list.removeAt(2);
  EXPECT_EQ(list.find(9), -1);
}

TEST(List, ClearKeepsTheArray) {
  List<int> list;
  for (int i = 0; i < 12; ++i) list.add(i);
  int* array = list.items;
  list.clear();
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.capacity, 16);
  for (int i = 0; i < 16; ++i) list.add(i);
  EXPECT_EQ(list.items, array);
  EXPECT_EQ(list.capacity, 16);
}

TEST(List, PointerRegistrySkipsDuplicatesAndNullAndNeverOwns) {
  int a = 1, b = 2;
  List<int*> registry;
  EXPECT_TRUE(registry.addUnique(&a));
  EXPECT_FALSE(registry.addUnique(&a));
  EXPECT_FALSE(registry.addUnique(nullptr));
  EXPECT_TRUE(registry.addUnique(&b));
  ASSERT_EQ(registry.count, 2);
  EXPECT_EQ(registry[0], &a);
  EXPECT_EQ(registry[1], &b);
  // Values are not pointers: 0 is an ordinary element there.
  List<int> values;
  EXPECT_TRUE(values.addUnique(0));
  EXPECT_FALSE(values.addUnique(0));
}

TEST(List, AppendingOwnElementSurvivesGrowth) {
  List<Tracked> list;
  for (int i = 0; i < 8; ++i) list.add(Tracked(10 + i));
  ASSERT_EQ(list.count, list.capacity);
  list.add(list[0]);  // grows: the source lives in the array being replaced
  list.add(list[8]);  // room left: plain append
  ASSERT_EQ(list.count, 10);
  EXPECT_EQ(list.capacity, 16);
  EXPECT_EQ(list[8].v, 10);
  EXPECT_EQ(list[9].v, 10);
  EXPECT_EQ(list[7].v, 17);

  List<int*> registry;
  int xs[9];
  for (int i = 0; i < 8; ++i) registry.add(&xs[i]);
  registry.add(registry[3]);
  EXPECT_EQ(registry[8], &xs[3]);
}
