// SPDX-License-Identifier: MIT
#include "out_of_order.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "run_merge.h"
#include "sort_by_first.h"

namespace mirdal {

namespace {

// A nonempty range for sorting by first value: its first value above a base
// (the lowest of those sorted), its position among them and its last value.
struct TRangeByFirst {
  uint32_t Offset;
  uint32_t Position;
  int32_t Last;
};

int BitWidth(uint32_t x) {
  int width = 0;
  for (; x; x >>= 1) ++width;
  return width;
}

// The order of two items that SortByFirst gives equal keys to, where that
// order matters: ranges keep the order given; runs of a list never share a
// first value, and ranges that do are told apart by their overlap alone.
bool Before(const TRun& a, const TRun& b) { return a.First < b.First; }
bool Before(const TRangeByFirst& a, const TRangeByFirst& b) {
  return a.Offset != b.Offset ? a.Offset < b.Offset : a.Position < b.Position;
}

// The lowest and highest first value of nonempty runs.
std::pair<int32_t, int32_t> FirstValues(const TRun* runs, const TRun* end) {
  int32_t lowest = runs->First, highest = runs->First;
  for (const TRun* r = runs; r != end; ++r) {
    lowest = std::min(lowest, r->First);
    highest = std::max(highest, r->First);
  }
  return {lowest, highest};
}

int KeyWidth(std::pair<int32_t, int32_t> firsts) {
  return BitWidth(static_cast<uint32_t>(int64_t{firsts.second} - firsts.first));
}

struct TRangesByFirst {
  TRoom<TRangeByFirst> Ranges;
  int64_t Base = 0;  // the smallest first value
  int32_t First(const TRangeByFirst& p) const { return static_cast<int32_t>(Base + p.Offset); }
};

// The ranges (none empty), ordered by first value, ties in the order given.
TRangesByFirst OrderByFirst(const TRun* ranges, const TRun* rangesEnd) {
  const auto n = static_cast<size_t>(rangesEnd - ranges);
  if (n > std::numeric_limits<uint32_t>::max()) throw std::length_error("too many ranges");
  const auto firsts = FirstValues(ranges, rangesEnd);
  TRoom<TRangeByFirst> given(n), spare(std::min(n, kBucketSpare));
  for (const TRun* r = ranges; r != rangesEnd; ++r)
    given[static_cast<size_t>(r - ranges)] = {static_cast<uint32_t>(int64_t{r->First} - firsts.first),
                                              static_cast<uint32_t>(r - ranges), r->Last};
  TRangesByFirst order;
  order.Base = firsts.first;
  order.Ranges.resize(n);
  SortByFirst(given.data(), n, order.Ranges.data(), spare, KeyWidth(firsts),
              [](const TRangeByFirst& p) { return p.Offset; },
              [](const TRangeByFirst& a, const TRangeByFirst& b) { return Before(a, b); });
  return order;
}

// A copy of the runs (none empty) sorted by first value.
TRuns SortedCopy(const TRuns& runs) {
  TRuns sorted(runs.size());
  if (runs.empty()) return sorted;
  const auto firsts = FirstValues(runs.data(), runs.data() + runs.size());
  TRuns spare(std::min(runs.size(), kBucketSpare));
  const int64_t lowest = firsts.first;
  SortByFirst(runs.data(), runs.size(), sorted.data(), spare, KeyWidth(firsts),
              [lowest](const TRun& r) { return static_cast<uint32_t>(r.First - lowest); },
              [](const TRun& a, const TRun& b) { return Before(a, b); });
  return sorted;
}

// A stretch of values and the range (or run) it belongs to.
struct TStretch {
  uint32_t Range;
  int32_t First;
  int32_t Last;
};

void AppendStretch(TRoom<TStretch>& stretches, uint32_t range, int32_t first, int32_t last) {
  TStretch& added = stretches.emplace_back();
  added.Range = range;
  added.First = first;
  added.Last = last;
}

// The stretches by range, in the order of the ranges; the stretches of one
// range keep their order. A counting sort.
TRuns GroupByRange(const TRoom<TStretch>& stretches, size_t ranges) {
  std::vector<uint32_t> start(ranges + 1, 0);
  for (const TStretch& p : stretches) ++start[p.Range + 1];
  for (size_t r = 0; r < ranges; ++r) start[r + 1] += start[r];
  TRuns grouped(stretches.size());
  for (const TStretch& p : stretches) {
    TRun& g = grouped[start[p.Range]++];
    g.First = p.First;
    g.Last = p.Last;
  }
  return grouped;
}

// The members with their order told: runs that ascend are their own index.
TMembers WithOrder(TMembers&& members) {
  members.Ascending = RunsAscend(members.Runs);
  if (members.Ascending) {
    TRuns().swap(members.Index);
    members.Bits = TValueBits();
  }
  return std::move(members);
}

// A hint to fetch memory early; nothing where the compiler has none.
inline void FetchEarly(const void* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p);
#else
  static_cast<void>(p);
#endif
}

// Adds the ranges from runs[from] on to the runs before them, whose values
// bits hold and which must hold every value of the ranges too: each range in
// turn adds the values that no range before it set. Returns the number of
// values added. The runs are written over the ranges already read. A range
// that adds its values in several stretches may need more room than those
// left, and the ranges not yet read then move aside first.
int64_t SettleByBits(TRuns& runs, size_t from, TValueBits& bits) {
  int64_t added = 0;
  TRuns rest;
  const TRun* r = runs.data() + from;
  const TRun* end = runs.data() + runs.size();
  size_t out = from;
  bool inPlace = true;
  auto put = [&](int32_t first, int32_t last) {
    added += int64_t{last} - first + 1;
    if (out > 0 && Continues(runs[out - 1], first)) {
      runs[out - 1].Last = last;
      return;
    }
    if (inPlace && runs.data() + out == r) {
      rest.assign(r, end);
      r = rest.data();
      end = r + rest.size();
      runs.resize(out);
      inPlace = false;
    }
    if (inPlace) {
      runs[out].First = first;
      runs[out].Last = last;
    } else {
      Append(runs, first, last);
    }
    ++out;
  };
  // The bits of a range some way ahead are fetched early: the ranges come in
  // any order, and each would wait on memory.
  constexpr ptrdiff_t kAhead = 16;
  while (r != end) {
    if (end - r > kAhead) FetchEarly(bits.WordOf(r[kAhead].First));
    const TRun range = *r++;
    if (range.Last < range.First) continue;
    // Ranges rarely overlap: one that finds none of its values set is set at
    // once, and only one that finds some is looked at again.
    if (bits.SetIfNone(range.First, range.Last)) {
      put(range.First, range.Last);
      continue;
    }
    bits.Stretches<false>(range.First, range.Last, put);
    bits.Set(range.First, range.Last);
  }
  runs.resize(out);
  return added;
}

// The lowest and highest value of the ranges from r to end that name any;
// the lowest is above the highest when none does.
std::pair<int64_t, int64_t> ValuesOf(const TRun* r, const TRun* end) {
  int64_t lowest = std::numeric_limits<int64_t>::max(), highest = std::numeric_limits<int64_t>::min();
  for (; r != end; ++r) {
    if (r->Last < r->First) continue;
    lowest = std::min<int64_t>(lowest, r->First);
    highest = std::max<int64_t>(highest, r->Last);
  }
  return {lowest, highest};
}

// Stretches handed to the sink at a time.
constexpr size_t kOutBatch = 4096;

// Intervals of the index per bucket of the directory, about.
constexpr int kPerBucketShift = 2;

}  // namespace

