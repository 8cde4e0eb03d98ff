// SPDX-License-Identifier: MIT
#include "run_merge.h"

#include <cstring>

namespace mirdal {

namespace {

// The runs of a, ascending, clipped one by one against b with a cursor that
// skips ahead by strides.
template <bool kCovered>
TRun* ClipEach(TSortedSpan a, TSortedSpan b, TRun* out) {
  auto emit = [&](int32_t first, int32_t last) {
    out->First = first;
    out->Last = last;
    ++out;
  };
  const TRun* cursor = b.Begin;
  for (const TRun* r = a.Begin; r != a.End; ++r) cursor = ClipRun<kCovered>(cursor, b.End, *r, emit);
  return out;
}

// The walks of StepDifferenceInterleaved: two and three were as fast, four
// slower (their positions no longer fit the registers).
constexpr size_t kWalks = 2;
static_assert(2 * kWalks <= kInterleavedRoom, "each walk's room holds two runs more");
static_assert(kLeastInterleaved >= kWalks * 8, "a walk's part has some length");

}  // namespace

// Technique: independent walks interleaved to hide the latency of each
// step's loads (Psaropoulos et al., "Interleaving with Coroutines", VLDB
// 2017, here as a plain loop over the walks), the parts cut at equal
// diagonals of the merge (Odeh et al., "Merge Path", IPDPSW 2012).
TRun* DifferenceWalks(const TRun*& i, const TRun* const iEnd, const TRun*& j, const TRun* const jEnd, int64_t& cut,
                      TRun* out) {
  // The walks share the runs of i that start before the runs of j end, and
  // the runs of j that start before those end; past them the one walk goes
  // on alone and writes nothing until one side runs out.
  const int64_t jLast = jEnd[-1].Last;
  const TRun* const shared = std::partition_point(i, iEnd, [jLast](const TRun& r) { return r.First <= jLast; });
  const auto n = static_cast<size_t>(shared - i);
  if (n < kLeastInterleaved) return StepDifference(i, iEnd, j, jEnd, cut, out);
  const int64_t iLast = shared[-1].Last;
  const auto m = static_cast<size_t>(
      std::partition_point(j, jEnd, [iLast](const TRun& r) { return r.First <= iLast; }) - j);
  const TRun* x[kWalks];
  const TRun* xEnd[kWalks];
  const TRun* y[kWalks];
  int64_t c[kWalks];
  TRun* o[kWalks];
  TRun* oStart[kWalks];
  x[0] = i;
  y[0] = j;
  c[0] = cut;
  for (size_t k = 1; k < kWalks; ++k) {
    // The diagonal d of the merge, so that each walk takes about as many
    // steps: the first run of i that starts after the run of j at the
    // diagonal's other end ends. A part holds a run at least.
    const size_t d = k * (n + m) / kWalks;
    size_t low = d > m ? d - m : 0, high = std::min(d, n);
    while (low < high) {
      const size_t mid = (low + high) / 2;
      if (i[mid].First > j[d - mid - 1].Last)
        high = mid;
      else
        low = mid + 1;
    }
    low = std::min(std::max(low, static_cast<size_t>(x[k - 1] - i) + 1), n - (kWalks - k));
    x[k] = i + low;
    xEnd[k - 1] = x[k];
    const int64_t from = x[k]->First;
    y[k] = std::partition_point(y[k - 1], jEnd, [from](const TRun& r) { return r.Last < from; });
    // The one walk would have passed the runs before y[k], writing nothing.
    c[k] = y[k] != j ? int64_t{y[k][-1].Last} + 1 : cut;
  }
  xEnd[kWalks - 1] = shared;
  // Each walk's own room: a step per run of its part and per run of j it
  // passes, which end before the next part's first value, but for one that
  // reaches across it; and the slot each step stores ahead.
  o[0] = oStart[0] = out;
  for (size_t k = 1; k < kWalks; ++k)
    o[k] = oStart[k] = o[k - 1] + (xEnd[k - 1] - x[k - 1]) + (y[k] - y[k - 1]) + 2;
  // Once a walk has passed a run of j, its cut is one past the run before
  // the one it is at; until then, a walk goes alone.
  for (size_t k = 0; k < kWalks; ++k)
    if (y[k] == j) o[k] = StepDifference(x[k], xEnd[k], y[k], y[k] + 1, c[k], o[k]);

  for (;;) {
    // As many steps as no walk can end within: each passes one run a step.
    auto steps = static_cast<size_t>(-1);
    for (size_t k = 0; k < kWalks; ++k)
      steps = std::min({steps, static_cast<size_t>(xEnd[k] - x[k]), static_cast<size_t>(jEnd - y[k])});
    if (steps == 0) break;
    const TRun* xs[kWalks];
    const TRun* ys[kWalks];
    TRun* os[kWalks];
    for (size_t k = 0; k < kWalks; ++k) {
      xs[k] = x[k];
      ys[k] = y[k];
      os[k] = o[k];
    }
    for (size_t t = 0; t != steps; ++t)
      for (size_t k = 0; k < kWalks; ++k) {
        const size_t pastA = DifferenceStep(*xs[k], ys[k]->First, ys[k][-1].Last + 1, os[k]);
        xs[k] += pastA;
        ys[k] += 1 - pastA;
      }
    for (size_t k = 0; k < kWalks; ++k) {
      x[k] = xs[k];
      y[k] = ys[k];
      o[k] = os[k];
      c[k] = int64_t{y[k][-1].Last} + 1;
    }
  }
  for (size_t k = 0; k < kWalks; ++k) o[k] = StepDifference(x[k], xEnd[k], y[k], jEnd, c[k], o[k]);

  // The one walk stops in the first part whose walk ran out of j; the parts
  // after it write nothing.
  size_t last = 0;
  while (last + 1 < kWalks && x[last] == xEnd[last]) ++last;
  i = x[last];
  j = y[last];
  cut = c[last];
  TRun* end = o[0];
  for (size_t k = 1; k <= last; ++k) {
    const auto count = static_cast<size_t>(o[k] - oStart[k]);
    std::memmove(end, oStart[k], count * sizeof(TRun));
    end += count;
  }
  return i == shared ? StepDifference(i, iEnd, j, jEnd, cut, end) : end;
}

TRun* WriteIntersection(TSortedSpan a, TSortedSpan b, TRun* out) {
  if (a.Size() > kFarApart * b.Size()) return ClipEach<true>(b, a, out);  // the same values either way
  if (b.Size() > kFarApart * a.Size()) return ClipEach<true>(a, b, out);
  const TRun* i = a.Begin;
  const TRun* j = b.Begin;
  return StepIntersection(i, a.End, j, b.End, out);
}

TRun* ClipDifference(TSortedSpan a, TSortedSpan b, TRun* out) { return ClipEach<false>(a, b, out); }

}  // namespace mirdal
