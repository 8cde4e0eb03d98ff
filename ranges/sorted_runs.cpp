#include "sorted_runs.h"

#include <functional>
#include <limits>
#include <stdexcept>

namespace mirdal {

namespace {

// A range together with its position in the order it was given.
struct TPlaced {
  uint64_t Key;  // first value (sign bit flipped, so it orders as unsigned), then position
  int32_t Last;
  int32_t First() const { return static_cast<int32_t>(static_cast<uint32_t>(Key >> 32) ^ 0x80000000u); }
  uint32_t Position() const { return static_cast<uint32_t>(Key); }
};

// The ranges ordered by first value, ties in the order given. A radix sort:
// four passes over the bytes of the first value, each stable, so the position
// in the low half of the key keeps ties in order without being sorted on.
std::vector<TPlaced> OrderByFirst(const TInterval* ranges, size_t n) {
  if (n > std::numeric_limits<uint32_t>::max()) throw std::length_error("too many ranges");
  std::vector<TPlaced> placed(n);
  for (size_t i = 0; i < n; ++i)
    placed[i] = {(uint64_t{static_cast<uint32_t>(ranges[i].First) ^ 0x80000000u} << 32) | i, ranges[i].Last};
  if (n < 64) {
    std::sort(placed.begin(), placed.end(), [](const TPlaced& x, const TPlaced& y) { return x.Key < y.Key; });
    return placed;
  }
  size_t counts[4][256] = {};
  for (const TPlaced& p : placed)
    for (int b = 0; b < 4; ++b) ++counts[b][(p.Key >> (32 + 8 * b)) & 0xff];
  std::vector<TPlaced> spare(n);
  for (int b = 0; b < 4; ++b) {
    const int shift = 32 + 8 * b;
    size_t* count = counts[b];
    if (count[(placed[0].Key >> shift) & 0xff] == n) continue;  // one digit for all: nothing moves
    size_t offset = 0;
    for (int d = 0; d < 256; ++d) {
      const size_t c = count[d];
      count[d] = offset;
      offset += c;
    }
    for (const TPlaced& p : placed) spare[count[(p.Key >> shift) & 0xff]++] = p;
    placed.swap(spare);
  }
  return placed;
}

// A stretch of values and the range (or run) it belongs to.
struct TPiece {
  uint32_t Owner;
  int32_t First;
  int32_t Last;
};

// The pieces by owner, in the order of the owners; the pieces of one owner
// keep their order. A counting sort.
std::vector<TInterval> GroupByOwner(const std::vector<TPiece>& pieces, size_t owners) {
  std::vector<uint32_t> start(owners + 1, 0);
  for (const TPiece& p : pieces) ++start[p.Owner + 1];
  for (size_t o = 0; o < owners; ++o) start[o + 1] += start[o];
  std::vector<TInterval> grouped(pieces.size());
  for (const TPiece& p : pieces) grouped[start[p.Owner]++] = {p.First, p.Last};
  return grouped;
}

// Appends a stretch to runs, continuing the last run when it starts right
// after it.
void AppendJoined(std::vector<TInterval>& runs, int32_t first, int32_t last) {
  if (!runs.empty() && int64_t{runs.back().Last} + 1 == first)
    runs.back().Last = last;
  else
    runs.push_back({first, last});
}

}  // namespace

std::vector<TInterval> ClipAnyOrder(const TInterval* runs, const TInterval* runsEnd, TSortedSpan index,
                                    bool covered) {
  const size_t n = static_cast<size_t>(runsEnd - runs);
  const std::vector<TPlaced> order = OrderByFirst(runs, n);
  std::vector<TPiece> pieces;
  pieces.reserve(n);
  const TInterval* cursor = index.Begin;
  for (const TPlaced& p : order) {
    const TInterval r{p.First(), p.Last};
    const uint32_t owner = p.Position();
    auto emit = [&](int32_t a, int32_t b) { pieces.push_back({owner, a, b}); };
    cursor = covered ? ClipRun<true>(cursor, index.End, r, emit) : ClipRun<false>(cursor, index.End, r, emit);
  }
  return GroupByOwner(pieces, n);
}

std::vector<TInterval> UnionOf(TSortedSpan a, TSortedSpan b) {
  std::vector<TInterval> result;
  result.reserve(static_cast<size_t>((a.End - a.Begin) + (b.End - b.Begin)));
  const TInterval* i = a.Begin;
  const TInterval* j = b.Begin;
  while (i != a.End || j != b.End) {
    const TInterval next = (j == b.End || (i != a.End && i->First < j->First)) ? *i++ : *j++;
    if (!result.empty() && next.First <= int64_t{result.back().Last} + 1)
      result.back().Last = std::max(result.back().Last, next.Last);
    else
      result.push_back(next);
  }
  return result;
}

std::vector<TInterval> ClipSorted(TSortedSpan a, TSortedSpan b, bool covered) {
  std::vector<TInterval> result;
  auto emit = [&](int32_t first, int32_t last) { result.push_back({first, last}); };
  if (covered)
    ClipAscending<true>(a.Begin, a.End, b, emit);
  else
    ClipAscending<false>(a.Begin, a.End, b, emit);
  return result;
}

TSettled Settle(const TInterval* ranges, const TInterval* rangesEnd) {
  std::vector<TInterval> nonEmpty;
  if (std::any_of(ranges, rangesEnd, [](const TInterval& r) { return r.Last < r.First; })) {
    for (const TInterval* r = ranges; r != rangesEnd; ++r)
      if (r->First <= r->Last) nonEmpty.push_back(*r);
    ranges = nonEmpty.data();
    rangesEnd = ranges + nonEmpty.size();
  }
  const size_t n = static_cast<size_t>(rangesEnd - ranges);
  const std::vector<TPlaced> order = OrderByFirst(ranges, n);

  // A sweep over the values in ascending order. Every value belongs to the
  // earliest range that holds it: among the ranges open at the sweep
  // position, the one given first (a heap of positions). The sweep cuts the
  // values into pieces, each owned by one range.
  struct TOpen {
    uint32_t Position;
    int32_t First;
    int32_t Last;
  };
  auto later = [](const TOpen& x, const TOpen& y) { return x.Position > y.Position; };
  std::vector<TOpen> open;
  std::vector<TPiece> pieces;
  pieces.reserve(n);
  TSettled settled;
  bool wholeRanges = true;  // every piece so far is a whole range
  size_t next = 0;
  int64_t at = 0;
  for (;;) {
    if (open.empty()) {
      if (next == n) break;
      at = order[next].First();
    }
    for (; next < n && order[next].First() <= at; ++next) {
      open.push_back({order[next].Position(), order[next].First(), order[next].Last});
      std::push_heap(open.begin(), open.end(), later);
    }
    while (!open.empty() && open.front().Last < at) {
      std::pop_heap(open.begin(), open.end(), later);
      open.pop_back();
    }
    if (open.empty()) continue;
    const TOpen& owner = open.front();
    int64_t end = owner.Last;
    if (next < n) end = std::min<int64_t>(end, int64_t{order[next].First()} - 1);
    const auto first = static_cast<int32_t>(at), last = static_cast<int32_t>(end);
    wholeRanges = wholeRanges && first == owner.First && last == owner.Last;
    pieces.push_back({owner.Position, first, last});
    AppendJoined(settled.Index, first, last);
    settled.Count += end - at + 1;
    at = end + 1;
  }

  // When no range overlaps another, each is one piece and the ranges in their
  // own order are already the runs.
  if (wholeRanges && pieces.size() == n) {
    settled.Runs.reserve(n);
    for (const TInterval* r = ranges; r != rangesEnd; ++r) AppendJoined(settled.Runs, r->First, r->Last);
  } else {
    const std::vector<TInterval> grouped = GroupByOwner(pieces, n);
    settled.Runs.reserve(grouped.size());
    for (const TInterval& g : grouped) AppendJoined(settled.Runs, g.First, g.Last);
  }
  return settled;
}

}  // namespace mirdal
