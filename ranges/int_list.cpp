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

TSortedSpan TIntList::Sorted(TIntervals& scratch) const {
  if (FAscending) return SpanOf(FRuns);
  if (!FIndex.empty()) return SpanOf(FIndex);
  scratch = SortedIntervals(FRuns);
  return SpanOf(scratch);
}

bool TIntList::Contains(int32_t value) const {
  if (!FAscending && FIndex.empty())
    return std::any_of(FRuns.begin(), FRuns.end(), [&](const TRun& r) { return r.First <= value && value <= r.Last; });
  const TSortedSpan sorted = SpanOf(FAscending ? FRuns : FIndex);
  const TInterval* at = SkipBelow(sorted.Begin, sorted.End, value);
  return at != sorted.End && at->First <= value;
}

void TIntList::Add(int32_t value) {
  if (AppendAbove(value, value)) return;
  AddAllAtOnce(TRuns{TRun{value, value}});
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
  TakeRuns(AddOutOfOrder(std::move(ranges)));
}

void TIntList::TakeRuns(TAddedRuns&& added) noexcept {
  FAscending = RunsAscend(added.Runs);
  FRuns.swap(added.Runs);
  FIndex.swap(added.Index);
  if (FAscending) ReleaseIndex();
  FCount = added.Count;
}

TIntList TIntList::FromRuns(TRunSequence&& members) {
  TIntList list;
  list.FCount = members.Count;
  list.FAscending = RunsAscend(members.Runs);
  list.FRuns = std::move(members.Runs);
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
  TIntervals scratch;
  const TSortedSpan mine = Sorted(scratch);
  if (other.FAscending) {
    TIntervals room = RoomForParts(SpanOf(other.FRuns), mine);
    sink.Put(FRuns.data(), FRuns.data() + FRuns.size());
    PutPartByPart(SpanOf(other.FRuns), mine, room, WriteDifference, sink);
  } else {
    TClipOutOfOrder gaps(other.FRuns.data(), other.FRuns.data() + other.FRuns.size(), mine);
    sink.Put(FRuns.data(), FRuns.data() + FRuns.size());
    gaps.Put(TKeep::Uncovered, sink);
  }
}

void TIntList::Select(const TIntList& other, TKeep kept, TRunSink& sink) const {
  TIntervals scratch;
  const TSortedSpan theirs = other.Sorted(scratch);
  // Runs that ascend are their own sorted sequence: a merge keeps their order.
  if (FAscending) {
    TIntervals room = RoomForParts(SpanOf(FRuns), theirs);
    PutPartByPart(SpanOf(FRuns), theirs, room, kept == TKeep::Covered ? WriteIntersection : WriteDifference, sink);
  } else {
    TClipOutOfOrder(FRuns.data(), FRuns.data() + FRuns.size(), theirs).Put(kept, sink);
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
