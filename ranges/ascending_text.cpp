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
    // The whole batch at once, without a branch per range: the scan that
    // filled it was the costly part. First as if every range named values,
    // as in nearly every text: each must then begin above the end of the
    // one before, a test of neighbours that carries no choice from one
    // range to the next.
    bool falls = false, someEmpty = false;
    int64_t before = last;
    for (size_t i = 0; i < count; ++i) {
      const TRun r = into[i];
      falls |= r.First <= before;
      someEmpty |= r.First > r.Last;
      before = r.Last;
    }
    bool ascends = !falls, allName = !someEmpty;
    if (allName) {
      last = before;
    } else {
      // A range that names nothing is passed over: the last value named is
      // carried past it.
      ascends = true;
      for (size_t i = 0; i < count; ++i) {
        const TRun r = into[i];
        const bool names = r.First <= r.Last;
        ascends &= !names | (r.First > last);
        last = names ? r.Last : last;
      }
    }
    if (!ascends) return false;
    start.SomeNameNothing |= !allName;
    if (!keeping) continue;
    // Kept as read, as the walk takes them; only a batch with a range that
    // names nothing is joined, which drops it.
    start.Count = allName ? start.Count + count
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