namespace {

// The shift of the directory of a nonempty index: a bucket holds the values
// of (value - first) >> shift, about one bucket for every four intervals.
int DirectoryShift(TSortedSpan index) {
  const auto span = static_cast<uint64_t>(int64_t{index.End[-1].Last} - index.Begin->First);
  const uint64_t buckets = std::max<uint64_t>(1, index.Size() >> kPerBucketShift);
  int shift = 0;
  while ((span >> shift) >= buckets) ++shift;
  return shift;
}

size_t DirectoryBytes(TSortedSpan index) {
  if (index.Size() == 0) return 0;
  const auto span = static_cast<uint64_t>(int64_t{index.End[-1].Last} - index.Begin->First);
  return static_cast<size_t>((span >> DirectoryShift(index)) + 1) * sizeof(uint32_t);
}

}  // namespace

TClipOutOfOrder::TClipOutOfOrder(const TRun* runs, const TRun* runsEnd, TSortedSpan index)
    : FRuns(runs), FRunsEnd(runsEnd), FIndex(index) {
  FOut.reserve(kOutBatch);
  MakeDirectory();
}

TClipOutOfOrder::TClipOutOfOrder(const TRun* runs, const TRun* runsEnd, const TMembers& other)
    : FRuns(runs), FRunsEnd(runsEnd) {
  FOut.reserve(kOutBatch);
  const TRuns& theirs = other.Runs;
  if (!other.Bits.Empty()) {
    FBitsOf = &other.Bits;
    FByBits = true;
    return;
  }
  const TRuns* const sorted = other.Ascending ? &theirs : other.Index.empty() ? nullptr : &other.Index;
  if (!theirs.empty()) {
    // The bits take the place of the directory, or of the sorted copy and
    // its directory where the list has no index: never more room than that.
    int64_t lowest = sorted ? sorted->front().First : theirs.front().First;
    int64_t highest = sorted ? sorted->back().Last : theirs.front().Last;
    if (!sorted) {
      for (const TRun& r : theirs) {
        lowest = std::min<int64_t>(lowest, r.First);
        highest = std::max<int64_t>(highest, r.Last);
      }
    }
    const size_t spared = sorted ? DirectoryBytes(SpanOf(*sorted)) : theirs.size() * sizeof(TRun);
    if (TValueBits::FitIn(lowest, highest, spared)) {
      FBits.Reset(lowest, highest);
      for (const TRun& r : theirs) FBits.Set(r.First, r.Last);
      FBitsOf = &FBits;
      FByBits = true;
      return;
    }
  }
  if (!sorted) FSorted = SortedIntervals(theirs);
  FIndex = SpanOf(sorted ? *sorted : FSorted);
  MakeDirectory();
}

