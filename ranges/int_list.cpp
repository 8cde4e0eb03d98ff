#include "int_list.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "sorted_runs.h"

namespace mirdal {

namespace {

// Grows geometrically: reserving the exact size on every range would make a
// long series of additions quadratic.
void ReserveFor(TIntervals& runs, size_t size) {
  if (runs.capacity() < size) runs.reserve(std::max(size, 2 * runs.capacity()));
}

bool RunsAscend(const TIntervals& runs) {
  return std::adjacent_find(runs.begin(), runs.end(),
                            [](const TRun& a, const TRun& b) { return b.First <= a.Last; }) == runs.end();
}

}  // namespace

void TIntList::StopAscending() {
  if (!FAscending) return;
  FIndex.Assign(TIntervals(FRuns));
  FAscending = false;
}

TSortedSpan TIntList::SortedView(TIntervals& scratch) const {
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

const TRun* TIntList::AppendAscending(const TRun* r, const TRun* end) {
  if (!FAscending) return r;
  // The run being formed is kept in registers and its slot written on every
  // step, complete or not, and the end moves on by one only when a new run
  // starts: no branch on pairs, which come at random.
  const size_t size = FRuns.size();
  FRuns.resize(size + static_cast<size_t>(end - r) + 1);
  TRun* const base = FRuns.data();
  TRun* out = base + size;
  int64_t openFirst, openLast;
  if (size > 0) {
    --out;
    openFirst = out->First;
    openLast = out->Last;
  } else {
    while (r != end && r->Last < r->First) ++r;
    if (r == end) {
      FRuns.resize(size);
      return r;
    }
    openFirst = r->First;
    openLast = r->Last;
    FCount += openLast - openFirst + 1;
    ++r;
  }
  int64_t count = FCount;
  for (; r != end; ++r) {
    const int64_t first = r->First, last = r->Last;
    if (last < first) continue;
    if (first <= openLast) break;
    const uint64_t starts = uint64_t{0} - static_cast<uint64_t>(first != openLast + 1);  // a mask
    out->First = static_cast<int32_t>(openFirst);
    out->Last = static_cast<int32_t>(openLast);
    out += starts & 1;
    openFirst ^= (openFirst ^ first) & static_cast<int64_t>(starts);
    openLast = last;
    count += last - first + 1;
  }
  out->First = static_cast<int32_t>(openFirst);
  out->Last = static_cast<int32_t>(openLast);
  FRuns.resize(static_cast<size_t>(out + 1 - base));
  FCount = count;
  return r;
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

namespace {

size_t Size(TSortedSpan s) { return static_cast<size_t>(s.End - s.Begin); }
TSortedSpan SpanOf(const TIntervals& runs) { return {runs.data(), runs.data() + runs.size()}; }

int64_t CountOf(const TRun* r, const TRun* end) {
  int64_t count = 0;
  for (; r != end; ++r) count += int64_t{r->Last} - r->First + 1;
  return count;
}

// Sets intervals to what write(out) writes into room for at most bound
// intervals (one more is made: some writers store a slot ahead).
template <class Write>
void WriteInto(TIntervals& intervals, size_t bound, Write&& write) {
  intervals.resize(bound + 1);
  intervals.resize(static_cast<size_t>(write(intervals.data()) - intervals.data()));
}

}  // namespace

TIntList TIntList::FromRuns(TRunSequence&& members) {
  TIntList list;
  list.FCount = members.Count;
  if (RunsAscend(members.Runs)) {
    list.FRuns = std::move(members.Runs);
    return list;
  }
  // Settling runs that never overlap sorts them for the index and keeps them
  // as they are.
  TSettled settled = Settle(members.Runs.data(), members.Runs.data() + members.Runs.size(), nullptr, nullptr);
  list.FRuns = std::move(settled.Runs);
  list.FIndex.Assign(std::move(settled.Index));
  list.FAscending = false;
  return list;
}

TRunSequence TIntList::UnionRuns(const TIntList& other) const {
  TIntervals mineScratch;
  const TSortedSpan mine = SortedView(mineScratch);
  TRunSequence result;
  TIntervals& runs = result.Runs;
  // This list's runs, then other's values that this list lacks: the gaps of
  // other's runs in this list's index, in other's order, written right after.
  if (other.FAscending) {
    WriteInto(runs, FRuns.size() + other.FRuns.size() + Size(mine), [&](TInterval* out) {
      out = std::copy(FRuns.begin(), FRuns.end(), out);
      return WriteDifference(SpanOf(other.FRuns), mine, out);
    });
  } else {
    const TIntervals gaps = ClipAnyOrder(other.FRuns.data(), other.FRuns.data() + other.FRuns.size(), mine, false);
    runs.reserve(FRuns.size() + gaps.size());
    runs.insert(runs.end(), FRuns.begin(), FRuns.end());
    runs.insert(runs.end(), gaps.begin(), gaps.end());
  }
  result.Count = CountOf(runs.data() + FRuns.size(), runs.data() + runs.size()) + FCount;
  // Only the first gap can continue a run: within each list, runs never do.
  const size_t seam = FRuns.size();
  if (seam > 0 && seam < runs.size() && int64_t{runs[seam - 1].Last} + 1 == runs[seam].First) {
    runs[seam - 1].Last = runs[seam].Last;
    runs.erase(runs.begin() + static_cast<ptrdiff_t>(seam));
  }
  return result;
}

TRunSequence TIntList::IntersectionRuns(const TIntList& other) const {
  TIntervals theirsScratch;
  const TSortedSpan theirs = other.SortedView(theirsScratch);
  TRunSequence result;
  // Runs that ascend are their own sorted sequence: a merge keeps their order.
  if (FAscending)
    WriteInto(result.Runs, FRuns.size() + Size(theirs),
              [&](TInterval* out) { return WriteIntersection(SpanOf(FRuns), theirs, out); });
  else
    result.Runs = ClipAnyOrder(FRuns.data(), FRuns.data() + FRuns.size(), theirs, true);
  result.Count = CountOf(result.Runs.data(), result.Runs.data() + result.Runs.size());
  return result;
}

TRunSequence TIntList::DifferenceRuns(const TIntList& other) const {
  TIntervals theirsScratch;
  const TSortedSpan theirs = other.SortedView(theirsScratch);
  TRunSequence result;
  if (FAscending)
    WriteInto(result.Runs, FRuns.size() + Size(theirs),
              [&](TInterval* out) { return WriteDifference(SpanOf(FRuns), theirs, out); });
  else
    result.Runs = ClipAnyOrder(FRuns.data(), FRuns.data() + FRuns.size(), theirs, false);
  result.Count = CountOf(result.Runs.data(), result.Runs.data() + result.Runs.size());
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
