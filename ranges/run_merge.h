// SPDX-License-Identifier: MIT
// Combining runs with a sorted index in one ascending pass: the runs of a list
// that ascend against the covered intervals of another. Every function costs
// in proportion to the runs and intervals involved, never to the values.
#ifndef MIRDAL_RANGES_RUN_MERGE_H
#define MIRDAL_RANGES_RUN_MERGE_H

#include <algorithm>
#include <cstdint>
#include <climits>

#include "runs.h"

namespace mirdal {

// Calls emit(first, last) for every stretch of run that the intervals from
// cursor on cover (kCovered) or do not cover, ascending; cursor must not be
// past the first interval that reaches run. Returns the cursor for a next run
// that starts after this one ends.
template <bool kCovered, class Emit>
const TRun* ClipRun(const TRun* cursor, const TRun* end, TRun run, Emit& emit) {
  cursor = SkipBelow(cursor, end, run.First);
  const TRun* it = cursor;
  if (kCovered) {
    for (; it != end && it->First <= run.Last; ++it) emit(std::max(run.First, it->First), std::min(run.Last, it->Last));
  } else {
    int64_t from = run.First;
    for (; it != end && it->First <= run.Last; ++it) {
      if (it->First > from) emit(static_cast<int32_t>(from), it->First - 1);
      from = int64_t{it->Last} + 1;
    }
    if (from <= run.Last) emit(static_cast<int32_t>(from), run.Last);
  }
  // The last interval looked at may reach into the next run.
  return it != cursor ? it - 1 : cursor;
}

// The overlaps of the runs from i and from j, both ascending, written to out
// until either runs out; i and j are left at the first runs not passed, so
// that a caller holding runs a batch at a time can go on from there. Every
// step writes the overlap of the two current runs, keeps it when it is not
// empty, and moves past whichever ends first (both when they end together).
inline TRun* StepIntersection(const TRun*& i, const TRun* iEnd, const TRun*& j, const TRun* jEnd, TRun* out) {
  const TRun* x = i;
  const TRun* y = j;
  while (x != iEnd && y != jEnd) {
    const TRun a = *x, b = *y;
    const int32_t first = std::max(a.First, b.First), last = std::min(a.Last, b.Last);
    out->First = first;
    out->Last = last;
    out += first <= last ? 1 : 0;
    x += a.Last <= b.Last ? 1 : 0;
    y += b.Last <= a.Last ? 1 : 0;
  }
  i = x;
  j = y;
  return out;
}

// Where StepDifference starts: no run of the second side passed yet.
constexpr int64_t kNothingCut = INT64_MIN;

// One step of the difference, on a run a of the first side and the first
// value of the run b of the second that the walk is at: writes the part of a
// from the larger of its first value and cut up to where b starts, keeps it
// when it is not empty, and tells which run the walk moves past: 1 when a
// ends before b starts (past a), else 0 (past b, whose values the cut then
// takes over: they may reach into the runs of a after this one). Which side
// it passes is a coin toss in most lists, so it is a flag made by the one
// comparison that also bounds the part written, never a branch: a wrong
// guess costs more than the step.
inline size_t DifferenceStep(const TRun a, const int32_t bFirst, const int32_t cut, TRun*& out) {
  // In 32 bits: cut is at most one past a value below b, and values are
  // never negative, so b's first value less one wraps for none.
  const int32_t first = std::max(a.First, cut);
  const int32_t last = std::min(a.Last, bFirst - 1);
  out->First = first;
  out->Last = last;
  out += first <= last ? 1 : 0;
  return a.Last < bFirst ? 1 : 0;
}

// The cut of StepDifference in the 32 bits of DifferenceStep: kNothingCut is
// below every value, every other cut one past a value below the last.
inline int32_t CutOf(int64_t cut) { return cut < INT32_MIN ? INT32_MIN : static_cast<int32_t>(cut); }

// The values of the runs from i that the runs from j lack, both ascending,
// written to out until either runs out; i and j are left at the first runs
// not passed, and cut (one past the last value of the runs of j passed,
// kNothingCut at first) goes on with them, so that a caller holding runs a
// batch at a time can go on from there. Each step is DifferenceStep; out
// needs room for (iEnd - i) + (jEnd - j) + 1 runs. When j runs out first,
// the values of the runs from i below cut are in the runs of j passed
// (WriteFromCut).
//
// The walk goes in two stretches, so that a short span pays little more
// than its steps. Until it passes the first run of j, the cut is the one
// handed in and every step but the last moves past a run of i: a loop that
// leaves on the step that passes j. From then on the cut is one past the
// last value of the run of j before the walk's, read from it rather than
// carried; and since every step passes one run of either side, as many
// steps as the shorter side has left run without a test of either end.
inline TRun* StepDifference(const TRun*& i, const TRun* const iEnd, const TRun*& j, const TRun* const jEnd,
                            int64_t& cut, TRun* out) {
  const TRun* x = i;
  const TRun* y = j;
  if (y == jEnd) return out;
  const int32_t c = CutOf(cut);
  const int32_t bFirst = y->First;
  for (;; ++x) {
    if (x == iEnd) {
      i = x;
      return out;
    }
    if (DifferenceStep(*x, bFirst, c, out) == 0) break;
  }
  ++y;
  while (x != iEnd && y != jEnd) {
    auto steps = static_cast<size_t>(std::min(iEnd - x, jEnd - y));
    do {
      // y is before jEnd here, so the run before it ends below a value and
      // one past its end does not wrap.
      const size_t pastA = DifferenceStep(*x, y->First, y[-1].Last + 1, out);
      x += pastA;
      y += 1 - pastA;
    } while (--steps != 0);
  }
  cut = int64_t{y[-1].Last} + 1;
  i = x;
  j = y;
  return out;
}

// The runs from i that begin below cut, as far as they reach at or above it,
// written to out; i is left at the first run that begins at or above cut (or
// at iEnd). What follows StepDifference once the second side has run out.
inline TRun* WriteFromCut(const TRun*& i, const TRun* const iEnd, const int64_t cut, TRun* out) {
  // One past the greatest value: every run begins below it, and none reaches it.
  if (cut > INT32_MAX) {
    i = iEnd;
    return out;
  }
  const TRun* x = i;
  const int32_t c = CutOf(cut);
  for (; x != iEnd && x->First < c; ++x) {
    out->First = c;
    out->Last = x->Last;
    out += x->Last >= c ? 1 : 0;
  }
  i = x;
  return out;
}

// StepDifference, the same runs written and the same i, j and cut left, as
// several walks whose steps interleave: each step waits on the loads of the
// one before, and independent walks fill that wait. The runs from i are cut
// into parts of about as many steps each (both sides' runs counted); each
// part's walk starts at the first run of j that reaches the part's first
// value (a binary search), which is where the one walk would be once the
// steps that write nothing are passed. Short spans go through
// StepDifference. out needs room for (iEnd - i) + (jEnd - j) +
// kInterleavedRoom runs.
constexpr size_t kInterleavedRoom = 8;
// The fewest runs of i for which the walks pay, and the walks themselves.
constexpr size_t kLeastInterleaved = 32;
TRun* DifferenceWalks(const TRun*& i, const TRun* iEnd, const TRun*& j, const TRun* jEnd, int64_t& cut, TRun* out);
inline TRun* StepDifferenceInterleaved(const TRun*& i, const TRun* iEnd, const TRun*& j, const TRun* jEnd,
                                       int64_t& cut, TRun* out) {
  if (static_cast<size_t>(iEnd - i) < kLeastInterleaved || j == jEnd) return StepDifference(i, iEnd, j, jEnd, cut, out);
  return DifferenceWalks(i, iEnd, j, jEnd, cut, out);
}

// Two sorted sequences combined into a sorted one, written to out, which
// must have room for a.Size() + b.Size() + kInterleavedRoom intervals (the
// most either gives, and the slots its walks store ahead); each returns the
// end of what it wrote. Runs that touch are taken as one.
TRun* WriteIntersection(TSortedSpan a, TSortedSpan b, TRun* out);
// The values of a that b lacks. Inline, as a short call's merge is little
// more than its few steps, and a call would cost it a fifth more.
// When one side is far longer than the other, stepping through it would cost
// more than searching it from the shorter side's runs (ClipDifference).
constexpr size_t kFarApart = 16;
TRun* ClipDifference(TSortedSpan a, TSortedSpan b, TRun* out);
inline TRun* WriteDifference(TSortedSpan a, TSortedSpan b, TRun* out) {
  if (b.Size() > kFarApart * a.Size()) return ClipDifference(a, b, out);
  const TRun* i = a.Begin;
  const TRun* j = b.Begin;
  int64_t cut = kNothingCut;
  out = StepDifference(i, a.End, j, b.End, cut, out);
  if (i == a.End) return out;
  // b has run out: the rest of a, from cut on.
  out = WriteFromCut(i, a.End, cut, out);
  return std::copy(i, a.End, out);
}

}  // namespace mirdal

#endif
