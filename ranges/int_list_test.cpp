// SPDX-License-Identifier: MIT
#include "ranges/int_list.h"
#include "ranges/int_list_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace mirdal {
namespace {

using Values = std::vector<int32_t>;
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TIntList Of(const Values& values) {
  TIntList list;
  for (int32_t v : values) AddValue(list, v);
  return list;
}

// Adds first, first + 1, ..., last, one value at a time.
void AddEach(TIntList& list, int64_t first, int64_t last) {
  for (int64_t v = first; v <= last; ++v) AddValue(list, static_cast<int32_t>(v));
}

// The ranges as a range-list text ("first-last" each, which an empty range
// keeps), read as the exports read their operands.
TIntList Read(const std::vector<TRun>& ranges) {
  std::string text;
  for (const TRun& r : ranges) text += std::to_string(r.First) + "-" + std::to_string(r.Last) + ",";
  TIntList list;
  list.ParseRanges(text);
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
    EXPECT_EQ(ValuesOf(self.Union(other)), c.unionOf);
    EXPECT_EQ(ValuesOf(self.Intersection(other)), c.intersection);
    EXPECT_EQ(ValuesOf(DifferenceOf(self, other)), c.difference);
    // Neither operand changes.
    EXPECT_EQ(ValuesOf(self), c.self);
    EXPECT_EQ(ValuesOf(other), c.other);
  }
}

TEST(TIntList, AddKeepsTheFirstPlaceOfEachValue) {
  TIntList list = Of({8, 3, 8, 3});
  EXPECT_EQ(ValuesOf(list), (Values{8, 3}));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.Contains(8));
  EXPECT_FALSE(list.Contains(4));
}

TEST(TIntList, ARangeAddsOnlyTheValuesNotYetHeld) {
  TIntList list = Of({5, 1});
  list.ParseRanges("0-7,9-8");  // 9-8 descending: nothing
  EXPECT_EQ(ValuesOf(list), (Values{5, 1, 0, 2, 3, 4, 6, 7}));
  EXPECT_EQ(list.Count(), 8);
}

TEST(TIntList, RunsJoinOnlyValuesAdjacentInListOrder) {
  TIntList list = Of({4, 5, 1, 2, 3, 6});
  ASSERT_EQ(list.Runs().size(), 3u);
  EXPECT_EQ(list.Runs()[0].First, 4);
  EXPECT_EQ(list.Runs()[0].Last, 5);
  EXPECT_EQ(list.Runs()[2].First, 6);
}

TEST(TRunSequence, JoinsRunsThatContinueOneAnother) {
  // As the cursors over ascending texts give them: within a batch and across.
  TRunSequence members;
  const TRun first[] = {{1, 3}, {4, 6}, {8, 8}};
  const TRun second[] = {{9, 9}, {11, 12}, {13, 13}};
  members.Put(std::begin(first), std::end(first));
  members.Put(std::begin(second), std::end(second));
  ASSERT_EQ(members.Runs.size(), 3u);
  EXPECT_EQ(members.Runs[0].First, 1);
  EXPECT_EQ(members.Runs[0].Last, 6);
  EXPECT_EQ(members.Runs[1].First, 8);
  EXPECT_EQ(members.Runs[1].Last, 9);
  EXPECT_EQ(members.Runs[2].First, 11);
  EXPECT_EQ(members.Runs[2].Last, 13);
  EXPECT_EQ(members.Count, 11);
}

TEST(TIntList, ExtremeValuesNeitherWrapNorJoin) {
  TIntList list = Of({kMax, kMin, kMin + 1});
  EXPECT_EQ(list.Runs().size(), 2u);  // kMin does not continue the run ending at kMax
  EXPECT_EQ(ValuesOf(list), (Values{kMax, kMin, kMin + 1}));
  AddEach(list, kMax - 1, kMax);
  EXPECT_EQ(ValuesOf(list), (Values{kMax, kMin, kMin + 1, kMax - 1}));
}