void TClipOutOfOrder::MakeDirectory() {
  if (FIndex.Size() == 0) return;
  if (FIndex.Size() >= std::numeric_limits<uint32_t>::max()) throw std::length_error("too many runs");
  FBase = FIndex.Begin->First;
  FShift = DirectoryShift(FIndex);
  const auto span = static_cast<uint64_t>(int64_t{FIndex.End[-1].Last} - FBase);
  FDirectory.resize(static_cast<size_t>((span >> FShift) + 1));
  const TRun* at = FIndex.Begin;
  for (size_t b = 0; b < FDirectory.size(); ++b) {
    const int64_t first = FBase + (static_cast<int64_t>(b) << FShift);
    while (at->Last < first) ++at;  // the last interval reaches every bucket
    FDirectory[b] = static_cast<uint32_t>(at - FIndex.Begin);
  }
}

const TRun* TClipOutOfOrder::Find(int32_t value) const {
  const uint64_t bucket = BucketOf(value);
  if (bucket >= FDirectory.size()) return FIndex.End;
  return SkipBelow(FIndex.Begin + FDirectory[static_cast<size_t>(bucket)], FIndex.End, value);
}

void TClipOutOfOrder::Put(TKeep kept, TRunSink& sink) {
  if (kept == TKeep::Covered)
    PutEach<true>(sink);
  else
    PutEach<false>(sink);
}

