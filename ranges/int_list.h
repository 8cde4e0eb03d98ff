// TIntList: an ordered set of 32-bit signed integers. Members keep the order in
// which they were first added and no value is held twice; nothing ever sorts a
// list.
//
// Members are stored as runs of consecutive ascending values, in list order,
// beside an index of the covered intervals, so every operation costs in
// proportion to the number of runs it touches, never to the number of values:
// the range 0-2147483647 is one run. While the runs ascend, as they do for
// most texts, they are their own index and no other is kept.
#ifndef MIRDAL_RANGES_INT_LIST_H
#define MIRDAL_RANGES_INT_LIST_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interval_index.h"

namespace mirdal {

// A run of consecutive values First, First + 1, ..., Last, in that order.
using TRun = TInterval;

// Receives the runs of a result in list order, a batch at a time. Within a
// batch runs are maximal; the first may continue the last run of the batch
// before, and is then part of it.
class TRunSink {
 public:
  virtual void Put(const TRun* begin, const TRun* end) = 0;

 protected:
  ~TRunSink() = default;
};

// Maximal runs in list order and the number of values they hold: the members
// of a list without its index.
struct TRunSequence final : TRunSink {
  TIntervals Runs;
  int64_t Count = 0;
  void Put(const TRun* begin, const TRun* end) override;
};

// The range-list text of runs (see TIntList::FormatRanges) given a batch at a
// time: the first capacity bytes of it go to dest, with no NUL, and what does
// not fit is only counted. Nothing is written past those bytes. Cannot fail.
class TRunTextWriter final : public TRunSink {
 public:
  TRunTextWriter(char* dest, size_t capacity) : FDest(dest), FOut(dest), FEnd(dest + capacity) {}
  void Put(const TRun* begin, const TRun* end) override;
  // Writes the runs still held back; returns the length of the whole text.
  int64_t Finish();

 private:
  // Runs are written with whole words, which store a few bytes past a run's
  // text; the text of the runs after it covers them. The last runs received
  // wait for that, or for Finish, which writes them exactly.
  static constexpr size_t kHeld = 6;
  void WriteWhole(const TRun* r, const TRun* end);
  void WriteExactly(const TRun& r);

  char* FDest;
  char* FOut;
  char* FEnd;
  int64_t FBeyond = 0;  // bytes of text past FEnd
  bool FFirst = true;
  TRun FHeld[kHeld];
  size_t FHeldCount = 0;
};

// The text of runs at once, by a TRunTextWriter: returns its whole length.
int64_t FormatRuns(const TIntervals& runs, char* dest, size_t capacity);

class TIntList {
 public:
  TIntList() = default;

  // Appends value unless the list already holds it.
  void Add(int32_t value) { AddRange(value, value); }
  // Adds first, first + 1, ..., last in that order, as that many calls of Add
  // would; adds nothing when last < first. On failure (out of memory) the list
  // is unchanged.
  void AddRange(int32_t first, int32_t last);
  // Adds the ranges in the order given, as that many calls of AddRange would.
  // On failure (out of memory) the list is unchanged.
  void AddRanges(const std::vector<TRun>& ranges);

  bool Contains(int32_t value) const;

  // Gives sink the members of this list, then the members of other that this
  // list lacks, in other's order. Neither operand changes.
  void Union(const TIntList& other, TRunSink& sink) const;
  // Gives sink the members of this list that other contains, in this list's
  // order.
  void Intersection(const TIntList& other, TRunSink& sink) const { Clip(other, true, sink); }
  // Gives sink the members of this list that other lacks, in this list's
  // order.
  void Difference(const TIntList& other, TRunSink& sink) const { Clip(other, false, sink); }

  // The same as new lists.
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
  // Writes the first capacity bytes of that text (all of it when it is
  // shorter) to dest, and no NUL; returns the length of the whole text, so
  // that a capacity of 0 only counts. Cannot fail.
  int64_t FormatRanges(char* dest, size_t capacity) const;
  // The length of that text, found without writing it.
  int64_t FormattedLength() const;

  // The number of members (up to 2^32, hence 64 bits).
  int64_t Count() const { return FCount; }
  // The members as maximal runs, in list order.
  const TIntervals& Runs() const { return FRuns; }
  // The members one by one, in list order. Meant for small lists and tests.
  std::vector<int32_t> Values() const;

 private:

  // Appends [first, last] and returns true when it lies wholly above every
  // member of a list whose runs ascend; otherwise changes nothing.
  bool AppendAbove(int32_t first, int32_t last) {
    if (!FAscending || (!FRuns.empty() && first <= FRuns.back().Last)) return false;
    if (!FRuns.empty() && int64_t{FRuns.back().Last} + 1 == first)
      FRuns.back().Last = last;
    else
      Append(FRuns, first, last);
    FCount += int64_t{last} - first + 1;
    return true;
  }
  // Appends ranges from r on as long as each lies above every member of a
  // list whose runs ascend (an empty range is skipped); returns the first
  // that does not, or end. On failure (out of memory) the list is unchanged.
  const TRun* AppendAscending(const TRun* r, const TRun* end);
  // Adds [first, last] when it goes on above the list or reaches only the
  // last few intervals of its index (as in "5,1-10"), and returns true;
  // otherwise changes nothing and returns false. On failure (out of memory)
  // the list is unchanged.
  bool AddNearEnd(int32_t first, int32_t last);
  static constexpr size_t kNearEnd = 16;
  // Adds ranges, in order, that do not simply go on above the list: all of
  // them at once, sorting instead of searching. On failure (out of memory) the
  // list is unchanged.
  void SettleWith(const TRun* ranges, const TRun* rangesEnd);
  // Gives the list an index of its own, once its runs stop ascending.
  void StopAscending();
  // Gives sink the members of this list that other covers (or, unless
  // covered, lacks), in this list's order.
  void Clip(const TIntList& other, bool covered, TRunSink& sink) const;
  // A list of these members, indexed unless its runs ascend.
  static TIntList FromRuns(TRunSequence&& members);
  // The covered intervals in ascending order; scratch holds them when they
  // have to be copied.
  TSortedSpan SortedView(TIntervals& scratch) const;

  TIntervals FRuns;
  TIntervalIndex FIndex;  // empty while FAscending
  int64_t FCount = 0;
  // Every run starts after the end of the one before: FRuns is then sorted
  // and serves as the index.
  bool FAscending = true;
};

}  // namespace mirdal

#endif
