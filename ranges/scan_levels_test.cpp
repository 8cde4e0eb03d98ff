// SPDX-License-Identifier: MIT
// Every level of the reading loop held to the exact byte-by-byte reading:
// ReadItem item by item is the reference, and on random and hostile texts
// each level must read the same ranges and fail with the same message at
// the same item, build the same list, check and walk an ascending text to
// the same runs, and make the same reading report.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "mirdal_errors.hpp"
#include "ranges/ascending_text.h"
#include "ranges/int_list.h"
#include "ranges/range_reader.h"
#include "ranges/reading_report.h"
#include "ranges/reading_report_check.h"
#include "ranges/scan_level_testing.h"

namespace mirdal {
namespace {

// What reading a text gave: the ranges that name values, in text order, and
// the message of the failure that stopped it, if any.
struct TRead {
  std::vector<TRun> Ranges;
  std::string Failure;
};

template <class A, class B>
bool SameRuns(const A& a, const B& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const TRun& x, const TRun& y) { return x.First == y.First && x.Last == y.Last; });
}

std::string Shown(const std::vector<TRun>& runs) {
  std::string shown;
  for (const TRun& r : runs) shown += std::to_string(r.First) + "-" + std::to_string(r.Last) + ",";
  return shown.substr(0, 400);
}

// The reference: ReadItem alone, one item after another.
TRead ReadByItems(const std::string& text) {
  TRead read;
  const char* p = text.data();
  const char* const end = p + text.size();
  try {
    while (p != end) {
      const TItem item = ReadItem(p, end);
      if (item.Names) read.Ranges.push_back({item.First, item.Last});
      p = item.Next;
    }
  } catch (const EConvertError& e) {
    read.Failure = e.what();
  }
  return read;
}

// The one reading loop, in batches of the given room.
TRead ReadByBatches(const std::string& text, size_t room) {
  TRead read;
  const char* p = text.data();
  const char* const end = p + text.size();
  std::vector<TRun> runs(room);
  TRangeBatch batch{runs.data(), room};
  auto keep = [&] {
    for (size_t i = 0; i < batch.Count; ++i)
      if (runs[i].First <= runs[i].Last) read.Ranges.push_back(runs[i]);
  };
  try {
    while (p != end) {
      batch.Count = 0;
      ReadRanges(p, end, batch);
      EXPECT_LE(batch.Count, room);
      keep();
    }
  } catch (const EConvertError& e) {
    keep();  // the ranges before the failing item
    read.Failure = e.what();
  }
  return read;
}

// Whether the ranges that name values each begin above the value before.
bool RangesAscend(const std::vector<TRun>& ranges) {
  int64_t last = -1;
  for (const TRun& r : ranges) {
    if (r.First <= last) return false;
    last = r.Last;
  }
  return true;
}

// The ranges joined into maximal runs, as a list holds them when they ascend.
std::vector<TRun> Joined(const std::vector<TRun>& ranges) {
  std::vector<TRun> runs;
  for (const TRun& r : ranges) {
    if (!runs.empty() && int64_t{runs.back().Last} + 1 == r.First)
      runs.back().Last = r.Last;
    else
      runs.push_back(r);
  }
  return runs;
}

// Texts that the vector blocks must get right: mostly plain items, so that
// whole blocks are clean, with every kind of item the scanner hands over to
// ReadItem mixed in at random places, and the numbers at the edges of what a
// plain item may hold. ascending: plain values go up, and only the pieces
// that keep them so (and fail nothing) are mixed in, so that the check and
// walk of ascending texts see long texts too.
std::string HostileText(std::mt19937& rng, size_t length, bool ascending, int piecesInTen = 1) {
  static const char* const kKeepingOrder[] = {",,", "/", " ", "x,", "5-1,", "\t", "\r\n", " ,", "'"};
  static const char* const kPieces[] = {
      "2147483647", "2147483648", "4294967296", "9999999999", "0002147483647", "12345678901", "1000000000",
      "999999999",  "5-1",        "1-2-3",      "-5",         "5-",           "1--2",        ",,",
      "/",          " ",          "x",          "1 2",        "'7'",          "\"3\"",       "0x10",
      "\xe2\x80\x93", "\t",       "\r\n",       "|",          "00",           "0",           "-",
      ",",          ", ",         "7-7",        "2147483646-2147483647"};
  std::string text;
  int64_t next = rng() % 10;
  while (text.size() < length) {
    if (static_cast<int>(rng() % 10) >= piecesInTen) {
      const int64_t first = ascending ? next : static_cast<int64_t>(rng() % 1000000000);
      const int64_t last = first + static_cast<int64_t>(rng() % 3 == 0 ? rng() % 50 : 0);
      text += std::to_string(first);
      if (last != first || rng() % 7 == 0) text += "-" + std::to_string(last);
      text += rng() % 9 == 0 ? "/" : ",";
      next = last + 2 + static_cast<int64_t>(rng() % 1000);
      if (next > 2147483647) next = 0;
    } else if (ascending) {
      text += kKeepingOrder[rng() % std::size(kKeepingOrder)];
    } else {
      text += kPieces[rng() % std::size(kPieces)];
    }
  }
  return text;
}

