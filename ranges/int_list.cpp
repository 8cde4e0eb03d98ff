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

namespace {

// A result is given to a sink part by part: combine(part of a, the intervals
// of b that reach it, out) for parts of kPart intervals of a, so a small
// buffer holds each part's output and no result is ever held whole.
constexpr size_t kPart = 1024;

template <class Visit>
void ForEachPart(TSortedSpan a, TSortedSpan b, Visit&& visit) {
  const TInterval* from = b.Begin;
  for (const TInterval* part = a.Begin; part != a.End;) {
    const TInterval* const partEnd = part + std::min(kPart, static_cast<size_t>(a.End - part));
    from = SkipBelow(from, b.End, part->First);
    visit(TSortedSpan{part, partEnd}, TSortedSpan{from, SkipUpTo(from, b.End, partEnd[-1].Last)});
    part = partEnd;
  }
}

// Room for the output of every part (the intervals a part involves bound
// it), made before anything goes to the sink: a sink may be writing to the
// caller's memory, which must see no failure after its first byte.
TIntervals PartRoom(TSortedSpan a, TSortedSpan b) {
  size_t most = 0;
  ForEachPart(a, b, [&](TSortedSpan part, TSortedSpan reach) { most = std::max(most, Size(part) + Size(reach)); });
  TIntervals room;
  room.resize(most + 1);  // one more: some writers store a slot ahead
  return room;
}

template <class Combine>
void PutByParts(TSortedSpan a, TSortedSpan b, TIntervals& room, TRunSink& sink, Combine combine) {
  ForEachPart(a, b, [&](TSortedSpan part, TSortedSpan reach) { sink.Put(room.data(), combine(part, reach, room.data())); });
}

void PutAll(const TIntervals& runs, TRunSink& sink) { sink.Put(runs.data(), runs.data() + runs.size()); }

}  // namespace

void TRunSequence::Put(const TRun* begin, const TRun* end) {
  if (begin == end) return;
  Count += CountOf(begin, end);
  if (!Runs.empty() && int64_t{Runs.back().Last} + 1 == begin->First) Runs.back().Last = (begin++)->Last;
  Runs.insert(Runs.end(), begin, end);
}

// In each operation everything that allocates comes before the first run
// goes to the sink.

void TIntList::Union(const TIntList& other, TRunSink& sink) const {
  TIntervals mineScratch;
  const TSortedSpan mine = SortedView(mineScratch);
  // This list's runs, then other's values that this list lacks: the gaps of
  // other's runs in this list's index, in other's order.
  if (other.FAscending) {
    TIntervals room = PartRoom(SpanOf(other.FRuns), mine);
    PutAll(FRuns, sink);
    PutByParts(SpanOf(other.FRuns), mine, room, sink, WriteDifference);
  } else {
    const TIntervals gaps = ClipAnyOrder(other.FRuns.data(), other.FRuns.data() + other.FRuns.size(), mine, false);
    PutAll(FRuns, sink);
    PutAll(gaps, sink);
  }
}

void TIntList::Clip(const TIntList& other, bool covered, TRunSink& sink) const {
  TIntervals theirsScratch;
  const TSortedSpan theirs = other.SortedView(theirsScratch);
  // Runs that ascend are their own sorted sequence: a merge keeps their order.
  if (FAscending) {
    TIntervals room = PartRoom(SpanOf(FRuns), theirs);
    PutByParts(SpanOf(FRuns), theirs, room, sink, covered ? WriteIntersection : WriteDifference);
  } else {
    PutAll(ClipAnyOrder(FRuns.data(), FRuns.data() + FRuns.size(), theirs, covered), sink);
  }
}

TIntList TIntList::Union(const TIntList& other) const {
  TRunSequence members;
  Union(other, members);
  return FromRuns(std::move(members));
}

TIntList TIntList::Intersection(const TIntList& other) const {
  TRunSequence members;
  Intersection(other, members);
  return FromRuns(std::move(members));
}

TIntList TIntList::Difference(const TIntList& other) const {
  TRunSequence members;
  Difference(other, members);
  return FromRuns(std::move(members));
}

std::vector<int32_t> TIntList::Values() const {
  std::vector<int32_t> values;
  values.reserve(static_cast<size_t>(FCount));
  for (const TRun& r : FRuns)
    for (int64_t v = r.First; v <= r.Last; ++v) values.push_back(static_cast<int32_t>(v));
  return values;
}

}  // namespace mirdal
