// Algorithms on runs and on sorted interval sequences that a TIntList uses to
// read many ranges at once and to combine two lists in one pass. Every one
// costs in proportion to the runs involved (or that times a logarithm, where
// runs out of order have to be sorted), never to the values.
#ifndef MIRDAL_RANGES_SORTED_RUNS_H
#define MIRDAL_RANGES_SORTED_RUNS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "interval_index.h"

namespace mirdal {

// The first interval at or after from whose last value is at least value.
// Steps forward in growing strides, so a cursor that moves a little at a time
// pays little, and one that jumps far pays a logarithm.
inline const TInterval* SkipBelow(const TInterval* from, const TInterval* end, int64_t value) {
  if (from == end || from->Last >= value) return from;
  const TInterval* below = from;  // below->Last < value
  size_t stride = 1;
  while (stride < static_cast<size_t>(end - below) && below[stride].Last < value) {
    below += stride;
    stride *= 2;
  }
  const TInterval* upTo = below + std::min(stride, static_cast<size_t>(end - below));
  return std::partition_point(below + 1, upTo, [&](const TInterval& i) { return i.Last < value; });
}

// The first interval at or after from whose first value is above value, with
// strides as in SkipBelow.
inline const TInterval* SkipUpTo(const TInterval* from, const TInterval* end, int64_t value) {
  if (from == end || from->First > value) return from;
  const TInterval* upTo = from;  // upTo->First <= value
  size_t stride = 1;
  while (stride < static_cast<size_t>(end - upTo) && upTo[stride].First <= value) {
    upTo += stride;
    stride *= 2;
  }
  const TInterval* limit = upTo + std::min(stride, static_cast<size_t>(end - upTo));
  return std::partition_point(upTo + 1, limit, [&](const TInterval& i) { return i.First <= value; });
}

// Calls emit(first, last) for every stretch of run that the intervals from
// cursor on cover (kCovered) or do not cover, ascending; cursor must not be
// past the first interval that reaches run. Returns the cursor for a next run
// that starts after this one ends.
template <bool kCovered, class Emit>
const TInterval* ClipRun(const TInterval* cursor, const TInterval* end, TInterval run, Emit& emit) {
  cursor = SkipBelow(cursor, end, run.First);
  const TInterval* it = cursor;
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

// For runs given in ascending order (each starting past the end of the one
// before), calls emit(first, last) for every stretch of each run that index
// covers (kCovered) or does not cover, run by run and ascending within a run.
template <bool kCovered, class Emit>
void ClipAscending(const TInterval* runs, const TInterval* runsEnd, TSortedSpan index, Emit&& emit) {
  const TInterval* cursor = index.Begin;
  for (const TInterval* r = runs; r != runsEnd; ++r) cursor = ClipRun<kCovered>(cursor, index.End, *r, emit);
}

// The same for runs in any order (disjoint, as the runs of a list are): the
// stretches of every run, in the order of the runs, a stretch that continues
// the one before joined to it. Runs nearly in order are walked with a cursor;
// others are sorted rather than searched for one at a time.
TIntervals ClipAnyOrder(const TInterval* runs, const TInterval* runsEnd, TSortedSpan index,
                                    bool covered);

// Two sorted sequences combined into a sorted one, written to out, which
// must have room for |a| + |b| intervals (the most any of them gives);
// each returns the end of what it wrote.
TInterval* WriteIntersection(TSortedSpan a, TSortedSpan b, TInterval* out);
// The values of a that b lacks.
TInterval* WriteDifference(TSortedSpan a, TSortedSpan b, TInterval* out);

// Reads ranges in the order given, each adding only the values that no
// earlier one added, as one range at a time would; ranges may overlap in any
// way. held are the runs of a list, ranges what is added after them. Gives
// the runs that result, in list order, their covered intervals in ascending
// order (index) and the number of values. An empty range (last < first) adds
// nothing.
struct TSettled {
  TIntervals Runs;
  TIntervals Index;
  int64_t Count = 0;
};
TSettled Settle(const TInterval* held, const TInterval* heldEnd, const TInterval* ranges,
                const TInterval* rangesEnd);

}  // namespace mirdal

#endif