class EveryScanLevel : public TOnEveryScanLevel {};

TEST_P(EveryScanLevel, ReadsWhatReadItemReadsAndFailsAlike) {
  std::mt19937 rng(20270103);
  size_t ascending = 0, failed = 0;
  for (int round = 0; round < 3000; ++round) {
    const size_t length = round % 50 == 0 ? 20000 : rng() % 700;
    // Now and then only plain items, whose blocks are read by their masks
    // alone, however little room there is.
    const std::string text = HostileText(rng, length, round % 3 == 0, round % 5 == 0 ? 0 : 1);
    SCOPED_TRACE(testing::Message() << "round " << round << ": " << text.substr(0, 300));
    const TRead expected = ReadByItems(text);
    for (const size_t room : {size_t{1}, size_t{7}, size_t{31}, size_t{32}, size_t{33}, kTextBatch}) {
      const TRead read = ReadByBatches(text, room);
      ASSERT_EQ(read.Failure, expected.Failure) << "room " << room;
      ASSERT_TRUE(SameRuns(read.Ranges, expected.Ranges))
          << "room " << room << "\n" << Shown(read.Ranges) << "\n" << Shown(expected.Ranges);
    }
    // The list: the same failure and the items before it kept.
    TIntList list;
    std::string failure;
    try {
      list.ParseRanges(text);
    } catch (const EConvertError& e) {
      failure = e.what();
    }
    ASSERT_EQ(failure, expected.Failure);
    failed += failure.empty() ? 0 : 1;
    if (RangesAscend(expected.Ranges)) {
      ++ascending;
      ASSERT_TRUE(SameRuns(list.Runs(), Joined(expected.Ranges))) << Shown(Joined(expected.Ranges));
    }
    // The report, against the one made by ReadItem alone.
    ASSERT_EQ(check::FastReportProblem(text), "");
  }
  // The texts exercised both outcomes, and lists whose runs can be told.
  EXPECT_GT(ascending, size_t{500});
  EXPECT_GT(failed, size_t{500});
}

// The check of an ascending text and its walk: the same answer, failure and
// runs as the ranges read by ReadItem give, across the runs the check keeps
// and beyond them.
TEST_P(EveryScanLevel, ChecksAndWalksAscendingTextsAsReadItemReadsThem) {
  std::mt19937 rng(7);
  static TTextStart start;
  TRun batch[kTextBatch];
  size_t walkedBeyondKept = 0, failed = 0, outOfOrder = 0;
  for (int round = 0; round < 400; ++round) {
    const size_t length = round % 20 == 0 ? 120000 : rng() % 2000;
    const std::string text = HostileText(rng, length, round % 2 == 0);
    SCOPED_TRACE(testing::Message() << "round " << round << ": " << text.substr(0, 300));
    const TRead expected = ReadByItems(text);
    bool ascends = false;
    std::string failure;
    try {
      ascends = Ascends(text, batch, start);
    } catch (const EConvertError& e) {
      failure = e.what();
    }
    const bool expectedAscends = RangesAscend(expected.Ranges);
    if (expected.Failure.empty()) {
      ASSERT_EQ(failure, "");
      ASSERT_EQ(ascends, expectedAscends);
    } else if (expectedAscends) {
      // Everything before the failure ascends: the check must reach it.
      ASSERT_EQ(failure, expected.Failure);
    } else {
      // It may stop at the range out of order or, within its batch, fail.
      ASSERT_TRUE(!ascends && (failure.empty() || failure == expected.Failure)) << failure;
    }
    failed += failure.empty() ? 0 : 1;
    outOfOrder += !ascends && failure.empty() ? 1 : 0;
    if (!ascends) continue;
    walkedBeyondKept += start.Rest != text.data() + text.size() ? 1 : 0;
    TAscendingText cursor(text, start, batch);
    std::vector<TRun> walked;
    while (cursor.Next())
      for (const TRun* r = cursor.Begin(); r != cursor.End(); ++r) walked.push_back(*r);
    ASSERT_TRUE(SameRuns(Joined(walked), Joined(expected.Ranges))) << Shown(Joined(walked));
  }
  // The texts exercised every outcome.
  EXPECT_GT(walkedBeyondKept, size_t{5});
  EXPECT_GT(failed, size_t{20});
  EXPECT_GT(outOfOrder, size_t{20});
}

MIRDAL_ON_EVERY_SCAN_LEVEL(EveryScanLevel);

}  // namespace
}  // namespace mirdal