template <bool kCovered>
void TClipOutOfOrder::PutEach(TRunSink& sink) {
  FOut.clear();
  auto emit = [&](int32_t first, int32_t last) {
    if (!FOut.empty() && Continues(FOut.back(), first)) {
      FOut.back().Last = last;
      return;
    }
    if (FOut.size() == kOutBatch) {
      sink.Put(FOut.data(), FOut.data() + FOut.size());
      FOut.clear();
    }
    Append(FOut, first, last);
  };
  if (FByBits) {
    ClipEachByBits<kCovered>(emit);
    if (!FOut.empty()) sink.Put(FOut.data(), FOut.data() + FOut.size());
    return;
  }
  // Each run's look in the directory and in the index would wait on memory:
  // the directory entry of a run some way ahead is fetched early, and the
  // interval it names when that run is half as far ahead.
  constexpr ptrdiff_t kAhead = 16;
  auto bucket = [this](const TRun* r) {
    return static_cast<size_t>(std::min<uint64_t>(BucketOf(r->First), FDirectory.size() - 1));
  };
  const TRun* r = FRuns;
  if (!FDirectory.empty() && FRunsEnd - FRuns > kAhead) {
    for (; r != FRunsEnd - kAhead; ++r) {
      FetchEarly(FDirectory.data() + bucket(r + kAhead));
      FetchEarly(FIndex.Begin + FDirectory[bucket(r + kAhead / 2)]);
      ClipRun<kCovered>(Find(r->First), FIndex.End, *r, emit);
    }
  }
  for (; r != FRunsEnd; ++r) ClipRun<kCovered>(Find(r->First), FIndex.End, *r, emit);
  if (!FOut.empty()) sink.Put(FOut.data(), FOut.data() + FOut.size());
}

template <bool kCovered, class Emit>
void TClipOutOfOrder::ClipEachByBits(Emit& emit) const {
  // The word of a run some way ahead is fetched early, as in the index.
  constexpr ptrdiff_t kAhead = 16;
  const TValueBits& bits = *FBitsOf;
  const TRun* r = FRuns;
  if (FRunsEnd - FRuns > kAhead) {
    for (; r != FRunsEnd - kAhead; ++r) {
      if (const uint64_t* word = bits.WordOf(r[kAhead].First)) FetchEarly(word);
      bits.Stretches<kCovered>(r->First, r->Last, emit);
    }
  }
  for (; r != FRunsEnd; ++r) bits.Stretches<kCovered>(r->First, r->Last, emit);
}

