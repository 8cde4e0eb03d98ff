// SPDX-License-Identifier: MIT
// Combining runs with a sorted index in one ascending pass: the runs of a list
// that ascend against the covered intervals of another. Every function costs
// in proportion to the runs and intervals involved, never to the values.
#ifndef MIRDAL_RANGES_RUN_MERGE_H
#define MIRDAL_RANGES_RUN_MERGE_H

#include <algorithm>
#include <cstdint>

#include "runs.h"

namespace mirdal {

// Calls emit(first, last) for every stretch of run that the intervals from
// cursor on cover (kCovered) or do not cover, ascending; cursor must not be
// past the first interval that reaches run. Returns the cursor for a next run
// that starts after this one ends.
template <bool kCovered, class Emit>
const TRun* ClipRun(const TRun* cursor, const TRun* end, TRun run, Emit& emit) {
  cursor = SkipBelow(cursor, end, run.First);
  const TRun* it = cursor;
  if (kCovered) {
    for (; it != end && it->First <= run.Last; ++it) emit(std::max(run.First, it->First), std::min(run.Last, it->Last));
  } else {
    int64_t from = run.First;
    for (; it != end && it->First <= run.Last; ++it) {
      if (it->First > from) emit(static_cast<int32_t>(from), it->First - 1);
      from = int64_t{it->Last} + 1;
    }
    if (from <= run.Last) emit(static_cast<int32_t>(from), run.Last);
  }
  // The last interval looked at may reach into the next run.
  return it != cursor ? it - 1 : cursor;
}

// The overlaps of the runs from i and from j, both ascending, written to out
// until either runs out; i and j are left at the first runs not passed, so
// that a caller holding runs a batch at a time can go on from there. Every
// step writes the overlap of the two current runs, keeps it when it is not
// empty, and moves past whichever ends first (both when they end together).
inline TRun* StepIntersection(const TRun*& i, const TRun* iEnd, const TRun*& j, const TRun* jEnd, TRun* out) {
  const TRun* x = i;
  const TRun* y = j;
  while (x != iEnd && y != jEnd) {
    const TRun a = *x, b = *y;
    const int32_t first = std::max(a.First, b.First), last = std::min(a.Last, b.Last);
    out->First = first;
    out->Last = last;
    out += first <= last ? 1 : 0;
    x += a.Last <= b.Last ? 1 : 0;
    y += b.Last <= a.Last ? 1 : 0;
  }
  i = x;
  j = y;
  return out;
}

// Two sorted sequences combined into a sorted one, written to out, which
// must have room for a.Size() + b.Size() intervals (the most either gives);
// each returns the end of what it wrote.
TRun* WriteIntersection(TSortedSpan a, TSortedSpan b, TRun* out);
// The values of a that b lacks.
TRun* WriteDifference(TSortedSpan a, TSortedSpan b, TRun* out);

}  // namespace mirdal

#endif
