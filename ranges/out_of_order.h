// SPDX-License-Identifier: MIT
// Runs that do not ascend: settling ranges given in any order into the runs of
// a list, and combining runs in list order with a sorted index. Both sort by
// first value (one sorter, SortByFirst) rather than search for one run at a
// time.
#ifndef MIRDAL_RANGES_OUT_OF_ORDER_H
#define MIRDAL_RANGES_OUT_OF_ORDER_H

#include <cstdint>
#include <vector>

#include "runs.h"

namespace mirdal {

// The members of a list: its runs in list order, the intervals they cover
// (sorted, those that touch joined) unless the runs ascend or the index was
// released, and the number of values.
struct TMembers {
  TRuns Runs;
  TRuns Index;
  int64_t Count = 0;
  // Every run starts after the end of the one before: the runs are then
  // their own index.
  bool Ascending = true;
};

// The list that ranges make when added one at a time in the order given,
// each adding only the values that no earlier one added; ranges may overlap
// in any way, and an empty range (last below first) adds nothing. The runs a
// list already holds come first among them. Takes the ranges' storage for the
// runs; beside them the call needs room for one sorted copy, which becomes
// the index, and more only when ranges overlap.
TMembers AddOutOfOrder(TRuns&& ranges);

// The intervals that runs (disjoint, in any order) cover, sorted, those that
// touch joined.
TRuns SortedIntervals(const TRuns& runs);

// A nonempty range for sorting by first value: its first value above a base
// (the lowest of those sorted), its position among them and its last value.
struct TRangeByFirst {
  uint32_t Offset;
  uint32_t Position;
  int32_t Last;
};

// Runs in any order (disjoint, as the runs of a list are) clipped by a sorted
// index. A batch of runs at a time is sorted and clipped in that order, so
// that the index is walked forward, never searched; the stretches found then
// go to the sink in the runs' own order. The scratch is one batch's, made
// once, whatever the number of runs.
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

  // What one run of a batch keeps: Count stretches, noted here when they
  // are at most kNoted; else Count is kClipLater and the run is clipped in
  // its turn, from position From in the index.
  static constexpr uint32_t kNoted = 2;
  static constexpr uint32_t kClipLater = UINT32_MAX;
  struct TFound {
    uint32_t Count;
    uint32_t From;
    TRun Kept[kNoted];
  };

  const TRun* FRuns;
  const TRun* FRunsEnd;
  TSortedSpan FIndex;
  TRoom<TRangeByFirst> FGiven, FOrder, FBucketSpare;  // a batch as given, sorted, and the sorter's spare
  TRoom<TFound> FWhere;
  TRuns FOut;
};

}  // namespace mirdal

#endif
