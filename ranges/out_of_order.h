// SPDX-License-Identifier: MIT
// Runs that do not ascend: settling ranges given in any order into the runs of
// a list, which sorts them by first value (one sorter, SortByFirst), and
// combining runs in list order with a sorted index, which finds each run in
// the index through a directory of it.
#ifndef MIRDAL_RANGES_OUT_OF_ORDER_H
#define MIRDAL_RANGES_OUT_OF_ORDER_H

#include <cstdint>
#include <vector>

#include "members.h"
#include "runs.h"
#include "value_bits.h"

namespace mirdal {

// The list that ranges make when added one at a time in the order given,
// each adding only the values that no earlier one added; ranges may overlap
// in any way, and an empty range (last below first) adds nothing. The runs a
// list already holds come first among them. Takes the ranges' storage for the
// runs; beside them the call needs room for one sorted copy, which becomes
// the index, and more only when ranges overlap. Where the index is not
// needed and the values lie close together, it sorts nothing and makes no
// index: each range in turn adds the values not yet set in bits of them
// (TValueBits), which cost no more than the sorted copy.
TMembers AddOutOfOrder(TRuns&& ranges, TIndexNeed need = TIndexNeed::Needed);

// Adds the ranges after the first settled runs of members, which were settled
// by bits (members.Bits holds their values), as AddOutOfOrder adds them, with
// those bits, made anew for the values of both where the ranges reach beyond
// them. False, changing nothing, where such bits would cost more than a sorted
// copy of the runs: AddOutOfOrder must settle them all.
bool SettleMoreByBits(TMembers& members, size_t settled);

// The intervals that runs (disjoint, in any order) cover, sorted, those that
// touch joined.
TRuns SortedIntervals(const TRuns& runs);

// Runs in any order (disjoint, as the runs of a list are) clipped by a sorted
// index, one at a time in their own order. Each finds where it starts in the
// index through a directory: for every bucket of values, the first interval
// that reaches it. The directory has about one bucket for every four
// intervals, made once, so that finding a run costs a look in the directory
// and a step in the index: a short one where the values spread evenly, a
// search of the bucket at worst, whatever the order of the runs. Given the
// other list's members, it takes their values as bits instead: the bits they
// were settled by, else bits made here where those cost no more than what
// they spare (the directory, or a sorted copy where the list has no index).
// A word or two is then looked at per run.
class TClipOutOfOrder {
 public:
  // Makes the directory; runs and index must outlive the object.
  TClipOutOfOrder(const TRun* runs, const TRun* runsEnd, TSortedSpan index);
  // Clips by the members of another list: their bits, or their index (a
  // sorted copy made here if they have none); runs and other must outlive
  // the object.
  TClipOutOfOrder(const TRun* runs, const TRun* runsEnd, const TMembers& other);
  // Whether the runs are clipped by bits of the values.
  bool ByBits() const { return FByBits; }
  // Gives sink, run by run in the order given, the stretches of each run that
  // the index covers (kept = Covered) or lacks, ascending within a run.
  // Allocates nothing: the caller's memory may be written from the first run.
  void Put(TKeep kept, TRunSink& sink);
  // The first interval of the index whose last value is at least value: what
  // SkipBelow(index.Begin, index.End, value) finds, in a few steps.
  const TRun* Find(int32_t value) const;

 private:
  void MakeDirectory();
  template <bool kCovered>
  void PutEach(TRunSink& sink);
  template <bool kCovered, class Emit>
  void ClipEachByBits(Emit& emit) const;
  // The bucket of value, 0 below the index; past the directory above it.
  uint64_t BucketOf(int32_t value) const {
    return value <= FBase ? 0 : static_cast<uint64_t>(int64_t{value} - FBase) >> FShift;
  }

  const TRun* FRuns;
  const TRun* FRunsEnd;
  TSortedSpan FIndex;
  int64_t FBase = 0;  // the first value of the index
  int FShift = 0;     // a bucket holds the values of (value - FBase) >> FShift
  TRoom<uint32_t> FDirectory;
  TRuns FSorted;  // the other list's index, where it has none and bits cost more
  TValueBits FBits;  // the other list's values, where it has none of its own
  const TValueBits* FBitsOf = nullptr;
  bool FByBits = false;
  TRuns FOut;
};

}  // namespace mirdal

#endif
