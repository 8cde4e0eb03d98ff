// SPDX-License-Identifier: MIT
#include "ascending_text.h"

#include <algorithm>
#include <cstdint>

#include "range_reader.h"

namespace mirdal {

namespace {

// The fewest ranges read at a time into the kept runs of a text that may not
// fit them.
constexpr size_t kLeastKeptBatch = 64;

// Whether the ranges of a batch that name values each begin above the last
// value named before them, whether all of them name values, and the last
// value named after them.
struct TBatchOrder {
  bool Ascends;
  bool AllName;
  int64_t Last;
};

TBatchOrder OrderOf(const TRun* const r, const size_t count, int64_t last) {
  if (count == 0) return {true, true, last};
  // Nearly every batch: each range names values and begins above the end of
  // the one before it. Tested pair by pair, without the chain through the last
  // value named that the ranges naming nothing need, so that the compiler
  // takes the batch a vector at a time (measured: the chain was a third of the
  // check on the widest levels).
  uint32_t broken = (r[0].First <= last) | (r[0].Last < r[0].First);
  for (size_t i = 1; i < count; ++i)
    broken |= static_cast<uint32_t>(r[i].First <= r[i - 1].Last) | static_cast<uint32_t>(r[i].Last < r[i].First);
  if (!broken) return {true, true, r[count - 1].Last};
  // Some range names nothing, or the order breaks: range by range.
  bool ascends = true, allName = true;
  for (size_t i = 0; i < count; ++i) {
    const bool names = r[i].First <= r[i].Last;
    ascends &= !names | (r[i].First > last);
    allName &= names;
    last = names ? r[i].Last : last;
  }
  return {ascends, allName, last};
}

}  // namespace

bool Ascends(std::string_view text, TRun* batch, TTextStart& start) {
  const char* p = text.data();
  const char* const end = p + text.size();
  start.Count = 0;
  start.Rest = p;
  start.SomeNameNothing = false;
  bool keeping = start.Room > 0;
  int64_t last = -1;  // the last value named so far; every value is above it
  while (p != end) {
    // Into the kept runs while they have room: joined there in place.
    TRun* const into = keeping ? start.Runs + start.Count : batch;
    TRangeBatch ranges{into, keeping ? std::min(kTextBatch, start.Room - start.Count) : kTextBatch};
    ReadRanges(p, end, ranges);
    const size_t count = ranges.Count;
    const TBatchOrder order = OrderOf(into, count, last);
    if (!order.Ascends) return false;
    last = order.Last;
    start.SomeNameNothing |= !order.AllName;
    if (!keeping) continue;
    // Kept as read, as the walk takes them; only a batch with a range that
    // names nothing is joined, which drops it.
    start.Count = order.AllName ? start.Count + count
                          : static_cast<size_t>(
                                AppendAscendingRuns(start.Runs, start.Runs + start.Count, into, into + count).End -
                                start.Runs);
    start.Rest = p;
    // Kept while the rest surely fits, or while a batch of some length does:
    // a few ranges at a time would read a long rest slowly.
    const size_t left = start.Room - start.Count;
    keeping = left >= MostRanges(static_cast<size_t>(end - p)) || left >= kLeastKeptBatch;
  }
  return true;
}

bool TAscendingText::Next() {
  if (FKept != FKeptEnd) {
    FBegin = FKept;
    FBatchEnd = FKept = FKeptEnd;
    return true;
  }
  FBegin = FBatchEnd = FBatch;
  // A batch may name nothing at all ("5-3,,4-1,...").
  while (FBatchEnd == FBatch && FAt != FEnd) {
    TRangeBatch ranges{FBatch, kTextBatch};
    ReadRanges(FAt, FEnd, ranges);
    const size_t count = ranges.Count;
    // Joining the runs would cost the walk a seventh of its time, and its
    // only use is to drop the ranges that name nothing.
    FBatchEnd = FDropping ? AppendAscendingRuns(FBatch, FBatch, FBatch, FBatch + count).End : FBatch + count;
  }
  return FBatchEnd != FBatch;
}

}  // namespace mirdal
