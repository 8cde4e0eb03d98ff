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
  // Every step writes the part of a's current interval from "from" up to
  // where b's current interval starts, keeps it when it is not empty, and
  // moves past a's interval when b's reaches its end, else past b's (whose
  // end then moves "from" on). Past its end b is an interval above them all.
  const TRun* i = a.Begin;
  const TRun* j = b.Begin;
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

}  // namespace mirdal
