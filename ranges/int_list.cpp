#include "int_list.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "sorted_runs.h"

namespace mirdal {

namespace {

// Grows geometrically: reserving the exact size on every range would make a
// long series of additions quadratic.
void ReserveFor(std::vector<TRun>& runs, size_t size) {
  if (runs.capacity() < size) runs.reserve(std::max(size, 2 * runs.capacity()));
}

bool RunsAscend(const std::vector<TRun>& runs) {
  return std::adjacent_find(runs.begin(), runs.end(),
                            [](const TRun& a, const TRun& b) { return b.First <= a.Last; }) == runs.end();
}

}  // namespace

// Builds the runs of a new list from stretches given in list order, none of
// them held yet, joining a stretch to the run it continues; keeps track of
// whether the runs still ascend.
class TIntList::TAppender {
 public:
  explicit TAppender(TIntList& list) : FList(list) {}

  void operator()(int32_t first, int32_t last) {
    std::vector<TRun>& runs = FList.FRuns;
    if (!runs.empty() && int64_t{runs.back().Last} + 1 == first) {
      runs.back().Last = last;
    } else {
      if (first <= FHighest) FAscending = false;
      Append(runs, first, last);
    }
    FHighest = std::max<int64_t>(FHighest, last);
    FList.FCount += int64_t{last} - first + 1;
  }

  // Ends the list: runs that do not ascend get index, the covered intervals in
  // ascending order, made only when needed.
  template <class MakeIndex>
  void Finish(MakeIndex&& index) {
    if (FAscending) return;
    FList.FIndex.Assign(index());
    FList.FAscending = false;
  }

