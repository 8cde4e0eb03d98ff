// SPDX-License-Identifier: MIT
#include "run_merge.h"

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

}  // namespace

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
