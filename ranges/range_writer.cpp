// SPDX-License-Identifier: MIT
#include "range_writer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "fast_scan.h"
#include "int_list.h"
#include "ranges/levels/levels.h"

namespace mirdal {

namespace {

// Lists made in code may hold values below 0, which no text gives.
char* WriteValue(char* out, int32_t value) {
  *out = '-';
  out += value < 0 ? 1 : 0;
  const auto magnitude = static_cast<uint32_t>(value);
  return WriteDecimal(out, value < 0 ? 0u - magnitude : magnitude);
}

// Writes the run of width + 1 values at out, after a "," unless it is the
// first of the text, each value by value(at, last), which writes the run's
// first (last false) or last value at at. Without a branch on what the run
// is: its values are as likely to be one, two or many, and a wrong guess
// costs more than writing what is dropped.
template <class Value>
inline char* WriteRunWith(char* out, const uint32_t width, bool first, Value value) {
  *out = ',';
  out += first ? 0 : 1;
  out = value(out, false);
  // A pair is written as two values; only three or more make a range.
  *out = width == 1 ? ',' : '-';
  char* const afterLast = value(out + 1, true);
  return width > 0 ? afterLast : out;
}

// The run [runFirst, runLast] with each value by WriteValue.
[[gnu::always_inline]] inline char* WriteRunOfValues(char* out, const int32_t runFirst, const int32_t runLast,
                                                     bool first) {
  return WriteRunWith(out, static_cast<uint32_t>(runLast) - static_cast<uint32_t>(runFirst), first,
                      [runFirst, runLast](char* at, bool last) { return WriteValue(at, last ? runLast : runFirst); });
}

// The same, out of line: where short results are written, whose values are
// nearly always small, so that the loop around it need not keep what a
// long run of WriteValue's steps needs.
char* WriteRunOfAnyValues(char* out, const int32_t runFirst, const int32_t runLast, bool first) {
  return WriteRunOfValues(out, runFirst, runLast, first);
}

// The run [runFirst, runLast] of a short result (kShort), its values in the
// form of the words that hold them: both below 100, as nearly every run of a
// short result's, each two digits from a table; both below 10^4, their
// digits formed in the two halves of one word at once; any other, each by
// WriteValue, called. Each choice is made once a run, not once a value.
// Other runs, those of long batches, are written by WriteValue inline and
// without the choices: their values are mostly long, and the two tests cost
// a long list of them more than the paths save (measured: writing 10^6
// items of the short shape on the plain level, 8% slower with them). Given
// as two values, which a loop keeps in two registers, rather than as a TRun,
// which it packs into one.
template <bool kShort>
[[gnu::always_inline]] inline char* WriteRun(char* out, const int32_t runFirst, const int32_t runLast, bool first) {
  if constexpr (!kShort) return WriteRunOfValues(out, runFirst, runLast, first);
  const auto firstValue = static_cast<uint32_t>(runFirst), lastValue = static_cast<uint32_t>(runLast);
  const uint32_t width = lastValue - firstValue;
  const uint32_t most = std::max(firstValue, lastValue);
  if (most < 100) {
    return WriteRunWith(out, width, first, [firstValue, lastValue](char* at, bool last) {
      return WriteBelowHundred(at, last ? lastValue : firstValue);
    });
  }
  if (most < 10000) {
    const uint64_t digits = FourDigitsEach(firstValue | uint64_t{lastValue} << 32);
    return WriteRunWith(out, width, first, [digits](char* at, bool last) {
      return WriteFourDigits(at, static_cast<uint32_t>(last ? digits >> 32 : digits));
    });
  }
  return WriteRunOfAnyValues(out, runFirst, runLast, first);
}

// A single run: the last, or one of written text.
inline char* WriteRun(char* out, const TRun run, bool first) { return WriteRun<true>(out, run.First, run.Last, first); }

// The runs whose digits the level's kernel forms at a time, a vector of
// values at once, before they are written (ranges/levels/levels.h).
constexpr size_t kDigitsAtOnce = 256;
// Fewer runs than this are written value by value on every level: the
// kernel's entry costs a short result more than it saves (measured with
// callgrind: the 8-byte exclude took 96 instructions more with it).
constexpr size_t kLeastDigitsRuns = 16;

// Where the text goes on once the room has taken what was written up to
// out, which has passed limit; limit becomes the room's new one.
char* Renewed(TTextRoom& room, char* out, const char*& limit) {
  room.At = out;
  room.Renew();
  limit = room.Limit;
  return room.At;
}

// The runs from r to end after held, written value by value: the run being
// formed and where the text goes stay in registers for the whole stretch,
// and go back to the writer only at its end. Inlined into each caller, the
// short batch's path among them, whose call costs a short result more than
// its loop.
// kRoomForAll: a short batch, for which the caller has made sure that every
// run can start before the room's limit, so that the loop neither tests it
// nor holds what a call to Renew would need kept; its runs are written as a
// short result's (WriteRun).
template <bool kRoomForAll = false>
[[gnu::always_inline]] inline void WriteEachValue(TTextRoom& room, TRun& heldRun, bool& firstRun, const TRun* r,
                                                  const TRun* const end) {
  // The run held as two values, not a pair in one register.
  int32_t heldFirst = heldRun.First, heldLast = heldRun.Last;
  char* out = room.At;
  const char* limit = room.Limit;
  bool first = firstRun;
  for (; r != end; ++r) {
    const int32_t runFirst = r->First, runLast = r->Last;
    if (Continues(heldLast, runFirst)) {
      heldLast = runLast;
      continue;
    }
    if (!kRoomForAll && out > limit) out = Renewed(room, out, limit);
    out = WriteRun<kRoomForAll>(out, heldFirst, heldLast, first);
    first = false;
    heldFirst = runFirst;
    heldLast = runLast;
  }
  heldRun.First = heldFirst;
  heldRun.Last = heldLast;
  firstRun = first;
  room.At = out;
}

// The run held is written when the loop reaches the next run that begins
// anew: where that run is before the result, kCoveringRuns runs that begin
// anew follow it (itself among them) in [begin, end). begin when none does.
// Compared in 32 bits, where 2147483647 + 1 wraps: a run taken to continue
// that does not is only a run less counted.
const TRun* CoveredUntil(const TRun* const begin, const TRun* const end) {
  size_t after = 0;  // runs that begin anew in (r, end)
  for (const TRun* r = end - 1; r != begin; --r) {
    after += static_cast<uint32_t>(r[-1].Last) + 1 != static_cast<uint32_t>(r->First) ? 1 : 0;
    if (after == TTextRoom::kCoveringRuns - 1) return r;
  }
  return begin;
}

// The runs from r to end after the run held. On a level whose kernel forms
// digits (ranges/levels/levels.h), the digits of the values below 10^8,
// nearly all of every text, are formed a stretch of runs at once; a stretch
// with another value is written value by value, as every run is on the other
// levels (and in a build where no level forms them, where the path below
// is left out).
void WriteRuns(TTextRoom& room, TRun& heldRun, bool& firstRun, const TRun* r, const TRun* const end) {
  if constexpr (!kSomeLevelFormsDigits) return WriteEachValue(room, heldRun, firstRun, r, end);
  const auto runDigits = ActiveKernels().RunDigits;
  if (!runDigits || static_cast<size_t>(end - r) < kLeastDigitsRuns)
    return WriteEachValue(room, heldRun, firstRun, r, end);
  TRun held = heldRun;
  char* out = room.At;
  const char* limit = room.Limit;
  bool first = firstRun;
  uint64_t firsts[kDigitsAtOnce], lasts[kDigitsAtOnce];
  while (r != end) {
    const size_t count = std::min(kDigitsAtOnce, static_cast<size_t>(end - r));
    if (!runDigits(r, count, firsts, lasts) || static_cast<uint32_t>(held.First) > 99999999u ||
        static_cast<uint32_t>(held.Last) > 99999999u) {
      room.At = out;
      WriteEachValue(room, held, first, r, r + count);
      out = room.At;
      limit = room.Limit;
      r += count;
      continue;
    }
    // The digits of the run held, whose values the kernel formed before,
    // formed again: two values a stretch.
    uint64_t heldFirst = EightDigits(static_cast<uint32_t>(held.First));
    uint64_t heldLast = EightDigits(static_cast<uint32_t>(held.Last));
    for (size_t i = 0; i < count; ++i) {
      const TRun run = r[i];
      if (Continues(held, run.First)) {
        held.Last = run.Last;
        heldLast = lasts[i];
        continue;
      }
      if (out > limit) out = Renewed(room, out, limit);
      const uint32_t width = static_cast<uint32_t>(held.Last) - static_cast<uint32_t>(held.First);
      out = WriteRunWith(out, width, first, [heldFirst, heldLast](char* at, bool last) {
        return WriteEightDigits(at, last ? heldLast : heldFirst);
      });
      first = false;
      held = run;
      heldFirst = firsts[i];
      heldLast = lasts[i];
    }
    r += count;
  }
  heldRun = held;
  firstRun = first;
  room.At = out;
}

}  // namespace

// The most text a run may take: ",", two values of a sign and ten digits
// each, and the "-" between them.
constexpr size_t kLongestRun = 1 + 11 + 1 + 11;

void TRunWriter::Put(const TRun* r, const TRun* const end) {
  // A short batch that the room's own memory surely holds, as a short
  // result's only one: value by value into it, with one test of the room
  // for all its runs and none of the choices of a longer batch.
  const auto count = static_cast<size_t>(end - r);
  if (count - 1 < kLeastDigitsRuns - 1 && !FRoom.Straight &&
      FRoom.Limit - FRoom.At >= static_cast<ptrdiff_t>(count * kLongestRun)) {
    if (!FHolding) {
      FHeld = *r++;
      FHolding = true;
    }
    return WriteEachValue<true>(FRoom, FHeld, FFirst, r, end);
  }
  PutSpread(r, end);
}

// The runs of a batch: straight into the caller's buffer as far as the text
// after a run covers what its writing stores beyond it, the rest through
// the room's own batch.
void TRunWriter::PutSpread(const TRun* r, const TRun* const end) {
  if (r == end) return;
  // Written straight up to the run after which too little text may follow
  // in this batch: only a batch of some length is worth it.
  const TRun* stageAt = end;
  if (static_cast<size_t>(end - r) > 2 * TTextRoom::kCoveringRuns) {
    const TRun* const covered = CoveredUntil(r, end);
    if (covered != r && !FRoom.Straight) FRoom.Straighten();
    if (FRoom.Straight) stageAt = covered;
  } else if (FRoom.Straight) {
    stageAt = r;
  }
  if (!FHolding) {
    FHeld = *r++;
    FHolding = true;
  }
  // The runs written before stageAt, then the rest, once the room has its
  // own memory under them: the test is made once a batch, not once a run.
  const TRun* const until = std::max(stageAt, r);
  WriteRuns(FRoom, FHeld, FFirst, r, until);
  if (until == end) return;
  if (FRoom.Straight) FRoom.Stage();
  WriteRuns(FRoom, FHeld, FFirst, until, end);
}

void TRunWriter::PutWritten(const char* text, size_t length, const TRun last) {
  char lastText[TTextRoom::kRunRoom];
  const auto lastLength = static_cast<size_t>(WriteRun(lastText, last, true) - lastText);
  // The text before last, without the "," that ends it.
  size_t left = length > lastLength ? length - lastLength - 1 : 0;
  FHeld = last;
  FHolding = true;
  if (left == 0) return;
  FFirst = false;
  // Copied exactly, text and nothing beyond it, so straight into the
  // caller's buffer wherever the room allows it, a stretch at a time.
  if (!FRoom.Straight) FRoom.Straighten();
  while (left != 0) {
    if (FRoom.At > FRoom.Limit) {
      FRoom.Renew();
      if (!FRoom.Straight) FRoom.Straighten();
    }
    const size_t fits = std::min(left, static_cast<size_t>(FRoom.Limit + TTextRoom::kRunRoom - FRoom.At));
    std::memcpy(FRoom.At, text, fits);
    FRoom.At += fits;
    text += fits;
    left -= fits;
  }
}

void TRunWriter::MakeRoomForLast() {
  // Nothing follows the last run.
  if (FRoom.Straight) FRoom.Stage();
  if (FRoom.At > FRoom.Limit) FRoom.Renew();
}

int64_t TRunWriter::Finish() {
  if (FHolding) {
    if (FRoom.Straight || FRoom.At > FRoom.Limit) MakeRoomForLast();
    FRoom.At = WriteRun(FRoom.At, FHeld, FFirst);
  }
  // Closed: nothing more may be put.
  FHolding = false;
  return FRoom.Close();
}

std::string TIntList::FormatRanges() const {
  struct TAppend final : TTextSink {
    std::string Text;
    void Take(const char* text, size_t length) override { Text.append(text, length); }
  } text;
  TRunTextWriter writer(text);
  writer.Put(Runs().data(), Runs().data() + Runs().size());
  writer.Finish();
  return std::move(text.Text);
}

}  // namespace mirdal
