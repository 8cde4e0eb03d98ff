// SPDX-License-Identifier: MIT
#include "run_merge.h"

#include <cstring>

namespace mirdal {

namespace {

// When one side is far longer than the other, stepping through it would cost
// more than searching it from the shorter side's runs.
constexpr size_t kFarApart = 16;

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

// The walks of StepDifferenceInterleaved.
constexpr size_t kWalks = 2;
static_assert(kWalks <= kInterleavedRoom, "each walk's room holds one run more");
static_assert(kLeastInterleaved >= kWalks * 16, "a walk's part has some length");

}  // namespace

// Technique: independent walks interleaved to hide the latency of each
// step's loads (Psaropoulos et al., "Interleaving with Coroutines", VLDB
// 2017, here as a plain loop over the walks).
TRun* DifferenceWalks(const TRun*& i, const TRun* const iEnd, const TRun*& j, const TRun* const jEnd, int64_t& cut,
                      TRun* out) {
  // The walks share the runs of i that start before the runs of j end; the
  // one walk stops within a step or two of the rest.
  const int64_t jLast = jEnd[-1].Last;
  const TRun* const shared = std::partition_point(i, iEnd, [jLast](const TRun& r) { return r.First <= jLast; });
  const auto n = static_cast<size_t>(shared - i);
  if (n < kLeastInterleaved) return StepDifference(i, iEnd, j, jEnd, cut, out);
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
    x[k] = i + k * n / kWalks;
    xEnd[k - 1] = x[k];
    const int64_t from = x[k]->First;
    y[k] = std::partition_point(y[k - 1], jEnd, [from](const TRun& r) { return r.Last < from; });
    // The one walk would have passed the runs before y[k], writing nothing.
    c[k] = y[k] != j ? int64_t{y[k][-1].Last} + 1 : cut;
  }
  xEnd[kWalks - 1] = shared;
  // Each walk's own room: a step per run of its part and per run of j it
  // passes, which end before the next part's first value.
  o[0] = oStart[0] = out;
  for (size_t k = 1; k < kWalks; ++k)
    o[k] = oStart[k] = o[k - 1] + (xEnd[k - 1] - x[k - 1]) + (y[k] - y[k - 1]) + 1;
  // Once a walk has passed a run of j, its cut is one past the run before
  // the one it is at; until then, a walk goes alone.
  for (size_t k = 0; k < kWalks; ++k)
    if (y[k] == j) o[k] = StepDifference(x[k], xEnd[k], y[k], y[k] + 1, c[k], o[k]);

  // In the walks' common steps each moves past one run of a or of j, so the
  // sum of its two positions grows by one a step: j's position is that sum
  // less a's, and only a's is carried from step to step.
  ptrdiff_t sum[kWalks];
  for (size_t k = 0; k < kWalks; ++k) sum[k] = (x[k] - i) + (y[k] - j);
  const TRun* const a = i;
  const TRun* const b = j;
  for (ptrdiff_t t = 0;;) {
    // As many steps as no walk can end within.
    auto steps = static_cast<size_t>(-1);
    for (size_t k = 0; k < kWalks; ++k)
      steps = std::min({steps, static_cast<size_t>(xEnd[k] - x[k]), static_cast<size_t>(jEnd - y[k])});
    if (steps == 0) break;
    ptrdiff_t at[kWalks];
    for (size_t k = 0; k < kWalks; ++k) at[k] = x[k] - a;
    for (const ptrdiff_t last = t + static_cast<ptrdiff_t>(steps); t != last; ++t)
      for (size_t k = 0; k < kWalks; ++k) {
        const TRun* const yk = b + (sum[k] + t - at[k]);
        at[k] += 1 + DifferenceStep(a[at[k]], *yk, yk[-1].Last + 1, o[k]);
      }
    for (size_t k = 0; k < kWalks; ++k) {
      x[k] = a + at[k];
      y[k] = b + (sum[k] + t - at[k]);
      c[k] = y[k] != j ? int64_t{y[k][-1].Last} + 1 : c[k];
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

TRun* WriteDifference(TSortedSpan a, TSortedSpan b, TRun* out) {
  if (b.Size() > kFarApart * a.Size()) return ClipEach<false>(a, b, out);
  const TRun* i = a.Begin;
  const TRun* j = b.Begin;
  int64_t cut = kNothingCut;
  out = StepDifference(i, a.End, j, b.End, cut, out);
  if (i == a.End) return out;
  // b has run out: the rest of a, its current run from cut on.
  out->First = static_cast<int32_t>(std::max<int64_t>(i->First, cut));
  out->Last = i->Last;
  out += out->First <= out->Last ? 1 : 0;
  return std::copy(i + 1, a.End, out);
}

}  // namespace mirdal