TEST(TIntList, WideRangesCostNothingPerValue) {
  TIntList all;
  all.ParseRanges("0-2147483647");
  EXPECT_EQ(all.Count(), int64_t{kMax} + 1);  // past 32 bits
  TIntList some = Of({1000, 7});
  some.ParseRanges("1000-2000");
  const TIntList rest = DifferenceOf(all, some);
  EXPECT_EQ(rest.Count(), int64_t{kMax} + 1 - 1002);
  ASSERT_EQ(rest.Runs().size(), 3u);
  EXPECT_EQ(rest.Runs()[1].First, 8);
  EXPECT_EQ(rest.Runs()[1].Last, 999);
  // 1000, 7, 1001-2000, then what all adds: 0-6, 8-999, 2001-max.
  EXPECT_EQ(some.Union(all).Runs().size(), 6u);
  EXPECT_EQ(ValuesOf(all.Intersection(some)).size(), 1002u);
}

// Random additions in every order, checked value by value against a plain
// vector: this drives the list through ascending runs, additions among its
// highest intervals and additions all at once, and every way intervals
// touch, overlap and merge.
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
      if (round % 2 == 0)
        AddEach(list, first, last);
      else if (last >= 0)  // a text names no negative value
        list.ParseRanges(std::to_string(first) + "-" + std::to_string(last));
      for (int32_t v = first; v <= last; ++v)
        if (std::find(plain.begin(), plain.end(), v) == plain.end()) plain.push_back(v);
    }
    ASSERT_EQ(ValuesOf(list), plain);
    ASSERT_EQ(list.Count(), static_cast<int64_t>(plain.size()));
    for (int32_t v = -2; v < 260; ++v)
      ASSERT_EQ(list.Contains(v), std::find(plain.begin(), plain.end(), v) != plain.end()) << v;
  }
}

// The plain meaning of the operations, value by value.
Values PlainUnion(const Values& a, const Values& b) {
  Values result = a;
  for (int32_t v : b)
    if (std::find(a.begin(), a.end(), v) == a.end()) result.push_back(v);
  return result;
}
Values PlainFilter(const Values& a, const Values& b, bool keepShared) {
  Values result;
  for (int32_t v : a)
    if ((std::find(b.begin(), b.end(), v) != b.end()) == keepShared) result.push_back(v);
  return result;
}

// Many ranges at once, in each order a text may give them: ascending,
// descending, shuffled, overlapping, touching, empty, at both ends of the
// values a text can name; sometimes after members already held.
std::vector<TRun> RandomRanges(std::mt19937& rng, int order) {
  std::vector<TRun> ranges;
  const int count = static_cast<int>(rng() % 300);
  const int64_t base = order == 4 ? 0 : order == 5 ? int64_t{kMax} - 2000 : 1000 * (rng() % 2);
  int64_t next = base;
  for (int i = 0; i < count; ++i) {
    int64_t first = order <= 1 ? next + static_cast<int64_t>(rng() % 5) - 1 : base + static_cast<int64_t>(rng() % 2000);
    int64_t last = first + static_cast<int64_t>(rng() % 14) - 2;
    first = std::clamp<int64_t>(first, 0, kMax);
    last = std::clamp<int64_t>(last, 0, kMax);
    ranges.push_back({static_cast<int32_t>(first), static_cast<int32_t>(last)});
    next = std::max(next, last + 1);
  }
  if (order == 1) std::reverse(ranges.begin(), ranges.end());
  return ranges;
}

