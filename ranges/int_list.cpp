// SPDX-License-Identifier: MIT
#include "int_list.h"

#include <algorithm>
#include <utility>

#include "out_of_order.h"
#include "run_merge.h"

namespace mirdal {

namespace {

int64_t CountOf(const TRun* r, const TRun* end) {
  int64_t count = 0;
  for (; r != end; ++r) count += int64_t{r->Last} - r->First + 1;
  return count;
}

}  // namespace

TIntList::TIntList(TRunSequence&& members) {
  FMembers.Count = members.Count;
  FMembers.Runs = std::move(members.Runs);
  FMembers.Ascending = RunsAscend(FMembers.Runs);
}

TIntList TIntList::OfRanges(TRuns&& ranges) {
  TIntList list;
  list.FMembers = AddOutOfOrder(std::move(ranges));
  return list;
}

TRuns TIntList::AscendingRuns() const {
  if (FMembers.Ascending) return FMembers.Runs;
  if (!FMembers.Index.empty()) return FMembers.Index;
  return SortedIntervals(FMembers.Runs);
}

TSortedSpan TIntList::Sorted(TRuns& scratch) const {
  if (FMembers.Ascending) return SpanOf(FMembers.Runs);
  if (!FMembers.Index.empty()) return SpanOf(FMembers.Index);
  scratch = SortedIntervals(FMembers.Runs);
  return SpanOf(scratch);
}

bool TIntList::Contains(int32_t value) const {
  const TRuns& runs = FMembers.Runs;
  if (!FMembers.Bits.Empty()) return FMembers.Bits.Has(value);
  if (!FMembers.Ascending && FMembers.Index.empty())
    return std::any_of(runs.begin(), runs.end(), [&](const TRun& r) { return r.First <= value && value <= r.Last; });
  const TSortedSpan sorted = SpanOf(FMembers.Ascending ? runs : FMembers.Index);
  const TRun* at = SkipBelow(sorted.Begin, sorted.End, value);
  return at != sorted.End && at->First <= value;
}

void TRunSequence::Put(const TRun* begin, const TRun* end) {
  if (begin == end) return;
  Count += CountOf(begin, end);
  for (const TRun* r = begin; r != end; ++r) AppendJoined(Runs, r->First, r->Last);
}

namespace {

// The runs of an ascending list a combined with a sorted index b, a batch of
// kBatch runs at a time: each batch with the intervals of b that reach it goes
// through a buffer made once, with room for the largest batch's result, so no
// result is ever held whole.
constexpr size_t kBatch = 1024;

template <class Visit>
void ForEachBatch(TSortedSpan a, TSortedSpan b, Visit&& visit) {
  const TRun* from = b.Begin;
  for (const TRun* batch = a.Begin; batch != a.End;) {
    const TRun* const batchEnd = batch + std::min(kBatch, static_cast<size_t>(a.End - batch));
    from = SkipBelow(from, b.End, batch->First);
    visit(TSortedSpan{batch, batchEnd}, TSortedSpan{from, SkipUpTo(from, b.End, batchEnd[-1].Last)});
    batch = batchEnd;
  }
}

using TCombine = TRun* (*)(TSortedSpan, TSortedSpan, TRun*);

// Made before the first run goes to the sink: a sink may be writing to the
// caller's memory, which must see no failure after its first byte.
TRuns RoomForBatches(TSortedSpan a, TSortedSpan b) {
  size_t most = 0;
  ForEachBatch(a, b, [&](TSortedSpan batch, TSortedSpan reach) { most = std::max(most, batch.Size() + reach.Size()); });
  return TRuns(most + kInterleavedRoom);  // more: a merge stores slots ahead
}

void PutBatchByBatch(TSortedSpan a, TSortedSpan b, TRuns& room, TCombine combine, TRunSink& sink) {
  ForEachBatch(a, b, [&](TSortedSpan batch, TSortedSpan reach) { sink.Put(room.data(), combine(batch, reach, room.data())); });
}

}  // namespace

void TIntList::Union(const TIntList& other, TRunSink& sink) const {
  // This list's runs, then other's values that this list lacks: the gaps of
  // other's runs in this list's index (or its bits), in other's order.
  const TRuns& runs = FMembers.Runs;
  const TRuns& theirs = other.FMembers.Runs;
  if (other.FMembers.Ascending) {
    TRuns scratch;
    const TSortedSpan mine = Sorted(scratch);
    TRuns room = RoomForBatches(SpanOf(theirs), mine);
    sink.Put(runs.data(), runs.data() + runs.size());
    PutBatchByBatch(SpanOf(theirs), mine, room, WriteDifference, sink);
  } else {
    TClipOutOfOrder gaps(theirs.data(), theirs.data() + theirs.size(), FMembers);
    sink.Put(runs.data(), runs.data() + runs.size());
    gaps.Put(TKeep::Uncovered, sink);
  }
}

void TIntList::Select(const TIntList& other, TKeep kept, TRunSink& sink) const {
  const TRuns& runs = FMembers.Runs;
  // Runs that ascend are their own sorted sequence: a merge keeps their order.
  if (FMembers.Ascending) {
    TRuns scratch;
    const TSortedSpan theirs = other.Sorted(scratch);
    TRuns room = RoomForBatches(SpanOf(runs), theirs);
    PutBatchByBatch(SpanOf(runs), theirs, room, kept == TKeep::Covered ? WriteIntersection : WriteDifference, sink);
  } else {
    TClipOutOfOrder(runs.data(), runs.data() + runs.size(), other.FMembers).Put(kept, sink);
  }
}

TIntList TIntList::Union(const TIntList& other) const {
  TRunSequence members;
  Union(other, members);
  return TIntList(std::move(members));
}

TIntList TIntList::Intersection(const TIntList& other) const {
  TRunSequence members;
  Intersection(other, members);
  return TIntList(std::move(members));
}

TListBuilder::TListBuilder(TMembers&& members, size_t textSize, TIndexNeed need)
    // No text of n bytes names more than n / 2 + 1 items, so the runs never
    // need more room than that.
    : FMembers(std::move(members)),
      FSettled(FMembers.Runs.size()),
      FNeed(need),
      FTextSize(textSize),
      FRunsBefore(FMembers.Runs.size()),
      FMostRuns(FMembers.Runs.size() + textSize / 2 + 1) {
  // Bits would not follow the ranges added on their own; a settle makes them
  // anew.
  FMembers.Bits = TValueBits();
  if (FMembers.Ascending) return;
  if (!FMembers.Index.empty())
    FIndex.swap(FMembers.Index);
  else
    FIndex = SortedIntervals(FMembers.Runs);
}

void TListBuilder::Add(const TRun* r, const TRun* end, size_t bytesLeft) {
  TRuns& runs = FMembers.Runs;
  MakeRoom(runs.size() + static_cast<size_t>(end - r) + 1);
  if (!Waiting() && FMembers.Ascending) r = AppendAscending(r, end);
  for (; r != end; ++r) {
    if (r->Last < r->First) continue;
    if (!Waiting() && Indexed() && AddAmongHighest(r->First, r->Last)) continue;
    if (!Waiting()) TRuns().swap(FIndex);  // settling them all at once needs no index
    Append(runs, r->First, r->Last);
    if (runs.size() - FSettled >= std::max(kWaitingAtLeast, 4 * FSettled)) {
      Settle();
      // The room may have been made anew, without the spare for this batch.
      MakeRoom(runs.size() + static_cast<size_t>(end - r));
    }
  }
  FLeftAfterHeld = bytesLeft;
}

TMembers TListBuilder::Finish() {
  if (Waiting()) Settle();
  if (!FMembers.Ascending) FMembers.Index.swap(FIndex);
  return std::move(FMembers);
}

void TListBuilder::Settle() {
  // Runs settled by bits need not be settled again: only the ranges that wait.
  if (!FMembers.Bits.Empty() && SettleMoreByBits(FMembers, FSettled)) {
    FSettled = FMembers.Runs.size();
    return;
  }
  FMembers = AddOutOfOrder(std::move(FMembers.Runs), FNeed);
  FSettled = FMembers.Runs.size();
  FIndex.swap(FMembers.Index);  // one at a time again, with the new index
}

void TListBuilder::MakeRoom(size_t needed) {
  if (FMembers.Runs.capacity() < needed) FMembers.Runs.reserve(RoomForecast(needed));
}

// Room for the runs of the whole text: those held, and those of the bytes
// after them at the density read so far, with a thirty-second to spare
// (items are no guide: a batch of pairs makes half as many runs as items),
// and never less than this batch may need. One forecast then usually
// suffices, so the runs are neither copied again nor given much more room
// than they fill. A text that grows denser further on still grows its room
// by an eighth at least; and no text needs room for more runs than it can
// name.
size_t TListBuilder::RoomForecast(size_t needed) const {
  const TRuns& runs = FMembers.Runs;
  const size_t held = runs.size() - FRunsBefore;
  const size_t read = FTextSize - FLeftAfterHeld;
  const size_t capacity = runs.capacity();
  // The start of a text is a poor guide to the rest (values have fewer
  // digits there): until an eighth of it is read, the room doubles.
  if (held == 0 || read < FTextSize / 8) return std::max(needed, std::min(2 * capacity, FMostRuns + 1));
  const double perByte = static_cast<double>(held) / static_cast<double>(std::max<size_t>(read, 1));
  const double forecast =
      (static_cast<double>(runs.size()) + perByte * static_cast<double>(FLeftAfterHeld)) * (33.0 / 32) + 16;
  size_t room = forecast >= static_cast<double>(FMostRuns) ? FMostRuns : static_cast<size_t>(forecast);
  room = std::max(room, capacity + capacity / 8);
  return std::max(needed, std::min(room, FMostRuns + 1));
}

const TRun* TListBuilder::AppendAscending(const TRun* r, const TRun* end) {
  TRuns& runs = FMembers.Runs;
  while (r != end && r->Last < r->First) ++r;
  if (r == end || (!runs.empty() && r->First <= runs.back().Last)) return r;
  const size_t size = runs.size();
  runs.resize(size + static_cast<size_t>(end - r));
  TRun* const base = runs.data();
  const TAppended appended = AppendAscendingRuns(base, base + size, r, end);
  runs.resize(static_cast<size_t>(appended.End - base));
  FSettled = runs.size();
  FMembers.Count += appended.Values;
  return appended.Stop;
}

bool TListBuilder::AddAmongHighest(int32_t first, int32_t last) {
  TRuns& runs = FMembers.Runs;
  if (FMembers.Ascending && (runs.empty() || first > runs.back().Last)) {
    AppendJoined(runs, first, last);
    FMembers.Count += int64_t{last} - first + 1;
    FSettled = runs.size();
    return true;
  }
  if (FMembers.Ascending) {
    FIndex = runs;  // ascending runs are the sorted intervals
    FMembers.Ascending = false;
  }
  // Last values ascend too: the intervals that reach [first, last] from
  // below form a suffix, if any do.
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
  // The room grows by half at a time: growing it by the few runs each range
  // needs would copy all the runs for every range.
  const size_t needed = runs.size() + (to - from) + 1;
  if (runs.capacity() < needed)
    runs.reserve(std::max(needed, std::min(runs.capacity() + runs.capacity() / 2 + 16, FMostRuns + 1)));
  if (from == to && FIndex.size() == FIndex.capacity()) FIndex.reserve(2 * FIndex.size() + 16);
  int64_t gap = first;
  for (size_t i = from; i < to && FIndex[i].First <= last; ++i) {
    if (FIndex[i].First > gap) {
      AppendJoined(runs, static_cast<int32_t>(gap), FIndex[i].First - 1);
      FMembers.Count += FIndex[i].First - gap;
    }
    gap = std::max(gap, int64_t{FIndex[i].Last} + 1);
  }
  if (gap <= last) {
    AppendJoined(runs, static_cast<int32_t>(gap), last);
    FMembers.Count += last - gap + 1;
  }
  FSettled = runs.size();
  const auto at = FIndex.begin() + static_cast<ptrdiff_t>(from);
  if (from == to) {
    FIndex.insert(at, TRun{first, last});
  } else {
    at->First = std::min(first, at->First);
    at->Last = std::max(last, FIndex[to - 1].Last);
    FIndex.erase(at + 1, FIndex.begin() + static_cast<ptrdiff_t>(to));
  }
  return true;
}

}  // namespace mirdal