 private:
  TIntList& FList;
  int64_t FHighest = std::numeric_limits<int64_t>::min();
  bool FAscending = true;
};

void TIntList::StopAscending() {
  if (!FAscending) return;
  FIndex.Assign(std::vector<TInterval>(FRuns));
  FAscending = false;
}

TSortedSpan TIntList::SortedView(std::vector<TInterval>& scratch) const {
  if (FAscending) return {FRuns.data(), FRuns.data() + FRuns.size()};
  return FIndex.Sorted(scratch);
}

bool TIntList::Contains(int32_t value) const {
  if (!FAscending) return FIndex.Contains(value);
  const TRun* end = FRuns.data() + FRuns.size();
  const TRun* at = SkipBelow(FRuns.data(), end, value);
  return at != end && at->First <= value;
}

bool TIntList::AddNearEnd(int32_t first, int32_t last) {
  if (AppendAbove(first, last)) return true;
  StopAscending();
  const size_t oldSize = FRuns.size();
  const TRun oldBack = FRuns.empty() ? TRun{} : FRuns.back();
  const int64_t oldCount = FCount;
  try {
    // Values already held keep their place, so only the gaps are appended,
    // each continuing the previous run where it starts right after it.
    return FIndex.CoverNearEnd(first, last, kNearEnd, [&](int32_t a, int32_t b) {
      if (!FRuns.empty() && int64_t{FRuns.back().Last} + 1 == a)
        FRuns.back().Last = b;
      else
        Append(FRuns, a, b);
      FCount += int64_t{b} - a + 1;
    });
  } catch (...) {
    FRuns.resize(oldSize);
    if (oldSize) FRuns.back() = oldBack;
    FCount = oldCount;
    throw;
  }
}

void TIntList::AddRange(int32_t first, int32_t last) {
  if (last < first || AddNearEnd(first, last)) return;
  size_t gaps = 0;
  FIndex.ForEachGap(first, last, [&](int32_t, int32_t) { ++gaps; });
  if (gaps == 0) return;

  ReserveFor(FRuns, FRuns.size() + gaps);
  const size_t oldSize = FRuns.size();
  const TRun oldBack = FRuns.empty() ? TRun{} : FRuns.back();
  const int64_t oldCount = FCount;
  // As in AddNearEnd, only the gaps are appended.
  FIndex.ForEachGap(first, last, [&](int32_t a, int32_t b) {
    if (!FRuns.empty() && int64_t{FRuns.back().Last} + 1 == a)
      FRuns.back().Last = b;
    else
      Append(FRuns, a, b);  // capacity reserved above: cannot throw
    FCount += int64_t{b} - a + 1;
  });
  try {
    FIndex.Cover(first, last);
  } catch (...) {
    FRuns.resize(oldSize);
    if (oldSize) FRuns.back() = oldBack;
    FCount = oldCount;
    throw;
  }
}

void TIntList::AddRanges(const std::vector<TRun>& ranges) {
  const size_t oldSize = FRuns.size();
  const TRun oldBack = FRuns.empty() ? TRun{} : FRuns.back();
  const int64_t oldCount = FCount;
  size_t done = 0;
  try {
    for (; done < ranges.size(); ++done) {
      const TRun& r = ranges[done];
      if (r.Last >= r.First && !AppendAbove(r.First, r.Last)) break;
    }
    if (done == ranges.size()) return;
    SettleWith(ranges.data() + done, ranges.data() + ranges.size());
  } catch (...) {
    // Only appended so far: cut back to the old runs.
    FRuns.resize(oldSize);
    if (oldSize) FRuns.back() = oldBack;
    FCount = oldCount;
    throw;
  }
}

void TIntList::SettleWith(const TRun* ranges, const TRun* rangesEnd) {
  // Out of order: settle all of it at once, the runs held so far first (they
  // keep their values and their place), then the ranges.
  TSettled settled = Settle(FRuns.data(), FRuns.data() + FRuns.size(), ranges, rangesEnd);
  const bool ascending = RunsAscend(settled.Runs);
  FRuns.swap(settled.Runs);
  FCount = settled.Count;
  FAscending = ascending;
  if (ascending)
    FIndex.Clear();
  else
    FIndex.Assign(std::move(settled.Index));
}

TIntList TIntList::Union(const TIntList& other) const {
  TIntList result;
  TAppender append(result);
  result.FRuns.reserve(FRuns.size() + other.FRuns.size());
  for (const TRun& r : FRuns) append(r.First, r.Last);
  std::vector<TInterval> mineScratch, theirsScratch;
  const TSortedSpan mine = SortedView(mineScratch);
  // Other's values that this list lacks: the gaps of other's runs in this
  // list's index, in other's order.
  if (other.FAscending) {
    ClipAscending<false>(other.FRuns.data(), other.FRuns.data() + other.FRuns.size(), mine, append);
  } else {
    for (const TInterval& piece : ClipAnyOrder(other.FRuns.data(), other.FRuns.data() + other.FRuns.size(), mine, false))
      append(piece.First, piece.Last);
  }
  append.Finish([&] { return UnionOf(mine, other.SortedView(theirsScratch)); });
  return result;
}

namespace {

// The runs of self that index covers (covered) or lacks, in self's order.
template <bool kCovered, class Append>
void Clip(const std::vector<TRun>& runs, bool ascending, TSortedSpan index, Append& append) {
  if (ascending) {
    ClipAscending<kCovered>(runs.data(), runs.data() + runs.size(), index, append);
  } else {
    for (const TInterval& piece : ClipAnyOrder(runs.data(), runs.data() + runs.size(), index, kCovered))
      append(piece.First, piece.Last);
  }
}

}  // namespace

TIntList TIntList::Intersection(const TIntList& other) const {
  std::vector<TInterval> mineScratch, theirsScratch;
  const TSortedSpan theirs = other.SortedView(theirsScratch);
  TIntList result;
  TAppender append(result);
  Clip<true>(FRuns, FAscending, theirs, append);
  append.Finish([&] { return ClipSorted(SortedView(mineScratch), theirs, true); });
  return result;
}

TIntList TIntList::Difference(const TIntList& other) const {
  std::vector<TInterval> mineScratch, theirsScratch;
  const TSortedSpan theirs = other.SortedView(theirsScratch);
  TIntList result;
  TAppender append(result);
  Clip<false>(FRuns, FAscending, theirs, append);
  append.Finish([&] { return ClipSorted(SortedView(mineScratch), theirs, false); });
  return result;
}

std::vector<int32_t> TIntList::Values() const {
  std::vector<int32_t> values;
  values.reserve(static_cast<size_t>(FCount));
  for (const TRun& r : FRuns)
    for (int64_t v = r.First; v <= r.Last; ++v) values.push_back(static_cast<int32_t>(v));
  return values;
}

}  // namespace mirdal
