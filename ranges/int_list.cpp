#include "int_list.h"

#include <algorithm>
#include <utility>

#include "out_of_order.h"
#include "run_merge.h"

namespace mirdal {

namespace {

bool RunsAscend(const TRuns& runs) {
  return std::adjacent_find(runs.begin(), runs.end(),
                            [](const TRun& a, const TRun& b) { return b.First <= a.Last; }) == runs.end();
}

int64_t CountOf(const TRun* r, const TRun* end) {
  int64_t count = 0;
  for (; r != end; ++r) count += int64_t{r->Last} - r->First + 1;
  return count;
}

}  // namespace

void TIntList::StopAscending() {
  if (!FAscending) return;
  FIndex = FRuns;
  FAscending = false;
}

bool TIntList::Contains(int32_t value) const {
  const TSortedSpan sorted = Sorted();
  const TInterval* at = SkipBelow(sorted.Begin, sorted.End, value);
  return at != sorted.End && at->First <= value;
}

void TIntList::Add(int32_t value) {
  if (AddAmongHighest(value, value)) return;
  AddAllAtOnce(TRuns{TRun{value, value}});
}

bool TIntList::AddAmongHighest(int32_t first, int32_t last) {
  if (AppendAbove(first, last)) return true;
  StopAscending();
  // Last values ascend too: the intervals that reach (overlap or touch)
  // [first, last] from below form a suffix, if any do.
  const int64_t lo = int64_t{first} - 1, hi = int64_t{last} + 1;
  size_t from = FIndex.size();
  while (from > 0 && FIndex[from - 1].Last >= lo) {
    if (FIndex.size() - from == kHighest) return false;
    --from;
  }
  size_t to = from;
  while (to < FIndex.size() && FIndex[to].First <= hi) ++to;

  // Values already held keep their place, so only the gaps are appended.
  // Room first for them and for one more interval: nothing below can fail.
  FRuns.reserve(std::max(FRuns.size() + (to - from) + 1, FRuns.capacity()));
  if (from == to && FIndex.size() == FIndex.capacity()) FIndex.reserve(2 * FIndex.size() + 16);
  int64_t gap = first;
  for (size_t i = from; i < to && FIndex[i].First <= last; ++i) {
    if (FIndex[i].First > gap) {
      AppendJoined(FRuns, static_cast<int32_t>(gap), FIndex[i].First - 1);
      FCount += FIndex[i].First - gap;
    }
    gap = std::max(gap, int64_t{FIndex[i].Last} + 1);
  }
  if (gap <= last) {
    AppendJoined(FRuns, static_cast<int32_t>(gap), last);
    FCount += last - gap + 1;
  }
  const auto at = FIndex.begin() + static_cast<ptrdiff_t>(from);
  if (from == to) {
    FIndex.insert(at, TInterval{first, last});
  } else {
    at->First = std::min(first, at->First);
    at->Last = std::max(last, FIndex[to - 1].Last);
    FIndex.erase(at + 1, FIndex.begin() + static_cast<ptrdiff_t>(to));
  }
  return true;
}

const TRun* TIntList::AppendAscending(const TRun* r, const TRun* end) {
  if (!FAscending) return r;
  while (r != end && r->Last < r->First) ++r;
  if (r == end || (!FRuns.empty() && r->First <= FRuns.back().Last)) return r;
  // The run being formed stays open in locals and is stored in its slot on
  // every step; the end moves on only when a range starts a new run. Pairs
  // ("v,v+1") continue their run at random, and a branch on it would be a
  // coin toss. The caller has made room for every range.
  const size_t size = FRuns.size();
  FRuns.resize(size + static_cast<size_t>(end - r));
  TRun* const base = FRuns.data();
  TRun* out = base + size;
  TRun open = *r;
  if (size > 0 && Continues(out[-1], r->First)) open = {(--out)->First, r->Last};
  int64_t count = FCount + (int64_t{r->Last} - r->First + 1);
  ++r;
  for (; r != end; ++r) {
    if (r->Last < r->First) continue;
    if (r->First <= open.Last) break;
    const bool startsRun = !Continues(open, r->First);
    *out = open;
    out += startsRun ? 1 : 0;
    open.First = startsRun ? r->First : open.First;
    open.Last = r->Last;
    count += int64_t{r->Last} - r->First + 1;
  }
  *out = open;
  FRuns.resize(static_cast<size_t>(out + 1 - base));
  FCount = count;
  return r;
}

void TIntList::AddAllAtOnce(TRuns&& ranges) {
  // The runs held so far keep their values and their place; the ranges come
  // after them. The list changes only once all of it is done.
  ranges.insert(ranges.begin(), FRuns.begin(), FRuns.end());
  TRunsWithIndex added = AddOutOfOrder(std::move(ranges));
  const bool ascending = RunsAscend(added.Runs);
  FRuns.swap(added.Runs);
  FCount = added.Count;
  FAscending = ascending;
  if (ascending)
    TIntervals().swap(FIndex);
  else
    FIndex.swap(added.Index);
}

TIntList TIntList::FromRuns(TRunSequence&& members) {
  TIntList list;
  list.FCount = members.Count;
  if (RunsAscend(members.Runs)) {
    list.FRuns = std::move(members.Runs);
    return list;
  }
  // Runs that never overlap keep their values and order: only the index is
  // new.
  TRunsWithIndex added = AddOutOfOrder(std::move(members.Runs));
  list.FRuns = std::move(added.Runs);
  list.FIndex = std::move(added.Index);
  list.FAscending = false;
  return list;
}

void TRunSequence::Put(const TRun* begin, const TRun* end) {
  if (begin == end) return;
  Count += CountOf(begin, end);
  if (!Runs.empty() && Continues(Runs.back(), begin->First)) Runs.back().Last = (begin++)->Last;
  Runs.insert(Runs.end(), begin, end);
}

namespace {

// The runs of an ascending list a combined with a sorted index b, a part of
// kPart runs at a time: each part with the intervals of b that reach it goes
// through a buffer made once, with room for the largest part's result, so no
// result is ever held whole.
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

using TCombine = TInterval* (*)(TSortedSpan, TSortedSpan, TInterval*);

// Made before the first run goes to the sink: a sink may be writing to the
// caller's memory, which must see no failure after its first byte.
TIntervals RoomForParts(TSortedSpan a, TSortedSpan b) {
  size_t most = 0;
  ForEachPart(a, b, [&](TSortedSpan part, TSortedSpan reach) { most = std::max(most, part.Size() + reach.Size()); });
  return TIntervals(most + 1);  // one more: a merge stores a slot ahead
}

void PutPartByPart(TSortedSpan a, TSortedSpan b, TIntervals& room, TCombine combine, TRunSink& sink) {
  ForEachPart(a, b, [&](TSortedSpan part, TSortedSpan reach) { sink.Put(room.data(), combine(part, reach, room.data())); });
}

}  // namespace

void TIntList::Union(const TIntList& other, TRunSink& sink) const {
  // This list's runs, then other's values that this list lacks: the gaps of
  // other's runs in this list's index, in other's order.
  const TSortedSpan mine = Sorted();
  if (other.FAscending) {
    TIntervals room = RoomForParts(SpanOf(other.FRuns), mine);
    sink.Put(FRuns.data(), FRuns.data() + FRuns.size());
    PutPartByPart(SpanOf(other.FRuns), mine, room, WriteDifference, sink);
  } else {
    const TClipOutOfOrder gaps(other.FRuns.data(), other.FRuns.data() + other.FRuns.size(), mine);
    sink.Put(FRuns.data(), FRuns.data() + FRuns.size());
    gaps.Put(TKeep::Uncovered, sink);
  }
}

void TIntList::Intersection(const TIntList& other, TRunSink& sink) const {
  // Runs that ascend are their own sorted sequence: a merge keeps their order.
  if (FAscending) {
    TIntervals room = RoomForParts(SpanOf(FRuns), other.Sorted());
    PutPartByPart(SpanOf(FRuns), other.Sorted(), room, WriteIntersection, sink);
  } else {
    TClipOutOfOrder(FRuns.data(), FRuns.data() + FRuns.size(), other.Sorted()).Put(TKeep::Covered, sink);
  }
}

void TIntList::Difference(const TIntList& other, TRunSink& sink) const {
  if (FAscending) {
    TIntervals room = RoomForParts(SpanOf(FRuns), other.Sorted());
    PutPartByPart(SpanOf(FRuns), other.Sorted(), room, WriteDifference, sink);
  } else {
    TClipOutOfOrder(FRuns.data(), FRuns.data() + FRuns.size(), other.Sorted()).Put(TKeep::Uncovered, sink);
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
