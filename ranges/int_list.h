// TIntList: an ordered set of 32-bit signed integers. Members keep the order in
// which they were first added and no value is held twice; nothing ever sorts a
// list.
//
// Members are stored as runs of consecutive ascending values, in list order,
// beside an index of the covered intervals, so every operation costs in
// proportion to the number of runs it touches, never to the number of values:
// the range 0-2147483647 is one run.
#ifndef MIRDAL_RANGES_INT_LIST_H
#define MIRDAL_RANGES_INT_LIST_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interval_index.h"

namespace mirdal {

// A run of consecutive values First, First + 1, ..., Last, in that order.
using TRun = TInterval;

class TIntList {
 public:
  TIntList() = default;

  // Appends value unless the list already holds it.
  void Add(int32_t value) { AddRange(value, value); }
  // Adds first, first + 1, ..., last in that order, as that many calls of Add
  // would; adds nothing when last < first. On failure (out of memory) the list
  // is unchanged.
  void AddRange(int32_t first, int32_t last);

  bool Contains(int32_t value) const { return FIndex.Contains(value); }

  // A new list: members of this list, then the members of other that this list
  // lacks, in other's order. Neither operand changes.
  TIntList Union(const TIntList& other) const;
  // A new list: members of this list that other contains, in this list's order.
  TIntList Intersection(const TIntList& other) const;
  // A new list: members of this list that other lacks, in this list's order.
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
  const std::vector<TRun>& Runs() const { return FRuns; }
  // The members one by one, in list order. Meant for small lists and tests.
  std::vector<int32_t> Values() const;

 private:
  // Appends a run known to hold no member yet.
  void AppendNew(int32_t first, int32_t last);

  std::vector<TRun> FRuns;
  TIntervalIndex FIndex;
  int64_t FCount = 0;
};

}  // namespace mirdal

#endif