// Reading many ranges at once (as a text) gives what adding their values one
// at a time gives.
TEST(TIntList, ReadingRangesAgreesWithAddingValuesOneByOne) {
  std::mt19937 rng(4242);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const std::vector<TRun> held = rng() % 3 == 0 ? std::vector<TRun>() : RandomRanges(rng, static_cast<int>(rng() % 6));
    const std::vector<TRun> ranges = RandomRanges(rng, static_cast<int>(rng() % 6));
    TIntList batch = Read(held), single;
    for (const TRun& r : held) AddEach(single, r.First, r.Last);
    std::string text;
    for (const TRun& r : ranges) text += std::to_string(r.First) + "-" + std::to_string(r.Last) + ",";
    batch.ParseRanges(text);
    for (const TRun& r : ranges) AddEach(single, r.First, r.Last);
    ASSERT_EQ(ValuesOf(batch), ValuesOf(single));
    ASSERT_EQ(batch.Runs().size(), single.Runs().size());
    ASSERT_EQ(batch.Count(), single.Count());
    for (const TRun& r : ranges)
      for (int64_t v = int64_t{r.First} - 1; v <= int64_t{r.Last} + 1; ++v)
        if (v >= kMin && v <= kMax) ASSERT_EQ(batch.Contains(static_cast<int32_t>(v)), single.Contains(static_cast<int32_t>(v))) << v;
  }
}

// Large operands in every order: the results, and the index each result
// keeps for later use (membership, further operations), against plain
// vectors.
TEST(TIntList, SetOperationsOnLargeListsAgreeWithPlainVectors) {
  std::mt19937 rng(777);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const TIntList a = Read(RandomRanges(rng, static_cast<int>(rng() % 4)));
    const TIntList b = Read(RandomRanges(rng, static_cast<int>(rng() % 4)));
    const TIntList c = Read(RandomRanges(rng, static_cast<int>(rng() % 4)));
    const Values va = ValuesOf(a), vb = ValuesOf(b), vc = ValuesOf(c);
    const std::pair<TIntList, Values> results[] = {
        {a.Union(b), PlainUnion(va, vb)},
        {a.Intersection(b), PlainFilter(va, vb, true)},
        {DifferenceOf(a, b), PlainFilter(va, vb, false)},
        {DifferenceOf(b.Union(a), c), PlainFilter(PlainUnion(vb, va), vc, false)},
        {c.Intersection(a.Union(b)), PlainFilter(vc, PlainUnion(va, vb), true)},
        {DifferenceOf(a, c).Union(c.Intersection(b)), PlainUnion(PlainFilter(va, vc, false), PlainFilter(vc, vb, true))},
    };
    for (const auto& [list, plain] : results) {
      ASSERT_EQ(ValuesOf(list), plain);
      // Runs join wherever values are consecutive in list order.
      ASSERT_EQ(list.FormatRanges(), Of(plain).FormatRanges());
      for (int32_t v = -1010; v < 1010; ++v)
        ASSERT_EQ(list.Contains(v), std::find(plain.begin(), plain.end(), v) != plain.end()) << v;
    }
    EXPECT_EQ(ValuesOf(a), va);
    EXPECT_EQ(ValuesOf(b), vb);
  }
}

// A list out of order that releases its index holds the same members and
// gives the same results, as either operand: the operations sort a copy.
TEST(TIntList, ReleasingTheIndexChangesNoResult) {
  std::mt19937 rng(99);
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    const TIntList a = Read(RandomRanges(rng, 2 + static_cast<int>(rng() % 2)));
    const TIntList b = Read(RandomRanges(rng, static_cast<int>(rng() % 4)));
    TIntList bareA = a, bareB = b;
    bareA.ReleaseIndex();
    bareB.ReleaseIndex();
    EXPECT_EQ(ValuesOf(bareA), ValuesOf(a));
    for (const TIntList* x : {&a, static_cast<const TIntList*>(&bareA)}) {
      for (const TIntList* y : {&b, static_cast<const TIntList*>(&bareB)}) {
        ASSERT_EQ(ValuesOf(x->Union(*y)), ValuesOf(a.Union(b)));
        ASSERT_EQ(ValuesOf(x->Intersection(*y)), ValuesOf(a.Intersection(b)));
        ASSERT_EQ(ValuesOf(DifferenceOf(*x, *y)), ValuesOf(DifferenceOf(a, b)));
      }
    }
    for (int32_t v = -1; v < 2100; v += 3) ASSERT_EQ(bareA.Contains(v), a.Contains(v)) << v;
    // Reading more into a list without its index.
    TIntList more = bareA, expected = a;
    more.ParseRanges("5,1500-1510,3");
    expected.ParseRanges("5,1500-1510,3");
    EXPECT_EQ(ValuesOf(more), ValuesOf(expected));
  }
}

