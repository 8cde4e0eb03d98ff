// SPDX-License-Identifier: MIT
#include "ranges/out_of_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace mirdal {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Sorted intervals, apart, of about n, from first on with gaps up to gap; a
// tenth of them far from the rest when spread, so that most buckets of the
// directory are empty and some hold many intervals.
TRuns MakeIndex(size_t n, int64_t first, int64_t gap, bool spread, std::mt19937& random) {
  TRuns index;
  int64_t at = first;
  for (size_t i = 0; i < n && at <= kMax; ++i) {
    const int64_t last = std::min<int64_t>(kMax, at + random() % 5);
    index.push_back({static_cast<int32_t>(at), static_cast<int32_t>(last)});
    const int64_t step = spread && random() % 10 == 0 ? int64_t{1} << 26 : 2 + int64_t(random() % gap);
    at = last + step;
  }
  return index;
}

TEST(TClipOutOfOrder, FindsWhatSkipBelowFinds) {
  std::mt19937 random(11);
  struct Shape {
    size_t n;
    int64_t first, gap;
    bool spread;
  };
  const Shape kShapes[] = {{0, 0, 3, false},     {1, 5, 3, false},       {3, kMin, 3, false},
                           {50, 0, 3, false},    {5000, 100, 9, false},  {5000, kMin, 1000, true},
                           {2000, -50, 2, true}, {40, kMax - 60, 2, false}};
  for (const Shape& shape : kShapes) {
    const TRuns index = MakeIndex(shape.n, shape.first, shape.gap, shape.spread, random);
    const TSortedSpan span = SpanOf(index);
    const TClipOutOfOrder clip(nullptr, nullptr, span);
    // Every value near an interval's ends, the extremes, and values at random.
    std::vector<int64_t> values = {kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax};
    for (const TRun& r : index)
      for (int64_t v : {int64_t{r.First} - 1, int64_t{r.First}, int64_t{r.Last}, int64_t{r.Last} + 1}) values.push_back(v);
    for (int k = 0; k < 2000; ++k) values.push_back(static_cast<int32_t>(random()));
    for (int64_t v : values) {
      if (v < kMin || v > kMax) continue;
      const auto value = static_cast<int32_t>(v);
      ASSERT_EQ(clip.Find(value), SkipBelow(span.Begin, span.End, value))
          << "value " << value << " in " << index.size() << " intervals";
    }
  }
}

// Ranges at random for a list: disjoint ones, ones that overlap (a range
// around values already read, in many stretches), empty ones, and the same
// ranges again, spread over span values from first on.
std::vector<TRun> MakeRanges(size_t n, int64_t first, int64_t span, std::mt19937& random) {
  std::vector<TRun> ranges;
  for (size_t i = 0; i < n; ++i) {
    const int64_t at = first + static_cast<int64_t>(random() % static_cast<uint64_t>(span));
    const int kind = static_cast<int>(random() % 10);
    int64_t last = at + static_cast<int64_t>(random() % 6);
    if (kind == 0) last = at + static_cast<int64_t>(random() % 200);  // wide: over many already held
    if (kind == 1) last = at - 1;                                      // empty
    if (kind == 2 && !ranges.empty()) {
      ranges.push_back(ranges[random() % ranges.size()]);
      continue;
    }
    last = std::min<int64_t>(last, kMax);
    ranges.push_back({static_cast<int32_t>(at), static_cast<int32_t>(last)});
  }
  return ranges;
}

