#include "out_of_order.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <utility>

#include "run_merge.h"

namespace mirdal {

namespace {

struct TRangesByFirst {
  TBlock<TRangeByFirst> Ranges;
  int64_t Base = 0;  // the smallest first value
  int32_t First(const TRangeByFirst& p) const { return static_cast<int32_t>(Base + p.Offset); }
};

int BitWidth(uint32_t x) {
  int width = 0;
  for (; x; x >>= 1) ++width;
  return width;
}

// Room for the counts of RadixSort whatever the bits: the most is two passes
// of 2^13 digits (25 or 26 bits).
constexpr size_t kMostCounts = size_t{2} << 13;

// Sorts items by key(item), a value below 2^bits, keeping the order of
// equal keys: a radix sort over only those bits, in passes of up to 13 bits,
// through spare and counts, which allocate only when they are short of room.
template <class T, class Key>
void RadixSort(TBlock<T>& items, TBlock<T>& spare, std::vector<uint32_t>& counts, int bits, Key key) {
  const size_t n = items.size();
  if (bits == 0) return;
  if (n < 256) {
    // Insertion: few items, no room needed.
    for (size_t i = 1; i < n; ++i) {
      const T item = items[i];
      size_t j = i;
      for (; j > 0 && key(items[j - 1]) > key(item); --j) items[j] = items[j - 1];
      items[j] = item;
    }
    return;
  }
  const int passes = (bits + 12) / 13;
  const int width = (bits + passes - 1) / passes;
  const size_t buckets = size_t{1} << width;
  const uint32_t mask = static_cast<uint32_t>(buckets - 1);
  counts.assign(buckets * static_cast<size_t>(passes), 0);
  for (const T& item : items)
    for (int pass = 0; pass < passes; ++pass) ++counts[static_cast<size_t>(pass) * buckets + ((key(item) >> (pass * width)) & mask)];
  spare.resize(n);
  for (int pass = 0; pass < passes; ++pass) {
    uint32_t* count = counts.data() + static_cast<size_t>(pass) * buckets;
    if (count[(key(items[0]) >> (pass * width)) & mask] == n) continue;  // one digit for all: nothing moves
    uint32_t offset = 0;
    for (size_t d = 0; d < buckets; ++d) {
      const uint32_t c = count[d];
      count[d] = offset;
      offset += c;
    }
    const int shift = pass * width;
    for (const T& item : items) spare[count[(key(item) >> shift) & mask]++] = item;
    items.swap(spare);
  }
}

template <class T, class Key>
void RadixSort(TBlock<T>& items, int bits, Key key) {
  TBlock<T> spare;
  std::vector<uint32_t> counts;
  RadixSort(items, spare, counts, bits, key);
}

// The ranges (none empty), ordered by first value, ties in the order given.
TRangesByFirst OrderByFirst(const TRun* ranges, const TRun* rangesEnd) {
  const auto n = static_cast<size_t>(rangesEnd - ranges);
  if (n > std::numeric_limits<uint32_t>::max()) throw std::length_error("too many ranges");
  TRangesByFirst order;
  int32_t lowest = ranges->First, highest = ranges->First;
  for (const TRun* r = ranges; r != rangesEnd; ++r) {
    lowest = std::min(lowest, r->First);
    highest = std::max(highest, r->First);
  }
  order.Base = lowest;
  order.Ranges.reserve(n);
  for (const TRun* r = ranges; r != rangesEnd; ++r)
    order.Ranges.push_back({static_cast<uint32_t>(int64_t{r->First} - lowest), static_cast<uint32_t>(r - ranges), r->Last});
  RadixSort(order.Ranges, BitWidth(static_cast<uint32_t>(int64_t{highest} - lowest)),
            [](const TRangeByFirst& p) { return p.Offset; });
  return order;
}

// A copy of the runs (none empty) sorted by first value. The copy itself
// sorts them by the highest 11 bits of their first values, into 2048
// buckets; each bucket, now small, is then sorted by the remaining bits, 8 at
// a time, through a spare the size of a bucket (a large one, from values
// bunched together, is sorted in place). No spare of the whole size is
// needed, as a radix sort of all of them would need.
TIntervals SortedCopy(const TRuns& runs) {
  TIntervals sorted(runs.size());
  if (runs.empty()) return sorted;
  int32_t lowest = runs[0].First, highest = runs[0].First;
  for (const TRun& r : runs) {
    lowest = std::min(lowest, r.First);
    highest = std::max(highest, r.First);
  }
  auto offset = [&](const TRun& r) { return static_cast<uint32_t>(int64_t{r.First} - lowest); };
  const int width = BitWidth(offset(TRun{highest, highest}));
  const int topBits = std::min(width, 11);
  const int shift = width - topBits;
  // end[b] counts, then marks where bucket b ends; the scatter moves it to
  // where the bucket begins, which is where bucket b - 1 ends.
  std::vector<uint32_t> end(size_t{1} << topBits, 0);
  for (const TRun& r : runs) ++end[offset(r) >> shift];
  size_t largest = 0;
  for (size_t b = 0; b < end.size(); ++b) {
    largest = std::max<size_t>(largest, end[b]);
    if (b > 0) end[b] += end[b - 1];
  }
  for (auto r = runs.rbegin(); r != runs.rend(); ++r) sorted[--end[offset(*r) >> shift]] = *r;
  if (shift == 0) return sorted;  // each bucket holds one first value

  constexpr size_t kSpareAtMost = size_t{1} << 16;
  TIntervals spare(std::min(largest, kSpareAtMost));
  uint32_t counts[256];
  const uint32_t low = (uint32_t{1} << shift) - 1;
  for (size_t b = 0; b < end.size(); ++b) {
    TRun* const from = sorted.data() + end[b];
    const size_t n = (b + 1 < end.size() ? end[b + 1] : sorted.size()) - end[b];
    if (n < 32 || n > spare.size()) {
      if (n >= 32) {
        std::sort(from, from + n, [](const TRun& x, const TRun& y) { return x.First < y.First; });
        continue;
      }
      for (TRun* i = from + 1; i < from + n; ++i) {
        const TRun item = *i;
        TRun* j = i;
        for (; j != from && j[-1].First > item.First; --j) *j = j[-1];
        *j = item;
      }
      continue;
    }
    TRun* source = from;
    TRun* target = spare.data();
    for (int digit = 0; digit < shift; digit += 8) {
      std::fill(std::begin(counts), std::end(counts), 0u);
      for (size_t i = 0; i < n; ++i) ++counts[((offset(source[i]) & low) >> digit) & 0xff];
      uint32_t at = 0;
      for (uint32_t& c : counts) at += std::exchange(c, at);
      for (size_t i = 0; i < n; ++i) target[counts[((offset(source[i]) & low) >> digit) & 0xff]++] = source[i];
      std::swap(source, target);
    }
    if (source != from) std::copy(source, source + n, from);
  }
  return sorted;
}

// A stretch of values and the range (or run) it belongs to.
struct TPiece {
  uint32_t Range;
  int32_t First;
  int32_t Last;
};

void AppendPiece(TBlock<TPiece>& pieces, uint32_t range, int32_t first, int32_t last) {
  TPiece& added = pieces.emplace_back();
  added.Range = range;
  added.First = first;
  added.Last = last;
}

// The pieces by range, in the order of the ranges; the pieces of one range
// keep their order. A counting sort.
TIntervals GroupByRange(const TBlock<TPiece>& pieces, size_t ranges) {
  std::vector<uint32_t> start(ranges + 1, 0);
  for (const TPiece& p : pieces) ++start[p.Range + 1];
  for (size_t r = 0; r < ranges; ++r) start[r + 1] += start[r];
  TIntervals grouped(pieces.size());
  for (const TPiece& p : pieces) {
    TInterval& g = grouped[start[p.Range]++];
    g.First = p.First;
    g.Last = p.Last;
  }
  return grouped;
}

}  // namespace

namespace {

// Runs sorted at a time: at least this many, so that sorting them stays in
// the cache, and at least an eighth of them all, so that the index is walked
// at most eight times. The scratch is then about 4 bytes a run.
constexpr size_t kClipBlock = size_t{1} << 12;
size_t ClipBlock(size_t runs) { return std::min(runs, std::max(kClipBlock, runs / 8 + 1)); }

// Stretches handed to the sink at a time.
constexpr size_t kClipBatch = 4096;

}  // namespace

TClipOutOfOrder::TClipOutOfOrder(const TRun* runs, const TRun* runsEnd, TSortedSpan index)
    : FRuns(runs), FRunsEnd(runsEnd), FIndex(index) {
  const size_t block = ClipBlock(static_cast<size_t>(runsEnd - runs));
  FOrder.reserve(block);
  FSpare.reserve(block);
  FCounts.reserve(kMostCounts);
  FStarts.resize(block);
  FBatch.reserve(kClipBatch);
}

void TClipOutOfOrder::Put(TKeep kept, TRunSink& sink) {
  if (kept == TKeep::Covered)
    PutEach<true>(sink);
  else
    PutEach<false>(sink);
}

template <bool kCovered>
void TClipOutOfOrder::PutEach(TRunSink& sink) {
  FBatch.clear();
  auto emit = [&](int32_t first, int32_t last) {
    if (!FBatch.empty() && Continues(FBatch.back(), first)) {
      FBatch.back().Last = last;
      return;
    }
    if (FBatch.size() == kClipBatch) {
      sink.Put(FBatch.data(), FBatch.data() + FBatch.size());
      FBatch.clear();
    }
    Append(FBatch, first, last);
  };
  for (const TRun* from = FRuns; from != FRunsEnd;) {
    const TRun* const to = from + std::min(FStarts.size(), static_cast<size_t>(FRunsEnd - from));
    int32_t lowest = from->First, highest = from->First;
    for (const TRun* r = from; r != to; ++r) {
      lowest = std::min(lowest, r->First);
      highest = std::max(highest, r->First);
    }
    FOrder.clear();
    for (const TRun* r = from; r != to; ++r)
      FOrder.push_back({static_cast<uint32_t>(int64_t{r->First} - lowest), static_cast<uint32_t>(r - from), r->Last});
    RadixSort(FOrder, FSpare, FCounts, BitWidth(static_cast<uint32_t>(int64_t{highest} - lowest)),
              [](const TRangeByFirst& p) { return p.Offset; });
    const TInterval* cursor = FIndex.Begin;
    for (const TRangeByFirst& p : FOrder) {
      cursor = SkipBelow(cursor, FIndex.End, int64_t{lowest} + p.Offset);
      FStarts[p.Position] = cursor;
    }
    for (const TRun* r = from; r != to; ++r) ClipRun<kCovered>(FStarts[static_cast<size_t>(r - from)], FIndex.End, *r, emit);
    from = to;
  }
  if (!FBatch.empty()) sink.Put(FBatch.data(), FBatch.data() + FBatch.size());
}

TAddedRuns AddOutOfOrder(TRuns&& ranges) {
  TAddedRuns added;
  // Empty ranges go, and a range that continues the one before it joins it:
  // each value still belongs to the first range that names it, and the runs
  // are then the ranges themselves unless some overlap.
  TRuns& runs = ranges;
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
    TIntervals sorted = SortedCopy(runs);
    TInterval* out = sorted.data();
    int64_t count = 0, lastEnd = std::numeric_limits<int64_t>::min();
    bool apart = true;
    for (const TInterval& r : sorted) {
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
      return added;
    }
  }

