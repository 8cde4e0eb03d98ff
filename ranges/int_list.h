// TIntList: an ordered set of 32-bit signed integers. Members keep the order in
// which they were first added and no value is held twice; nothing ever sorts a
// list.
//
// Members are stored as runs of consecutive ascending values, in list order,
// so every operation costs in proportion to the number of runs it touches,
// never to the number of values: the range 0-2147483647 is one run. While the
// runs ascend, as they do for most texts, they are their own sorted index.
// Once they stop, reading gives the list a sorted index beside them, which
// it may release to hold only its runs (8 bytes each); an operation that
// needs them sorted then sorts a copy for the time of the call.
#ifndef MIRDAL_RANGES_INT_LIST_H
#define MIRDAL_RANGES_INT_LIST_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "out_of_order.h"
#include "runs.h"

namespace mirdal {

// Maximal runs in list order and the number of values they hold: the members
// of a list without its index.
struct TRunSequence final : TRunSink {
  TRuns Runs;
  int64_t Count = 0;
  void Put(const TRun* begin, const TRun* end) override;
};

class TIntList {
 public:
  TIntList() = default;

  // Appends value unless the list already holds it. On failure (out of
  // memory) the list is unchanged.
  void Add(int32_t value);
  // Whether value is a member: a search, or a scan of runs out of order whose
  // index was released.
  bool Contains(int32_t value) const;
  // Frees the sorted index of runs out of order, which only some operations
  // use: Union looks at the index of this list, Intersection and Difference
  // at that of the other. Changes no member.
  void ReleaseIndex() noexcept { TIntervals().swap(FIndex); }

  // Gives sink the members of this list, then the members of other that this
  // list lacks, in other's order. Neither operand changes. Everything that
  // allocates comes before the first run goes to the sink.
  void Union(const TIntList& other, TRunSink& sink) const;
  // Gives sink the members of this list that other contains, in this list's
  // order; allocates only before the first run, as Union does.
  void Intersection(const TIntList& other, TRunSink& sink) const { Select(other, TKeep::Covered, sink); }
  // Gives sink the members of this list that other lacks, in this list's
  // order; allocates only before the first run, as Union does.
  void Difference(const TIntList& other, TRunSink& sink) const { Select(other, TKeep::Uncovered, sink); }

  // The same as new lists, which the caller owns.
  TIntList Union(const TIntList& other) const;
  TIntList Intersection(const TIntList& other) const;
  TIntList Difference(const TIntList& other) const;

  // Adds the values that a range-list text names, item by item, after the
  // members already held. Throws EConvertError for a missing number or one
  // above 2147483647; the items read before it stay added.
  void ParseRanges(std::string_view text);
  // The members as range-list text: items separated by ",", runs of three or
  // more consecutive values as "first-last", a pair as "a,b".
  std::string FormatRanges() const;

  // The number of members (up to 2^32, hence 64 bits).
  int64_t Count() const { return FCount; }
  // The members as maximal runs, in list order.
  const TRuns& Runs() const { return FRuns; }
  // The members one by one, in list order. Meant for small lists and tests.
  std::vector<int32_t> Values() const;

 private:
  friend class TRangeAdder;

  // Gives sink the members of this list that other covers (kept = Covered) or
  // lacks, in this list's order.
  void Select(const TIntList& other, TKeep kept, TRunSink& sink) const;

  // Appends [first, last] and returns true when it lies wholly above every
  // member of a list whose runs ascend; otherwise changes nothing.
  bool AppendAbove(int32_t first, int32_t last) {
    if (!FAscending || (!FRuns.empty() && first <= FRuns.back().Last)) return false;
    AppendJoined(FRuns, first, last);
    FCount += int64_t{last} - first + 1;
    return true;
  }
  // Appends ranges from r on as long as each lies above every member of a
  // list whose runs ascend (an empty range is skipped); returns the first
  // that does not, or end. There must be room for end - r more runs.
  const TRun* AppendAscending(const TRun* r, const TRun* end);
  // Adds ranges, in order, that do not simply go on above the list: all of
  // them at once, sorting instead of searching; takes their storage. On
  // failure (out of memory) the list is unchanged.
  void AddAllAtOnce(TRuns&& ranges);
  // Makes these the list's runs, with their index and count.
  void TakeRuns(TAddedRuns&& added) noexcept;
  // A list of these members.
  static TIntList FromRuns(TRunSequence&& members);
  // The covered intervals in ascending order: the runs themselves while they
  // ascend, else the index, else a sorted copy made in scratch.
  TSortedSpan Sorted(TIntervals& scratch) const;

  TRuns FRuns;
  // Sorted, disjoint, never touching, when the runs do not ascend and it was
  // kept; else empty.
  TIntervals FIndex;
  int64_t FCount = 0;
  // Every run starts after the end of the one before: FRuns is then sorted
  // and serves as the index.
  bool FAscending = true;
};

}  // namespace mirdal

#endif