// Runs out of order are clipped in ascending order and their stretches noted
// by position, two at most; a run that reaches more of the other list's
// intervals is clipped again in its turn. Both kinds, side by side.
TEST(TIntList, RunsOutOfOrderKeepEveryStretchOfTheirs) {
  struct Case {
    const char* self;
    const char* other;
    const char* intersection;
    const char* difference;
    const char* otherUnionSelf;
  };
  const Case kCases[] = {
      {"2000-2100,0-1000", "1,3,5,7,9,11,13,99,2050,2052-2060", "2050,2052-2060,1,3,5,7,9,11,13,99",
       "2000-2049,2051,2061-2100,0,2,4,6,8,10,12,14-98,100-1000",
       "1,3,5,7,9,11,13,99,2050,2052-2060,2000-2049,2051,2061-2100,0,2,4,6,8,10,12,14-98,100-1000"},
      {"50,0-20,40-45,30", "0,2,4,6,8,10,12,14,16,18,20,41,43,45,50", "50,0,2,4,6,8,10,12,14,16,18,20,41,43,45",
       "1,3,5,7,9,11,13,15,17,19,40,42,44,30",
       "0,2,4,6,8,10,12,14,16,18,20,41,43,45,50,1,3,5,7,9,11,13,15,17,19,40,42,44,30"},
      {"10-2147483647,0-5", "1-2,4,11,13-15,2147483647", "11,13-15,2147483647,1,2,4", "10,12,16-2147483646,0,3,5",
       "1,2,4,11,13-15,2147483647,10,12,16-2147483646,0,3,5"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.self) + " with " + c.other);
    TIntList self, other;
    self.ParseRanges(c.self);
    other.ParseRanges(c.other);
    EXPECT_EQ(self.Intersection(other).FormatRanges(), c.intersection);
    EXPECT_EQ(DifferenceOf(self, other).FormatRanges(), c.difference);
    EXPECT_EQ(other.Union(self).FormatRanges(), c.otherUnionSelf);
  }
}

// Operands of more than 65536 runs in no order, some of their ranges
// overlapping: the results have to be put back into the order of the runs
// they come from, which the clipping does a batch of runs at a time.
TEST(TIntList, LongListsOutOfOrderKeepTheOrderOfTheirRuns) {
  std::mt19937 rng(2026);
  constexpr int32_t kRanges = 90000, kSpan = 10 * kRanges + 64;
  auto make = [&](Values& plain) {
    std::vector<TRun> ranges;
    for (int32_t k = 0; k < kRanges; ++k) {
      const int32_t first = 10 * k + static_cast<int32_t>(rng() % 5);
      ranges.push_back({first, first + static_cast<int32_t>(rng() % 4)});
      if (k % 9 == 0) {  // one that overlaps others
        const auto from = static_cast<int32_t>(rng() % (10 * kRanges));
        ranges.push_back({from, from + static_cast<int32_t>(rng() % 40)});
      }
    }
    std::shuffle(ranges.begin(), ranges.end(), rng);
    std::vector<bool> seen(kSpan);
    for (const TRun& r : ranges)
      for (int32_t v = r.First; v <= r.Last; ++v)
        if (!seen[static_cast<size_t>(v)]) seen[static_cast<size_t>(v)] = true, plain.push_back(v);
    return Read(ranges);
  };
  Values va, vb;
  const TIntList a = make(va), b = make(vb);
  ASSERT_EQ(ValuesOf(a), va);
  ASSERT_EQ(ValuesOf(b), vb);
  ASSERT_GT(a.Runs().size(), size_t{65536});
  std::vector<bool> inA(kSpan), inB(kSpan);
  for (int32_t v : va) inA[static_cast<size_t>(v)] = true;
  for (int32_t v : vb) inB[static_cast<size_t>(v)] = true;
  Values shared, onlyA, unionOf = va;
  for (int32_t v : va) (inB[static_cast<size_t>(v)] ? shared : onlyA).push_back(v);
  for (int32_t v : vb)
    if (!inA[static_cast<size_t>(v)]) unionOf.push_back(v);
  EXPECT_EQ(ValuesOf(a.Intersection(b)), shared);
  EXPECT_EQ(ValuesOf(DifferenceOf(a, b)), onlyA);
  EXPECT_EQ(ValuesOf(a.Union(b)), unionOf);
}

