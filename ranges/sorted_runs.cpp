#include "sorted_runs.h"

#include <functional>
#include <limits>
#include <stdexcept>

namespace mirdal {

namespace {

// A nonempty range, its first value relative to the smallest first value of
// all, and its position in the order it was given.
struct TPlaced {
  uint32_t Offset;
  uint32_t Position;
  int32_t Last;
};

struct TByFirst {
  std::vector<TPlaced, TNoInitAllocator<TPlaced>> Ranges;
  int64_t Base = 0;  // the smallest first value
  int32_t First(const TPlaced& p) const { return static_cast<int32_t>(Base + p.Offset); }
};

int BitWidth(uint32_t x) {
  int width = 0;
  for (; x; x >>= 1) ++width;
  return width;
}

// Sorts items by key(item), a value below 2^bits, keeping the order of
// equal keys: a radix sort over only those bits, in passes of up to 13 bits.
template <class T, class Key>
void RadixSort(std::vector<T, TNoInitAllocator<T>>& items, int bits, Key key) {
  const size_t n = items.size();
  if (bits == 0) return;
  if (n < 256) {
    std::stable_sort(items.begin(), items.end(), [&](const T& x, const T& y) { return key(x) < key(y); });
    return;
  }
  const int passes = (bits + 12) / 13;
  const int width = (bits + passes - 1) / passes;
  const size_t buckets = size_t{1} << width;
  const uint32_t mask = static_cast<uint32_t>(buckets - 1);
  std::vector<uint32_t> counts(buckets * static_cast<size_t>(passes), 0);
  for (const T& item : items)
    for (int pass = 0; pass < passes; ++pass) ++counts[static_cast<size_t>(pass) * buckets + ((key(item) >> (pass * width)) & mask)];
  std::vector<T, TNoInitAllocator<T>> spare(n);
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

// The nonempty ranges of a then b, ordered by first value, ties in the order
// given (positions count the ranges of a, then those of b, empty ones too).
TByFirst OrderByFirst(const TInterval* a, const TInterval* aEnd, const TInterval* b, const TInterval* bEnd) {
  const size_t total = static_cast<size_t>(aEnd - a) + static_cast<size_t>(bEnd - b);
  if (total > std::numeric_limits<uint32_t>::max()) throw std::length_error("too many ranges");
  TByFirst order;
  int64_t lowest = std::numeric_limits<int64_t>::max(), highest = std::numeric_limits<int64_t>::min();
  size_t n = 0;
  auto scan = [&](const TInterval* r, const TInterval* end) {
    for (; r != end; ++r) {
      if (r->Last < r->First) continue;
      lowest = std::min<int64_t>(lowest, r->First);
      highest = std::max<int64_t>(highest, r->First);
      ++n;
    }
  };
  scan(a, aEnd);
  scan(b, bEnd);
  order.Base = lowest;
  std::vector<TPlaced, TNoInitAllocator<TPlaced>>& placed = order.Ranges;
  placed.reserve(n);
  uint32_t position = 0;
  auto place = [&](const TInterval* r, const TInterval* end) {
    for (; r != end; ++r, ++position)
      if (r->First <= r->Last) placed.push_back({static_cast<uint32_t>(r->First - lowest), position, r->Last});
  };
  place(a, aEnd);
  place(b, bEnd);
  RadixSort(placed, n ? BitWidth(static_cast<uint32_t>(highest - lowest)) : 0,
            [](const TPlaced& p) { return p.Offset; });
  return order;
}

// The nonempty ranges of a then b, sorted by first value (ties in any order).
TIntervals SortByFirst(const TInterval* a, const TInterval* aEnd, const TInterval* b, const TInterval* bEnd) {
  TIntervals sorted;
  sorted.reserve(static_cast<size_t>(aEnd - a) + static_cast<size_t>(bEnd - b));
  int64_t lowest = std::numeric_limits<int64_t>::max(), highest = std::numeric_limits<int64_t>::min();
  for (const auto& [r, end] : {std::pair{a, aEnd}, std::pair{b, bEnd}}) {
    for (const TInterval* i = r; i != end; ++i) {
      if (i->Last < i->First) continue;
      lowest = std::min<int64_t>(lowest, i->First);
      highest = std::max<int64_t>(highest, i->First);
      sorted.push_back(*i);
    }
  }
  const auto base = static_cast<uint32_t>(lowest);
  RadixSort(sorted, sorted.empty() ? 0 : BitWidth(static_cast<uint32_t>(highest - lowest)),
            [base](const TInterval& i) { return static_cast<uint32_t>(i.First) - base; });
  return sorted;
}

// A stretch of values and the range (or run) it belongs to.
struct TPiece {
  uint32_t Owner;
  int32_t First;
  int32_t Last;
};

void AppendPiece(std::vector<TPiece>& pieces, uint32_t owner, int32_t first, int32_t last) {
  TPiece& added = pieces.emplace_back();
  added.Owner = owner;
  added.First = first;
  added.Last = last;
}

// The pieces by owner, in the order of the owners; the pieces of one owner
// keep their order. A counting sort.
TIntervals GroupByOwner(const std::vector<TPiece>& pieces, size_t owners) {
  // Up to this many owners the counts and the result stay in the cache, and
  // every piece goes straight to its place.
  constexpr size_t kDirect = size_t{1} << 16;
  // Beyond, pieces arrive in an order unrelated to their owners', and going
  // straight to their places would take a cache miss and a page walk
  // apiece. They go first into blocks of 2^kLocalBits owners, few enough to
  // be written as streams, then each block to its places, within a stretch
  // of the result that stays cached.
  constexpr int kLocalBits = 12;
  TIntervals grouped(pieces.size());
  auto place = [&](const TPiece* begin, const TPiece* end, uint32_t* start, size_t count, uint32_t mask,
                   uint32_t offset) {
    std::fill(start, start + count + 1, 0u);
    for (const TPiece* p = begin; p != end; ++p) ++start[(p->Owner & mask) + 1];
    start[0] = offset;
    for (size_t o = 0; o < count; ++o) start[o + 1] += start[o];
    for (const TPiece* p = begin; p != end; ++p) {
      TInterval& g = grouped[start[p->Owner & mask]++];
      g.First = p->First;
      g.Last = p->Last;
    }
  };
  if (owners <= kDirect) {
    std::vector<uint32_t> start(owners + 1);
    place(pieces.data(), pieces.data() + pieces.size(), start.data(), owners, ~0u, 0);
    return grouped;
  }
  const size_t blocks = ((owners - 1) >> kLocalBits) + 1;
  std::vector<uint32_t> blockStart(blocks + 1, 0);
  for (const TPiece& p : pieces) ++blockStart[(p.Owner >> kLocalBits) + 1];
  for (size_t b = 0; b < blocks; ++b) blockStart[b + 1] += blockStart[b];
  std::vector<TPiece, TNoInitAllocator<TPiece>> byBlock(pieces.size());
  {
    std::vector<uint32_t> next(blockStart.begin(), blockStart.end() - 1);
    for (const TPiece& p : pieces) byBlock[next[p.Owner >> kLocalBits]++] = p;
  }
  std::vector<uint32_t> start((size_t{1} << kLocalBits) + 1);
  for (size_t b = 0; b < blocks; ++b)
    place(byBlock.data() + blockStart[b], byBlock.data() + blockStart[b + 1], start.data(), size_t{1} << kLocalBits,
          (1u << kLocalBits) - 1, blockStart[b]);
  return grouped;
}

// Appends a stretch to runs, continuing the last run when it starts right
// after it.
inline void AppendJoined(TIntervals& runs, int32_t first, int32_t last) {
  if (!runs.empty() && int64_t{runs.back().Last} + 1 == first)
    runs.back().Last = last;
  else
    Append(runs, first, last);
}

// Joins each interval to the one before it where it starts right after it,
// in place; returns the end of the joined ones.
TInterval* JoinInPlace(TInterval* begin, TInterval* end) {
  TInterval* out = begin;
  for (const TInterval* i = begin; i != end; ++i) {
    if (out != begin && int64_t{out[-1].Last} + 1 == i->First)
      out[-1].Last = i->Last;
    else
      *out++ = *i;
  }
  return out;
}

}  // namespace

namespace {

// The first interval of index whose last value is at least value, found from
// a cursor by strides that grow either way; adds the intervals looked at to
// steps.
const TInterval* SeekFrom(const TInterval* cursor, TSortedSpan index, int64_t value, size_t& steps) {
  if (cursor != index.End && cursor->Last < value) {
    const TInterval* found = SkipBelow(cursor, index.End, value);
    steps += 2 + 2 * static_cast<size_t>(BitWidth(static_cast<uint32_t>(std::min<ptrdiff_t>(found - cursor, 1 << 30))));
    return found;
  }
  // Nothing from cursor on is below value: an earlier interval may reach it.
  const TInterval* reaching = cursor;  // the end, or reaching->Last >= value
  size_t stride = 1;
  while (stride <= static_cast<size_t>(reaching - index.Begin) && (reaching - stride)->Last >= value) {
    reaching -= stride;
    stride *= 2;
    ++steps;
  }
  const TInterval* from = reaching - std::min(stride, static_cast<size_t>(reaching - index.Begin));
  steps += 2 + static_cast<size_t>(BitWidth(static_cast<uint32_t>(stride)));
  return std::partition_point(from, reaching, [&](const TInterval& i) { return i.Last < value; });
}

// The runs in their own order with a cursor that moves both ways: cheap when
// runs come nearly in order, as values followed by a range around them do.
// Gives up (false) once the searches cost more than a few steps per run,
// having written an unknown part of out.
bool ClipWalking(const TInterval* runs, const TInterval* runsEnd, TSortedSpan index, bool covered, TIntervals& out) {
  out.reserve(static_cast<size_t>(runsEnd - runs));
  auto emit = [&](int32_t first, int32_t last) { AppendJoined(out, first, last); };
  const TInterval* cursor = index.Begin;
  size_t steps = 0, budget = 64;
  for (const TInterval* r = runs; r != runsEnd; ++r) {
    cursor = SeekFrom(cursor, index, r->First, steps);
    cursor = covered ? ClipRun<true>(cursor, index.End, *r, emit) : ClipRun<false>(cursor, index.End, *r, emit);
    budget += 8;
    if (steps > budget) return false;
  }
  return true;
}

}  // namespace

TIntervals ClipAnyOrder(const TInterval* runs, const TInterval* runsEnd, TSortedSpan index, bool covered) {
  TIntervals walked;
  if (ClipWalking(runs, runsEnd, index, covered, walked)) return walked;
  const TByFirst order = OrderByFirst(runs, runsEnd, nullptr, nullptr);
  std::vector<TPiece> pieces;
  pieces.reserve(order.Ranges.size());
  const TInterval* cursor = index.Begin;
  for (const TPlaced& p : order.Ranges) {
    const uint32_t owner = p.Position;
    auto emit = [&](int32_t a, int32_t b) { AppendPiece(pieces, owner, a, b); };
    // One run at a time, ascending: the cursor walk of ClipAscending.
    const TInterval r{order.First(p), p.Last};
    cursor = covered ? ClipRun<true>(cursor, index.End, r, emit) : ClipRun<false>(cursor, index.End, r, emit);
  }
  // Stretches of runs that were not neighbours may be now, and join (in
  // place: the joined end never passes the one read).
  TIntervals grouped = GroupByOwner(pieces, static_cast<size_t>(runsEnd - runs));
  grouped.resize(static_cast<size_t>(JoinInPlace(grouped.data(), grouped.data() + grouped.size()) - grouped.data()));
  return grouped;
}

namespace {

size_t Size(TSortedSpan s) { return static_cast<size_t>(s.End - s.Begin); }

// When one side is far longer than the other, stepping through it would cost
// more than searching it from the shorter side's runs.
bool FarApart(TSortedSpan a, TSortedSpan b) { return Size(a) > 16 * Size(b) || Size(b) > 16 * Size(a); }

}  // namespace

TInterval* WriteIntersection(TSortedSpan a, TSortedSpan b, TInterval* out) {
  if (FarApart(a, b)) {
    // Clip the shorter side by the longer one: the same values either way.
    const bool aShorter = Size(a) <= Size(b);
    const TSortedSpan shorter = aShorter ? a : b, longer = aShorter ? b : a;
    ClipAscending<true>(shorter.Begin, shorter.End, longer, [&](int32_t first, int32_t last) {
      out->First = first;
      out->Last = last;
      ++out;
    });
    return out;
  }
  // A merge without a branch on which side moves: every step writes the
  // overlap of the two current intervals, keeps it when it is not empty, and
  // moves past whichever interval ends first (both when they end together).
  const TInterval* i = a.Begin;
  const TInterval* j = b.Begin;
  while (i != a.End && j != b.End) {
    // Everything read before out is written (out may lie anywhere), and the
    // steps taken as the sign bits of a difference: compilers otherwise
    // branch on them, and the branch is a coin toss.
    const int32_t iFirst = i->First, iLast = i->Last, jFirst = j->First, jLast = j->Last;
    const int32_t first = std::max(iFirst, jFirst);
    const int32_t last = std::min(iLast, jLast);
    out->First = first;
    out->Last = last;
    out += first <= last ? 1 : 0;
    const int64_t ahead = int64_t{jLast} - iLast;  // >= 0: i ends first, <= 0: j does
    i += static_cast<uint64_t>(-ahead - 1) >> 63;
    j += static_cast<uint64_t>(ahead - 1) >> 63;
  }
  return out;
}

TInterval* WriteDifference(TSortedSpan a, TSortedSpan b, TInterval* out) {
  auto emit = [&](int32_t first, int32_t last) {
    out->First = first;
    out->Last = last;
    ++out;
  };
  if (Size(a) * 16 < Size(b)) {
    ClipAscending<false>(a.Begin, a.End, b, emit);
    return out;
  }
  // A merge whose every step writes the part of a's current interval from
  // "from" up to where b's current interval starts, keeps it when it is not
  // empty (no branch), and moves past a's interval when b's reaches its end,
  // else past b's (whose end then moves "from" on). Past its end b is an
  // interval above them all. Taking the side as a sign bit too, as
  // WriteIntersection does, measured slower here: the side is far easier to
  // predict than the overlap.
  const TInterval* i = a.Begin;
  const TInterval* j = b.Begin;
  if (i == a.End) return out;
  constexpr int64_t kAbove = int64_t{1} << 40;
  int64_t from = i->First;
  for (;;) {
    const int64_t iLast = i->Last;
    const bool bLeft = j != b.End;
    const int64_t jFirst = bLeft ? j->First : kAbove;
    const int64_t jLast = bLeft ? j->Last : kAbove;
    const int64_t last = std::min(iLast, jFirst - 1);
    out->First = static_cast<int32_t>(from);
    out->Last = static_cast<int32_t>(last);
    out += from <= last ? 1 : 0;
    const bool nextI = jLast >= iLast;
    i += nextI ? 1 : 0;
    j += nextI ? 0 : 1;
    if (i == a.End) break;
    from = nextI ? int64_t{i->First} : std::max(from, jLast + 1);
  }
  return out;
}

TSettled Settle(const TInterval* held, const TInterval* heldEnd, const TInterval* ranges,
                const TInterval* rangesEnd) {
  TSettled settled;
  // Ranges that do not overlap are each added whole: their own order gives
  // the runs, the sorted one the index (formed in place, joining ranges that
  // touch, in the same pass that looks for an overlap and drops the sorted
  // copy at the first one).
  {
    TIntervals sorted = SortByFirst(held, heldEnd, ranges, rangesEnd);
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
      settled.Count = count;
      sorted.resize(static_cast<size_t>(out - sorted.data()));
      settled.Index = std::move(sorted);
      settled.Runs.resize(static_cast<size_t>(heldEnd - held) + static_cast<size_t>(rangesEnd - ranges));
      out = settled.Runs.data();
      for (const auto& [r, end] : {std::pair{held, heldEnd}, std::pair{ranges, rangesEnd}}) {
        for (const TInterval* i = r; i != end; ++i) {
          if (i->Last < i->First) continue;
          if (out != settled.Runs.data() && int64_t{out[-1].Last} + 1 == i->First)
            out[-1].Last = i->Last;
          else
            *out++ = *i;
        }
      }
      settled.Runs.resize(static_cast<size_t>(out - settled.Runs.data()));
      return settled;
    }
  }

  const TByFirst order = OrderByFirst(held, heldEnd, ranges, rangesEnd);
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
  std::vector<TPiece> pieces;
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
    AppendJoined(settled.Index, first, last);
    settled.Count += end - at + 1;
    at = end + 1;
  }
  const TIntervals grouped =
      GroupByOwner(pieces, static_cast<size_t>(heldEnd - held) + static_cast<size_t>(rangesEnd - ranges));
  settled.Runs.reserve(grouped.size());
  for (const TInterval& g : grouped) AppendJoined(settled.Runs, g.First, g.Last);
  return settled;
}

}  // namespace mirdal
