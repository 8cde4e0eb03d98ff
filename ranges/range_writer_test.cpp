// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mirdal_errors.hpp"
#include "ranges/int_list.h"
#include "ranges/int_list_testing.h"
#include "ranges/range_writer.h"

namespace mirdal {
namespace {

using Values = std::vector<int32_t>;

struct WriteCase {
  Values values;
  const char* text;
};

TEST(FormatRanges, WritesRunsOfThreeOrMoreAsRanges) {
  const WriteCase kCases[] = {
      {{}, ""},
      {{7}, "7"},
      {{1, 2}, "1,2"},
      {{1, 2, 3}, "1-3"},
      {{1, 2, 3, 5, 6, 8}, "1-3,5,6,8"},
      {{5, 6, 7, 1, 2, 3}, "5-7,1-3"},
      {{3, 2, 1}, "3,2,1"},
      {{4, 5, 1, 2, 3}, "4,5,1-3"},
      {{0, 1, 2, 10}, "0-2,10"},
      {{2147483646, 2147483647}, "2147483646,2147483647"},
      {{2147483645, 2147483646, 2147483647, 0}, "2147483645-2147483647,0"},
  };
  for (const WriteCase& c : kCases) {
    SCOPED_TRACE(c.text);
    TIntList list;
    for (int32_t v : c.values) AddValue(list, v);
    EXPECT_EQ(list.FormatRanges(), c.text);
  }
}

TEST(FormatRanges, JoinsOnlyValuesAdjacentInListOrder) {
  TIntList list;
  list.ParseRanges("5,1-10");
  EXPECT_EQ(list.FormatRanges(), "5,1-4,6-10");
  TIntList all;
  all.ParseRanges("0-2147483647");
  EXPECT_EQ(all.FormatRanges(), "0-2147483647");
}

TEST(FormatRanges, ReadingTheTextBackGivesTheSameList) {
  for (const char* text : {"9,3-7,1,2,100-98,11-13,4-12,0", "5,1-10", "2147483647,0-3,2147483640-2147483647"}) {
    SCOPED_TRACE(text);
    TIntList list;
    list.ParseRanges(text);
    TIntList again;
    again.ParseRanges(list.FormatRanges());
    EXPECT_EQ(ValuesOf(again), ValuesOf(list));
    EXPECT_EQ(again.FormatRanges(), list.FormatRanges());
  }
}

// Every count of digits, on both sides of each power of ten, and values that
// only the list interface can hold (negative ones); each as a single value, a
// pair and a range, as the first run of a list and as its last.
TEST(FormatRanges, WritesNumbersOfEveryLength) {
  Values values;
  for (int64_t power = 1; power <= 1000000000; power *= 10) {
    values.push_back(static_cast<int32_t>(power - 1));
    values.push_back(static_cast<int32_t>(power));
  }
  for (int32_t v : {2147483645, 123456789, 87654321, -1, -10, -99999999, -100000000, -2147483647 - 1}) values.push_back(v);
  const std::string others = "500000,500002,500004,500006,500008";
  for (int32_t v : values) {
    for (int width = 1; width <= 3; ++width) {
      std::string run = std::to_string(v);
      if (width > 1) run += (width == 2 ? "," : "-") + std::to_string(v + (width - 1));
      for (const std::string& text : {run + "," + others, others + "," + run}) {
        SCOPED_TRACE(text);
        TIntList list;
        if (text.front() == '5') list.ParseRanges(others);
        for (int k = 0; k < width; ++k) AddValue(list, v + k);
        if (text.front() != '5') list.ParseRanges(others);
        EXPECT_EQ(list.FormatRanges(), text);
      }
    }
  }
}

// The text, in batches of the writer's choosing.
struct TCollect final : TTextSink {
  std::string Text;
  size_t Batches = 0;
  void Take(const char* text, size_t length) override {
    Text.append(text, length);
    ++Batches;
  }
};

// Runs may come in batches split anywhere, and the first run of a batch may
// continue the last of the batch before: the text is the same.
TEST(RunTextWriter, BatchesGiveTheTextOfTheirRunsTogether) {
  TIntList list;
  list.ParseRanges("9,1-7,2147483640-2147483647,100,101,12345678,5-6,0,99999999-100000001,31,33,35,37,39,41");
  const std::string whole = list.FormatRanges();
  const TRuns& maximal = list.Runs();
  // The same members with the run 1-7 cut in two, at a batch boundary.
  TRuns split = maximal;
  split[1].Last = 4;
  split.insert(split.begin() + 2, TRun{5, 7});
  auto check = [&](const TRuns& runs, size_t cutA, size_t cutB) {
    SCOPED_TRACE(testing::Message() << runs.size() << " runs cut at " << cutA << " and " << cutB);
    TCollect text;
    TRunTextWriter writer(text);
    writer.Put(runs.data(), runs.data() + cutA);
    writer.Put(runs.data() + cutA, runs.data() + cutB);
    writer.Put(runs.data() + cutB, runs.data() + runs.size());
    ASSERT_EQ(writer.Finish(), static_cast<int64_t>(whole.size()));
    ASSERT_EQ(text.Text, whole);
  };
  for (size_t cutA = 0; cutA <= maximal.size(); ++cutA)
    for (size_t cutB = cutA; cutB <= maximal.size(); ++cutB) check(maximal, cutA, cutB);
  for (size_t cutB = 2; cutB <= split.size(); ++cutB) check(split, 2, cutB);
  for (size_t cutA = 0; cutA <= 2; ++cutA) check(split, cutA, 2);
}

// A text far longer than one batch of the writer comes out whole, its runs
// never cut between batches in a way that changes them.
TEST(RunTextWriter, LongTextsComeOutWholeAcrossPieces) {
  std::string expected;
  TRuns runs;
  for (int32_t v = 1000000000, k = 0; k < 20000; ++k, v += 7 + k % 3) {
    const int width = 1 + k % 4;
    runs.push_back({v, v + width - 1});
    if (!expected.empty()) expected += ',';
    expected += std::to_string(v);
    if (width == 2) expected += "," + std::to_string(v + 1);
    if (width > 2) expected += "-" + std::to_string(v + width - 1);
    v += width;
  }
  TCollect text;
  TRunTextWriter writer(text);
  writer.Put(runs.data(), runs.data() + runs.size());
  EXPECT_EQ(writer.Finish(), static_cast<int64_t>(expected.size()));
  EXPECT_EQ(text.Text, expected);
  EXPECT_GT(text.Batches, size_t{2});
}

// Long lists of runs in every form, where the level's kernel forms the
// digits of a stretch of runs at once: values of every length below 10^8,
// runs continuing the one before within a stretch and across stretches and
// batches, and values the kernel leaves to the writer (10^8 and above,
// below 0) now and then, in a run held across a stretch's start too. The
// text is what writing each value by std::to_string gives.
TEST(RunTextWriter, WritesWhatEachValueGivesInLongLists) {
  std::mt19937 rng(5);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    std::vector<TRun> runs;
    std::string expected;
    // Ends of the text's runs: runs that continue the one before are one.
    int64_t v = round % 3 == 0 ? 0 : rng() % 90000000;
    const int count = 1 + static_cast<int>(rng() % 3000);
    for (int k = 0; k < count; ++k) {
      if (round % 4 == 1 && rng() % 50 == 0) v = 99999990 + rng() % 20;  // across 10^8
      if (round % 4 == 2 && rng() % 80 == 0) v = -static_cast<int64_t>(rng() % 1000) - 5;
      if (v + 20 > 2147483647) v = 0;
      const int width = 1 + static_cast<int>(rng() % 4);
      runs.push_back({static_cast<int32_t>(v), static_cast<int32_t>(v + width - 1)});
      v += width + (rng() % 3 == 0 ? 0 : 1 + rng() % (round % 5 == 0 ? 5 : 100000));
    }
    // The reference: runs joined where they continue, written value by value.
    std::vector<TRun> joined;
    for (const TRun& r : runs)
      if (!joined.empty() && Continues(joined.back(), r.First))
        joined.back().Last = r.Last;
      else
        joined.push_back(r);
    for (const TRun& r : joined) {
      if (!expected.empty()) expected += ',';
      expected += std::to_string(r.First);
      if (r.Last != r.First) expected += (r.Last == r.First + 1 ? "," : "-") + std::to_string(r.Last);
    }
    TCollect text;
    TRunTextWriter writer(text);
    for (size_t at = 0; at < runs.size();) {
      const size_t batch = std::min(runs.size() - at, size_t{1} + rng() % 700);
      writer.Put(runs.data() + at, runs.data() + at + batch);
      at += batch;
    }
    ASSERT_EQ(writer.Finish(), static_cast<int64_t>(expected.size()));
    ASSERT_EQ(text.Text, expected);
  }
}

// Short batches, as a short result gives them, of runs whose values lie on
// both sides of each bound where the writer forms a run's digits another
// way (100, 10^4, 10^8, and below 0), the two values of a run on the same
// side or on two: the text is what writing each value by std::to_string
// gives, whether the batch is written in one piece or run by run, and the
// length the whole text's.
TEST(RunTextWriter, ShortBatchesWriteWhatEachValueGives) {
  const int32_t kNear[] = {0,     1,     9,     10,       11,        98,        99,         100,
                           101,   998,   999,   1000,     9998,      9999,      10000,      10001,
                           12345, 99999, 99999999, 100000000, 999999999, 1000000000, 2147483600, -1,
                           -100};
  std::mt19937 rng(17);
  for (int round = 0; round < 4000; ++round) {
    SCOPED_TRACE(round);
    std::vector<TRun> runs;
    const int count = 1 + static_cast<int>(rng() % 15);
    for (int k = 0; k < count; ++k) {
      const int32_t first = kNear[rng() % (sizeof kNear / sizeof kNear[0])];
      const int32_t width = static_cast<int32_t>(rng() % (rng() % 8 == 0 ? 20000 : 4));
      const int32_t last = first > 2147483647 - width ? 2147483647 : first + width;
      runs.push_back({first, last});
      // Now and then one that continues it.
      if (rng() % 5 == 0 && last < 2147483640) runs.push_back({last + 1, last + 1 + static_cast<int32_t>(rng() % 3)});
    }
    std::vector<TRun> joined;
    for (const TRun& r : runs)
      if (!joined.empty() && Continues(joined.back(), r.First))
        joined.back().Last = r.Last;
      else
        joined.push_back(r);
    std::string expected;
    for (const TRun& r : joined) {
      if (!expected.empty()) expected += ',';
      expected += std::to_string(r.First);
      if (r.Last != r.First) expected += (r.Last == r.First + 1 ? "," : "-") + std::to_string(r.Last);
    }
    for (const size_t piece : {runs.size(), size_t{1}}) {
      TCollect text;
      TRunTextWriter writer(text);
      for (size_t at = 0; at < runs.size(); at += piece)
        writer.Put(runs.data() + at, runs.data() + std::min(runs.size(), at + piece));
      ASSERT_EQ(writer.Finish(), static_cast<int64_t>(expected.size())) << piece;
      ASSERT_EQ(text.Text, expected) << piece;
    }
  }
}

// A room of every small size, its limit anywhere a short batch's runs may
// reach: the writer starts each run at or before the limit and stores
// nothing kRunRoom bytes or more past it (the guard after the room stays),
// whatever the batch's values, so that it renews the room wherever the
// batch's runs would not surely fit.
TEST(RunWriter, ShortBatchesStayWithinTheRoomsLimit) {
  struct TGuardedRoom final : TTextRoom {
    std::string Text;
    size_t Size = 0;
    bool GuardKept = true;
    char Memory[64 + kRunRoom + 1024];
    explicit TGuardedRoom(size_t size) : Size(size) {
      std::memset(Memory, '#', sizeof Memory);
      Reset();
    }
    void Reset() {
      At = Memory;
      Limit = Memory + Size;
    }
    void Renew() override {
      const size_t length = static_cast<size_t>(At - Memory);
      GuardKept = GuardKept && std::string_view(Memory + Size + kRunRoom, 1024) == std::string(1024, '#');
      Text.append(Memory, length);
      std::memset(Memory, '#', sizeof Memory);
      Reset();
    }
    int64_t Close() override {
      Renew();
      return static_cast<int64_t>(Text.size());
    }
  };
  const std::vector<TRun> kBatches[] = {
      {{1, 3}, {7, 10}},
      {{2147483600, 2147483647}, {-2147483647 - 1, -1000000000}, {1000000000, 1000000001}},
      std::vector<TRun>(15, TRun{-2147483647 - 1, 2147483647}),
      {{0, 0}, {2, 2}, {4, 4}, {6, 6}, {8, 8}, {10, 10}, {12, 12}, {14, 14}, {16, 16}, {18, 18}},
  };
  for (const std::vector<TRun>& batch : kBatches) {
    TCollect reference;
    {
      TRunTextWriter writer(reference);
      for (int k = 0; k < 3; ++k) writer.Put(batch.data(), batch.data() + batch.size());
      writer.Finish();
    }
    for (size_t size = 0; size <= 64; ++size) {
      SCOPED_TRACE(testing::Message() << batch.size() << " runs into a room of " << size);
      TGuardedRoom room(size);
      TRunWriter writer(room);
      for (int k = 0; k < 3; ++k) writer.Put(batch.data(), batch.data() + batch.size());
      ASSERT_EQ(writer.Finish(), static_cast<int64_t>(reference.Text.size()));
      ASSERT_TRUE(room.GuardKept);
      ASSERT_EQ(room.Text, reference.Text);
    }
  }
}

}  // namespace
}  // namespace mirdal
