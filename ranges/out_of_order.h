// Runs that do not ascend: reading ranges given in any order into the runs of
// a list, and combining runs in list order with a sorted index. Both sort
// rather than search for one run at a time.
#ifndef MIRDAL_RANGES_OUT_OF_ORDER_H
#define MIRDAL_RANGES_OUT_OF_ORDER_H

#include <cstdint>
#include <vector>

#include "runs.h"

namespace mirdal {

// The runs of a list once ranges are added after the runs it holds, the
// intervals they cover (sorted, those that touch joined) and the number of
// values.
struct TAddedRuns {
  TRuns Runs;
  TIntervals Index;
  int64_t Count = 0;
};

// The list that ranges make when added one at a time in the order given,
// each adding only the values that no earlier one added; ranges may overlap
// in any way, and an empty range (last below first) adds nothing. The runs a
// list already holds come first among them. Takes the ranges' storage for the
// runs, so that the call needs room for a sorted copy and little more.
TAddedRuns AddOutOfOrder(TRuns&& ranges);

// The intervals that runs (disjoint, in any order) cover, sorted, those that
// touch joined.
TIntervals SortedIntervals(const TRuns& runs);

// A nonempty range for sorting by first value: its first value above a base
// (the lowest of those sorted), its position among them and its last value.
struct TRangeByFirst {
  uint32_t Offset;
  uint32_t Position;
  int32_t Last;
};

// Runs in any order (disjoint, as the runs of a list are) clipped by a sorted
// index. A block of runs at a time is sorted, which stays in the cache, the
// index is walked once in that order to find where each run starts in it, and
// the runs are then clipped in their own order from there: the scratch is
// one block's, made once, whatever the number of runs.
class TClipOutOfOrder {
 public:
  // Makes the scratch; runs and index must outlive the object.
  TClipOutOfOrder(const TRun* runs, const TRun* runsEnd, TSortedSpan index);
  // Gives sink, run by run in the order given, the stretches of each run that
  // the index covers (kept = Covered) or lacks, ascending within a run.
  // Allocates nothing: the caller's memory may be written from the first run.
  void Put(TKeep kept, TRunSink& sink);

 private:
  template <bool kCovered>
  void PutEach(TRunSink& sink);

  const TRun* FRuns;
  const TRun* FRunsEnd;
  TSortedSpan FIndex;
  TBlock<TRangeByFirst> FOrder, FSpare;
  std::vector<uint32_t> FCounts;
  TBlock<const TInterval*> FStarts;
  TRuns FBatch;
};

}  // namespace mirdal

#endif