// Settled by bits where no index is needed, the ranges make the list that
// the sort makes: the same runs, in the same order, and the same count. A
// range around many values already held needs more room than the ranges
// before it left, which the settling in place must make.
TEST(AddOutOfOrder, BitsMakeTheListTheSortMakes) {
  std::mt19937 random(7);
  struct Shape {
    size_t n;
    int64_t first, span;
  };
  const Shape kShapes[] = {{1, 0, 1},        {2, 5, 3},           {40, 0, 30},        {3000, 0, 20000},
                           {3000, kMin, 4000}, {500, kMax - 2000, 2000}, {20000, 100, 100000}};
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.n);
    const std::vector<TRun> ranges = MakeRanges(shape.n, shape.first, shape.span, random);
    TMembers sorted = AddOutOfOrder(TRuns(ranges.begin(), ranges.end()), TIndexNeed::Needed);
    TMembers bits = AddOutOfOrder(TRuns(ranges.begin(), ranges.end()), TIndexNeed::Unneeded);
    ASSERT_EQ(bits.Count, sorted.Count);
    ASSERT_EQ(bits.Ascending, sorted.Ascending);
    ASSERT_EQ(bits.Runs.size(), sorted.Runs.size());
    for (size_t i = 0; i < bits.Runs.size(); ++i) {
      ASSERT_EQ(bits.Runs[i].First, sorted.Runs[i].First) << "run " << i;
      ASSERT_EQ(bits.Runs[i].Last, sorted.Runs[i].Last) << "run " << i;
    }
    // The bits were taken: no index was made for a list out of order.
    if (!bits.Ascending) EXPECT_TRUE(bits.Index.empty());
  }
  // Values far apart cost more as bits than a sorted copy: the sort settles
  // them and makes its index anyway.
  const TMembers apart = AddOutOfOrder(TRuns{{1 << 30, 1 << 30}, {0, 0}}, TIndexNeed::Unneeded);
  ASSERT_EQ(apart.Index.size(), 2u);
  EXPECT_EQ(apart.Runs[0].First, 1 << 30);
}

// Runs out of order clipped by bits of the other list's values give what the
// directory of its index gives, both ways; bits are taken where they cost no
// more than the directory (the list has an index) or a sorted copy (it has
// none), and not for values far apart.
TEST(TClipOutOfOrder, BitsGiveWhatTheIndexGives) {
  std::mt19937 random(9);
  struct TCollect final : TRunSink {
    std::vector<TRun> Runs;
    void Put(const TRun* begin, const TRun* end) override { Runs.insert(Runs.end(), begin, end); }
  };
  struct Shape {
    size_t n;
    int64_t first, span;
    bool bits;  // whether the other list's values are dense enough for bits
  };
  const Shape kShapes[] = {{1, 0, 1, true},          {50, 0, 100, true},       {4000, kMin, 30000, true},
                           {4000, kMax - 30000, 30000, true}, {3000, 0, 1 << 28, false}};
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.n);
    const std::vector<TRun> mine = MakeRanges(shape.n, shape.first, shape.span, random);
    const std::vector<TRun> theirs = MakeRanges(shape.n, shape.first, shape.span, random);
    const TMembers a = AddOutOfOrder(TRuns(mine.begin(), mine.end()));
    for (const TIndexNeed need : {TIndexNeed::Needed, TIndexNeed::Unneeded}) {
      const TMembers b = AddOutOfOrder(TRuns(theirs.begin(), theirs.end()), need);
      const TRuns index = b.Ascending ? b.Runs : b.Index.empty() ? SortedIntervals(b.Runs) : b.Index;
      for (const TKeep kept : {TKeep::Covered, TKeep::Uncovered}) {
        TCollect byMembers, byIndex;
        TClipOutOfOrder clip(a.Runs.data(), a.Runs.data() + a.Runs.size(), b);
        // With an index, bits must cost no more than the directory: the
        // dense shapes' values are too spread for that but with none.
        if (need == TIndexNeed::Unneeded && !b.Ascending) EXPECT_EQ(clip.ByBits(), shape.bits);
        if (!shape.bits) EXPECT_FALSE(clip.ByBits());
        clip.Put(kept, byMembers);
        TClipOutOfOrder(a.Runs.data(), a.Runs.data() + a.Runs.size(), SpanOf(index)).Put(kept, byIndex);
        ASSERT_EQ(byMembers.Runs.size(), byIndex.Runs.size());
        for (size_t i = 0; i < byIndex.Runs.size(); ++i) {
          ASSERT_EQ(byMembers.Runs[i].First, byIndex.Runs[i].First) << "run " << i;
          ASSERT_EQ(byMembers.Runs[i].Last, byIndex.Runs[i].Last) << "run " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace mirdal
