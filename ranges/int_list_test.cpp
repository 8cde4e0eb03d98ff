#include "ranges/int_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

namespace mirdal {
namespace {

using Values = std::vector<int32_t>;
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TIntList Of(const Values& values) {
  TIntList list;
  for (int32_t v : values) list.Add(v);
  return list;
}

struct SetCase {
  Values self, other, unionOf, intersection, difference;
};

TEST(TIntList, SetOperationsKeepTheOrderOfTheirOperands) {
  const SetCase kCases[] = {
      {{5, 6, 7}, {1, 2, 3}, {5, 6, 7, 1, 2, 3}, {}, {5, 6, 7}},
      {{3, 1, 2}, {2, 3}, {3, 1, 2}, {3, 2}, {1}},
      {{}, {4, 9}, {4, 9}, {}, {}},
      {{4, 9}, {}, {4, 9}, {}, {4, 9}},
      {{1, 2}, {2, 1}, {1, 2}, {1, 2}, {}},
      {{10, 1, 2, 3, 4, 11}, {3, 12, 2}, {10, 1, 2, 3, 4, 11, 12}, {2, 3}, {10, 1, 4, 11}},
  };
  for (const SetCase& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.self) + " with " + ::testing::PrintToString(c.other));
    const TIntList self = Of(c.self), other = Of(c.other);
    EXPECT_EQ(self.Union(other).Values(), c.unionOf);
    EXPECT_EQ(self.Intersection(other).Values(), c.intersection);
    EXPECT_EQ(self.Difference(other).Values(), c.difference);
    // Neither operand changes.
    EXPECT_EQ(self.Values(), c.self);
    EXPECT_EQ(other.Values(), c.other);
  }
}

TEST(TIntList, AddKeepsTheFirstPlaceOfEachValue) {
  TIntList list = Of({8, 3, 8, 3});
  EXPECT_EQ(list.Values(), (Values{8, 3}));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.Contains(8));
  EXPECT_FALSE(list.Contains(4));
}

TEST(TIntList, AddRangeAppendsOnlyTheValuesNotYetHeld) {
  TIntList list = Of({5, 1});
  list.AddRange(0, 7);
  EXPECT_EQ(list.Values(), (Values{5, 1, 0, 2, 3, 4, 6, 7}));
  list.AddRange(9, 8);  // descending: nothing
  EXPECT_EQ(list.Count(), 8);
}

TEST(TIntList, RunsJoinOnlyValuesAdjacentInListOrder) {
  TIntList list = Of({4, 5, 1, 2, 3, 6});
  ASSERT_EQ(list.Runs().size(), 3u);
  EXPECT_EQ(list.Runs()[0].First, 4);
  EXPECT_EQ(list.Runs()[0].Last, 5);
  EXPECT_EQ(list.Runs()[2].First, 6);
}

TEST(TIntList, ExtremeValuesNeitherWrapNorJoin) {
  TIntList list = Of({kMax, kMin, kMin + 1});
  EXPECT_EQ(list.Runs().size(), 2u);  // kMin does not continue the run ending at kMax
  EXPECT_EQ(list.Values(), (Values{kMax, kMin, kMin + 1}));
  list.AddRange(kMax - 1, kMax);
  EXPECT_EQ(list.Values(), (Values{kMax, kMin, kMin + 1, kMax - 1}));
}

TEST(TIntList, WideRangesCostNothingPerValue) {
  TIntList all;
  all.AddRange(0, kMax);
  EXPECT_EQ(all.Count(), int64_t{kMax} + 1);  // past 32 bits
  TIntList some = Of({1000, 7});
  some.AddRange(1000, 2000);
  const TIntList rest = all.Difference(some);
  EXPECT_EQ(rest.Count(), int64_t{kMax} + 1 - 1002);
  ASSERT_EQ(rest.Runs().size(), 3u);
  EXPECT_EQ(rest.Runs()[1].First, 8);
  EXPECT_EQ(rest.Runs()[1].Last, 999);
  // 1000, 7, 1001-2000, then what all adds: 0-6, 8-999, 2001-max.
  EXPECT_EQ(some.Union(all).Runs().size(), 6u);
  EXPECT_EQ(all.Intersection(some).Values().size(), 1002u);
}

// Random additions in every order, checked value by value against a plain
// vector: this drives the index through its sorted and its tree form, and
// every way intervals touch, overlap and merge.
TEST(TIntList, AgreesWithAPlainVectorUnderRandomAdditions) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    TIntList list;
    Values plain;
    const bool ascending = round % 3 == 0;
    int32_t floor = 0;
    const int items = 1 + static_cast<int>(rng() % 40);
    for (int i = 0; i < items; ++i) {
      int32_t first = static_cast<int32_t>(rng() % 200);
      if (ascending) first = floor + static_cast<int32_t>(rng() % 6), floor = first;
      const int32_t last = first + static_cast<int32_t>(rng() % 12) - 2;
      list.AddRange(first, last);
      for (int32_t v = first; v <= last; ++v)
        if (std::find(plain.begin(), plain.end(), v) == plain.end()) plain.push_back(v);
    }
    ASSERT_EQ(list.Values(), plain);
    ASSERT_EQ(list.Count(), static_cast<int64_t>(plain.size()));
    for (int32_t v = -2; v < 260; ++v)
      ASSERT_EQ(list.Contains(v), std::find(plain.begin(), plain.end(), v) != plain.end()) << v;
  }
}

}  // namespace
}  // namespace mirdal
