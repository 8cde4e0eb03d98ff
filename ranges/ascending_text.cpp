// SPDX-License-Identifier: MIT
#include "ascending_text.h"

#include <algorithm>
#include <cstdint>

#include "range_reader.h"

namespace mirdal {

namespace {

// Reads up to kTextBatch ranges from p on into batch, as ParseRanges reads
// them; returns their number.
size_t ReadBatch(const char*& p, const char* const end, TRun* batch) {
  TRangeBatch ranges{batch, kTextBatch};
  ReadRanges(p, end, ranges);
  return ranges.Count;
}

}  // namespace

bool Ascends(std::string_view text, TRun* batch, TTextStart& start) {
  const char* p = text.data();
  const char* const end = p + text.size();
  start.Count = 0;
  start.Rest = p;
  start.SomeNameNothing = false;
  bool keeping = true;
  int64_t last = -1;  // the last value named so far; every value is above it
  while (p != end) {
    const size_t count = ReadBatch(p, end, batch);
    // The whole batch at once, without a branch per range: the scan that
    // filled it was the costly part.
    bool ascends = true, allName = true;
    for (size_t i = 0; i < count; ++i) {
      const TRun r = batch[i];
      const bool names = r.First <= r.Last;
      ascends &= !names | (r.First > last);
      allName &= names;
      last = names ? r.Last : last;
    }
    if (!ascends) return false;
    start.SomeNameNothing |= !allName;
    keeping = keeping && start.Count + count <= TTextStart::kRoom;
    if (!keeping) continue;
    start.Count = static_cast<size_t>(
        AppendAscendingRuns(start.Runs, start.Runs + start.Count, batch, batch + count).End - start.Runs);
    start.Rest = p;
  }
  return true;
}

bool TAscendingText::Next() {
  if (FKept != FKeptEnd) {
    FBegin = FKept;
    FKept += std::min(kTextBatch, static_cast<size_t>(FKeptEnd - FKept));
    FBatchEnd = FKept;
    return true;
  }
  FBegin = FBatchEnd = FBatch;
  // A batch may name nothing at all ("5-3,,4-1,...").
  while (FBatchEnd == FBatch && FAt != FEnd) {
    const size_t count = ReadBatch(FAt, FEnd, FBatch);
    // Joining the runs would cost the walk a seventh of its time, and its
    // only use is to drop the ranges that name nothing.
    FBatchEnd = FDropping ? AppendAscendingRuns(FBatch, FBatch, FBatch, FBatch + count).End : FBatch + count;
  }
  return FBatchEnd != FBatch;
}

}  // namespace mirdal
