// SPDX-License-Identifier: MIT
// Runs of consecutive values, the one form in which lists hold their members,
// and what every part of a list works with: their storage, the search of a
// sorted sequence of them, and the receiver of a result.
#ifndef MIRDAL_RANGES_RUNS_H
#define MIRDAL_RANGES_RUNS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "room.h"

namespace mirdal {

// The values First, First + 1, ..., Last, in that order; empty when Last is
// below First. In a sorted index it stands for the interval of values it
// covers.
struct TRun {
  int32_t First;
  int32_t Last;
};

// What the caller of a reading knows of the byte after a text's last one.
// Bare: nothing (a string_view of anything), and it is never read.
// Delimited: it is readable and is the NUL, "|", CR or LF that ended the
// text's piece of a call's operand text, so that a short text may be read in
// place up to that byte.
enum class TTextEnd { Bare, Delimited };

// The allocator of the lists' runs and of the scratch of combining them: the
// standard one, except that elements made by resize or emplace_back() are left
// uninitialized (the lists fill the room they make themselves, so zeroing it
// first would only cost time), and that large blocks are reused within a call
// (room.h).
template <class T>
struct TRoomAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = TRoomAllocator<U>;
  };
  TRoomAllocator() = default;
  template <class U>
  TRoomAllocator(const TRoomAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(TakeRoom(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { GiveBackRoom(p, n * sizeof(T)); }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

template <class T>
using TRoom = std::vector<T, TRoomAllocator<T>>;
using TRuns = TRoom<TRun>;

// Whether a run starting at first continues run (or a run ending at last):
// the one test by which runs join, in 64 bits so that 2147483647 ends every
// run.
inline bool Continues(int32_t last, int64_t first) { return int64_t{last} + 1 == first; }
inline bool Continues(const TRun& run, int64_t first) { return Continues(run.Last, first); }

// Whether every run starts after the end of the one before.
inline bool RunsAscend(const TRuns& runs) {
  return std::adjacent_find(runs.begin(), runs.end(),
                            [](const TRun& a, const TRun& b) { return b.First <= a.Last; }) == runs.end();
}

// Appends [first, last] to runs. Written field by field: a braced temporary
// is passed by address, and loading it whole right after its two halves were
// stored stalls the processor.
inline void Append(TRuns& runs, int32_t first, int32_t last) {
  TRun& added = runs.emplace_back();
  added.First = first;
  added.Last = last;
}

// Appends [first, last], continuing the last run when it starts right after it.
inline void AppendJoined(TRuns& runs, int32_t first, int32_t last) {
  if (!runs.empty() && Continues(runs.back(), first))
    runs.back().Last = last;
  else
    Append(runs, first, last);
}

// What AppendAscendingRuns did: where the runs now end, the first range it
// did not take (the end when it took them all), and the values it added.
struct TAppended {
  TRun* End;
  const TRun* Stop;
  int64_t Values;
};

// The one appender of ascending ranges to runs: appends the ranges from r to
// end that name values to the runs from held to out, joining each that
// continues the run before it, as long as each begins above the last value
// before it; ranges that name nothing are skipped. There must be room for
// end - r more runs at out; out may be r itself, which it never passes. The
// run being formed stays open and is stored in its slot on every step, and
// the end moves on only when a range starts a new run: pairs ("v,v+1")
// continue their run at random, and a branch on it would be a coin toss.
inline TAppended AppendAscendingRuns(TRun* const held, TRun* out, const TRun* r, const TRun* const end) {
  while (r != end && r->Last < r->First) ++r;
  if (r == end || (out != held && r->First <= out[-1].Last)) return {out, r, 0};
  TRun open = *r;
  if (out != held && Continues(out[-1], open.First)) open.First = (--out)->First;
  int64_t values = int64_t{r->Last} - r->First + 1;
  for (++r; r != end; ++r) {
    if (r->Last < r->First) continue;
    if (r->First <= open.Last) break;
    const bool startsRun = !Continues(open, r->First);
    *out = open;
    out += startsRun ? 1 : 0;
    open.First = startsRun ? r->First : open.First;
    open.Last = r->Last;
    values += int64_t{r->Last} - r->First + 1;
  }
  *out = open;
  return {out + 1, r, values};
}

// Intervals in ascending order, disjoint and never touching, viewed in place.
struct TSortedSpan {
  const TRun* Begin = nullptr;
  const TRun* End = nullptr;
  size_t Size() const { return static_cast<size_t>(End - Begin); }
};
inline TSortedSpan SpanOf(const TRuns& sorted) { return {sorted.data(), sorted.data() + sorted.size()}; }

// The first interval at or after from whose last value is at least value.
// Steps forward in growing strides, so a cursor that moves a little at a time
// pays little, and one that jumps far pays a logarithm.
inline const TRun* SkipBelow(const TRun* from, const TRun* end, int64_t value) {
  if (from == end || from->Last >= value) return from;
  const TRun* below = from;  // below->Last < value
  size_t stride = 1;
  while (stride < static_cast<size_t>(end - below) && below[stride].Last < value) {
    below += stride;
    stride *= 2;
  }
  const TRun* upTo = below + std::min(stride, static_cast<size_t>(end - below));
  return std::partition_point(below + 1, upTo, [&](const TRun& i) { return i.Last < value; });
}

// The first interval at or after from whose first value is above value, with
// strides as in SkipBelow.
inline const TRun* SkipUpTo(const TRun* from, const TRun* end, int64_t value) {
  if (from == end || from->First > value) return from;
  const TRun* upTo = from;  // upTo->First <= value
  size_t stride = 1;
  while (stride < static_cast<size_t>(end - upTo) && upTo[stride].First <= value) {
    upTo += stride;
    stride *= 2;
  }
  const TRun* limit = upTo + std::min(stride, static_cast<size_t>(end - upTo));
  return std::partition_point(upTo + 1, limit, [&](const TRun& i) { return i.First <= value; });
}

// Which values of a list an operation keeps: those another list covers, or
// those it lacks.
enum class TKeep { Covered, Uncovered };

// Receives the runs of a result in list order, a batch at a time. A run may
// continue the one before it, in its batch or the batch before, and is then
// part of it: the cursors over ascending texts give the ranges as written.
class TRunWriter;

class TRunSink {
 public:
  virtual void Put(const TRun* begin, const TRun* end) = 0;
  // The writer, where the sink is one: it may take text already in its
  // written form as it is (TRunWriter::PutWritten).
  virtual TRunWriter* Writer() { return nullptr; }

 protected:
  ~TRunSink() = default;
};

}  // namespace mirdal

#endif
