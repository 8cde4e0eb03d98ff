// SPDX-License-Identifier: MIT
#include "ranges/run_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <random>
#include <set>
#include <vector>

namespace mirdal {
namespace {

// Ascending runs, as the cursors over texts give them: some continue the run
// before them (a range right after another), some are far apart.
std::vector<TRun> AscendingRuns(std::mt19937& gen, size_t count, int32_t gap, int32_t width) {
  std::vector<TRun> runs;
  int64_t at = std::uniform_int_distribution<int32_t>(0, gap)(gen);
  for (size_t k = 0; k < count; ++k) {
    const int64_t last = at + std::uniform_int_distribution<int32_t>(0, width)(gen);
    if (last > INT32_MAX) break;
    runs.push_back({static_cast<int32_t>(at), static_cast<int32_t>(last)});
    at = last + 1 + std::uniform_int_distribution<int32_t>(0, gap)(gen);
  }
  return runs;
}

std::set<int64_t> ValuesOf(const TRun* begin, const TRun* end) {
  std::set<int64_t> values;
  for (; begin != end; ++begin)
    for (int64_t v = begin->First; v <= begin->Last; ++v) values.insert(v);
  return values;
}

// The interleaved walks leave every run, cursor and cut where the one walk
// does, for parts of any size, sides that run out at any point (so that the
// walk that runs out of j can be any of the parts), and a cut carried in
// from an earlier batch; and the one walk writes the values of a that b
// lacks, value by value.
TEST(StepDifferenceInterleaved, LeavesWhatTheOneWalkLeaves) {
  std::mt19937 gen(20270104);
  struct TShape {
    size_t a, b;
    int32_t gapA, widthA, gapB, widthB;
  };
  const TShape shapes[] = {
      {64, 64, 5, 3, 5, 3},       {1000, 1000, 20, 20, 20, 20}, {1024, 10, 3, 3, 300, 50},
      {300, 2000, 30, 5, 2, 2},   {4096, 4096, 0, 2, 1, 1},     {65, 1, 2, 2, 2, 2000},
      {500, 500, 1, 1, 1000, 0},  {100, 300, 2, 1, 1, 1},       {2000, 50, 50, 50, 5, 2},
      // Runs of b that reach across many runs of a, and so across the parts.
      {1000, 100, 1, 1, 3, 60},   {3000, 40, 2, 0, 1, 400},
  };
  for (const TShape& shape : shapes) {
    for (int round = 0; round < 40; ++round) {
      const std::vector<TRun> a = AscendingRuns(gen, shape.a, shape.gapA, shape.widthA);
      std::vector<TRun> b = AscendingRuns(gen, shape.b, shape.gapB, shape.widthB);
      // b cut short at random, so that it ends inside any part of a.
      if (round % 2 == 1) b.resize(std::uniform_int_distribution<size_t>(0, b.size())(gen));
      // A cut as an earlier batch of b leaves it: one past a value below b's
      // first, anywhere in a's first run or before it.
      int64_t startCut = kNothingCut;
      if (round % 3 != 0 && !a.empty()) {
        const int64_t most = b.empty() ? a[0].Last : std::min<int64_t>(a[0].Last, b[0].First);
        if (most >= 0) startCut = std::uniform_int_distribution<int64_t>(0, most)(gen);
      }
      SCOPED_TRACE(testing::Message() << "a " << a.size() << ", b " << b.size() << ", round " << round);

      std::vector<TRun> want(a.size() + b.size() + 1 + kInterleavedRoom), got(a.size() + b.size() + kInterleavedRoom);
      const TRun *wi = a.data(), *wj = b.data(), *gi = a.data(), *gj = b.data();
      int64_t wantCut = startCut, gotCut = startCut;
      const TRun* const wantEnd =
          StepDifference(wi, a.data() + a.size(), wj, b.data() + b.size(), wantCut, want.data());
      const TRun* const gotEnd =
          StepDifferenceInterleaved(gi, a.data() + a.size(), gj, b.data() + b.size(), gotCut, got.data());
      ASSERT_EQ(gotEnd - got.data(), wantEnd - want.data());
      for (ptrdiff_t k = 0; k < wantEnd - want.data(); ++k) {
        ASSERT_EQ(got[k].First, want[k].First) << "run " << k;
        ASSERT_EQ(got[k].Last, want[k].Last) << "run " << k;
      }
      EXPECT_EQ(gi, wi);
      EXPECT_EQ(gj, wj);
      EXPECT_EQ(gotCut, wantCut);

      // What the walk wrote, against the values themselves: finished as a
      // call finishes it once either side has run out (the rest of a from
      // the cut on), it is the values of a that b lacks, none below the cut
      // it started with.
      if (wj == b.data() + b.size() || wi == a.data() + a.size()) {
        TRun* end = WriteFromCut(wi, a.data() + a.size(), wantCut, const_cast<TRun*>(wantEnd));
        end = std::copy(wi, a.data() + a.size(), end);
        std::set<int64_t> expected = ValuesOf(a.data(), a.data() + a.size());
        for (const int64_t v : ValuesOf(b.data(), b.data() + b.size())) expected.erase(v);
        if (startCut != kNothingCut)
          for (auto v = expected.begin(); v != expected.end() && *v < startCut;) v = expected.erase(v);
        EXPECT_EQ(ValuesOf(want.data(), end), expected);
      }
    }
  }
}

// The step itself, on pairs of runs whose ends tie or cross by one: it
// tells to move past a when a ends before b starts, else past b, and keeps
// the part of a from the cut to before b when there is one.
TEST(DifferenceStep, MovesPastATillBStartsWithinIt) {
  struct TCase {
    TRun a, b;
    int64_t cut;
    bool pastA;
    TRun written;  // First > Last: nothing kept
  } const cases[] = {
      {{5, 10}, {12, 20}, kNothingCut, true, {5, 10}},
      {{5, 10}, {11, 11}, kNothingCut, true, {5, 10}},
      {{5, 10}, {10, 12}, kNothingCut, false, {5, 9}},
      {{5, 10}, {8, 10}, kNothingCut, false, {5, 7}},
      {{5, 10}, {8, 9}, kNothingCut, false, {5, 7}},
      {{5, 10}, {2, 3}, kNothingCut, false, {5, 1}},
      {{5, 10}, {7, 8}, 6, false, {6, 6}},
      {{5, 10}, {12, 14}, 11, true, {11, 10}},
      {{0, 3}, {0, 0}, kNothingCut, false, {0, -1}},
      {{0, 2147483647}, {2147483647, 2147483647}, kNothingCut, false, {0, 2147483646}},
      {{2147483647, 2147483647}, {0, 2147483646}, kNothingCut, false, {2147483647, -1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.First << "-" << c.a.Last << " against " << c.b.First << "-" << c.b.Last);
    TRun out[1] = {{-7, -7}};
    TRun* o = out;
    EXPECT_EQ(DifferenceStep(c.a, c.b.First, CutOf(c.cut), o), c.pastA ? 1u : 0u);
    const bool kept = c.written.First <= c.written.Last;
    EXPECT_EQ(o, out + (kept ? 1 : 0));
    if (kept) {
      EXPECT_EQ(out[0].First, c.written.First);
      EXPECT_EQ(out[0].Last, c.written.Last);
    }
  }
}

// A run of b passed while it reaches past the run of a the walk is at covers
// the runs of a after it through the cut alone, within the walk and after b
// has run out.
TEST(StepDifference, CutCoversTheRunsOfAAfterARunOfBIsPassed) {
  const TRun a[] = {{5, 10}, {12, 13}, {15, 15}, {18, 30}, {40, 41}};
  const TRun b[] = {{8, 16}, {20, 20}};
  TRun out[8];
  const TRun* i = a;
  const TRun* j = b;
  int64_t cut = kNothingCut;
  TRun* end = StepDifference(i, std::end(a), j, std::end(b), cut, out);
  EXPECT_EQ(j, std::end(b));
  EXPECT_EQ(i, a + 3);
  EXPECT_EQ(cut, 21);
  end = WriteFromCut(i, std::end(a), cut, end);
  EXPECT_EQ(i, a + 4);
  end = std::copy(i, std::end(a), end);
  const std::vector<std::pair<int32_t, int32_t>> want = {{5, 7}, {18, 19}, {21, 30}, {40, 41}};
  std::vector<std::pair<int32_t, int32_t>> got;
  for (const TRun* r = out; r != end; ++r) got.emplace_back(r->First, r->Last);
  EXPECT_EQ(got, want);
}


// Every list of runs over a few values, as the cursors give them: each value
// absent, starting a run (right after the one before, or after a gap), or
// continuing the run before it; at the bottom of the values and at their top.
std::vector<std::vector<TRun>> EveryRunList(int32_t base, int32_t values) {
  std::vector<std::vector<TRun>> lists = {{}};
  for (int32_t k = 0; k < values; ++k) {
    const int32_t v = base + k;
    std::vector<std::vector<TRun>> next;
    for (const std::vector<TRun>& runs : lists) {
      next.push_back(runs);
      std::vector<TRun> started = runs;
      started.push_back({v, v});
      next.push_back(started);
      if (!runs.empty() && int64_t{runs.back().Last} + 1 == v) {
        std::vector<TRun> continued = runs;
        continued.back().Last = v;
        next.push_back(continued);
      }
    }
    lists = std::move(next);
  }
  return lists;
}

// The walk on every pair of short spans, both ends of the values, and every
// cut an earlier batch of b may hand in: it stops only where a side has run
// out, leaves the cut one past the last run of b it passed, and, finished as
// a call finishes it, gives the values of a that b lacks from the cut on;
// WriteDifference gives the same for no cut.
TEST(StepDifference, WritesWhatBLacksForEveryShortSpan) {
  for (const int32_t base : {0, INT32_MAX - 4}) {
    const std::vector<std::vector<TRun>> lists = EveryRunList(base, 5);
    for (const std::vector<TRun>& a : lists)
      for (const std::vector<TRun>& b : lists) {
        std::vector<int64_t> cuts = {kNothingCut};
        for (int64_t c = base; c <= (b.empty() ? int64_t{base} + 5 : b[0].First); ++c) cuts.push_back(c);
        for (const int64_t startCut : cuts) {
          const TRun* const aEnd = a.data() + a.size();
          const TRun* const bEnd = b.data() + b.size();
          std::vector<TRun> out(a.size() + b.size() + 1);
          const TRun* i = a.data();
          const TRun* j = b.data();
          int64_t cut = startCut;
          TRun* end = StepDifference(i, aEnd, j, bEnd, cut, out.data());
          ASSERT_TRUE(i == aEnd || j == bEnd);
          ASSERT_EQ(cut, j != b.data() ? int64_t{j[-1].Last} + 1 : startCut);
          end = WriteFromCut(i, aEnd, cut, end);
          ASSERT_TRUE(i == aEnd || i->First >= cut);
          end = std::copy(i, aEnd, end);
          ASSERT_LE(static_cast<size_t>(end - out.data()), out.size());

          std::set<int64_t> expected = ValuesOf(a.data(), aEnd);
          for (const int64_t v : ValuesOf(b.data(), bEnd)) expected.erase(v);
          for (auto v = expected.begin(); v != expected.end() && *v < startCut;) v = expected.erase(v);
          ASSERT_EQ(ValuesOf(out.data(), end), expected) << "a of " << a.size() << " runs, b of " << b.size()
                                                         << ", cut " << startCut << ", base " << base;
          if (startCut == kNothingCut) {
            std::vector<TRun> whole(a.size() + b.size() + kInterleavedRoom);
            TRun* const wholeEnd = WriteDifference({a.data(), aEnd}, {b.data(), bEnd}, whole.data());
            ASSERT_EQ(ValuesOf(whole.data(), wholeEnd), expected);
          }
        }
      }
  }
}

}  // namespace
}  // namespace mirdal