  const TRangesByFirst order = OrderByFirst(runs.data(), runs.data() + runs.size());
  const auto& sorted = order.Ranges;
  const size_t n = sorted.size();

  // A sweep over the values in ascending order. Every value belongs to the
  // earliest range that holds it: among the ranges open at the sweep
  // position, the one given first (a heap of positions). The sweep cuts the
  // values into pieces, each owned by one range.
  struct TOpen {
    uint32_t Position;
    int32_t Last;
  };
  auto later = [](const TOpen& x, const TOpen& y) { return x.Position > y.Position; };
  std::vector<TOpen> open;
  TBlock<TPiece> pieces;
  pieces.reserve(n);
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
    AppendPiece(pieces, open.front().Position, first, last);
    AppendJoined(added.Index, first, last);
    added.Count += end - at + 1;
    at = end + 1;
  }
  const TIntervals grouped = GroupByRange(pieces, runs.size());
  added.Runs.reserve(grouped.size());
  for (const TInterval& g : grouped) AppendJoined(added.Runs, g.First, g.Last);
  return added;
}

TIntervals SortedIntervals(const TRuns& runs) {
  TIntervals sorted = SortedCopy(runs);
  TInterval* out = sorted.data();
  for (const TInterval& r : sorted) {
    if (out != sorted.data() && Continues(out[-1], r.First))
      out[-1].Last = r.Last;
    else
      *out++ = r;
  }
  sorted.resize(static_cast<size_t>(out - sorted.data()));
  return sorted;
}

}  // namespace mirdal