TMembers AddOutOfOrder(TRuns&& ranges, TIndexNeed need) {
  TMembers added;
  TRuns& runs = ranges;
  if (need == TIndexNeed::Unneeded) {
    // One pass for the lowest and highest value, one to settle: the bits
    // pass over empty ranges and join runs themselves.
    const auto [lowest, highest] = ValuesOf(runs.data(), runs.data() + runs.size());
    if (lowest > highest) return added;  // every range empty
    if (TValueBits::FitIn(lowest, highest, runs.size() * sizeof(TRun))) {
      added.Bits.Reset(lowest, highest);
      added.Count = SettleByBits(runs, 0, added.Bits);
      added.Runs = std::move(runs);
      return WithOrder(std::move(added));
    }
  }
  // Empty ranges go, and a range that continues the one before it joins it:
  // each value still belongs to the first range that names it, and the runs
  // are then the ranges themselves unless some overlap.
  {
    TRun* out = runs.data();
    for (const TRun& r : runs) {
      if (r.Last < r.First) continue;
      if (out != runs.data() && Continues(out[-1], r.First))
        out[-1].Last = r.Last;
      else
        *out++ = r;
    }
    runs.resize(static_cast<size_t>(out - runs.data()));
  }
  if (runs.empty()) return added;
  // Unless some overlap, the ranges are the runs: a sorted copy tells, and
  // becomes the index (joined in place where intervals touch) in the same
  // pass.
  {
    TRuns sorted = SortedCopy(runs);
    TRun* out = sorted.data();
    int64_t count = 0, lastEnd = std::numeric_limits<int64_t>::min();
    bool apart = true;
    for (const TRun& r : sorted) {
      if (r.First <= lastEnd) {
        apart = false;
        break;
      }
      count += int64_t{r.Last} - r.First + 1;
      if (lastEnd + 1 == r.First)
        out[-1].Last = r.Last;
      else
        *out++ = r;
      lastEnd = r.Last;
    }
    if (apart) {
      sorted.resize(static_cast<size_t>(out - sorted.data()));
      added.Index = std::move(sorted);
      added.Runs = std::move(runs);
      added.Count = count;
      return WithOrder(std::move(added));
    }
  }

  const TRangesByFirst order = OrderByFirst(runs.data(), runs.data() + runs.size());
  const auto& sorted = order.Ranges;
  const size_t n = sorted.size();

  // A sweep over the values in ascending order. Every value belongs to the
  // earliest range that holds it: among the ranges open at the sweep
  // position, the one given first (a heap of positions). The sweep cuts the
  // values into stretches, each owned by one range.
  struct TOpen {
    uint32_t Position;
    int32_t Last;
  };
  auto later = [](const TOpen& x, const TOpen& y) { return x.Position > y.Position; };
  std::vector<TOpen> open;
  TRoom<TStretch> stretches;
  stretches.reserve(n);
  size_t next = 0;
  int64_t at = 0;
  for (;;) {
    if (open.empty()) {
      if (next == n) break;
      at = order.First(sorted[next]);
    }
    for (; next < n && order.First(sorted[next]) <= at; ++next) {
      open.push_back({sorted[next].Position, sorted[next].Last});
      std::push_heap(open.begin(), open.end(), later);
    }
    while (!open.empty() && open.front().Last < at) {
      std::pop_heap(open.begin(), open.end(), later);
      open.pop_back();
    }
    if (open.empty()) continue;
    int64_t end = open.front().Last;
    if (next < n) end = std::min<int64_t>(end, int64_t{order.First(sorted[next])} - 1);
    const auto first = static_cast<int32_t>(at), last = static_cast<int32_t>(end);
    AppendStretch(stretches, open.front().Position, first, last);
    AppendJoined(added.Index, first, last);
    added.Count += end - at + 1;
    at = end + 1;
  }
  const TRuns grouped = GroupByRange(stretches, runs.size());
  added.Runs.reserve(grouped.size());
  for (const TRun& g : grouped) AppendJoined(added.Runs, g.First, g.Last);
  return WithOrder(std::move(added));
}

bool SettleMoreByBits(TMembers& members, size_t settled) {
  TRuns& runs = members.Runs;
  TValueBits& bits = members.Bits;
  const auto [lowest, highest] = ValuesOf(runs.data() + settled, runs.data() + runs.size());
  if (lowest <= highest && !bits.Holds(lowest, highest)) {
    // Bits for the values of both, made anew from the settled runs.
    const int64_t from = std::min(lowest, bits.Lowest()), to = std::max(highest, bits.Highest());
    if (!TValueBits::FitIn(from, to, runs.size() * sizeof(TRun))) return false;
    bits = TValueBits();
    bits.Reset(from, to);
    for (size_t i = 0; i < settled; ++i) bits.Set(runs[i].First, runs[i].Last);
  }
  // Runs added after runs out of order leave them out of order.
  members.Count += SettleByBits(runs, settled, bits);
  return true;
}

TRuns SortedIntervals(const TRuns& runs) {
  TRuns sorted = SortedCopy(runs);
  TRun* out = sorted.data();
  for (const TRun& r : sorted) {
    if (out != sorted.data() && Continues(out[-1], r.First))
      out[-1].Last = r.Last;
    else
      *out++ = r;
  }
  sorted.resize(static_cast<size_t>(out - sorted.data()));
  return sorted;
}

}  // namespace mirdal