// A list read without an index (as a call reads its lists out of order) is
// settled by bits: more than 2^18 ranges waiting settle early, and those after
// them settle against the same bits, grown where they reach beyond them, or
// by a sort where grown bits would cost too much. Each holds what the list
// read with its index holds, in the same order, and gives the same results.
TEST(TIntList, ListsReadWithoutAnIndexHoldWhatListsWithOneHold) {
  std::mt19937 rng(31);
  constexpr int32_t kRanges = 300000;
  auto text = [&](int64_t beyond) {
    std::vector<TRun> ranges;
    for (int32_t k = 0; k < kRanges; ++k) {
      const int32_t first = 10 * k + static_cast<int32_t>(rng() % 5);
      ranges.push_back({first, first + static_cast<int32_t>(rng() % 4)});
      if (k % 7 == 0) {  // one over others, in several stretches
        const auto from = static_cast<int32_t>(rng() % (10 * kRanges));
        ranges.push_back({from, from + static_cast<int32_t>(rng() % 60)});
      }
    }
    std::shuffle(ranges.begin(), ranges.end(), rng);
    // Last, ranges beyond every value read before, and again some of them.
    for (int k = 0; k < 2000; ++k) {
      const auto first = static_cast<int32_t>(beyond + 5 * k);
      ranges.push_back({first, first + 2});
      if (k % 3 == 0) ranges.push_back({first - 6, first + 1});
    }
    std::string t;
    for (const TRun& r : ranges) t += std::to_string(r.First) + "-" + std::to_string(r.Last) + ",";
    return t;
  };
  // Beyond by a little (the bits grow) and far beyond (they would cost more
  // than a sorted copy).
  for (const int64_t beyond : {int64_t{10} * kRanges + 1000, int64_t{2000000000}}) {
    SCOPED_TRACE(beyond);
    const std::string first = text(beyond), second = text(beyond);
    TIntList a, b, bareA, bareB;
    a.ParseRanges(first);
    b.ParseRanges(second);
    bareA.ParseRanges(first, TIndexNeed::Unneeded);
    bareB.ParseRanges(second, TIndexNeed::Unneeded);
    ASSERT_EQ(bareA.Count(), a.Count());
    ASSERT_EQ(ValuesOf(bareA), ValuesOf(a));
    ASSERT_EQ(ValuesOf(bareB), ValuesOf(b));
    EXPECT_EQ(ValuesOf(bareA.Intersection(bareB)), ValuesOf(a.Intersection(b)));
    EXPECT_EQ(ValuesOf(DifferenceOf(bareA, bareB)), ValuesOf(DifferenceOf(a, b)));
    EXPECT_EQ(ValuesOf(bareA.Union(bareB)), ValuesOf(a.Union(b)));
    for (int64_t v = -1; v < 10 * kRanges + 20000; v += 7)
      ASSERT_EQ(bareA.Contains(static_cast<int32_t>(v)), a.Contains(static_cast<int32_t>(v))) << v;
  }
}

}  // namespace
}  // namespace mirdal
